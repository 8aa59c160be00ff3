// The collapse escape of stage 301: a director that runs along an invisible
// rail with both players glued beside it while a walkway falls apart behind
// them. A player keeps up by mashing the run button; one whose presses fall
// behind the required rate fails, and so does one who misses a leg-end
// button prompt. This is the director's run bookkeeping: the press history
// and counts the prompts feed, the run speed factor, the rate test and the
// pass and judged bits, the stream cues, its zones and resources.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/view/camera/uCameraCallback.h"
#include "resource/cResourceRef.h"

class cAreaHit;
class cUnit;
class uPlayer;

class uOma004_Collapse : public uObjModel {
  ZE_DTI_DECLARE(uOma004_Collapse)
public:
  static constexpr u32 kKindId = 0x06a00400u;
  // Where the poles and the script find it: stage 3 room 19, number 0.
  static constexpr s32 kPlaceStage = 3, kPlaceRoom = 19, kPlaceNo = 0;
  static constexpr s32 kZoneNum = 7, kPlayerNum = 4, kHistoryNum = 16, kLegNum = 3;
  static constexpr u32 kZoneFlagsTrigger = 16, kZoneFlagsCurve = 0, kZoneFlagsPoles = 0x0b000000u;
  static constexpr s32 kZoneStart = 0, kZoneCurve = 5, kZonePoles = 6;
  // The run legs' actions; the failures of a leg's rate test.
  static constexpr s32 kActRun[kLegNum] = {3, 6, 9};
  static constexpr s32 kActFailedRun0 = 16, kActFailedRun1 = 17;

  // The run camera's shots, three a leg, in player 1's frame; the presets
  // of "Copy Camera Data" too.
  struct CameraShot {
    f32 mFov;
    ZeVector3 mPos, mTarget;
    f32 mDist, mBob, mRoll;
  };
  static constexpr s32 kShotNum = 9;
  static const CameraShot kShot[kShotNum];
  // What a player's run camera keeps between frames.
  struct CameraDriver {
    uOma004_Collapse* mpDirector = nullptr;
    cUnitRef<uPlayer> mPlayer;
    uCameraCallback::Handle mHandle = 0;
    f32 mTimer = 0.0f, mBlendLength = 0.0f;
    u8 mPhase = 0, mbBlending = 0, mCurrent = 0, mNext = 0;
  };
  // The run camera of the driver's player, each frame: holds a shot of the
  // leg a while, blends to one of the leg's two others, pulls in as the
  // player mashes faster and rolls with player 0's bob; the points in
  // player 1's frame. No output without the director or player 1.
  static s32 cameraCallback(void* data, uCameraCallback::Request* out);
  // "Copy Camera Data": preset mCameraForce (0-8) into the editing aids,
  // then mCameraForce -2; any other value does nothing.
  void copyCameraData();

  uOma004_Collapse();
  ~uOma004_Collapse() override;
  uOma004_Collapse(const uOma004_Collapse&) = delete;
  uOma004_Collapse& operator=(const uOma004_Collapse&) = delete;

  // "RunSum" (the two players' counts), "ActBtn", the rail, pair and
  // camera tunings, "Copy Camera Data", "mRunFace", "mCoefRunSpeed"; then
  // the object base's.
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  // Message 4: a player's button result (judged, passed or not) and his
  // count; message 5: a count word. A player or index outside 0-3 is
  // dropped and counted.
  void takePlayerState(s32 player, bool passed, u16 count) override;
  void takeSharedWord(s32 index, u32 value) override;
  u32 mRefusedMessages = 0;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  // The stream request is kept with a reference of its own.
  bool setResource(cResource* resource, s32 index) override;
  // The press frame counter and the run timer while a leg runs, the press
  // history's current slot cleared, and the highest counts kept.
  void update() override;

  // Zones 0-6 from the area-hit shapes 0-6.
  void createZones();
  cAreaHit* getZone(s32 n) const { return n >= 0 && n < kZoneNum ? mpZone[n] : nullptr; }
  bool isRunAction() const { return mActionNo == kActRun[0] || mActionNo == kActRun[1] || mActionNo == kActRun[2]; }

