// The HUD's player panels: the life snapshot of each half, the appearance
// machine that raises the panel on events and sinks it 15 seconds after the
// last one, the 270-degree life gauge with its colours, the state animations
// with their cues, the partner's item request and the partner-command panel.
#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/hud/cHudNodes.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdCockpit00Nodes.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"

using cockpit::lerpRgb;
using cockpit::loopCounter;
using cockpit::node;

namespace {

// Turns the state of the player (half 0) and the partner (half 1) into animated panels. updatePlug
// copies life and status into records, updatePanelStates derives the flags that raise the panel
// and run the state animations, the step methods advance the timers, and the compose methods show
// nodes at those times. The order counts: isPanelNeeded compares this step's life with the last
// one's, and the danger animation reads the life state in the record, so updatePlug must come
// first. Composing mostly reads state and writes nodes.
constexpr s32 kLagHold = 15;
constexpr s32 kLifeStep = 6;
constexpr s32 kLifeStateDying = 3, kLifeStateTwo = 4, kLifeStateDanger = 5;
constexpr s32 kHalfReady = 1, kHalfHelp = 2, kHalfDying = 3, kHalfTwo = 4;
constexpr u32 kPanelEvents = 0x1 | 0x4 | 0x8 | uPlayer::kStatusReady | uPlayer::kStatusHelp;
constexpr s32 kActionRelax = 1;

// Gauge: a 270-degree ring from 90 degrees; colours by state.
constexpr f32 kRingStart = 90.0f, kRingSweep = 270.0f, kDyingSweep = 90.0f;
// The values index kColourPairs and kPulseSpeed, so the three have to keep the same order.
enum ColourState : s32 { kColourNormal, kColourDanger, kColourDying, kColourFull };
constexpr u32 kColourPairs[4][2] = {
    {0xFF5AA512, 0xFF46820D}, {0xFFC38A12, 0xFF9B6C0D}, {0xFFC33612, 0xFF88260C}, {0xFF388C28, 0xFF1F6414}};
constexpr u32 kDamageArc[2] = {0xFFC33612, 0xFF88260C};
constexpr s32 kPulseSpeed[4] = {10, 10, 20, 8};
constexpr f32 kGlowAlpha = 100.0f;

// Animation lengths in frames.
constexpr f32 kDangerLoop = 33, kFlashShown = 5, kFlashBlocked = 10, kAccentFrames = 20, kHealFrames = 30;
constexpr f32 kDyingLoop = 36, kLife2Loop = 36, kHelpLoop = 13, kReadyLoop = 51, kRequestLoopA = 26, kRequestLoopB = 31;
constexpr s32 kCueHeal = 39, kCueDying = 33, kCueDyingLoop = 34, kCueHelp = 35, kCueHelpLoop = 36, kCueReady = 38;

// Command panel: seconds.
constexpr f32 kCommandDelay = 0.5f, kCommandLinger = 0.75f, kCommandFade = 0.25f;
constexpr u32 kHighlight = 0xFFA500, kGrey = 0xC8C8C8;
constexpr f32 kCommandY = 69.0f, kCommandOffset = 134.0f;

// Node groups of one half; lists end at -1.
struct HalfNodes {
  // Nine ring nodes and the closing -1. Position 8 is the cap, which drawGauge turns by itself.
  s32 mRing[2][10];  // birth, death: ring positions 0-8
  s32 mDeco[2];
  // composeDamageFlash recolours the first two entries, so gauge00 and cockpit01 must stay in
  // front.
  s32 mBase[2][4];
  s32 mPlate[2][3];
  s32 mGlow;
  // Not a list: characterOf picks one of the four entries, so there is no -1 at the end.
  s32 mName[2][4];
  s32 mDanger[4];
  s32 mHeal[3];
  s32 mDying[5];
  s32 mDyingExtra[5];
  s32 mLife2[4];
  s32 mHelp[5];
  s32 mReady[6];
};

// The compiler joins the neighbouring string literals, so p and v have to be literals themselves:
// "1p" and "birth" give "1p_gauge01_birth".
#define GW_RING(p, v)                                                                                            \
  {                                                                                                              \
    node(p "_gauge01_" v), node(p "_gauge02_" v), node(p "_gauge03_" v), node(p "_gauge04_" v),                  \
        node(p "_gauge05_" v), node(p "_gauge06_" v), node(p "_gauge07_" v), node(p "_gauge08_" v),              \
        node(p "_gauge09_" v), -1                                                                                \
  }
// DYING and EXTRA are expanded where GW_HALF is used, not here. Both must therefore be defined
// before each half is built, and undefined before the next one defines them again.
#define GW_HALF(p)                                                                                               \
  {                                                                                                              \
    {GW_RING(p, "birth"), GW_RING(p, "death")}, {node(p "_gauge10_birth"), node(p "_gauge10_death")},           \
        {{node(p "_gauge00_birth"), node(p "_cockpit01_birth"), node(p "_cockpit02_birth"), -1},                 \
         {node(p "_gauge00_death"), node(p "_cockpit01_death"), node(p "_cockpit02_death"), -1}},                \
        {{node(p "_cockpit_birth"), node(p "_name_birth"), -1}, {node(p "_cockpit_death"), node(p "_name_death"), -1}}, \
        node(p "_cockpit03_birth"),                                                                              \
        {{node(p "_dorin_birth"), node(p "_ilva_birth"), node(p "_mara_birth"), node(p "_halloran_birth")},     \
         {node(p "_dorin_death"), node(p "_ilva_death"), node(p "_mara_death"), node(p "_halloran_death")}},    \
        {node(p "_danger01"), node(p "_danger02"), node(p "_danger03"), -1},                                     \
        {node(p "_cockpit05_birth"), node(p "_cockpit06_birth"), -1}, DYING, EXTRA,                              \
        {node(p "_dying_hamon01"), node(p "_dying_hamon02"), node(p "_dying_mark"), -1},                         \
        {node(p "_help01"), node(p "_help02"), node(p "_help03"), node(p "_help04"), -1},                        \
        {node(p "_ready01"), node(p "_ready02"), node(p "_ready03"), node(p "_ready04"), node(p "_ready05"), -1} \
  }
#define DYING {node("1p_dying_mark"), node("1p_dying_hamon01"), node("1p_dying_hamon02"), node("1p_dying"), -1}
// Half 0 has no extra dying nodes, so its list ends at once and composeHalf's loop over it does
// nothing.
#define EXTRA {-1}
constexpr HalfNodes kHalf0 = GW_HALF("1p");
#undef DYING
#undef EXTRA
#define DYING {node("2p_dying"), node("2p_dying_hamon01"), node("2p_dying_hamon02"), node("2p_dying_mark"), -1}
#define EXTRA \
  {node("2p_cockpit07_birth"), node("2p_cockpit08_birth"), node("2p_cockpit09_birth"), node("2p_cockpit10_birth"), -1}
constexpr HalfNodes kHalf1 = GW_HALF("2p");
#undef DYING
#undef EXTRA
#undef GW_HALF
#undef GW_RING
// Index 0 is the player and index 1 the partner, as in the records, machines and flags with one
// entry per half.
constexpr const HalfNodes* kHalves[2] = {&kHalf0, &kHalf1};

constexpr s32 kAccentNode = node("1p_cockpit04_birth");
constexpr s32 kRequestShown[] = {node("null_request"), node("request"), node("request_item"), node("request_sitaji1"),
                                 node("request_sitaji3"), -1};
// This group runs on the first request timer, which wraps at 26 frames, and kRequestB on the
// second, which wraps at 31; so the two drift against each other.
constexpr s32 kRequestA[] = {node("request_ef01"), node("request_ef02"), node("request_ef03"), node("request_ef04"),
                             node("request_sitaji2"), -1};
constexpr s32 kRequestB[] = {node("request_ef05"), node("request_ef06"), node("request_ef07"), node("request_ef08"), -1};
constexpr s32 kRequestItem = node("request_item");
constexpr s32 kEmotionFirst = node("emotion01");
// Makes the index equal the number in the name, which the layout does not: "emotion03" is node 367
// and "emotion06" is 586. Entry 0 only fills the place.
constexpr s32 kEmotion[15] = {-1,
                              node("emotion01"),
                              node("emotion02"),
                              node("emotion03"),
                              node("emotion04"),
                              node("emotion05"),
                              node("emotion06"),
                              node("emotion07"),
                              node("emotion08"),
                              node("emotion09"),
                              node("emotion10"),
                              node("emotion11"),
                              node("emotion12"),
                              node("emotion13"),
                              node("emotion14")};
// The command list's node of commands 0-3.
constexpr s32 kCommandNode[4] = {11, 13, 12, 14};
// Pins the spots where the layout's order departs from the numbers, so that sorting the name table
// would stop the compile.
static_assert(node("2p_gauge02_death") == 194 && node("2p_gauge01_death") == 195 && kEmotionFirst == 364);

u8 colourByte(u32 c, s32 shift) { return u8(c >> shift); }

// Turns a unit that is no player into null, so callers need only one test for both cases.
uPlayer* validPlayer(uPlayer* unit) { return cockpit::isPlayer(unit) ? unit : nullptr; }

s32 characterOf(const uPlayer& unit) {
  const u32 n = unit.getKindGroup();
  // A group outside the four names falls back to 0, which keeps the index inside mName.
  return n < 4 ? s32(n) : 0;
}

}  // namespace

