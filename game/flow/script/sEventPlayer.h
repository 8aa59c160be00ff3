// The event player: plays the in-engine event scenes. An event is one row of a
// compiled-in table; playing it freezes the game, plays the row's scene
// timeline with its streams, subtitles and timed button prompts, lets the
// players skip, and then restores everything. The timeline animates the
// player's own properties ("mActButton", the jump frames, "mEndFrame", ...).
#pragma once

#include <cstdint>
#include <functional>

#include "core/ZeString.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"

class cActionButton;
class cGameSys;
class cResource;
class cUnit;
class sNoxNetwork;
class uCamera;
class uMovie;
class ZeDTI;

class sEventPlayer : public cSystem {
  ZE_DTI_DECLARE(sEventPlayer)
public:
  static constexpr s32 kRowNum = 61;
  static constexpr s32 kRowMax = kRowNum - 1;
  static constexpr u32 kLineFreezeMask = 0x2FFFFFFD;
  static constexpr s32 kWaitPoint = 8;
  static constexpr s32 kPacketNum = 5;
  static constexpr s32 kPacketRetry = 10;
  static constexpr s32 kCollisionGroupNum = 32;
  static constexpr f32 kSubtitleX = 531.0f;
  static constexpr f32 kResultWait = 3.0f;
  static constexpr u32 kStatusEvent = 0x2;
  static constexpr u32 kStatusEventEnd = 0x8000000;
  static constexpr u32 kStatusGuestEnd = 0x2000;
  static constexpr u32 kStatusJumpMark = 0x80000000;
  static constexpr s32 kUnskippableRow = 17;
  static constexpr s32 kSecondEndRow = 27;
  static constexpr u32 kActEnd = 11;
  static constexpr f32 kMovieRestart = 1000.0f;
  static constexpr s32 kBenchmarkAreaFirst = 800;
  static constexpr s32 kBenchmarkAreaLast = 899;

  enum State : u8 { kIdle, kLoad, kStart, kPlay, kCancelJump, kFinish, kEnd };

  struct EventRow {
    u16 mStage;
    u16 mNumber;
    const char* mScenePath;
    s16 mStartFrame;
    u32 mMessageBase;
    u32 mLightFlag;
  };
  static const EventRow kEventTable[kRowNum];
  static const char* const kArchiveFormat;

  // The scene timeline as the player drives it; the engine's form wraps a
  // uScheduler unit, tests give their own.
  class Timeline {
  public:
    virtual ~Timeline() = default;
    virtual bool isAlive() const = 0;  // init pending or active
    virtual u32 getFrame() const = 0;
    virtual void setFrame(u32 frame) = 0;
    virtual void setPause(bool on) = 0;
    virtual u32 getFrameNum() const = 0;
    virtual bool hasScene() const = 0;
    virtual void kill() = 0;
    // The unit of the first unit track named `name` whose class is `dti` or
    // derives from it; null when there is none.
    virtual cUnit* findTrackUnit(const ZeDTI* dti, const char* name) const { return nullptr; }
    // Makes that track follow `unit` instead; false when there is no such track.
    virtual bool bindTrackUnit(const ZeDTI* dti, const char* name, cUnit* unit) { return false; }
    // The scene's own camera: the first live motion camera among its unit
    // tracks; null when it has none.
    virtual uCamera* findCamera() const { return nullptr; }
  };

