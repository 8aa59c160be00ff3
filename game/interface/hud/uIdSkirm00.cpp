// The score-attack and versus match HUD.
#include "game/interface/hud/uIdSkirm00.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/os/Clock.h"
#include "game/interface/base/rLayoutSpr.h"
#include "resource/sResource.h"

// Runs the match HUD from a per-frame copy of the game state. Each frame stepFrame refills mFeed
// through the replaceable reader, moves the start-to-finish phase on, advances the score rolls and
// the notice latches, then redraws the panels. Steps raise requests and latches that displayPanel
// turns into node frames, so drawing decides nothing about timing. Nodes are reached by index into
// one name table, which both panels share. init must set the mode, player and slot mask before the
// first feed is read, and panels are placed only after their layouts are bound.
UID_DEFINE_SCREEN(uIdSkirm00, uIdBase)

namespace {

using cockpit::cHudNodes;

// Latch clocks count thirtieths of a second, so a notice of 50 lasts about 1.67 seconds and a
// banner of 70 about 2.33, whatever the frame rate.
constexpr f32 kThirtieths = 30.0f;
constexpr f32 kNoticeFrames = 50.0f, kBannerFrames = 70.0f;
// The share is the inverse of the catch-up time: a speed of two thirds of the remaining distance
// per second covers it in 1.5 seconds. Change the two together.
constexpr f32 kFinishedRollSeconds = 1.5f, kCatchUpSeconds = 1.5f, kCatchUpShare = 2.0f / 3.0f;
constexpr f32 kPulsePeriodMs = 1500.0f;
constexpr u32 kPauseStatus = 0x800;
constexpr u32 kHiddenStop = 0x8000, kHiddenStatus = 0x20000e00;
constexpr u16 kPropertyFlags = 0x6;
constexpr u32 kMultipleColour = 0xFF5EAFFF;  // red 94, green 175, blue 255
constexpr u32 kLeaderColour = 0xFEB799;      // red 254, green 183, blue 153
// Indices into the name table, each the glyph for digit 0 of its set: 1 is no00, 12 is no11, 16 is
// no15 and 30 is combo_no00. The digit is added to it, so the glyphs of a set must stay
// consecutive.
constexpr s32 kDigitGlyph = 1, kPlaceGlyph = 12, kTimeGlyph = 16, kComboGlyph = 30;
// Also table indices, each the first of a pair picked by team place: no25 and no26 for the marks,
// no27 and no28 for the pulse.
constexpr s32 kTeamMark = 26, kTeamPulse = 28;
// Table index of each score group's null node, null_score01 to null_score04. From it, +1 is a
// sign, +2 to +7 the six digits and +8 the place.
constexpr s32 kGroupFirst[uIdSkirm00::kScoreSlots] = {41, 51, 60, 69};

// The names of the table, made once.
const std::string* nameTable() {
  // The order of the calls is the index of each name, and the index constants depend on it:
  // inserting a name shifts all that follow. The calls add 126 names, and add does not check the
  // count, so kSpriteNum must cover them.
  static const std::string* table = [] {
    static std::string names[uIdSkirm00::kSpriteNum];
    s32 n = 0;
    char text[24];
    const auto add = [&](const char* name) { names[n++] = name; };
    const auto run = [&](const char* format, s32 first, s32 last) {
      for (s32 i = first; i <= last; ++i) {
        std::snprintf(text, sizeof text, format, i);
        add(text);
      }
    };
    add("SysRoot");
    run("no%02d", 0, 28);
    run("combo_no%02d", 0, 9);
    add("null_score");
    add("null_score01");
    run("score%02d", 0, 7);
    // Only the first score group has this extra node, so it spans ten entries while the others
    // span nine. That is why the group starts are a table and not a fixed stride.
    add("score40");
    add("null_score02");
    run("score%02d", 8, 15);
    add("null_score03");
    run("score%02d", 16, 23);
    add("null_score04");
    run("score%02d", 24, 31);
    add("null0_mission");
    add("null_mission");
    run("mission%02d", 1, 9);
    add("null0_combo");
    add("null_combo");
    run("combo%02d", 1, 5);
    add("null0_combototal");
    add("null_combototal");
    run("combo%02d", 6, 12);
    add("null_bonustime");
    run("bonus%02d", 1, 3);
    add("null0_bonus");
    add("null_bonus");
    run("bonus%02d", 4, 12);
    add("null0_time");
    add("null_time");
    run("time%02d", 1, 4);
    return names;
  }();
  return table;
}

// The reader lives in a function static, so replacing it changes the feed of every HUD of this
// class, not of one instance.
uIdSkirm00::FeedReader& feedReader() {
  static uIdSkirm00::FeedReader reader = &uIdSkirm00::readGameFeed;
  return reader;
}

// The placement of the two-panel table: node, panel 1's place and scale,
// panel 2's.
struct PanelPlace {
  const char* name;
  f32 x[2], y[2], scale[2];
  // When false, panel 2 keeps the place its layout gives the node, and the second values in the
  // row are not used.
  bool second;  // panel 2 places it too
};
// Each pair holds panel 1's value, then panel 2's: null_score goes to x 16, y 48 on panel 1 and x
// 16, y 8 on panel 2, both at scale 0.7.
constexpr PanelPlace kPanelPlaces[] = {
    {"null_score", {16, 16}, {48, 8}, {0.7f, 0.7f}, true},
    {"null_score01", {0, 0}, {0, 0}, {1.0f, 1.0f}, true},
    {"null_score02", {0, 0}, {52, 52}, {1.0f, 1.0f}, true},
    {"null_score03", {0, 0}, {89, 89}, {1.0f, 1.0f}, true},
    {"null_score04", {0, 0}, {102, 102}, {1.0f, 1.0f}, true},
    {"null_bonustime", {723, 723}, {64, 36}, {0.7f, 0.7f}, true},
    {"null0_combo", {0, 0}, {0, -25}, {0.7f, 0.7f}, true},
    {"null0_combototal", {0, 0}, {0, -25}, {0.7f, 0.7f}, true},
    {"null0_bonus", {0, 0}, {0, -25}, {0.7f, 0.7f}, true},
    {"null0_time", {30, 30}, {-9, -33}, {0.6f, 0.6f}, true},
    {"null0_mission", {0, 0}, {-60, 0}, {0.65f, 0}, false},
};

// Plays forward to frame 50, then jumps to 20 and runs back to 0: clock 30 gives 30, clock 60
// gives 10 and clock 70 gives 0, which is when stepEffects ends the banner.
f32 bannerFrame(f32 clock) { return std::max(clock <= kNoticeFrames ? clock : 20.0f - (clock - kNoticeFrames), 0.0f); }

void playSound(s32 n) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(n, nullptr);
}

}  // namespace