// ---- Snapshot

void uIdCockpit00::updatePlug(bool first) {
  for (s32 half = 0; half < 2; ++half) {
    const uPlayer* unit = validPlayer(half ? mpPartner.get() : mpPlayer.get());
    // Without a valid unit the half's record and state keep their last values; the compose methods
    // test the unit again before drawing.
    if (!unit) continue;
    const s32 life = unit->mLife;
    const u32 status = unit->mStatus;
    // The first match wins: ready goes before help, and both before the life tests. A unit with
    // life 1 that also has the help status therefore shows the help animation, not the dying one.
    mHalfState[half] = (status & uPlayer::kStatusReady)  ? kHalfReady
                       : (status & uPlayer::kStatusHelp) ? kHalfHelp
                       : life == 1                       ? kHalfDying
                       : life == 2                       ? kHalfTwo
                                                         : 0;
    Record& r = mPlug.mRecord[half];
    if (!r.mStarted) {
      r.mStarted = 1;
      // The first sample counts as no change, since isPanelNeeded would otherwise take the jump
      // from an empty record for damage or healing.
      r.mPrevLife = r.mShownLife = r.mLife = life;
      r.mLagHold = 0;
    } else {
      r.mPrevLife = r.mLife;
    }
    r.mLife = life;
    r.mMaxLife = unit->mLifeMax;
    // The shown life trails the real one; drawGauge draws the gap between them as the damage arc.
    cockpit::stepShownLife(&r.mShownLife, &r.mLagHold, r.mLife, kLifeStep, kLagHold);
    r.mPrevLifeState = r.mLifeState;
    // With a maximum of 100, lives 3 to 25 are danger. Lives 1 and 2 are caught first, and 0 gets
    // no state.
    r.mLifeState = life == 1                                                ? kLifeStateDying
                   : life == 2                                              ? kLifeStateTwo
                   : life > 1 && f32(life) <= f32(r.mMaxLife) * 0.25f ? kLifeStateDanger
                                                                            : 0;
    r.mMoney = s32(unit->mGold);
    updatePlugWeapon(half);
  }
}

