// The collapse escape director: its class record, resources, zones and the
// run bookkeeping (presses, counts, the rate test, the pass and judged
// bits, the stream cues).
#include "game/object/collapse/uOma004_Collapse.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"

// Keeps the books of the run for four player slots and computes the run camera. A press marks the
// history, which gives the speed factor the camera reads, and raises the count, which testRunRates
// holds against the required rate. Verdicts are two bits per player, judged and pass, written by
// button presses, the rate test and takePlayerState, and read by isPassed, isJudged and
// getRunFailure. update belongs in every frame, since it advances the history ring and keeps the
// counts from falling.
ZE_DTI_DEFINE(uOma004_Collapse, uObjModel, 0, uOma004_Collapse::kKindId)

using Collapse = uOma004_Collapse;

// Rows 0-2, 3-5 and 6-8 belong to the three legs in order; cameraCallback relies on this when it
// computes 3 * group plus 0 to 2.
const Collapse::CameraShot Collapse::kShot[kShotNum] = {
    {25, {-197, -13, 796}, {31, 140, 7}, 316, 10, -10},  {15, {939, -13, 985}, {43, 140, 7}, 309, 10, -5},
    {30, {-14, -152, 850}, {37, 144, 7}, 229, 10, 10},   {35, {79, -152, 850}, {36, 144, 7}, 229, 10, -10},
    {50, {-637, -302, 850}, {64, 178, 7}, 287, 10, 0},   {25, {-304, -99, 930}, {43, 150, 7}, 350, 30, -10},
    {35, {-655, 40, 1130}, {59, 138, 7}, 249, 10, 5},    {50, {-1213, 44, 1140}, {96, 157, 7}, 268, 15, 5},
    {25, {215, -205, 1140}, {35, 138, 7}, 307, 10, 15},
};

namespace {

constexpr uWork::ResourceRow kCollapseResources[8] = {
    {"pawn\\om\\oma004\\motion\\oma004_om", &rMotionList::DTI},
    {"pawn\\om\\oma004\\motion\\oma004_pm", &rMotionList::DTI},
    {"pawn\\om\\oma004\\motion\\oma004_pf", &rMotionList::DTI},
    {"pawn\\om\\oma004\\soft\\oma004", &rAreaHitShape::DTI},
    {"pawn\\om\\oma004\\soft\\oma004", &rPos::DTI},
    {"sound\\bgm\\st_camera", &rSoundStreamRequest::DTI},
    {"sound\\se\\om\\se_om08e6", &rSoundRequest::DTI},
    {"", &ZeObject::DTI},
};

// Rows by difficulty level (7 and above, 4-6, below 4), columns by leg.
constexpr f32 kRequiredRate[3][Collapse::kLegNum] = {
    {0.18f, 0.19f, 0.20f}, {0.15f, 0.16f, 0.18f}, {0.12f, 0.13f, 0.15f}};
constexpr f32 kSpeedMultiplier[Collapse::kPlayerNum] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr f32 kFactorBase = 0.8f, kFactorPerPress = 0.1375f, kFactorPastSlots = 0.75f;
constexpr u16 kPressAdds = 2;

uPlayer* playerOf(s32 n) {
  sPlayer* players = sPlayer::get();
  return players && n >= 0 && n < Collapse::kPlayerNum ? players->getPlayer(n) : nullptr;
}

bool isDemoPlay() { return sPlayer::isDemoPlayRunning(); }

Collapse* directorOf(cUnit* owner) { return owner ? owner->castTo<Collapse>() : nullptr; }

}  // namespace

Collapse::uOma004_Collapse() = default;

Collapse::~uOma004_Collapse() { preDelete(); }

const uWork::ResourceRow* Collapse::getResourceTable() { return kCollapseResources; }