// The pointer stays valid for the rest of the program, since the table is static. An index outside
// the table gives null.
const char* uIdSkirm00::spriteName(s32 n) { return n >= 0 && n < kSpriteNum ? nameTable()[n].c_str() : nullptr; }

s32 uIdSkirm00::groupFirst(s32 group) { return kGroupFirst[std::clamp(group, 0, kScoreSlots - 1)]; }

void uIdSkirm00::setFeedReader(FeedReader reader) { feedReader() = reader ? reader : &readGameFeed; }

// Reading consumes: the time-bonus flag and the player's hit flag are cleared as they are copied,
// so a second reader would miss them. If the game or the area is absent it returns early, and the
// fields not reached keep their earlier values.
void uIdSkirm00::readGameFeed(const uIdSkirm00& hud, Feed& feed) {
  cGameSys* game = sInfoMan::env().mpGameSys;
  if (!game) return;
  feed.mMatchPhase = game->mMatchPhase;
  feed.mTimeBonus = game->mTimeBonusDisp;
  feed.mTimeBonusValue = game->mTimeBonus;
  game->mTimeBonusDisp = 0;
  aGame* area = aGame::get();
  if (!area) return;
  // Held to the end, so that scores, combo and hit notice come from one state of the match and
  // clearing the hit flag cannot interleave with other holders of the lock.
  std::lock_guard<std::recursive_mutex> guard(area->mLock);
  for (s32 n = 0; n < kScoreSlots; ++n) feed.mScore[n] = area->mMatch[n].mScore;
  aGame::placeByScore(feed.mScore, u32(hud.mWorkMask), feed.mPlace);
  // Combo and bonus are read from the work slot, which in a team match is the team's and not the
  // player's.
  const s32 w = std::clamp(hud.mWorkNo, 0, kScoreSlots - 1);
  const aGame::MatchSlot& slot = area->mMatch[w];
  feed.mComboOn = slot.mComboOn;
  feed.mCombo = slot.mCombo;
  feed.mComboPoints = slot.mComboPoints;
  feed.mBonusTime = slot.mBonusTime;
  feed.mBonus = slot.mBonusCombo;
  // The hit notice is the player's own, not the team's; taking it clears it.
  aGame::MatchSlot& mine = area->mMatch[std::clamp(hud.mMyPlNo, 0, kScoreSlots - 1)];
  feed.mHit = mine.mHitFlag;
  feed.mHitValue = mine.mHitValue;
  mine.mHitFlag = 0;
}