  // What the player drives outside itself. Every hook may stay empty, and the
  // game leaves them so: the player then drives the game's own systems (the
  // default noted per hook). Tests put their own in place.
  struct Hooks {
    // The scene "event\<path>" loaded now; empty or null: the event ends
    // (default: the scheduler resource played by a scheduler unit on move line 0).
    std::function<Timeline*(const char* scenePath)> mOpenScene;
    // The archive, held while the event plays (released with `mReleaseArchive`;
    // default: the event archive from the resource system, released at the end).
    std::function<cResource*(const char* archivePath)> mGetArchive;
    std::function<void(cResource*)> mReleaseArchive;
    // The in-game area runs (default: aGame); the stage's collision groups
    // (default: the stage area's slots in the collision system).
    std::function<bool()> mInGameArea;
    std::function<bool(s32 group)> mGetCollisionState;
    std::function<void(s32 group, bool on)> mSetCollisionGroup;
    // Network: wait points (default: the network system's), the skip word, ready votes.
    std::function<void(s32 point)> mSetWaitPoint;
    std::function<bool(s32 point)> mUpdateWaitTimer;
    std::function<void()> mClearSkip;
    // Everybody has voted (offline default: every local human slot, slot 0 in demo play).
    std::function<bool()> mIsEveryoneReady;
    // Skip keys: a user's pad Select or cancel key; pad 0 or the back key in
    // demo play (default: the pad's Select only).
    std::function<bool(s32 user)> mSkipPressed;
    std::function<bool()> mDemoSkipPressed;
    std::function<bool()> mGuestDisconnected;
    // Sound streams of the event, the player being their owner (default: the
    // sound system; without one a stream counts as playing): a stream's
    // request state, its start, its stop at once, and the main stream's
    // resume (true) or hold (false) with the sound system's fade.
    std::function<s32(cResource* stream, s32 request)> mStreamState;
    std::function<void(cResource* stream, s32 request)> mPostStart;
    std::function<void(cResource* stream, s32 request)> mStopStream;
    std::function<void(cResource* stream, s32 request, bool play)> mPlayStream;
    // The in-game area's game level, -1 when none runs (default: aGame's).
    std::function<s32()> mGameLevel;
    // Subtitle: message (row base + n) of table 6 at the centre x (default:
    // measured and drawn by the message system).
    std::function<void(u32 message, f32 x)> mDrawSubtitle;
    // Called on every switch into (true) or out of (false) event mode (default:
    // the effect system and the light linker switch; on the way out the
    // camera system gets its full-screen viewports and the views it had
    // before the event back).
    std::function<void(bool on)> mEventMode;
    // An event that ends in a benchmark area (default: the benchmark system's
    // run byte is set and its run cleared).
    std::function<void()> mBenchmarkEnd;
    // The unit that the scene's "ToneMapFilter" track takes (default: the
    // first tone-map filter unit on the move lines).
    std::function<cUnit*()> mFindToneMap;
  };

  // One stream command packet.
  class entryPacket : public ZeObject {
    ZE_DTI_DECLARE(entryPacket)
  public:
    void reset();
    cResource* mpStream = nullptr;
    s32 mRequest = -1;
    s32 mRetry = 0;
    u8 mInUse = 0;
  };

  // One timed button prompt of an event scene.
  class cEventActionButton : public ZeObject {
    ZE_DTI_DECLARE(cEventActionButton)
  public:
    struct KindRow {
      u8 mMode;
      u8 mDeathRule;
      s32 mPromptKind;
      u8 mChoiceNum[3];
      s32 mChoice[3][3][2];  // (button code, extra value) per tier
    };
    static const KindRow kKindTable[11];
    static constexpr s32 kAnyBit = s32(0x80000000u);

    ~cEventActionButton() override;
    // Draws the choice and fills the prompt of the kind.
    void request(s32 kind, s32 gameLevel);
    static s32 levelTier(s32 gameLevel);
    static s32 requiredMask(s32 mode);
    void setActive(bool on) { mActive = on ? 1 : 0; }
    void addRequired(s32 player, bool any = false);
    void press(s32 player);
    bool isSuccess(s32 player) const;
    // Once a play frame while a prompt runs, then the decision (host and offline only).
    void update(s32 framesLeft);
    void decide();
    // A result from the peer (prompt message 22): player 0-1 presses, results 0-3.
    bool takePeerResult(s32 result);
    bool takePeerPress(s32 player);
    // The prompt leaves the action-button system; every field back to rest.
    void clear();

    cActionButton* mpPrompt = nullptr;
    u8 mActive = 0;
    s32 mRequired = 0;
    s32 mSuccess = 0;
    s32 mDone = 0;
    s32 mResult = -1;
    s32 mFinalResult = -1;
    u32 mDeathRule = 0;
    s32 mButtonCode = 0;
    s32 mChoice = 0;         // index of the drawn choice
    bool mbApplied = false;  // the decision frame has taken the result
  };

  sEventPlayer();
  ~sEventPlayer() override;
  sEventPlayer(const sEventPlayer&) = delete;
  sEventPlayer& operator=(const sEventPlayer&) = delete;
  static sEventPlayer* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void move() override;

  static s32 findEventEntry(s32 stage, s32 number);
  // False (and `out` untouched) for a row outside 0-60.
  static bool getArchivePath(s32 row, ZeString& out);
  static const char* getPlayerArchivePath(s32 slot);
  // The same for a given costume choice (0-3; others read as 0).
  static const char* playerArchivePath(s32 slot, s32 costume);
  static constexpr s32 kCostumeNum = 4;
  static s32 getSceneStage(s32 row);
  static bool isRowFlagSet(s32 row);
  // False when an event is active or the row is outside 0-60.
  bool requestEvent(s32 row);
  u32 getFrame() const;

