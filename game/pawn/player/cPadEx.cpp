// The control state: construction, its property pages, set-up, the frame
// start, the neutral and partner-gone states, the aim reset, the dead zone,
// stick combination and sectors, and the pad option flag.
#include "game/pawn/player/cPadEx.h"

#include <cstring>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/cPadExRules.h"

// Prepares and resets one player's control state. setup() starts it for a player, and beginFrame()
// moves the current request bank into the old one and empties it. beginFrame() has to run before
// the frame's first setRequest(), or that request lands in the old bank and is lost for the frame.
// setNeutral() and checkPartnerGone() can raise request 0, while updatePadOption() ties the remap
// row and the option flag to the player's control type. The stick helpers are static and keep no
// state, so the walk and aim steps share them.
ZE_DTI_DEFINE(cPadEx, ZeObject, 0, 0)

namespace padexbase {
constexpr f32 kSectorPower = 0.3f;
constexpr f32 kLeftSide = 70.0f, kLeftBack = 110.0f, kLeftStraightBack = 130.0f;
constexpr f32 kRightSide = 30.0f, kRightBack = 150.0f;
constexpr u32 kStateFixedGun = 0xC0;
constexpr u32 kStateCover = 0x100 | 0x400;

// The negated test also sends a power that is not a number to none. With side 70 and back 110, 69
// is forward, 90 left, -90 right and 150 back; a direction exactly on a bound falls through to
// none.
u32 sector(f32 d, f32 pow, f32 side, f32 back) {
  if (!(pow > kSectorPower)) return cPadEx::kSectorNone;
  if (d > -side && d < side) return cPadEx::kSectorForward;
  if (d < -back || d > back) return cPadEx::kSectorBack;
  if (d > side && d < back) return cPadEx::kSectorLeft;
  if (d < -side && d > -back) return cPadEx::kSectorRight;
  return cPadEx::kSectorNone;
}
}  // namespace padexbase

cPadEx::cPadEx() {
  mPad.Enable = false;
  mPad.mPadMode = cPad::kModeRemap;
  std::memcpy(mOld, mOn, sizeof(mOn));
  std::memset(mOn, 0, sizeof(mOn));
}

cPadEx::~cPadEx() = default;

// Each kGroup marker is closed by its kGroupEnd before the next group opens, so a member added
// between the two joins that group.
void cPadEx::registerProperties(ZePropertyList* list) {
  using namespace padex;
  using namespace padexbase;
  using P = ZeProperty;
  list->addMarker(this, P::kPageBegin, "PadExMember");
  list->addMember(this, "mPad", P::kClass, &mPad);
  list->addMember(this, "mbPadStop", P::kBool, &mbPadStop);
  list->addMarker(this, P::kGroup, "On");
  list->addArray(this, "mOn", P::kBool, mOn);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Old");
  list->addArray(this, "mOld", P::kBool, mOld);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "toPlayer");
  list->addMember(this, "mCamAng", P::kFloat2, &mCamAng);
  list->addMember(this, "mStickVecL", P::kVector3, &mStickVecL);
  list->addMember(this, "mStickVecR", P::kVector3, &mStickVecR);
  list->addMember(this, "RequestEquipSlotNo", P::kU32, &RequestEquipSlotNo);
  list->addMember(this, "EmotionNoRequest", P::kU32, &EmotionNoRequest);
  list->addMember(this, "mWalkAngleY", P::kF32, &mWalkAngleY);
  list->addMember(this, "mWaistAngleY", P::kF32, &mWaistAngleY);
  list->addMember(this, "mAimAngleY", P::kF32, &mAimAngleY);
  list->addMember(this, "mAimRateX", P::kF32, &mAimRateX);
  list->addMember(this, "mAimRateZoom", P::kF32, &mAimRateZoom);
  list->addMember(this, "mAccelRate", P::kF32, &mAccelRate);
  list->addMember(this, "mBreakRate", P::kF32, &mBreakRate);
  list->addMember(this, "mSteeringRate", P::kF32, &mSteeringRate);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Temp");
  list->addMember(this, "mBulrCnt", P::kVector3, &mBulrCnt);
  list->addMember(this, "mAimAngleBlur", P::kVector3, &mAimAngleBlur);
  list->addMember(this, "mStickTurboCnt", P::kF32, &mStickTurboCnt);
  list->addMember(this, "mWaistAngleYOrg", P::kF32, &mWaistAngleYOrg);
  list->addMember(this, "mAimRateXOrg", P::kF32, &mAimRateXOrg);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Recoil");
  list->addMember(this, "mRecoilAng", P::kF32, &mRecoilAng, P::kAttrReadOnly);
  list->addMember(this, "mSwingAng", P::kF32, &mSwingAng, P::kAttrReadOnly);
  list->addMember(this, "mRecoilCorrectAng", P::kF32, &mRecoilCorrectAng, P::kAttrReadOnly);
  list->addMember(this, "mSwingCorrectAng", P::kF32, &mSwingCorrectAng, P::kAttrReadOnly);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMember(this, "mScopeMousePowRateX", P::kF32, &mScopeMousePowRateX);
  list->addMember(this, "mScopeMousePowRateY", P::kF32, &mScopeMousePowRateY);
  list->addMember(this, "mPointingAimSpd", P::kF32, &mPointingAimSpd);
}

