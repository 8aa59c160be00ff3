// The pad record: construction, the property list, the remap tables and the
// frame's sample.
#include "game/pawn/player/cPad.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"

// Builds a per-frame record of buttons, sticks, triggers and mouse from a device or from values
// fed in by code. update() picks the source by mPadMode, optionally remaps the buttons, shifts On
// into Old and derives the pressed and released bits; stepBits() then uses those for repeats and
// hold times, and readMouse() comes last. Edges are differences between two successive calls, so
// update() belongs exactly once in a frame. Without a pad or mouse source the matching values read
// as zero.
ZE_DTI_DEFINE(cPad, ZeObject, 0, 0)

namespace padrecord {
constexpr f32 kDegPerRad = 57.29578f;
// A raw -32768 comes out slightly below -1, which stickToAngle() clamps.
constexpr f32 kStickScale = 1.0f / 32767.0f;
constexpr f32 kTriggerScale = 1.0f / 255.0f;
constexpr f32 kRepeatStepMin = 0.01f;
constexpr u32 kSystemFlagInputHold = 0x1000;
// Bits that pass the remap unchanged: back, start, the direction pad, the
// right stick click and every stick-direction bit.
constexpr u32 kRemapPass = 0x00FF00FD;
constexpr u32 kSource[cPad::kSourceNum] = {0x1000, 0x2000, 0x4000, 0x8000, 0x100,
                                           0x200,  0x400,  0x800,  0x2,    0x4};
// Entries from 11 up are 0, so a map entry pointing there drops its button.
constexpr u32 kTarget[cPad::kMapNum] = {0x800, 0x400, 0x8000, 0x4000, 0x200, 0x100, 0x1000, 0x2000,
                                        0x4,   0x2,   0x8100, 0,      0,     0,     0,      0};
constexpr u8 kRowSame[cPad::kMapNum] = {6, 7, 3, 2, 5, 4, 1, 0, 9, 8, 11, 11, 11, 11, 11, 11};
constexpr u8 kRowAlt[cPad::kMapNum] = {6, 7, 3, 11, 1, 4, 0, 10, 9, 8, 11, 11, 11, 11, 11, 11};
struct KeyPair {
  s32 mOption;
  u32 mTarget;
};
// The second number is an index into kTarget, not a bit. Slots holding kNoKey are skipped by
// readActionKeys().
constexpr KeyPair kKeys[cPad::kKeyPairNum] = {
    {12, 0},           {13, 1},           {14, 2},           {4, 3},
    {21, 4},           {11, 5},           {22, 6},           {16, 7},
    {cPad::kNoKey, 0}, {cPad::kNoKey, 0}, {cPad::kNoKey, 0}, {cPad::kNoKey, 0},
    {cPad::kNoKey, 0}, {cPad::kNoKey, 0}, {cPad::kNoKey, 0}, {cPad::kNoKey, 0}};

// Plain comparisons: NaN is ruled out before, and they stay in registers.
inline f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace padrecord

cPad::cPad() {
  clear();
  resetButtonMap();
}

cPad::~cPad() {
  Enable = EnableOld = false;
  clear();
}

void cPad::registerProperties(ZePropertyList* list) {
  using namespace padrecord;
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Pad");
  list->addMember(this, "Enable", P::kBool, &Enable);
  list->addMember(this, "EnableOld", P::kBool, &EnableOld);
  // Mode and port go through their setters, whereas the other values are exposed as the fields
  // themselves.
  list->addAccessor<&cPad::getPadMode, &cPad::setPadMode>(this, "Pad Mode", P::kU32);
  list->addAccessor<&cPad::getPortNo, &cPad::setPortNoProperty>(this, "PortNo.", P::kU32);
  list->addMember(this, "On", P::kU32, &On);
  list->addMember(this, "Old", P::kU32, &Old);
  list->addMember(this, "Trg", P::kU32, &Trg);
  list->addMember(this, "Rel", P::kU32, &Rel);
  list->addMember(this, "mStickDirL", P::kF32, &mStickDirL);
  list->addMember(this, "mStickDirR", P::kF32, &mStickDirR);
  list->addMember(this, "mStickPowL", P::kF32, &mStickPowL);
  list->addMember(this, "mStickPowR", P::kF32, &mStickPowR);
  list->addMember(this, "mTriggerL", P::kF32, &mTriggerL);
  list->addMember(this, "mTriggerR", P::kF32, &mTriggerR);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Mouse");
  list->addMember(this, "mMousePos", P::kPoint, &mMousePos);
  list->addMember(this, "mMouseDir", P::kF32, &mMouseDir);
  list->addMember(this, "mMousePow", P::kF32, &mMousePow);
  list->addMember(this, "mMouseAxisX", P::kF32, &mMouseAxisX);
  list->addMember(this, "mMouseAxisY", P::kF32, &mMouseAxisY);
  list->addMember(this, "mMouseAxisZ", P::kF32, &mMouseAxisZ);
  list->addMarker(this, P::kGroupEnd, "");
}

// Resets input state only; the enable flags, mode, port and button map keep their values.
void cPad::clear() {
  using namespace padrecord;
  On = Old = Trg = Rel = mRep = mTrgRep = 0;
  mFeedOn = 0;
  for (f32& v : mFeedStick) v = 0;
  mStickDirL = mStickDirR = mStickPowL = mStickPowR = mTriggerL = mTriggerR = 0;
  mMouseDir = mMousePow = 0;
  mMouseAxisX = mMouseAxisY = mMouseAxisZ = 0;
  mRepCnt.fill(0);
  mOnTime.fill(0);
  mOffTime.fill(0);
}

const u8 (&cPad::mapRow(u32 row))[kMapNum] {
  return row == 1 || row == 3 ? padrecord::kRowAlt : padrecord::kRowSame;
}

// Rows 0-3 (the low byte of the argument); any other row selects row 0.
void cPad::setButtonMap(u32 row) {
  using namespace padrecord;
  // 0x102 selects row 2, while 7 is out of range and selects row 0.
  u32 n = row & 0xff;
  if (n >= kMapRowNum) n = 0;
  mMapNo = n;
  const u8(&entries)[kMapNum] = mapRow(n);
  for (u32 i = 0; i < kMapNum; ++i) mButtonMap[i] = entries[i];
}

u32 cPad::targetBit(u32 n) { return n < kMapNum ? padrecord::kTarget[n] : 0; }

// The inverse of stickToAngle(): 0 degrees points along +y and positive angles turn toward -x, so
// 90 degrees with length 1 gives (-1, 0, 0).
void cPad::angleToVector(ZeVector3& out, f32 degrees, f32 length) {
  using namespace padrecord;
  const f32 r = degrees / kDegPerRad;
  out = ZeVector3(-std::sin(r) * length, std::cos(r) * length, 0.0f);
}

void cPad::stickToAngle(f32 x, f32 y, f32& direction, f32& power) {
  using namespace padrecord;
  // NaN reads as centred.
  x = std::isnan(x) ? 0.0f : padrecord::clampf(x, -1.0f, 1.0f);
  y = std::isnan(y) ? 0.0f : padrecord::clampf(y, -1.0f, 1.0f);
  // x comes first in atan2, so the angle is measured from +y: a stick pushed fully to +x reads
  // -90.
  direction = -std::atan2(x, y) * kDegPerRad;
  power = std::sqrt(x * x + y * y);
  // A full diagonal of (1, 1) has length 1.41 and would otherwise exceed full power.
  if (power > 1.0f) power = 1.0f;
  // The power is not rescaled past the dead zone, so it jumps from 0 to just above kStickDeadZone.
  if (power <= kStickDeadZone) direction = power = 0.0f;
}

f32 cPad::triggerValue(u32 byte) {
  using namespace padrecord;
  f32 v = f32(byte & 0xff) * kTriggerScale;
  if (v > kTriggerMax) v = kTriggerMax;
  // A value equal to kTriggerMin is kept, whereas a stick power equal to its dead zone reads 0.
  if (v < kTriggerMin) v = 0.0f;
  return v;
}

// Source j turns into kTarget[mButtonMap[j]]. With kRowSame, 0x1000 is source 0, its entry is 6
// and kTarget[6] is 0x1000 again; with kRowAlt, 0x8000 is source 3, its entry 11 gives 0 and the
// button is dropped. Targets are combined with OR, so several sources may share one.
u32 cPad::remapButtons(u32 word) const {
  using namespace padrecord;
  u32 out = word & kRemapPass;
  for (u32 j = 0; j < kSourceNum; ++j)
    if (word & kSource[j]) out |= targetBit(mButtonMap[j] >= kMapNum ? kMapNum - 1 : mButtonMap[j]);
  return out;
}

// The bits come straight from kTarget, so a change of mButtonMap does not move the keys.
u32 cPad::readActionKeys() {
  using namespace padrecord;
  const sNoxPad* pads = sNoxPad::get();
  if (!pads) return 0;
  u32 bits = 0;
  for (const KeyPair& key : kKeys)
    if (key.mOption != kNoKey && pads->isActionKeyTrg(key.mOption)) bits |= targetBit(key.mTarget);
  return bits;
}

void cPad::readSticks(const sNoxPad* pads, u32& word, f32 (&analog)[kAnalogNum]) const {
  using namespace padrecord;
  // Returns without writing, so the caller must have zeroed word and analog, as update() does.
  if (!pads || mPortNo >= kPortNum) return;
  const s32 port = s32(mPortNo);
  word = pads->getOn(port);
  stickToAngle(f32(pads->getLx(port)) * kStickScale, f32(pads->getLy(port)) * kStickScale, analog[kDirL],
               analog[kPowL]);
  stickToAngle(f32(pads->getRx(port)) * kStickScale, f32(pads->getRy(port)) * kStickScale, analog[kDirR],
               analog[kPowR]);
  analog[kTrgL] = triggerValue(pads->getLt(port));
  analog[kTrgR] = triggerValue(pads->getRt(port));
}

void cPad::update() {
  using namespace padrecord;
  const sNoxPad* pads = sNoxPad::get();
  u32 word = 0;
  f32 analog[kAnalogNum] = {};
  // When disabled, the device word stays 0, so buttons held until then come out as released.
  if (Enable) {
    if (mPadMode == kModeDirect || mPadMode == kModeRemap) {
      readSticks(pads, word, analog);
      if (mPadMode == kModeRemap) word = remapButtons(word);
    } else if (mPadMode == kModeFeed) {
      // A fed value that is not finite reads 0, then clamps as a device value.
      word = mFeedOn;
      for (u32 i = 0; i < kAnalogNum; ++i) analog[i] = std::isfinite(mFeedStick[i]) ? mFeedStick[i] : 0.0f;
      analog[kDirL] = clampf(analog[kDirL], -180.0f, 180.0f);
      analog[kDirR] = clampf(analog[kDirR], -180.0f, 180.0f);
      for (u32 i : {kPowL, kPowR}) analog[i] = clampf(analog[i], 0.0f, 1.0f);
      for (u32 i : {kTrgL, kTrgR}) analog[i] = clampf(analog[i], 0.0f, kTriggerMax);
    }
  }
  Old = On;
  On = word;
  const bool keyboard = pads && pads->getInputKind() != sNoxPad::kInputPad;
  // Added after the mode's word, so neither the remap nor Enable affects the keys.
  if (keyboard) On |= readActionKeys();
  // A button already down when the pad is enabled must not count as newly pressed. Making Old
  // equal to On removes both kinds of edge for this frame, and the suppression below works the
  // same way.
  if (Enable && !EnableOld) Old = On;
  if (pads && pads->isTrgSuppressed()) Old = On;
  mStickDirL = analog[kDirL];
  mStickDirR = analog[kDirR];
  mStickPowL = analog[kPowL];
  mStickPowR = analog[kPowR];
  mTriggerL = analog[kTrgL];
  mTriggerR = analog[kTrgR];
  EnableOld = Enable;
  // With Old = 0x3 and On = 0x6, Trg is 0x4 and Rel is 0x1.
  Trg = On & ~Old;
  Rel = Old & ~On;
  mRep = 0;
  const sFps* fps = sFps::get();
  // The lower bound keeps repeats advancing when the frame delta is zero or sFps does not exist.
  const f32 step = fps && fps->mDeltaFrame > kRepeatStepMin ? fps->mDeltaFrame : kRepeatStepMin;
  // Has to follow Trg and Rel, which it reads, and precede mTrgRep, which needs the mRep it
  // writes.
  stepBits(step, fps ? fps->mDeltaSecOrg : 0.0f);
  mTrgRep = Trg | mRep;
  readMouse(keyboard);
}

// The whole 32-bit loop runs every frame.
// The words are read into locals: the table writes could otherwise alias
// them and force a reload every bit.
void cPad::stepBits(f32 repeatStep, f32 seconds) {
  const u32 on = On, changed = Trg | Rel;
  u32 rep = 0;
  for (u32 i = 0; i < kBitNum; ++i) {
    const u32 bit = 1u << i;
    if (on & bit) {
      f32 count = mRepCnt[i] + repeatStep;
      if (count >= kRepeatStart) {
        rep |= bit;
        // The first repeat comes after kRepeatStart, later ones after the difference between
        // kRepeatStart and kRepeatRestart.
        count = kRepeatRestart;
      }
      mRepCnt[i] = count;
      mOnTime[i] += seconds;
    } else {
      mRepCnt[i] = 0;
      mOffTime[i] += seconds;
    }
    // Done after the additions, so both timers read 0 in the frame of a press or release; the
    // length of a hold has to be read before its release frame.
    if (changed & bit) mOnTime[i] = mOffTime[i] = 0;
  }
  mRep = rep;
}

void cPad::readMouse(bool keyboard) {
  using namespace padrecord;
  const cNoxMainState* main = cNoxMainState::get();
  const sMouse* mouse = sMouse::get();
  // The mouse counts only while the keyboard is the input kind, the window is active and the
  // system flag does not hold input; otherwise all its values are zeroed, so no old movement
  // lingers.
  const bool read =
      keyboard && main && !(main->mSystemFlag & kSystemFlagInputHold) && main->isWindowActive() && mouse;
  if (!read) {
    mMousePos[0] = mMousePos[1] = 0;
    mMouseDir = mMousePow = mMouseAxisX = mMouseAxisY = mMouseAxisZ = 0;
    return;
  }
  mMousePos[0] = mouse->mX;
  mMousePos[1] = mouse->mY;
  const sInfoMan* info = sInfoMan::get();
  const f32 s = info ? info->getMouseScale() : 1.0f;
  const f32 dx = f32(mouse->mDx) * s, dy = f32(mouse->mDy) * s;
  // Same convention as the sticks, with dy negated: a move of dx = 10, dy = 0 reads -90.
  mMouseDir = -std::atan2(dx, -dy) * kDegPerRad;
  // Not limited to 1 like a stick's power: dx = 3 and dy = 4 at scale 1 give 5.
  mMousePow = std::sqrt(dx * dx + dy * dy);
  mMouseAxisX = dx;
  mMouseAxisY = dy;
  // The wheel is taken as it is, without the mouse scale.
  mMouseAxisZ = f32(mouse->mWheel);
}