void Collapse::registerProperties(ZePropertyList* list) {
  list->addArrayAccessor<&Collapse::getRunSumAt, &Collapse::setRunSumAt, &Collapse::getRunSumCount>(this, "RunSum",
                                                                                                   ZeProperty::kU16);
  list->addMember(this, "ActBtn", ZeProperty::kU8, &mPlayerMask, 1);
  list->addMember(this, "mRailSpeed", ZeProperty::kF32, &mRailSpeed);
  list->addMember(this, "mDistPair", ZeProperty::kF32, &mDistPair);
  list->addMember(this, "mAdvance", ZeProperty::kU32, &mAdvance);
  list->addMember(this, "mCameraFov", ZeProperty::kF32, &mCameraFov);
  list->addMember(this, "mCameraPos", ZeProperty::kVector3, &mCameraPos);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mCameraDist", ZeProperty::kF32, &mCameraDist);
  list->addMember(this, "mCameraRoll", ZeProperty::kF32, &mCameraRoll);
  list->addMember(this, "mJiggleCoef", ZeProperty::kF32, &mJiggleCoef);
  list->addMember(this, "mJiggleRoll", ZeProperty::kF32, &mJiggleRoll);
  list->addMember(this, "mSpeedUpCoef", ZeProperty::kF32, &mSpeedUpCoef);
  list->addMarker(this, ZeProperty::kGroup, "Time");
  list->addMember(this, "mCamTransMax", ZeProperty::kF32, &mCamTransMax);
  list->addMember(this, "mCamTransMin", ZeProperty::kF32, &mCamTransMin);
  list->addMember(this, "mCamSpeedMax", ZeProperty::kF32, &mCamSpeedMax);
  list->addMember(this, "mCamSpeedMin", ZeProperty::kF32, &mCamSpeedMin);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mCameraForce", ZeProperty::kS8, &mCameraForce);
  list->addEvent<&Collapse::copyCameraData>(this, "Copy Camera Data");
  list->addMember(this, "mRunFace", ZeProperty::kU32, &mRunFace);
  list->addArray(this, "mCoefRunSpeed", ZeProperty::kF32, mCoefRunSpeed);
  uObjModel::registerProperties(list);
}

void Collapse::takePlayerState(s32 player, bool passed, u16 count) {
  if (player < 0 || player >= kPlayerNum) {
    ++mRefusedMessages;
    return;
  }
  mNetPlayerBits = u8(mNetPlayerBits | 1u << (player + 4));
  // The new verdict replaces an earlier one: judged is set either way, and pass is set or cleared
  // to match, so a failed result also wipes an earlier pass.
  if (sObjModel* objects = sObjModel::get()) {
    objects->setUnitFlag(this, judgedBit(player));
    if (passed) objects->setUnitFlag(this, passBit(player));
    else objects->clearUnitFlag(this, passBit(player));
  } else {
    mPlayerMask = u8((mPlayerMask | judgedBit(player)) & ~passBit(player));
    if (passed) mPlayerMask = u8(mPlayerMask | passBit(player));
  }
  mShared[player] = count;
}

void Collapse::takeSharedWord(s32 index, u32 value) {
  if (index < 0 || index >= kPlayerNum) {
    ++mRefusedMessages;
    return;
  }
  mShared[index] = value;
}