// Null is accepted: the state is then reset without taking a pad port or option flag from a
// player.
void cPadEx::setup(uPlayer* player) {
  using namespace padex;
  using namespace padexbase;
  mPad.Enable = true;
  if (player) {
    mPad.setPadNo(player->mUserNo);
    resetAim(player);
  }
  mCamAng[0] = mCamAng[1] = 0;
  mStickVecL = mStickVecR = ZeVector3(0, 0, 0);
  EmotionNoRequest = kNoEmotion;
  mWalkAngleY = mWalkSideRate = 0;
  mWalkSpeedFactor = 1.0f;
  // resetAim() above leaves a player in cover alone, so the aim values are cleared here for every
  // case.
  mWaistAngleY = mAimAngleY = mAimRateX = mAimRateZoom = mZoomSpeed = mZoomKeyTimer = 0;
  mZoomKeyDir = 0;
  mRecoilAng = mSwingAng = mRecoilCorrectAng = mSwingCorrectAng = 0;
  mbRecoilApplied = false;
  mAccelRate = mBreakRate = mSteeringRate = 0;
  mbPadStop = false;
  mbFrameFlag = false;
  RequestEquipSlotNo = mRequestUseSlotNo = mRequestGiveSlotNo = mRequestDropSlotNo = kNoRingChoice;
  mFrameVector = mBulrCnt = mAimAngleBlur = ZeVector3(0, 0, 0);
  mStickTurboCnt = mWaistAngleYOrg = mAimRateXOrg = 0;
  mbAimKeep = false;
  mPadOptionFlag = 0;
  if (player) updatePadOption(player);
  mAimHoldTime = 0;
  mbAimHold = false;
  mScopeMousePowRateX = 0.0002f;
  mScopeMousePowRateY = 0.0003f;
  mPointingAimSpd = 5.0f;
  mbStickRamp = false;
  mStickRamp = 1.0f;
  mPartnerValue = 0;
  mPartnerByte = 0;
  mbKnifeKey = mbAutoTarget = false;
  mAimHoldMask = kAimHoldMask;
  mFireLockTimer = 0;
}

// One pass over the banks, a 16-byte block at a time: last frame's bank is
// moved out and this frame's cleared while the block is in a register.
void cPadEx::beginFrame() {
  // The bank is moved as bytes, one per bool, in whole blocks. A bank size that is not a multiple
  // of 16 would run past the end, which the assert rules out.
  constexpr u32 kBlock = 16;
  static_assert(kBankNum % kBlock == 0);
  for (u32 i = 0; i < kBankNum; i += kBlock) {
    u8 block[kBlock];
    std::memcpy(block, mOn + i, kBlock);
    std::memcpy(mOld + i, block, kBlock);
    std::memset(mOn + i, 0, kBlock);
  }
  mbFrameFlag = false;
  mFrameVector = ZeVector3(0, 0, 0);
}

// Raises request 0 but leaves the frame's other requests as they are.
void cPadEx::setNeutral(uPlayer* player) {
  using namespace padex;
  using namespace padexbase;
  setRequest(0);
  mPad.clear();
  if (player && player->mpOpeEmotion) player->mpOpeEmotion->reset();
  // Either bit of 0xC0 is enough. In those states updateAim() puts the whole aim yaw into this
  // value, so it has to be dropped here.
  if (player && (player->mState & kStateFixedGun)) mAimAngleY = 0;
  mAccelRate = mBreakRate = mSteeringRate = 0;
}