// Longer distances get more time, but less than in proportion: 400 points take 1 second, 6000 take
// 5.5. Once the match is finished, any distance takes 1.5 seconds. The sign is ignored, so falling
// scores roll alike.
f32 uIdSkirm00::rollSeconds(f32 distance, bool finished) {
  if (finished) return kFinishedRollSeconds;
  const f32 d = std::fabs(distance);
  return d < 500.0f ? 1.0f : d < 3000.0f ? 3.0f : d < 10000.0f ? 5.5f : 7.5f;
}

// Writes the most significant digit first, padded with zeros: 42 in three digits gives 0, 4, 2. A
// value too large shows all nines and a negative one shows zeros. Nine digits is the limit because
// 10 to the ninth still fits in s32.
void uIdSkirm00::digitsOf(s32 value, s32 count, s32* out) {
  count = std::clamp(count, 1, 9);
  s32 cap = 1;
  for (s32 k = 0; k < count; ++k) cap *= 10;
  s32 v = std::clamp(value, 0, cap - 1);
  for (s32 k = count - 1; k >= 0; --k) {
    out[k] = v % 10;
    v /= 10;
  }
}

// A triangle wave over 1.5 seconds, from 0 up to 1 at 750 ms and back: 375 ms and 1125 ms both
// give 0.5. The remainder is taken in integers first, as a large clock value would lose its
// milliseconds in an f32.
f32 uIdSkirm00::pulseOf(u64 milliseconds) {
  const f32 p = f32(milliseconds % u64(kPulsePeriodMs)) * 0.001f;
  const f32 h = p <= 0.75f ? p * (4.0f / 3.0f) : 1.0f - (p - 0.75f) * (4.0f / 3.0f);
  return std::clamp(h, 0.0f, 1.0f);
}

uIdSkirm00::~uIdSkirm00() {
  // mLayoutSlot records panel 1's slot alone, so the second slot is released by its constant, here
  // and in kill.
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->releaseSlot(s32(kPanelSlot[1]));
}

void uIdSkirm00::registerProperties(ZePropertyList* list) {
  uIdBase::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "IdSkirm", kPropertyFlags);
  list->addMember(this, "mStatus", ZeProperty::kU32, &mStatus);
  list->addMember(this, "mStatusTimer", ZeProperty::kF32, &mStatusTimer);
  list->addMember(this, "mMyPlNo", ZeProperty::kS32, &mMyPlNo);
  list->addMember(this, "mWorkNo", ZeProperty::kS32, &mWorkNo);
  list->addMember(this, "mWorkMask", ZeProperty::kS32, &mWorkMask);
  list->addMember(this, "mIsTeamBattle", ZeProperty::kBool, &mIsTeamBattle);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// A view over the panel's own arrays, built on each call. The shown list and its count live in the
// HUD, so what one view shows a later one can hide.
cHudNodes uIdSkirm00::nodes(s32 panel) {
  const s32 p = std::clamp(panel, 0, kPanelMax - 1);
  return cHudNodes(mNode[p], mShownList[p], mListed[p], &mShownNum[p], kSpriteNum);
}

// Decides which notice the player gets: these matches show hits, the others show combos and their
// totals.
bool uIdSkirm00::isSurvivor() const {
  return mPlayMode == cGameSys::kModeVersus && (mPlayKind == 1 || mPlayKind == 3);
}

