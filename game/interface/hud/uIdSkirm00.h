// The match HUD of score attack and versus: the local player's score, the
// other players' scores and places, the combo counter with its total, the
// hit, time and bonus notices, and the start and finish banners with their
// sounds. One panel, or two in split screen. It reads the match each frame
// (scores roll towards their targets) and writes nothing back but the
// notices' acknowledgements.
#pragma once

#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/cHudNodes.h"

class cGameSys;
class rLayoutSpr;

class uIdSkirm00 : public uIdBase {
  ZE_DTI_DECLARE(uIdSkirm00)
public:
  static constexpr s32 kSpriteNum = 126;
  static constexpr s32 kPanelMax = 2;
  static constexpr s32 kScoreSlots = 4;
  static constexpr u32 kPanelSlot[kPanelMax] = {81, 82};
  static constexpr u32 kRootPri = 192;
  static constexpr const char* kLayout = "id\\cockpit\\cp_skirm_360";
  static constexpr f32 kStartDelay = 0.5f;
  static constexpr s32 kSoundStart = 100, kSoundFinish = 104, kSoundCombo10 = 116, kSoundCombo100 = 120;
  enum : u32 { kStatusWaiting = 0, kStatusStarted = 1, kStatusRunning = 2, kStatusFinished = 3 };
  // The sprite table's entries (0 "SysRoot" to 125 "time04").
  enum : s32 {
    kRoot = 0, kNo = 1, kComboNo = 30, kNullScore = 40, kGroup = 41, kNullMission0 = 78, kNullMission = 79,
    kMission = 80, kNullCombo0 = 89, kNullCombo = 90, kCombo = 91, kNullTotal0 = 96, kNullTotal = 97,
    kTotal = 98, kNullBonusTime = 105, kBonusTime = 106, kNullBonus0 = 109, kNullBonus = 110, kBonus = 111,
    kNullTime0 = 120, kNullTime = 121, kTime = 122,
  };
  // The name of entry n; null past the table.
  static const char* spriteName(s32 n);
  // The first entry of score group g (0-3): its frame, its mark, the six
  // digits, the place.
  static s32 groupFirst(s32 group);

  // What the HUD reads of the match each frame. The reader fills it (the
  // default reads the in-game area and the session settings) and clears the
  // notices it took: the hit and the time bonus.
  struct Feed {
    s32 mMatchPhase = -1;
    s32 mScore[kScoreSlots] = {};
    s32 mPlace[kScoreSlots] = {};
    u8 mComboOn = 0;
    s32 mCombo = 0;
    s32 mComboPoints = 0;
    u8 mHit = 0;
    s32 mHitValue = 0;
    u8 mTimeBonus = 0;
    s32 mTimeBonusValue = 0;
    u8 mBonusTime = 0;
    s32 mBonus = 0;
  };
  using FeedReader = void (*)(const uIdSkirm00& hud, Feed& feed);
  static void setFeedReader(FeedReader reader);
  static void readGameFeed(const uIdSkirm00& hud, Feed& feed);

  // The seconds a roll of the distance takes (always 1.5 once finished).
  static f32 rollSeconds(f32 distance, bool finished);
  // The digits of a value capped at 10^count - 1, the most significant first.
  static void digitsOf(s32 value, s32 count, s32* out);
  // The leader's pulse (0-1) at a millisecond time.
  static f32 pulseOf(u64 milliseconds);

  uIdSkirm00() = default;
  ~uIdSkirm00() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void kill() override;

  // One frame's effects and display, for the benchmark: the feed read,
  // then the effect steps and the display steps.
  void stepFrame(f32 seconds);
  cockpit::cHudNodes nodes(s32 panel);
  // Binds every panel to a layout already in hand (the benchmark's), as
  // init binds the one it finds.
  bool bindLayouts(rLayoutSpr* resource);
  s32 panelCount() const { return mPanelNum; }
  f32 shownScore(s32 slot) const { return slot >= 0 && slot < kScoreSlots ? mScore[slot].shown : 0.0f; }
  f32 rollSpeed(s32 slot) const { return slot >= 0 && slot < kScoreSlots ? mScore[slot].speed : 0.0f; }

  // Registered properties.
  u32 mStatus = kStatusWaiting;
  f32 mStatusTimer = 0;
  s32 mMyPlNo = 0;
  s32 mWorkNo = 0;
  s32 mWorkMask = 1;
  bool mIsTeamBattle = false;

  // A latch and its clock in thirtieths of a second.
  struct Latch {
    u8 on = 0;
    f32 clock = 0;
  };
  struct Roll {
    s32 target = 0;
    s32 previous = 0;
    f32 shown = 0;
    f32 speed = 0;
  };
  s32 mPanelNum = 1;
  Roll mScore[kScoreSlots];
  u8 mCatchUp = 0;
  u8 mScoreDisp = 1;
  f32 mPlaceClock = 0;
  u8 mStartRequest = 0;
  Latch mStart;
  u8 mFinishRequest = 0;
  Latch mFinish;
  u8 mComboRunning = 0;
  s32 mComboCount = 0;
  s32 mComboPending = 0;
  Latch mCombo;
  s32 mTotalValue = 0;
  u8 mTotalRequest = 0;
  Latch mTotal;
  s32 mHitValue = 0;
  Latch mHit;
  Latch mTimeBonus;
  Latch mBonusTime;
  s32 mBonusValue = 0;
  Latch mBonus;
  Feed mFeed;

private:
  void stepPhase(f32 seconds);
  void stepEffects(f32 seconds);
  void stepRolls(f32 seconds);
  void display();
  void displayPanel(s32 panel);
  void drawNumber(const cockpit::cHudNodes& n, s32 value, s32 count, s32 first, s32 glyph, bool colour) const;
  bool bindPanel(s32 panel);
  bool bindPanelLayout(s32 panel, rLayoutSpr* resource);
  void placePanels();
  bool isSurvivor() const;

  cSprite* mNode[kPanelMax][kSpriteNum] = {};
  s16 mShownList[kPanelMax][kSpriteNum + 1] = {};
  u8 mListed[kPanelMax][kSpriteNum] = {};
  s32 mShownNum[kPanelMax] = {};
  s32 mPlayMode = 0;
  s32 mPlayKind = 0;
};