// A true answer has also raised request 0. No player, no partner, an active partner or versus mode
// gives false and changes nothing.
bool cPadEx::checkPartnerGone(uPlayer* player) {
  using namespace padex;
  using namespace padexbase;
  const uPlayer* partner = player ? player->getPartner(1) : nullptr;
  if (!partner || !partner->isInactive() || gameMode() == cGameSys::kModeVersus) return false;
  setRequest(0);
  return true;
}

void cPadEx::resetAim(uPlayer* player) {
  using namespace padex;
  using namespace padexbase;
  // Bit 0x100 or 0x400 keeps the current aim; a null player does not stop the reset.
  if (player && (player->mState & kStateCover)) return;
  mStickTurboCnt = 0;
  mBulrCnt = ZeVector3(0, 0, 0);  // the parameter default
  mAimAngleBlur = ZeVector3(0, 0, 0);
  mWaistAngleYOrg = mAimRateXOrg = mWaistAngleY = mAimAngleY = mAimRateX = mAimRateZoom = 0;
}

// Each axis is rescaled on its own, so the output rises from 0 at the edge of the zone instead of
// jumping: 0.1 gives 0, 0.525 gives (0.525 - 0.1) / 0.85 = 0.5, and 0.95 or more gives 1. z passes
// through unchanged.
ZeVector3 cPadEx::deadZone(const ZeVector3& v) {
  using namespace padex;
  using namespace padexbase;
  auto zone = [](f32 c) {
    c = finite(c);
    if (c > -kStickDeadZone && c < kStickDeadZone) return 0.0f;
    if (c > 0) return clampf((c - kStickDeadZone) / (kStickSaturation - kStickDeadZone), 0.0f, 1.0f);
    return clampf((c + kStickDeadZone) / (kStickSaturation - kStickDeadZone), -1.0f, 0.0f);
  };
  return ZeVector3(zone(v.x), zone(v.y), v.z);
}

void cPadEx::combineStick(f32& outDir, f32& outPow, f32 dir, f32 pow, f32 addDir, f32 addPow) {
  using namespace padex;
  using namespace padexbase;
  // The inputs are copies and the outputs are written last, so dir and outDir may be the same
  // variable, as in updateWalk(). Direction 0 at power 1 plus direction 90 at power 1 gives 45 at
  // 1.41; the power is not held to 1.
  const f32 a = dir * kRadPerDeg, b = addDir * kRadPerDeg;
  const f32 x = std::sin(a) * pow + std::sin(b) * addPow;
  const f32 y = std::cos(a) * pow + std::cos(b) * addPow;
  outDir = std::atan2(x, y) * kDegPerRad;
  outPow = std::sqrt(x * x + y * y);
}

u8 cPadEx::getPadOptionFlag(const uPlayer* player) const {
  using namespace padex;
  using namespace padexbase;
  return player && player->mControlKind == uPlayer::kControlComputer ? 0 : mPadOptionFlag;
}

u32 cPadEx::sectorLeft(f32 dir, f32 pow, bool* straightBack) {
  using namespace padex;
  using namespace padexbase;
  // Straight back is narrower than the back sector: 120 degrees is back but not straight back, 140
  // is both. The flag is written on every call that passes a pointer.
  if (straightBack)
    *straightBack = pow > kSectorPower && (dir < -kLeftStraightBack || dir > kLeftStraightBack);
  return sector(dir, pow, kLeftSide, kLeftBack);
}

u32 cPadEx::sectorRight(f32 dir, f32 pow) {
  return padexbase::sector(dir, pow, padexbase::kRightSide, padexbase::kRightBack);
}

void cPadEx::updatePadOption(uPlayer* player) {
  using namespace padex;
  using namespace padexbase;
  const s32 type = controlType(player);
  // The control type doubles as the remap row, which is set again only when it changes. The player
  // must not be null; setup() checks before calling.
  if (mPad.mMapNo != u32(type)) mPad.setButtonMap(u32(type));
  u8 flag = 0;
  // Keyboard style 0, or control type 2 or 3 on a pad, gives flag 1, which updateWalk() reads as
  // its strafe mode.
  if (player->isKeyboardMouseInput())
    flag = keyboardStyle() == 0 ? 1 : 0;
  else
    flag = type == 2 || type == 3 ? 1 : 0;
  if (flag != getPadOptionFlag(player)) mPadOptionFlag = flag;
}