// The visibility step's part: the partner marker's need, the event test and
// this frame's state bytes of each half (the weaponless opening walk on
// stage 100 raises no panel by itself).
void uIdCockpit00::updatePanelStates() {
  const uPlayer* player = validPlayer(mpPlayer.get());
  const uPlayer* partner = validPlayer(mpPartner.get());
  // Worked out before the opening-walk test below, so this flag stays current even when the rest
  // is left alone.
  mPartnerNeedsHelp = player && partner &&
                      ((partner->mStatus & (uPlayer::kStatusReady | uPlayer::kStatusHelp)) || partner->mLife == 1 ||
                       player->mPartnerLocate == 1);
  // Leaves the panel flag and the state bytes at their last values.
  if (sInfoMan::isOpeningWalk(cockpit::liveStage())) return;
  mPanelNeeded = isPanelNeeded();
  for (s32 half = 0; half < 2; ++half) {
    const uPlayer* unit = half ? partner : player;
    // A half without a valid unit gets 0 in all four bytes, which makes stepLoopAnimation reset
    // its machine.
    mDying[half] = unit && unit->mLife == 1;
    mLife2[half] = unit && unit->mLife == 2;
    mHelp[half] = unit && (unit->mStatus & uPlayer::kStatusHelp);
    mReady[half] = unit && (unit->mStatus & uPlayer::kStatusReady);
  }
}