void uIdSkirm00::init() {
  mStatus = kStatusWaiting;
  mStatusTimer = 0;
  mRno = 0;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  mPlayMode = game ? game->mPlayMode : cGameSys::kModeSkirm;
  mPlayKind = game ? game->mPlayKind : 0;
  mMyPlNo = game ? std::clamp(game->mLocalSlot, 0, kScoreSlots - 1) : 0;
  // Player and work slot differ in team play: scores are kept under the team's slot, while places
  // and hits are looked up by the player's own.
  mWorkNo = game ? std::clamp(game->getTeamOf(mMyPlNo), 0, kScoreSlots - 1) : 0;
  if (mPlayMode == cGameSys::kModeSkirm) {
    mWorkMask = 1;
    mIsTeamBattle = false;
  } else if (game && game->isVersusTeam()) {
    // Team scores sit in slots 0 and 1, hence mask 3. Score attack uses slot 0 alone, and a free
    // match takes the low four bits of the active mask.
    mWorkMask = 3;
    mIsTeamBattle = true;
  } else {
    mWorkMask = game ? s32(game->mActiveMask & 0xF) : 1;
    mIsTeamBattle = false;
  }
  for (Roll& r : mScore) r = Roll();
  mCatchUp = 0;
  mScoreDisp = 1;
  mPlaceClock = 0;
  mStartRequest = mFinishRequest = 0;
  mStart = mFinish = mCombo = mTotal = mHit = mTimeBonus = mBonusTime = mBonus = Latch();
  mComboRunning = 0;
  mComboCount = mComboPending = mTotalValue = mHitValue = 0;
  mTotalRequest = 0;
  mFeed = Feed();
  // Needs the player number, work slot and mask set above, since the reader picks its slots by
  // them.
  feedReader()(*this, mFeed);
  // Takes the present bonus as already seen, so that a value standing at start-up does not raise a
  // notice; stepEffects reacts only to a change.
  mBonusValue = mFeed.mBonus;
  setTransMode(1);
  mPanelNum = game && game->getSceneState() != 0 ? 2 : 1;
  // Stops at the first panel that fails to bind. Panels without a layout keep empty nodes.
  for (s32 p = 0; p < mPanelNum; ++p)
    if (!bindPanel(p)) break;
  if (mPanelNum == 2) placePanels();
}

bool uIdSkirm00::bindPanel(s32 panel) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  sResource* resources = sResource::get();
  sInfoMan* info = sInfoMan::get();
  const s32 slot = s32(kPanelSlot[panel]);
  if (!layouts || !resources) return false;
  layouts->releaseSlot(slot);
  const char* path = info ? info->makeLanguagePath(kLayout) : kLayout;
  // A panel whose layout is not there stays empty (the match plays on).
  cResource* found = path ? resources->getPresentResource(&rLayoutSpr::DTI, path) : nullptr;
  rLayoutSpr* resource = found ? found->castTo<rLayoutSpr>() : nullptr;
  if (!resource) {
    // The reference from the lookup is given back on this path too, when the resource found is of
    // another type.
    if (found) found->release();
    return false;
  }
  const bool bound = bindPanelLayout(panel, resource);
  resource->release();
  return bound;
}

bool uIdSkirm00::bindPanelLayout(s32 panel, rLayoutSpr* resource) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts || !resource || panel < 0 || panel >= kPanelMax) return false;
  const s32 slot = s32(kPanelSlot[panel]);
  layouts->bindSlot(resource, slot, this);
  if (panel == 0) mLayoutSlot = u32(slot);
  cLayoutSprite* layout = layouts->getSlotLayout(slot);
  if (!layout) return false;
  // The slot's own playback is held because displayPanel sets the node frames itself from the
  // latch clocks.
  layouts->setSlotPause(true, slot);
  layouts->setSlotStop(true, slot);
  if (cSprite* root = layouts->findSlotNode("SysRoot", slot)) root->mPri = kRootPri;
  layouts->calcSlotMatrices(slot);
  layouts->calcSlotPriColors(slot);
  // The table by name, once; a name the layout lacks leaves its entry empty.
  nodes(panel).clear();
  for (s32 n = 0; n < kSpriteNum; ++n) mNode[panel][n] = layouts->findSlotNode(nameTable()[n].c_str(), slot);
  layouts->setSlotDraw(1, slot);
  return true;
}

// Binds a layout the caller already holds, in place of the path lookup in bindPanel, and keeps no
// reference of its own here. False as soon as one panel fails, and then no panel is placed.
bool uIdSkirm00::bindLayouts(rLayoutSpr* resource) {
  for (s32 p = 0; p < mPanelNum; ++p)
    if (!bindPanelLayout(p, resource)) return false;
  if (mPanelNum == 2) placePanels();
  return true;
}