  u8 getState() const { return mState; }
  void setState(u8 state) {
    mState = state;
    mStep = 0;
  }
  bool isActive() const { return mState != kIdle; }
  s32 getEventRow() const { return mEventRow; }

  u32 getActButton() const { return mActButton; }
  // The current packets as numbers (1-5; 0 none): the debug page's copies.
  u32 getMainStreamNo() const;
  u32 getSubStreamNo() const;
  void setActButton(u32 kind);

  void setHooks(const Hooks& hooks) { mHooks = hooks; }
  Hooks& getHooks() { return mHooks; }
  // A prompt message from the peer: (n & 0xFFFFFF | 0x100) << 8 a press of
  // player n; n << 8 a time-out; (result << 16) + 1 the host's result.
  bool onPromptMessage(s32 argument);

  // The main system and its session settings; null while they do not exist.
  static cGameSys* gameSys();
  // This machine decides prompts: the host, and every offline game.
  static bool isDecider();
  static bool isGuest();

  cActionButton* getPrompt() const { return mActionButton.mpPrompt; }
  // The scene's movie while it plays; null when it has none or it is gone.
  uMovie* getMovie() const;
  cResource* getEventStream() const { return mpEventStream; }
  void setEventStream(cResource* stream) { mpEventStream = stream; }
  const cEventActionButton& getActionButton() const { return mActionButton; }

  // Fields in the system's order.
  u8 mState = kIdle;
  u8 mStep = 0;
  s32 mEndFrame = 0;
  s32 mEventRow = -1;
  Timeline* mpTimeline = nullptr;
  cResource* mpArchive = nullptr;
  cResource* mpEventStream = nullptr;
  s32 mMainRequest = -1, mMainRequestOld = -1;
  s32 mSubRequest = -1, mSubRequestOld = -1;
  s32 mStopRequest = -1;
  entryPacket mPacket[kPacketNum];
  entryPacket* mpMainStream = nullptr;
  entryPacket* mpSubStream = nullptr;
  u8 mCollisionState[kCollisionGroupNum] = {};
  s32 mEventMessageNo = -1, mEventMessageNoEN = -1;
  f32 mSubtitleX = kSubtitleX;
  cUnitHandle mMovie;
  f32 mMovieFrameRate = 0.0f;
  u32 mMovieTime = 0;
  f32 mMovieRestart = kMovieRestart;
  cEventActionButton mActionButton;
  u32 mActButton = 0;
  u32 mJumpEventSuccess = 0, mJumpEventFaild = 0, mJumpEventFaild1P = 0, mJumpEventFaild2P = 0;
  u32 mJumpEventCancel = 0;
  f32 mResultWait = kResultWait;
  u8 mReadyMask = 0;

private:
  void moveLoad();
  void moveStart();
  void movePlay();
  void moveCancelJump();
  void moveFinish();
  void moveEnd();
  void runPrompt(s32 frame);
  void applyDecision(s32 frame);
  void runStreamRequests();
  entryPacket* takePacket(cResource* stream, s32 request);
  void dropPacket(entryPacket*& packet);
  bool isPacketReady(entryPacket* packet);
  void tickPacket(entryPacket* packet);
  s32 streamState(const entryPacket* packet) const;
  void postStreamStart(const entryPacket* packet);
  void stopStream(const entryPacket* packet);
  void playMainStream(bool play);
  std::uintptr_t soundOwner() const;
  void switchEventMode(bool on);
  void setUpEventView();
  void showSceneCamera();
  void resetStreams();
  void releaseArchive();
  void collectSkipVotes();
  void takeTheatreSkip();
  bool everyoneReady() const;
  sNoxNetwork* sharedVotes() const;
  void clearSkip();
  void setWaitPoint();
  bool waitPointPassed();
  void drawSubtitle();
  void moveMovie();
  void dropMovie();
  bool isMovieOpening();
  void bindToneMap();
  void endInBenchmarkArea();
  void killTimeline();
  bool inGameArea() const;
  s32 gameLevel() const;

  u32 mScratch = 0;
  Hooks mHooks;
  static sEventPlayer* spInstance;
};