bool uIdCockpit00::isPanelNeeded() {
  const uPlayer* player = validPlayer(mpPlayer.get());
  if (!player) return false;
  if (player->mpOpeWepSlot && player->mpOpeWepSlot->mHold == 1) return true;
  if (player->mpOpeEmotion && player->mpOpeEmotion->mTimerDisp > 0.0f) return true;
  if (player->mStatus & kPanelEvents) return true;
  if (player->isLifeDanger() || player->mLife == 2 || player->mLife == 1) return true;
  const uPlayer* partner = validPlayer(mpPartner.get());
  if (partner && partner->mpOpeWepSlot && partner->mpOpeWepSlot->mItemRequest == 1) return true;
  if (mReceivedTrigger || mPassedTrigger) return true;
  // Taken back only when the checks get this far. If an earlier reason already raises the panel,
  // the trigger waits for a later call, so moving this block changes how long the panel stays.
  if (mFullTrigger) {
    mFullTrigger = 0;
    return true;
  }
  // Every action other than kActionRelax counts as an event, so the panel can sink only while the
  // player is in that one.
  if (player->mActionNo != kActionRelax) return true;
  if (partner && ((partner->mStatus & (uPlayer::kStatusReady | uPlayer::kStatusHelp)) || partner->isLifeDanger() ||
                  partner->mLife == 2 || partner->mLife == 1))
    return true;
  for (s32 half = 0; half < 2; ++half) {
    const Record& r = mPlug.mRecord[half];
    // Relies on updatePlug having moved the last life into mPrevLife on this step.
    if (mPickUp[half].mStep != 0 || r.mLife != r.mPrevLife) return true;
  }
  return false;
}

// ---- Appearance machine

void uIdCockpit00::stepPanel() {
  // The prefix is needed: inside this method the bare name would find the method itself and not
  // the function in cockpit.
  cockpit::stepPanel({mPanelStep, mPanelVisible, mPanelPhase, mHoldTimer, mPanelFrame, mPanelAlpha, mWave},
                     mPanelNeeded != 0, cockpit::deltaFrame(), cockpit::deltaSec());
}

// ---- Element machines

// The damage accent, the heal machines and the partner's item request.
void uIdCockpit00::stepPanelEvents() {
  const f32 delta = cockpit::deltaFrame();
  const uPlayer* player = validPlayer(mpPlayer.get());
  if (player) {
    // Starts only from rest, so a second loss of life within the 20 frames does not begin the
    // accent again.
    if (mAccent.mStep == 0 && (player->mLifeChange & uPlayer::kLifeFell)) {
      mAccent = Machine{1, 0, 0, 1};
    } else if (mAccent.mStep == 1 && (mAccent.mTimerA += delta) >= kAccentFrames) {
      mAccent = Machine{};
    }
  }
  for (s32 half = 0; half < 2; ++half) {
    const uPlayer* unit = validPlayer(half ? mpPartner.get() : mpPlayer.get());
    if (!unit) continue;
    Machine& heal = mHeal[half];
    // Like the accent, healing during the 30 frames neither restarts the animation nor repeats the
    // cue.
    if (heal.mStep == 0 && (unit->mLifeChange & uPlayer::kLifeRose)) {
      heal = Machine{1, 0, 0, 1};
      playSe(half, kCueHeal);
    } else if (heal.mStep == 1 && (heal.mTimerA += delta) >= kHealFrames) {
      heal = Machine{};
    }
  }
  const uPlayer* partner = validPlayer(mpPartner.get());
  const bool request = partner && partner->mpOpeWepSlot && partner->mpOpeWepSlot->mItemRequest == 1;
  if (mRequest.mStep == 0) {
    if (!request) return;
    mRequest = Machine{1, 0, 0, 1};
    // The item id is read once, when the request begins, and composeRequest draws that one until
    // the request ends.
    mRequestItemId = partner->mpOpeWepSlot->mRequestItemId;
  } else if (request) {
    loopCounter(&mRequest.mTimerA, delta, kRequestLoopA);
    loopCounter(&mRequest.mTimerB, delta, kRequestLoopB);
  } else {
    mRequest = Machine{};
  }
}

void uIdCockpit00::stepStateMachines() {
  // The test here is what allows stepHalfMachines to read the unit without a null check of its
  // own.
  for (s32 half = 0; half < 2; ++half)
    if (validPlayer(half ? mpPartner.get() : mpPlayer.get())) stepHalfMachines(half);
}