void uIdSkirm00::placePanels() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return;
  for (s32 p = 0; p < kPanelMax; ++p) {
    // One bit for each viewport: panel 1 gets mask 1 and panel 2 mask 2, so each player sees only
    // their own.
    layouts->setSlotViewportMask(s32(kPanelSlot[p]), u8(1u << p));
    for (const PanelPlace& place : kPanelPlaces) {
      if (p == 1 && !place.second) continue;
      cSprite* sprite = layouts->findSlotNode(place.name, s32(kPanelSlot[p]));
      if (!sprite) continue;
      sprite->mPos.x = place.x[p];
      sprite->mPos.y = place.y[p];
      sprite->mScale = {place.scale[p], place.scale[p], place.scale[p]};
    }
  }
}

void uIdSkirm00::kill() {
  for (s32 p = 0; p < kPanelMax; ++p) nodes(p).setAllDisp(false);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->releaseSlot(s32(kPanelSlot[1]));
  uIdBase::kill();
}

void uIdSkirm00::move() {
  if (uIdScreens::runScript(*this)) return;
  const sFps* fps = sFps::get();
  stepFrame(fps ? fps->mDeltaSec : 0.0f);
}

void uIdSkirm00::stepFrame(f32 seconds) {
  // The feed comes first so that phase, effects and drawing all work on the same copy within a
  // frame.
  feedReader()(*this, mFeed);
  stepPhase(seconds);
  const cNoxMainState* main = cNoxMainState::get();
  // A pause freezes rolls and notices, but the phase still moves and the panels are still drawn. A
  // start or finish request raised meanwhile stays set until the effects run again.
  if (!main || !(main->getStatusFlag() & kPauseStatus)) stepEffects(seconds);
  display();
}

void uIdSkirm00::stepPhase(f32 seconds) {
  switch (mStatus) {
    case kStatusWaiting:
      // The start delay counts only while the match phase is zero or above.
      if (mFeed.mMatchPhase < 0) break;
      mStatusTimer += seconds;
      if (mStatusTimer >= kStartDelay) {
        mStartRequest = 1;
        mStatus = kStatusStarted;
      }
      break;
    case kStatusStarted:
      if (mFeed.mMatchPhase == 1) mStatus = kStatusRunning;
      break;
    case kStatusRunning:
      if (mFeed.mMatchPhase == 3) {
        mFinishRequest = 1;
        // Asks stepRolls to speed up a score that is still rolling when the match ends.
        mCatchUp = 1;
        mStatus = kStatusFinished;
      }
      break;
    default:
      break;
  }
}

void uIdSkirm00::stepRolls(f32 seconds) {
  bool first = true;
  for (s32 n = 0; n < kScoreSlots; ++n) {
    if (!(mWorkMask >> n & 1)) continue;
    Roll& r = mScore[n];
    // Serves only the first slot in the mask, and the request is spent even if no change is
    // needed. With 3000 points left at 500 a second, 6 seconds remain, so the speed becomes 2000
    // and the roll ends in 1.5.
    if (first && mCatchUp) {
      mCatchUp = 0;
      const f32 left = f32(r.target) - r.shown;
      if (r.speed != 0.0f && std::fabs(left / r.speed) > kCatchUpSeconds) r.speed = left * kCatchUpShare;
    }
    first = false;
    const s32 target = mFeed.mScore[n];
    // A new target restarts the roll from the number now on screen, not from the old target, so
    // the display never jumps back.
    if (target != r.target) {
      r.previous = r.target;
      r.target = target;
      const f32 d = f32(target) - r.shown;
      r.speed = d / rollSeconds(d, mStatus >= kStatusFinished);
    }
    const f32 step = r.speed * seconds;
    const f32 left = f32(r.target) - r.shown;
    // Lands exactly on the target when the step would reach or pass it, or would lead away from
    // it. Without this the shown score could swing around the target.
    if (r.speed == 0.0f || std::fabs(step) >= std::fabs(left) || (left > 0) != (step > 0)) {
      r.shown = f32(r.target);
      r.speed = 0.0f;
    } else {
      r.shown += step;
    }
  }
  mPlaceClock += seconds;
}