void Collapse::init() {
  uObjModel::init();
  // The rail goes where the records and the curve take it: left to the
  // stage's push-out, a leg's start (a jump from wherever the last leg
  // left it) swept it into the first wall between.
  setStageAdjust(false);
  // The resources come before the zones, whose shapes are listed in the table, and the action
  // table before the request for action 0.
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  createZones();
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// The destructor calls this too, so it can run twice; the zone pointers are nulled so that a
// second run does not remove a zone again.
void Collapse::preDelete() {
  clearActions();
  for (cAreaHit*& zone : mpZone) {
    removeZone(zone);
    zone = nullptr;
  }
  mStreamRes.release();
}

bool Collapse::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rSoundStreamRequest::DTI)) {
    mStreamRes.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void Collapse::createZones() {
  for (s32 n = 0; n < kZoneNum; ++n) {
    AreaHitShape* shape = getAreaShape(u32(n));
    if (!shape) continue;
    const u32 flags = n < kZoneCurve ? kZoneFlagsTrigger : n == kZoneCurve ? kZoneFlagsCurve : kZoneFlagsPoles;
    mpZone[n] = setZoneFromShape(mpZone[n], shape, flags, flags);
  }
}

void Collapse::update() {
  uObjModel::update();
  if (isRunAction()) {
    ++mPressFrame;
    mRunTimer += getObjectStep() * 30.0f;
  }
  // The history is a ring, and the mask needs kHistoryNum to be a power of two. Frame 18 uses slot
  // 18 & 15 = 2, and clearing it drops the mark made 16 run frames earlier. A press after this
  // update marks the slot again.
  const u32 slot = mPressFrame & (kHistoryNum - 1);
  for (s32 n = 0; n < kPlayerNum; ++n) {
    mPressHistory[n][slot] = 0;
    // A count can rise but not fall: with a highest of 24, a count of 20 is set back to 24, and
    // the word's upper half is kept. The same catches a count that wraps past 65535.
    if (mHighest[n] < getRunSum(n)) mHighest[n] = getRunSum(n);
    else mShared[n] = (mShared[n] & 0xffff0000u) | u16(mHighest[n]);
  }
}

void Collapse::resetPlayerRun(s32 n) {
  if (n < 0 || n >= kPlayerNum) return;
  // Slots 0, 3, 6, 9, 12 and 15 start empty. Without presses update clears the ten marks one by
  // one, so the speed factor sinks from 2.175 to 0.8 within 16 run frames.
  for (s32 i = 0; i < kHistoryNum; ++i) mPressHistory[n][i] = i % 3 != 0 ? 1 : 0;
  mShared[n] = mAdvance + u32(n);
}

f32 Collapse::getRunSpeedFactor(s32 n) const {
  if (n < 0) return kFactorBase;
  if (n >= kPlayerNum) return kFactorPastSlots;
  u32 pressed = 0;
  for (u8 mark : mPressHistory[n]) pressed += mark ? 1 : 0;
  return (kFactorBase + kFactorPerPress * f32(pressed)) * kSpeedMultiplier[n];
}

f32 Collapse::requiredRate(s32 level, s32 leg) {
  // A rate of 0 requires a count of 0, so nobody can fail a leg number out of range.
  if (leg < 0 || leg >= kLegNum) return 0.0f;
  return kRequiredRate[level >= 7 ? 0 : level >= 4 ? 1 : 2][leg];
}

f32 Collapse::getRequiredRate(s32 n, s32 leg) const {
  aGame* game = aGame::get();
  return requiredRate(game ? game->getPlayerLevel(n) : 0, leg);
}

void Collapse::onRunPress(cUnit* owner, s32 n) {
  Collapse* d = directorOf(owner);
  if (!d || n < 0 || n >= kPlayerNum) return;
  // The mark is set, not counted: two presses in one frame fill one history slot but add 4 to the
  // count. The speed thus depends on how many frames had a press, the rate test on the number of
  // presses.
  d->mPressHistory[n][d->mPressFrame & (kHistoryNum - 1)] = 1;
  d->addRunSum(n, kPressAdds);
}

void Collapse::onButtonPress(cUnit* owner, s32 n) {
  Collapse* d = directorOf(owner);
  if (!d || n < 0 || n >= kPlayerNum) return;
  if (sObjModel* objects = sObjModel::get()) objects->setUnitFlag(d, u8(judgedBit(n) | passBit(n)));
  else d->mPlayerMask = u8(d->mPlayerMask | judgedBit(n) | passBit(n));
  d->sendObjType4(n, true);
}

bool Collapse::isPassed(s32 n) const {
  if (isDemoPlay()) return true;
  const uPlayer* p = playerOf(n);
  if (!p) return false;
  return p->isComputerControlled() || (mPlayerMask & passBit(n)) != 0;
}

bool Collapse::isJudged(s32 n) const {
  if (isDemoPlay()) return true;
  const uPlayer* p = playerOf(n);
  if (!p) return false;
  return p->isComputerControlled() || (mPlayerMask & judgedBit(n)) != 0;
}

void Collapse::testRunRates(s32 leg) {
  // Level 7 in leg 0 with a run timer of 105: 210 halves * 0.18 = 37.8, cut to 37. Player 0,
  // starting from 10 and gaining 2 a press, needs 14 presses (38); 13 leave him at 36 and he
  // fails.
  const f32 halves = std::round(mRunTimer * 2.0f);
  for (s32 n = 0; n < 2; ++n) {
    const uPlayer* p = playerOf(n);
    // A network player's bits come through takePlayerState instead. The judged test keeps one
    // failure from being sent again each time this runs.
    if (!p || p->isComputerControlled() || p->isNetworkControlled() || (mPlayerMask & judgedBit(n))) continue;
    const u32 required = u32(std::trunc(getRequiredRate(n, leg) * halves));
    if (getRunSum(n) >= required) continue;
    if (sObjModel* objects = sObjModel::get()) {
      objects->setUnitFlag(this, judgedBit(n));
      objects->clearUnitFlag(this, passBit(n));
    } else {
      mPlayerMask = u8((mPlayerMask | judgedBit(n)) & ~passBit(n));
    }
    sendObjType4(n, false);
  }
}

s32 Collapse::getRunFailure() const {
  if (isDemoPlay()) return -1;
  for (s32 n = 0; n < 2; ++n) {
    const uPlayer* p = playerOf(n);
    // A cleared pass bit alone means undecided, so the judged bit has to be set as well. Player 0
    // is looked at first: if both failed, the result is 16.
    if (p && !p->isComputerControlled() && (mPlayerMask & judgedBit(n)) && !(mPlayerMask & passBit(n)))
      return n == 0 ? kActFailedRun0 : kActFailedRun1;
  }
  return -1;
}

void Collapse::cueStream(s32 c) {
  cResource* streams = mStreamRes.get();
  sNoxSound* sound = sNoxSound::get();
  if (!streams || !sound) return;
  // What each cue plays first, then what it fades (0: nothing).
  s32 play = 0, then = 0, fade = 0;
  // Cues 1000, 40, 43 and 47 form a chain: 1000 starts stream 40, then each cue starts the next
  // stream and fades its own, until cue 51 fades the last. Cues 54 and 56 start 65 before their
  // own stream.
  switch (c) {
    case 40: play = 43, fade = 40; break;
    case 43: play = 47, fade = 43; break;
    case 47: play = 51, fade = 47; break;
    case 51: case 65: fade = c; break;
    case 54: case 56: play = 65, then = c; break;
    case 45: case 46: case 49: case 50: case 57: case 59: play = c; break;
    case 1000: play = 40; break;
    default: return;
  }
  if (play) sound->playStream(streams, play, this);
  if (then) sound->playStream(streams, then, this);
  if (fade) sound->fadeStream(streams, fade, this);
}

void Collapse::copyCameraData() {
  if (mCameraForce < 0 || mCameraForce >= kShotNum) return;
  const CameraShot& shot = kShot[mCameraForce];
  mCameraPos = shot.mPos;
  mTargetPos = shot.mTarget;
  mCameraFov = shot.mFov;
  mCameraDist = shot.mDist;
  mJiggleCoef = shot.mBob;
  mCameraRoll = shot.mRoll;
  // Out of range on purpose of the test above: a second call changes nothing until a new preset is
  // chosen.
  mCameraForce = -2;
}

namespace {
// A draw in [0, 1) of the game's generator.
f32 unitDraw() { return f32(ZeRandom::next()) * 0x1p-32f; }
f32 mix(f32 a, f32 b, f32 w) { return a + (b - a) * w; }
ZeVector3 mix(const ZeVector3& a, const ZeVector3& b, f32 w) { return a + (b - a) * w; }
}  // namespace

// A small state machine in driver->mPhase: 0 picks the first shot, 1 makes the next shot current
// and draws its successor, 2 holds and then blends. The phases run on into each other, so a call
// in phase 0 already fills the whole request. The result is 0 on every path and does not tell
// whether the eye and target were written.
s32 Collapse::cameraCallback(void* data, uCameraCallback::Request* out) {
  auto* driver = static_cast<CameraDriver*>(data);
  Collapse* d = driver ? driver->mpDirector : nullptr;
  const uPlayer* frame = playerOf(1);
  if (!d || !out || !frame) return 0;
  const u32 group = d->mActionNo == kActRun[1] ? 1 : d->mActionNo == kActRun[2] ? 2 : 0;
  out->mbBlend = 0;
  if (driver->mPhase == 0) {
    out->mbBlend = 1;  // a cut into the first shot
    out->mBlendSec = 0.0f;
    driver->mPhase = 1;
    driver->mNext = u8(3 * group + ZeRandom::next() % 3);
  }
  if (driver->mPhase == 1) {
    driver->mCurrent = driver->mNext;
    // Adds 1 or 2 modulo 3, so within a leg the next shot differs from the current one. In group 1
    // with mCurrent 4, the sum 5 or 6 leaves 2 or 0, that is shot 5 or 3.
    driver->mNext = u8(3 * group + (driver->mCurrent + 1 + (ZeRandom::next() & 1)) % 3);
    driver->mPhase = 2;
    driver->mTimer = d->mCamTransMin + (d->mCamTransMax - d->mCamTransMin) * unitDraw();
  }
  if (driver->mPhase > 2) return 0;
  const f32 dt = d->getObjectStep();
  f32 weight = 0.0f;
  if (!driver->mbBlending) {
    driver->mTimer -= dt;
    if (driver->mTimer <= 0.0f) {
      driver->mbBlending = 1;
      driver->mBlendLength = driver->mTimer = d->mCamSpeedMin + (d->mCamSpeedMax - d->mCamSpeedMin) * unitDraw();
    }
  } else {
    driver->mTimer -= dt;
    weight = driver->mBlendLength > 0.0f ? 1.0f - driver->mTimer / driver->mBlendLength : 1.0f;
    if (driver->mTimer <= 0.0f) {
      driver->mTimer = 0.0f;
      // This last blend frame shows the next shot in full with weight 1. The following call makes
      // it the current shot with weight 0, which is the same framing, so the change does not jump.
      driver->mPhase = 1;
      driver->mbBlending = 0;
      weight = 1.0f;
    }
  }
  const CameraShot& a = kShot[driver->mCurrent % kShotNum];
  const CameraShot& b = kShot[driver->mNext % kShotNum];
  const f32 w = weight > 0.0f ? weight : 0.0f;
  const f32 fov = mix(a.mFov, b.mFov, w), dist = mix(a.mDist, b.mDist, w), bob = mix(a.mBob, b.mBob, w);
  const f32 roll = mix(a.mRoll, b.mRoll, w);
  const ZeVector3 pos = mix(a.mPos, b.mPos, w), target = mix(a.mTarget, b.mTarget, w);
  d->mJiggleCoef = bob;
  const uPlayer* runner = driver->mPlayer.get();
  const s32 n = runner ? runner->mPlayerNo : 0;
  const f32 bobStep = d->mBobNow - d->mBobBefore;
  // Shot 0 has a distance of 316. With the default mSpeedUpCoef of 5 and no bob, a factor of 0.8
  // gives 316 - 40 = 276 and a factor of 3.0 gives 316 - 150 = 166.
  const f32 s = dist - 10.0f * d->mSpeedUpCoef * d->getRunSpeedFactor(n) + bobStep * bob;
  ZeVector3 away = pos - target;
  const f32 length = away.length();
  // The shot's position supplies just the direction, s the distance. If position and target
  // coincide, away stays zero and the eye falls on the target.
  if (length > 0.0f) away = away * (1.0f / length);
  const ZeVector3 eye = target + away * s;
  // Both points go through player 1's matrix, even when the driver follows another player.
  out->mEye = cAIPathFinding::transformPoint(&frame->mWorldMat, eye);
  out->mTarget = cAIPathFinding::transformPoint(&frame->mWorldMat, target);
  out->mRoll = bobStep * d->mJiggleRoll + roll;
  out->mFov = fov;
  return 0;
}