namespace {

// A looping state animation: starts on its byte (cue at the start), loops
// while it lasts (cue at each wrap), stops when it is gone. Cues below 0 are none.
template <class Cue>
void stepLoopAnimation(uIdCockpit00::Machine& m, bool on, f32 delta, f32 length, s32 startCue, s32 wrapCue, Cue cue) {
  if (!on) {
    // Resetting on every step while the state is off means that the animation begins at frame 0
    // the next time.
    m = uIdCockpit00::Machine{};
    return;
  }
  if (m.mStep == 0) {
    m = uIdCockpit00::Machine{1, 0, 0, 1};
    if (startCue >= 0) cue(startCue);
    return;
  }
  // This timer never wraps. composeHalf uses it for the extra dying nodes, which thus play through
  // once while the other nodes loop.
  m.mTimerB += delta;
  // loopCounter must stand first: behind the cue test it would not run for an animation without a
  // wrap cue, and the timer would stand still.
  if (loopCounter(&m.mTimerA, delta, length) && wrapCue >= 0) cue(wrapCue);
}

}  // namespace

void uIdCockpit00::stepHalfMachines(s32 half) {
  const f32 delta = cockpit::deltaFrame();
  const uPlayer* unit = half ? mpPartner.get() : mpPlayer.get();
  auto cue = [&](s32 n) { playSe(half, n); };
  Machine& danger = mDanger[half];
  // Only the record's danger state keeps this running. At life 2 or 1 the machine is reset and the
  // other animations take over.
  if (mPlug.mRecord[half].mLifeState != kLifeStateDanger) danger = Machine{};
  else if (danger.mStep == 0) danger = Machine{1, 0, 0, 1};
  else loopCounter(&danger.mTimerA, delta, kDangerLoop);

  // The flash shows 5 frames, then cannot restart for 5 more.
  Machine& flash = mDamage[half];
  // With a delta of 1 the flash goes out at frame 5 and the machine is free again at frame 10; a
  // loss of life in between is ignored.
  if (flash.mStep == 0) {
    if (unit->mLifeChange & uPlayer::kLifeFell) flash = Machine{1, 0, 0, 1};
  } else {
    flash.mTimerA += delta;
    if (flash.mTimerA >= kFlashShown) flash.mShown = 0;
    if (flash.mTimerA >= kFlashBlocked) flash = Machine{};
  }
  // The flags come from updatePanelStates, so during the opening walk these animations go on with
  // the last ones.
  stepLoopAnimation(mDyingAnim[half], mDying[half], delta, kDyingLoop, kCueDying, kCueDyingLoop, cue);
  stepLoopAnimation(mLife2Anim[half], mLife2[half], delta, kLife2Loop, -1, -1, cue);
  stepLoopAnimation(mHelpAnim[half], mHelp[half], delta, kHelpLoop, kCueHelp, kCueHelpLoop, cue);
  stepLoopAnimation(mReadyAnim[half], mReady[half], delta, kReadyLoop, kCueReady, kCueReady, cue);
}

void uIdCockpit00::stepCommandPanel() {
  // Cleared first, so that each early return leaves the command panel undrawn while its step is
  // kept.
  mCommandEnabled = 0;
  const uPlayer* player = validPlayer(mpPlayer.get());
  const uPlayer* partner = validPlayer(mpPartner.get());
  if (!player || !partner || !player->mpOpeEmotion) return;
  mCommandEnabled = 1;
  const cGameSys* game = cockpit::gameSys();
  const bool toldByStore =
      partner->isComputerControlled() && cockpit::gameMode() == cGameSys::kModeStory && !(game && game->mCommandLock);
  const sInfoMan* info = sInfoMan::get();
  // A computer-controlled partner in story mode takes the command from the information system
  // unless the command lock is set; otherwise the player's own value counts.
  mCommand = toldByStore && info ? info->mPartnerCommand : player->mPartnerCommand;
  const cOpeEmotion& ope = *player->mpOpeEmotion;
  const bool open = ope.mTimerDisp > 0.0f;
  const bool confirm = ope.mRequested != 0;
  // The one way into step 2, used by the opening and by a confirm in steps 1, 3 and 4. It always
  // restores full alpha, so a confirm during the fade brings the panel back at once.
  auto showChosen = [&](u8 chosen) {
    mCommandStep = 2;
    mCommandShown = 1;
    mCommandChosen = chosen;
    mCommandTimer = 0;
    mCommandAlpha = 1;
  };
  // Steps: 0 closed, 1 waiting to open, 2 open, 3 lingering after the display timer has run out, 4
  // fading.
  switch (mCommandStep) {
    case 0:
      if (!open) break;
      mCommandStep = 1;
      mCommandTimer = 0;
      mCommandAlpha = 0;
      mCommandChosen = 0;
      break;
    case 1:
      // A display that ends within the half second never shows the panel, unless a confirm opens
      // it early.
      if (!open) {
        mCommandStep = 0;
        mCommandShown = mCommandChosen = 0;
        mCommandTimer = mCommandAlpha = 0;
      } else if (confirm) {
        showChosen(1);
      } else if ((mCommandTimer += cockpit::deltaSec()) > kCommandDelay) {
        showChosen(0);
      }
      break;
    case 2:
      // Sticks once set: the highlight stays after the confirm is gone, through the linger and the
      // fade.
      if (confirm) mCommandChosen = 1;
      if (!open) {
        mCommandStep = 3;
        mCommandTimer = 0;
      }
      break;
    case 3:
      // Going back to step 2 also starts the linger again, since the next step without an open
      // display re-enters step 3 with the timer at 0.
      if (confirm) {
        showChosen(1);
      } else if ((mCommandTimer += cockpit::deltaSec()) >= kCommandLinger) {
        mCommandStep = 4;
        mCommandShown = 1;
        mCommandTimer = 0;
        mCommandAlpha = 1;
      }
      break;
    case 4:
      if (confirm) {
        showChosen(1);
      } else if ((mCommandTimer += cockpit::deltaSec()) >= kCommandFade) {
        mCommandStep = 0;
        mCommandShown = 0;
        mCommandTimer = mCommandAlpha = 0;
      } else {
        // The factor 4 is one over the fade time: after 0.1 seconds the alpha is 0.6, and at 0.25
        // it would reach 0.
        mCommandAlpha = std::clamp(1.0f - 4.0f * mCommandTimer, 0.0f, 1.0f);
      }
      break;
    default:
      mCommandStep = 0;
      break;
  }
}