void uIdSkirm00::stepEffects(f32 seconds) {
  const f32 ticks = seconds * kThirtieths;
  // Clocks advance before new latches are set, so a notice raised in this frame is drawn from
  // frame 0.
  for (Latch* l : {&mStart, &mFinish, &mCombo, &mTotal, &mHit, &mTimeBonus, &mBonusTime, &mBonus})
    if (l->on) l->clock += ticks;
  if (mStartRequest) {
    mStartRequest = 0;
    playSound(kSoundStart);
    mStart = {1, 0};
  }
  if (mStart.on && mStart.clock >= kBannerFrames) mStart.on = 0;
  if (mFinishRequest) {
    mFinishRequest = 0;
    playSound(kSoundFinish);
    mFinish = {1, 0};
  }
  if (mFinish.on && mFinish.clock >= kBannerFrames) mFinish.on = 0;
  stepRolls(seconds);
  if (!isSurvivor()) {
    // The combo has ended: the points stored at its last count change become the total, and a
    // total of zero raises no notice.
    if (mComboRunning && !mFeed.mComboOn) {
      mTotalValue = mComboPending;
      if (mTotalValue != 0) mTotalRequest = 1;
      mComboRunning = 0;
      mComboCount = mComboPending = 0;
      mCombo = Latch();
    } else if (mFeed.mComboOn && mFeed.mCombo != mComboCount) {
      mComboRunning = 1;
      mComboCount = mFeed.mCombo;
      // Each change of the count restarts the clock, so the late animation stages in displayPanel
      // are reached only when the combo stands still.
      mCombo = {1, 0};
      mComboPending = mFeed.mComboPoints;
      // Hundreds are tested first because they are multiples of ten too: 200 plays the hundred
      // sound alone.
      if (mComboCount > 0 && mComboCount % 100 == 0)
        playSound(kSoundCombo100);
      else if (mComboCount > 0 && mComboCount % 10 == 0)
        playSound(kSoundCombo10);
    }
    if (mTotalRequest) {
      mTotalRequest = 0;
      mTotal = {1, 0};
    }
    if (mTotal.on && mTotal.clock >= kNoticeFrames) {
      mTotal.on = 0;
      mTotalValue = 0;
    }
  } else if (mFeed.mHit) {
    mHitValue = mFeed.mHitValue;
    mHit = {1, 0};
  }
  if (mHit.on && mHit.clock >= kNoticeFrames) mHit.on = 0;
  if (mFeed.mTimeBonus) mTimeBonus = {1, 0};
  if (mTimeBonus.on && mTimeBonus.clock >= kNoticeFrames) mTimeBonus.on = 0;
  if (mFeed.mBonusTime == 1) {
    // Started once and left to run, as the state is reported in each frame; resetting it here
    // would hold the animation at frame 0.
    if (!mBonusTime.on) mBonusTime = {1, 0};
  } else {
    mBonusTime = Latch();
  }
  if (mFeed.mBonus != mBonusValue) {
    mBonusValue = mFeed.mBonus;
    if (mBonusValue != 0) mBonus = {1, 0};
  }
  if (mBonus.on && mBonus.clock >= kNoticeFrames) mBonus.on = 0;
}

// Shows digits by copying the glyph nodes' image and texture onto the target nodes. A missing
// target or glyph skips that digit only. The count must be 1 to 9, the size of the local array.
void uIdSkirm00::drawNumber(const cHudNodes& n, s32 value, s32 count, s32 first, s32 glyph, bool colour) const {
  s32 digits[9];
  digitsOf(value, count, digits);
  for (s32 k = 0; k < count; ++k) {
    cSprite* target = n.get(first + k);
    const cSprite* source = n.get(glyph + digits[k]);
    if (!target || !source) continue;
    n.setDisp(first + k, true);
    const u32 frame = u32(std::max(target->mFrame, 0.0f));
    // A target with image keys gets the rect written into its track at the current frame, as a
    // held key; one without keys takes it directly.
    if (target->mAnimImageRect.getKeyNum() > 0)
      target->mAnimImageRect.setKey(source->mImageRect, frame, cAnimBase::kModeHold);
    else
      target->setImageRect(source->mImageRect);
    if (target->getTexture() != source->getTexture()) target->setTexture(source->getTexture());
    if (!colour) continue;
    if (target->mAnimColor.getKeyNum() > 0)
      target->mAnimColor.setKey(source->mColor, frame, cAnimBase::kModeHold);
    else
      target->setColor(source->mColor);
  }
}