  // The press count of player n (the low half of its count word).
  u16 getRunSum(s32 n) const { return n >= 0 && n < kPlayerNum ? u16(mShared[n]) : 0; }
  // The property's view: entries 0 and 1, the low half read, the whole word written.
  u16 getRunSumAt(u32 i) { return getRunSum(s32(i)); }
  void setRunSumAt(u16 value, u32 i) {
    if (i < 2) mShared[i] = value;
  }
  u32 getRunSumCount() { return 2; }
  void addRunSum(s32 n, u16 add) {
    if (n >= 0 && n < kPlayerNum) mShared[n] = (mShared[n] & 0xffff0000u) | u16(mShared[n] + add);
  }
  // A leg's start for player n: 10 of the 16 history slots pressed (those
  // not divisible by 3), the count at mAdvance + n.
  void resetPlayerRun(s32 n);
  // 0.8 + 0.1375 per pressed history slot, times the player's multiplier
  // (0.8 to 3.0; 2.175 at a leg's start); 0.75 above player 3.
  f32 getRunSpeedFactor(s32 n) const;
  // The count a player must keep above per half unit of run time in leg k
  // (0-2) at a difficulty level; and for player n at its level.
  static f32 requiredRate(s32 level, s32 leg);
  f32 getRequiredRate(s32 n, s32 leg) const;
  // The prompts' callbacks (the owner a director, else nothing): a run press
  // marks the history and adds 2; a button press sets the judged and pass
  // bits and tells the peers.
  static void onRunPress(cUnit* owner, s32 n);
  static void onButtonPress(cUnit* owner, s32 n);
  // True in a demo play and for a computer partner; false without the
  // player; else the pass bit n / the judged bit n + 4.
  bool isPassed(s32 n) const;
  bool isJudged(s32 n) const;
  // Leg k's rate test of players 0 and 1 (skipped for a missing, computer or
  // network player, and one judged already): a count below
  // trunc(rate x round(2 x run timer)) judges the player failed.
  void testRunRates(s32 leg);
  // The host's failure of a leg: 16 or 17 for the first player 0 or 1 that
  // is there, not the computer's, judged and not passed; -1 for none (and
  // always in a demo play).
  s32 getRunFailure() const;
  // Stream cue c: what it plays and what it fades (see the table in the
  // source); nothing without the stream request.
  void cueStream(s32 c);

  static constexpr u8 passBit(s32 n) { return u8(1u << n); }
  static constexpr u8 judgedBit(s32 n) { return u8(1u << (n + 4)); }

  cAreaHit* mpZone[kZoneNum] = {};
  f32 mRailSpeed = 15.0f;
  f32 mDistPair = 40.0f;
  u32 mAdvance = 10;
  f32 mCoefRunSpeed[4] = {0.15f, 0.16f, 0.18f, 0.21f};
  f32 mJiggleRoll = 9.0f;
  f32 mBobNow = 0.0f, mBobBefore = 0.0f;
  f32 mSpeedUpCoef = 5.0f;
  f32 mRunTimer = 0.0f;
  CameraDriver mCameraDriver[2];
  u16 mPressFrame = 0;
  u8 mPressHistory[kPlayerNum][kHistoryNum] = {};
  cResourceRef mStreamRes;
  u8 mDone[kPlayerNum] = {};
  s8 mCameraForce = -1;
  ZeVector3 mCameraPos{60.0f, 67.0f, 170.0f};
  ZeVector3 mTargetPos{0.0f, 140.0f, 0.0f};
  f32 mCameraFov = 25.0f, mCameraDist = 240.0f, mJiggleCoef = 10.0f, mCameraRoll = 0.0f;
  f32 mCamTransMax = 1.5f, mCamTransMin = 1.0f, mCamSpeedMax = 2.5f, mCamSpeedMin = 2.0f;
  u32 mRunFace = 3;
  u32 mHighest[kPlayerNum] = {};
};