// ---- Composition

void uIdCockpit00::composeHalf(s32 half) {
  const uPlayer* unit = validPlayer(half ? mpPartner.get() : mpPlayer.get());
  if (!unit) return;
  const HalfNodes& g = *kHalves[half];
  // Drawn first, as it shows the base nodes that composeDamageFlash recolours further down.
  drawGauge(mPlug.mRecord[half], half);
  if (half == 0) composeHeat();
  if (mDanger[half].mStep) {
    for (const s32* n = g.mDanger; *n >= 0; ++n) showNodeAt(*n, mDanger[half].mTimerA);
  }
  composeDamageFlash(half);
  if (mHeal[half].mStep) {
    for (const s32* n = g.mHeal; *n >= 0; ++n) showNodeAt(*n, mHeal[half].mTimerA);
  }
  drawName(half);
  // One state is shown per half. Ready, help and dying leave the weapon out, while life 2 and the
  // normal state compose it.
  switch (mHalfState[half]) {
    case kHalfReady:
      for (const s32* n = g.mReady; *n >= 0; ++n) showNodeAt(*n, mReadyAnim[half].mTimerA);
      break;
    case kHalfHelp:
      for (const s32* n = g.mHelp; *n >= 0; ++n) showNodeAt(*n, mHelpAnim[half].mTimerA);
      break;
    case kHalfDying:
      for (const s32* n = g.mDying; *n >= 0; ++n) showNodeAt(*n, mDyingAnim[half].mTimerA);
      for (const s32* n = g.mDyingExtra; *n >= 0; ++n) showNodeAt(*n, mDyingAnim[half].mTimerB);
      break;
    case kHalfTwo:
      for (const s32* n = g.mLife2; *n >= 0; ++n) showNodeAt(*n, mLife2Anim[half].mTimerA);
      composeWeapon(half);
      break;
    default:
      composeWeapon(half);
      break;
  }
  composePickUp(half);
}

void uIdCockpit00::composePanelExtras() {
  if (mAccent.mStep) showNodeAt(kAccentNode, mAccent.mTimerA);
  composeRequest();
  composeItemNotices();
  composeCommandPanel();
}