void uIdSkirm00::display() {
  // Hides the last frame's nodes before the early return below, so a hidden HUD leaves nothing on
  // screen and each notice needs only to show its own nodes.
  for (s32 p = 0; p < mPanelNum; ++p) nodes(p).hideShown();
  const cNoxMainState* main = cNoxMainState::get();
  u32 stop = 0;
  for (u32 level = 0; main && level < cNoxMainState::kStopLevelNum; ++level) stop |= main->getStopFlag(level);
  if (main && ((stop & kHiddenStop) || (main->getStatusFlag() & kHiddenStatus))) return;
  for (s32 p = 0; p < mPanelNum; ++p) {
    displayPanel(p);
    // Runs after the panel is filled, so that places, scales and frames set in this frame enter
    // the matrices.
    nodes(p).calcShownMatrices();
  }
}

void uIdSkirm00::displayPanel(s32 panel) {
  const cHudNodes n = nodes(panel);
  n.setDisp(kRoot, true);
  for (const Latch* banner : {&mStart, &mFinish}) {
    if (!banner->on) continue;
    const f32 t = bannerFrame(banner->clock);
    const bool start = banner == &mStart;
    n.showAt(kNullMission0, 0);
    n.showAt(kNullMission, t);
    if (start) {
      n.showAt(kMission + 0, t);  // mission01
      n.showAt(kMission + 1, t);  // mission02
    } else {
      n.showAt(kMission + 2, t);  // mission03
    }
    n.showAt(kMission + 7, t);  // mission08
    n.showAt(kMission + 8, t);  // mission09
    for (s32 m = 3; m <= 6; ++m) n.setDisp(kMission + m, true);
  }
  if (mScoreDisp) {
    // The leader pulses (not in score attack, none on a tie).
    s32 leader = -1;
    // Compares the targets, not the rolling numbers, so the lead changes at once. If two slots
    // share the best score the count is 2 and nobody pulses.
    if (mPlayMode != cGameSys::kModeSkirm) {
      s32 best = -1, count = 0;
      for (s32 s = 0; s < kScoreSlots; ++s) {
        if (!(mWorkMask >> s & 1)) continue;
        if (mScore[s].target > best) {
          best = mScore[s].target;
          leader = s;
          count = 1;
        } else if (mScore[s].target == best) {
          ++count;
        }
      }
      if (count != 1) leader = -1;
    }
    // The clock is divided down to the milliseconds pulseOf expects.
    const f32 h = leader >= 0 ? pulseOf(os::clock().now() / 1000000ull) : 1.0f;
    s32 group = 0;
    n.setDisp(kNullScore, true);
    // With work slot 2 the passes visit 2, 0, 1, 3. Slots outside the mask use up no group, so the
    // visible scores stay packed from the first group on.
    for (s32 pass = 0; pass < kScoreSlots; ++pass) {
      // The own slot first, then the others in slot order.
      const s32 s = pass == 0 ? mWorkNo : (pass <= mWorkNo ? pass - 1 : pass);
      if (!(mWorkMask >> s & 1)) continue;
      const s32 g = groupFirst(group++);
      n.setDisp(g, true);
      n.setDisp(g + 1, true);
      drawNumber(n, s32(mScore[s].shown), 6, g + 2, kDigitGlyph, false);
      if (!mIsTeamBattle && mPlayMode != cGameSys::kModeSkirm) {
        const s32 place = s == mWorkNo ? mFeed.mPlace[mMyPlNo] : mFeed.mPlace[s];
        drawNumber(n, place, 1, g + 8, kPlaceGlyph, false);
      }
      if (mPlayMode == cGameSys::kModeSkirm) continue;
      // Red stays at 254 while green and blue follow the pulse: h of 1 gives 0xFEB799, the same as
      // the resting colour, 0.5 gives 0xFE5B4C and 0 pure red.
      const u32 rgb = s == leader ? (0xFE0000u | u32(183.0f * h) << 8 | u32(153.0f * h)) : kLeaderColour;
      for (s32 k = 0; k < 7; ++k) n.setColor(g + 1 + k, rgb);
    }
    if (mIsTeamBattle) {
      // Place 0 or 1 picks the own team's mark and pulse; the other team takes the remaining mark.
      const s32 p = std::clamp(mFeed.mPlace[mMyPlNo], 0, 1);
      const cSprite* own = n.get(groupFirst(0) + 8);
      const cSprite* other = n.get(groupFirst(1) + 8);
      // The place digit is not drawn in team play, but its world matrix anchors the mark. A
      // position of zero on both axes counts as not available, and the mark is left out.
      if (own && (own->mWMat.m[3].x != 0 || own->mWMat.m[3].y != 0)) {
        n.place(kTeamMark + p, own->mWMat.m[3].x, own->mWMat.m[3].y, 0);
        n.setDisp(kTeamMark + p, true);
      }
      if (other && (other->mWMat.m[3].x != 0 || other->mWMat.m[3].y != 0)) {
        n.place(kTeamMark + (1 - p), other->mWMat.m[3].x - 8, other->mWMat.m[3].y - 4, 0);
        n.setDisp(kTeamMark + (1 - p), true);
      }
      // Loops over 30 frames, once a second.
      n.showAt(kTeamPulse + p, std::fmod(mPlaceClock * kThirtieths, kThirtieths));
    }
  }
  // The total of the combo just ended takes precedence over a new running one, and a combo of one
  // is not shown.
  if (mComboRunning && !mTotal.on && mComboCount >= 2) {
    const f32 c = mCombo.clock;
    const f32 over = c - 180.0f;
    // Up to 30 the intro plays, then it holds. From 180 (6 seconds without a new hit) it loops
    // over ever shorter ranges: 185 gives frame 36, 250 gives 41.
    const f32 frame = c < 180.0f   ? std::min(c, 30.0f)
                      : c < 240.0f ? 31.0f + std::fmod(over, 6.0f)
                      : c < 270.0f ? 41.0f + std::fmod(over, 5.0f)
                                   : 47.0f + std::fmod(over, 3.0f);
    n.showAt(kNullCombo0, 0);
    n.showAt(kNullCombo, frame);
    n.showAt(kCombo + 3, std::min(c, 9.0f));
    n.showAt(kCombo + 4, std::min(c, 30.0f));
    const bool tenth = mComboCount % 10 == 0;
    // Colour and scale are written for ordinary counts as well, otherwise the look of a multiple
    // of ten would stay on the nodes.
    const u32 rgb = tenth ? (kMultipleColour & 0xFFFFFF) : 0xFFFFFF;
    for (s32 e : {s32(kNullCombo), s32(kCombo), s32(kCombo) + 1, s32(kCombo) + 2}) n.setColor(e, rgb);
    n.setScale(kNullCombo, tenth ? 1.5f : 1.0f);
    drawNumber(n, mComboCount, 3, kCombo, kComboGlyph, false);
  }
  if (mTotal.on || mHit.on) {
    // Total and hit share these nodes. They do not compete, since a match raises one kind or the
    // other according to isSurvivor.
    const f32 c = std::min(mTotal.on ? mTotal.clock : mHit.clock, kNoticeFrames);
    n.showAt(kNullTotal0, 0);
    n.showAt(kNullTotal, c);
    n.showAt(kTotal + 6, c);  // combo12
    drawNumber(n, mTotal.on ? mTotalValue : mHitValue, 6, kTotal, kDigitGlyph, false);
  }
  if (mTimeBonus.on) {
    n.showAt(kNullTime0, 0);
    n.showAt(kNullTime, std::min(mTimeBonus.clock, kNoticeFrames));
    for (s32 k = 0; k < 4; ++k) n.setDisp(kTime + k, true);
    drawNumber(n, mFeed.mTimeBonusValue, 2, kTime + 1, kTimeGlyph, false);
  }
  if (mBonusTime.on) {
    const f32 c = mBonusTime.clock;
    n.showAt(kNullBonusTime, std::min(c, 7.0f));
    n.showAt(kBonusTime, std::fmod(c, 14.0f));
    n.showAt(kBonusTime + 1, std::min(c, 30.0f));
    n.showAt(kBonusTime + 2, std::min(c, 30.0f));
  }
  if (mBonus.on) {
    const f32 c = std::min(mBonus.clock, kNoticeFrames);
    n.showAt(kNullBonus0, 0);
    n.showAt(kNullBonus, c);
    n.showAt(kBonus + 8, c);  // bonus12
    for (s32 k = 0; k < 8; ++k) n.setDisp(kBonus + k, true);
    // Draws a fixed 1000 in nodes +1 to +4 and the bonus count in +6 and +7. Node +5 between them
    // keeps its own image.
    drawNumber(n, 1000, 4, kBonus + 1, kDigitGlyph, false);
    drawNumber(n, mBonusValue, 2, kBonus + 6, kDigitGlyph, false);
  }
}