void uIdCockpit00::drawGauge(const Record& r, s32 half) {
  const uPlayer* unit = validPlayer(half ? mpPartner.get() : mpPlayer.get());
  if (!unit) return;
  const HalfNodes& g = *kHalves[half];
  const s32 phase = mPanelPhase ? 1 : 0;
  setNodesFrame(g.mRing[phase], mPanelFrame);
  // In the sinking phase only the death nodes are shown, at the panel's frame; arcs, glow and cap
  // belong to the other phase.
  if (phase == 1) {
    showNodeAt(g.mDeco[1], mPanelFrame);
    for (const s32* n = g.mPlate[1]; *n >= 0; ++n) showNodeAt(*n, mPanelFrame);
    for (const s32* n = g.mBase[1]; *n >= 0; ++n) showNodeAt(*n, mPanelFrame);
    return;
  }
  const bool dying = r.mLife == 1 || r.mLife == 2;
  // a is the start angle, e the end for the real life and s the end for the shown life.
  f32 a = kRingStart, e = 0, s = 0;
  s32 state = dying ? kColourDying : unit->isLifeDanger() ? kColourDanger : r.mLife >= r.mMaxLife ? kColourFull : kColourNormal;
  const f32 dyingMax = unit->getDyingTimeMax();
  // Keeps the divisions below from meeting a maximum of 0.
  if ((dying && dyingMax <= 0.0f) || (!dying && r.mMaxLife <= 0)) {
    // No maximum to measure against: the empty ring of a life of 0.
    e = s = kRingStart + kRingSweep;
    state = kColourNormal;
  } else if (dying) {
    a = e = 0;
    // The dying gauge covers a quarter turn and follows the timer, not the life: half of the
    // maximum gives 360 - 45 = 315.
    s = 360.0f - unit->mDyingTimer * kDyingSweep / dyingMax;
  } else {
    // With life 50 of 100 e is 360 - 135 = 225. If the shown life is still 80, s is 360 - 216 =
    // 144, and a full life gives 90, the start of the ring.
    e = 360.0f - f32(r.mLife) * kRingSweep / f32(r.mMaxLife);
    s = 360.0f - f32(r.mShownLife) * kRingSweep / f32(r.mMaxLife);
  }
  const s32 speed = kPulseSpeed[state];
  const f32 pulse = cockpit::gaugePulse(mWave[half], speed);
  const u32 colour = lerpRgb(kColourPairs[state][0], kColourPairs[state][1], pulse);
  const f32 alpha = mPanelAlpha * 255.0f;
  if (state == kColourFull || state == kColourDying) {
    // A full gauge glows in green, from 255 down to 220 as the pulse goes from 0 to 1; a dying one
    // glows in red, from 255 to 100.
    const u32 glow = state == kColourFull ? u32(u8(255.0f - 35.0f * pulse)) << 8 : u32(u8(255.0f - 155.0f * pulse)) << 16;
    setNodeDisp(g.mGlow, true);
    setNodeColorAlpha(g.mGlow, glow, mPanelAlpha * kGlowAlpha);
  }
  // s lies before e only while the shown life is above the real one. Then a second arc in the
  // damage colours is needed; otherwise one arc up to s is enough.
  if (s < e) {
    composeGaugeArc(half, 0, a, e, colour, alpha);
    composeGaugeArc(half, 1, a, s, lerpRgb(kDamageArc[0], kDamageArc[1], pulse), alpha);
  } else {
    composeGaugeArc(half, 0, a, s, colour, alpha);
  }
  if (cSprite* cap = getNode(g.mRing[0][8])) {
    setNodeDisp(g.mRing[0][8], true);
    cap->mRot.z = a;
  }
  if (!dying) showNodeAt(g.mDeco[0], mPanelFrame);
  for (const s32* n = g.mPlate[0]; *n >= 0; ++n) showNodeAt(*n, mPanelFrame);
  for (const s32* n = g.mBase[0]; *n >= 0; ++n) showNodeAt(*n, mPanelFrame);
}

// Uses the birth ring only, because drawGauge returns before any arc when the panel sinks.
void uIdCockpit00::composeGaugeArc(s32 half, s32 first, f32 a, f32 end, u32 colour, f32 alpha) {
  nodes().composeArc(kHalves[half]->mRing[0], first, a, end, colour, alpha);
}

void uIdCockpit00::composeDamageFlash(s32 half) {
  const Machine& flash = mDamage[half];
  // Reaches 1 after 5 frames, just when the flash goes out. At frame 3 red is about 153, and green
  // and blue are at 60 percent of the sprite's own.
  const f32 x = std::clamp(flash.mTimerA * 0.2f, 0.0f, 1.0f);
  const s32* base = kHalves[half]->mBase[mPanelPhase ? 1 : 0];
  for (s32 i = 0; i < 2; ++i) {
    cSprite* s = getNode(base[i]);
    if (!s) continue;
    const u32 c = s->mColor;
    const u32 rgb = flash.mShown ? u32(u8(x * 255.0f)) << 16 | u32(u8(f32(colourByte(c, 8)) * x)) << 8 |
                                       u32(u8(f32(colourByte(c, 0)) * x))
                                 : 0;
    // Written on every call, also without a flash, so the colour goes back to 0 when the flash
    // ends.
    setNodeColor(base[i], rgb);
  }
}

void uIdCockpit00::drawName(s32 half) {
  const uPlayer* unit = validPlayer(half ? mpPartner.get() : mpPlayer.get());
  if (!unit) return;
  showNodeAt(kHalves[half]->mName[mPanelPhase ? 1 : 0][characterOf(*unit)], mPanelFrame);
}

void uIdCockpit00::composeRequest() {
  if (!mRequest.mShown) return;
  setNodesDisp(kRequestShown, true);
  // If the icon or the target is missing, the request is still shown with the image the node
  // already has.
  if (cSprite* icon = findItemIcon(mRequestItemId))
    if (cSprite* target = getNode(kRequestItem)) target->mImageRect = icon->mImageRect;
  for (const s32* n = kRequestA; *n >= 0; ++n) showNodeAt(*n, mRequest.mTimerA);
  for (const s32* n = kRequestB; *n >= 0; ++n) showNodeAt(*n, mRequest.mTimerB);
}

void uIdCockpit00::composeCommandPanel() {
  const uPlayer* player = validPlayer(mpPlayer.get());
  const uPlayer* partner = validPlayer(mpPartner.get());
  if (!mCommandEnabled || !player || !partner) return;
  if ((player->mStatus & uPlayer::kStatusReady) || (player->mLifeChange & uPlayer::kLifeNoCommand)) return;
  const cGameSys* game = cockpit::gameSys();
  // The exact opposite of toldByStore in stepCommandPanel; change both together, or the form drawn
  // will not fit the command's source.
  const bool ownForm = (game && game->mCommandLock) || cockpit::gameMode() != cGameSys::kModeStory ||
                       !partner->isComputerControlled();
  const bool right = mRightSide != 0;
  // An unknown command becomes -1, which keeps it out of kCommandNode and leaves all entries grey.
  const s32 command = mCommand >= 0 && mCommand < 4 ? mCommand : -1;
  if (ownForm) {
    if (mCommandShown) {
      for (s32 e : {5, 7, 9, 10, 11, 12, 13, 14}) setNodeDisp(kEmotion[e], true);
      for (s32 e : {11, 12, 13, 14}) setNodeColor(kEmotion[e], kGrey);
      // Has to follow the grey loop, which would otherwise paint over the highlight. Command 1
      // lights emotion 13, as the list swaps the middle two.
      if (mCommandChosen && command >= 0) setNodeColor(kEmotion[kCommandNode[command]], kHighlight);
    }
    // On the right side node 7 moves out by 134 and node 10 stays at 0; on the left node 7 stays
    // and node 10 goes to -134.
    placeNode(kEmotion[7], right ? kCommandOffset : 0.0f, kCommandY, 0.0f);
    placeNode(kEmotion[10], right ? 0.0f : -kCommandOffset, kCommandY, 0.0f);
    for (s32 e = 1; e <= 14; ++e) setNodeAlpha(kEmotion[e], mPanelAlpha * mCommandAlpha * 255.0f);
    return;
  }
  if (mCommandShown) {
    for (s32 e : {7, 9, 3, 4}) setNodeDisp(kEmotion[e], true);
    // This form offers only commands 0 and 1, so 2 and 3 light neither entry.
    setNodeColor(kEmotion[3], mCommandChosen && command == 0 ? kHighlight : kGrey);
    setNodeColor(kEmotion[4], mCommandChosen && command == 1 ? kHighlight : kGrey);
    placeNode(kEmotion[7], 0.0f, kCommandY, 0.0f);
    placeNode(kEmotion[10], 0.0f, kCommandY, 0.0f);
  } else {
    setNodeDisp(kEmotion[right ? 2 : 1], true);
    // Tests the raw command, so an unknown value shows sign 8 as well.
    const s32 sign = mCommand != 0 ? 8 : 3;
    setNodeDisp(kEmotion[sign], true);
    setNodeColor(kEmotion[sign], kGrey);
  }
  // The command alpha is left out on purpose of the closed form: it is 0 while the panel is closed
  // and would hide the sign.
  for (s32 e = 1; e <= 14; ++e) setNodeAlpha(kEmotion[e], mPanelAlpha * 255.0f);
}
