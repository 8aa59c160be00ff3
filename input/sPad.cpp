// The pad system: creation, the per-frame move, detection and release of the
// two logical pads, reading pads of the XInput kind, the edge and repeat
// words, properties, and the camera system's pad hook.
#include "input/sPad.h"

#include <cstring>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "render/camera/sRenderHooks.h"

// Binds up to two logical pads to devices and turns their state into button, edge and repeat words
// once per frame. move() updates the input layer and then steps each pad: poll() searches for a
// device while the pad is empty, otherwise reads it and converts the result. Both kinds of device
// end in stepEdges(), which relies on mDelta having been set by move(). Losing a device goes
// through releasePad(), after which poll() starts searching again.
ZE_DTI_DEFINE(sPad, cSystem, 0, 0)
ZE_DTI_DEFINE(sPad::Pad, ZeObject, 0, 0)

sPad* sPad::spInstance = nullptr;

namespace {

namespace pin = platform::input;

// Kind of a pad of the XInput kind by its subtype; the first match wins.
struct PadKindRow {
  u8 mKind;
  u8 mSubType;
};
// A subtype without a row leaves the pad at kKindNone, and redetectPads() then goes on to try a
// raw joystick.
constexpr PadKindRow kPadKinds[] = {{sPad::kKindGamepad, pin::kSubTypeGamepad},
                                    {sPad::kKindArcade, pin::kSubTypeArcadeStick},
                                    {sPad::kKindUnknown, pin::kSubTypeUnknown},
                                    {sPad::kKindWheel, pin::kSubTypeWheel}};

struct PadBitRow {
  u16 mPadBit;
  u32 mButton;
};
// Only the digital buttons are listed; convertPadState() adds the trigger and stick bits from the
// analogue values.
constexpr PadBitRow kPadBits[] = {
    {pin::kPadBack, sPad::kSelect}, {pin::kPadLeftThumb, sPad::kL3}, {pin::kPadRightThumb, sPad::kR3},
    {pin::kPadStart, sPad::kStart}, {pin::kPadDpadUp, sPad::kLup}, {pin::kPadDpadRight, sPad::kLright},
    {pin::kPadDpadDown, sPad::kLdown}, {pin::kPadDpadLeft, sPad::kLleft},
    {pin::kPadLeftShoulder, sPad::kL1}, {pin::kPadRightShoulder, sPad::kR1}, {pin::kPadY, sPad::kRup},
    {pin::kPadB, sPad::kRright}, {pin::kPadA, sPad::kRdown}, {pin::kPadX, sPad::kRleft},
};

constexpr u32 kAbilityGamepad = 3;
constexpr u32 kAbilityVoice = 0x20;
// The pair gives a first repeat after 240 ms of holding and later ones 240 - 216 = 24 ms apart,
// because the counter restarts at the reload value rather than at 0.
constexpr u16 kRepeatStartAfterDetect = 240;
constexpr u16 kRepeatReloadAfterDetect = 216;

// The stick bits of one stick: strict comparisons with the dead zone.
u32 stickBits(s32 x, s32 y, s32 freeZone, u32 up, u32 right, u32 down, u32 left) {
  // Positive y is up, and a diagonal sets two bits: x = y = 20000 with a zone of 16383 gives up
  // and right.
  u32 w = 0;
  if (y > freeZone) w |= up;
  if (x > freeZone) w |= right;
  if (y < -freeZone) w |= down;
  if (x < -freeZone) w |= left;
  return w;
}

// The camera system's view of the pads.
class sPadRenderHook final : public sRenderPadHook {
public:
  bool getPadState(u32 pad, sRenderPadState* out) override {
    sPad* system = sPad::get();
    // On false the caller's structure is left untouched. On true it gets the values of the last
    // poll; nothing is read from the device here.
    if (!system || pad >= sPad::kPadNum) return false;
    const sPad::Pad& p = system->mPad[pad];
    out->on = p.On;
    out->lx = p.Lx;
    out->ly = p.Ly;
    out->rx = p.Rx;
    out->ry = p.Ry;
    return true;
  }
};
sPadRenderHook sPadRenderHookInstance;

}  // namespace

sPad::sPad() {
  spInstance = this;
  installInputShellHook();
  sRenderHooks::setPadHook(&sPadRenderHookInstance);
  // The numbers must be in place before any polling, because poll() compares them to decide which
  // pad may search first.
  for (u32 i = 0; i < kPadNum; ++i) mPad[i].Pad_no = s8(i);
  mbInputStarted = platform::input::get().start();
  if (mbInputStarted) platform::input::get().update();
  // mLastDetect starts at -1024, so even at clock 0 the difference of 1024 passes the 1000 ms
  // interval and this first attempt is not throttled.
  for (u32 i = 0; i < kPadNum; ++i) redetectPads(i, kAttrXInput | kAttrDirect);
  // Detection above may already have raised mSettingsReload; it is acted on in the next move(),
  // when the items registered here exist.
  registerSettings();
}

sPad::~sPad() {
  for (Pad& pad : mPad)
    if (mXInput && pad.Kind == kKindGamepad) platform::input::get().setPadMotors(pad.Socket_no, 0, 0);
  for (Pad& pad : mPad)
    if (pad.Kind == kKindDirect) platform::input::get().closeJoystick(pad.Socket_no);
  // The hook is a static object that outlives this system, and it is withdrawn only if nobody has
  // installed another one since.
  if (sRenderHooks::getPadHook() == &sPadRenderHookInstance) sRenderHooks::setPadHook(nullptr);
  if (spInstance == this) spInstance = nullptr;
}

u64 sPad::clockNow() const {
  const sMain* main = sMain::get();
  return main ? main->mTimer : 0;
}

void sPad::move() {
  if (mSettingsReload) {
    mSettingsReload = false;
    if (sApp* app = sApp::get()) app->resetGroupDefaults();
  }
  const u64 now = clockNow();
  // A zero previous clock means no earlier frame, so the first delta is 0 instead of the whole
  // running time, which would set off repeats at once.
  if (mPrevClock == 0) mPrevClock = now;
  mDelta = s32(u32(now - mPrevClock));
  mPrevClock = now;
  platform::input::get().update();
  for (u32 i = 0; i < kPadNum; ++i) movePad(i);
}

void sPad::movePad(u32 padNo) {
  if (padNo >= kPadNum) return;
  Pad& pad = mPad[padNo];
  // Motor output is skipped on a frame whose poll failed, for instance when the device has just
  // been released.
  if (pad.Be_flag && poll(pad)) stepMotors(pad);
}

bool sPad::poll(Pad& pad) {
  platform::input::Input& input = platform::input::get();
  switch (pad.Kind) {
    case kKindNone:
      // Pad 1 waits until pad 0 has a device.
      for (const Pad& other : mPad)
        if (other.Pad_no < pad.Pad_no && other.Kind == kKindNone) return true;
      // Input_attr holds the flags left by the previous attempt, so a device type dropped there is
      // not searched for again from here. redetectPads() limits the rate itself, which is why
      // calling it each frame is fine.
      redetectPads(u32(pad.Pad_no), pad.Input_attr);
      return true;
    case kKindDirect: {
      if (!input.isJoystickOpen(pad.Socket_no)) {
        pad.Rno = 0;
        pad.Kind = kKindNone;
        return false;
      }
      const platform::input::PollResult result = input.pollJoystick(pad.Socket_no);
      if (result != platform::input::PollResult::kOk) {
        // Only an unplugged result gives up the device. Other failures skip the frame and leave
        // the pad's words as they were.
        if (result == platform::input::PollResult::kUnplugged) releasePad(pad);
        return false;
      }
      if (!input.getJoystickState(pad.Socket_no, &pad.JoyPadMapping.mRaw)) return false;
      // While mActive is off the device is still polled, so unplugging is noticed, but the pad
      // reads as untouched.
      if (mActive) convertJoystickState(pad);
      else pad.clearState();
      return true;
    }
    default: {
      platform::input::PadState state;
      // Covers the kinds from kKindGamepad up; here a single failed read releases the pad.
      if (!input.getPadState(pad.Socket_no, &state)) {
        releasePad(pad);
        return false;
      }
      if (mActive) convertPadState(pad, state);
      else pad.clearState();
      return true;
    }
  }
}

void sPad::releasePad(Pad& pad) {
  platform::input::Input& input = platform::input::get();
  // Both calls depend on Kind and Socket_no, so they must come before Kind is reset. Be_flag and
  // Input_attr are kept, which lets poll() look for a replacement.
  if (pad.Kind == kKindGamepad) input.setPadMotors(pad.Socket_no, 0, 0);
  if (pad.Kind == kKindDirect) input.closeJoystick(pad.Socket_no);
  pad.mStopRequest = 0;
  pad.Rno = 0;
  pad.Kind = kKindNone;
  pad.clearState();
  pad.clearMotors();
}

// Every pad of the XInput kinds holds its user slot (not only gamepads), so
// two logical pads never read one controller.
bool sPad::usesSocket(u32 socket, u8 kind) const {
  // XInput slots and joystick sockets are numbered separately: slot 0 and socket 0 can be in use
  // together, so the two families are never compared with each other.
  const bool padKind = kind >= kKindGamepad;
  for (const Pad& p : mPad)
    if (p.Be_flag == 1 && p.Socket_no == socket && (padKind ? p.Kind >= kKindGamepad : p.Kind == kind)) return true;
  return false;
}

bool sPad::redetectPads(u32 padNo, u32 flags) {
  // The pad number is checked before its detection time is touched.
  if (padNo >= kPadNum) return false;
  const s32 now = s32(clockNow() & 0x7FFFFFFFu);
  if (now - mLastDetect[padNo] < kDetectInterval) return false;
  // The time is noted before the outcome is known, so failed attempts are throttled too: after one
  // at 5000 ms the next is accepted from 6000 ms.
  mLastDetect[padNo] = now;
  Pad& pad = mPad[padNo];
  // Releasing first sets this pad's Kind to none, so usesSocket() no longer counts its own slot
  // and the same controller can be found again.
  if (pad.Kind != kKindNone) releasePad(pad);
  const s8 savedPadNo = pad.Pad_no;
  const u32 savedSocket = pad.Socket_no;
  pad.Pad_no = s8(padNo);

  platform::input::Input& input = platform::input::get();
  // kSocketNone is 2, which serves both as the end of the search over slots 0 and 1 and as the
  // result when neither fits.
  u32 socket = kSocketNone;
  for (u32 s = 0; s < kSocketNone; ++s) {
    platform::input::PadState probe;
    if (!usesSocket(s, kKindGamepad) && input.getPadState(s, &probe)) {
      socket = s;
      break;
    }
  }
  pad.Socket_no = socket;

  platform::input::PadCaps caps;
  if ((flags & kAttrXInput) && mXInput && !usesSocket(pad.Socket_no, kKindGamepad) &&
      input.getPadCaps(pad.Socket_no, &caps)) {
    pad.Ability = caps.mSubType == platform::input::kSubTypeGamepad ? kAbilityGamepad : 0;
    if (caps.mFlags & platform::input::kPadCapsVoice) pad.Ability |= kAbilityVoice;
    for (const PadKindRow& row : kPadKinds)
      if (row.mSubType == caps.mSubType) {
        pad.Kind = row.mKind;
        pad.Rno = 1;
        break;
      }
  }
  // Raw joysticks are the fallback, tried only when no XInput kind was bound above.
  if (pad.Kind == kKindNone && (flags & kAttrDirect)) {
    u32 direct = kSocketNone;
    for (u32 s = 0; s < kSocketNone; ++s)
      if (!usesSocket(s, kKindDirect)) {
        direct = s;
        break;
      }
    pad.Socket_no = direct;
    if (openJoystick(pad)) {
      pad.Rno = 1;
    } else {
      pad.Kind = kKindNone;
      pad.Rno = 0;
      // Dropping the flag stops the retries made by poll() from looking for raw joysticks;
      // Pad::detect() passes both flags and so asks for them again.
      flags &= ~u32(kAttrDirect);
    }
  }
  pad.Input_attr = flags;

  if (pad.Kind != kKindNone) {
    pad.Be_flag = 1;
    pad.Pad_no = s8(padNo);
    pad.clearState();
    // Each successful binding puts the repeat timing back to these values, replacing what was set
    // through the properties.
    pad.mRepeatStartTime = kRepeatStartAfterDetect;
    pad.mRepeatReload = kRepeatReloadAfterDetect;
    std::memset(pad.mRepeatCount, 0, sizeof pad.mRepeatCount);
    pad.clearMotors();
    return true;
  }
  // With neither device type left to try, the pad is switched off and movePad() skips it.
  pad.Be_flag = (flags & (kAttrXInput | kAttrDirect)) ? 1 : 0;
  pad.Socket_no = savedSocket;
  pad.Pad_no = savedPadNo;
  return false;
}

void sPad::convertPadState(Pad& pad, const platform::input::PadState& s) {
  // The stick values are stored unfiltered; the dead zone affects only the direction bits below.
  pad.Lx = s.mThumbLX;
  pad.Ly = s.mThumbLY;
  pad.Rx = s.mThumbRX;
  pad.Ry = s.mThumbRY;
  pad.Lz = s.mLeftTrigger;
  pad.Rz = s.mRightTrigger;
  u32 w = 0;
  for (const PadBitRow& row : kPadBits)
    if (s.mButtons & row.mPadBit) w |= row.mButton;
  // The comparison is strict: with the default of 128, a trigger at 128 is not pressed and one at
  // 129 is.
  if (pad.Lz > pad.Trigger_free) w |= kL2;
  if (pad.Rz > pad.Trigger_free) w |= kR2;
  w |= stickBits(pad.Lx, pad.Ly, pad.Analog_free, kLStickUp, kLStickRight, kLStickDown, kLStickLeft);
  w |= stickBits(pad.Rx, pad.Ry, pad.Analog_free, kRStickUp, kRStickRight, kRStickDown, kRStickLeft);
  stepEdges(pad, w);
}

void sPad::stepEdges(Pad& pad, u32 word) {
  // Edges come from the word of the previous call, so a second call in the same frame would wipe
  // out Trg and Rel.
  const u32 old = pad.On;
  pad.On = word;
  pad.Old = old;
  pad.Trg = word & ~old;
  pad.Rel = old & ~word;
  pad.Chg = old ^ word;
  pad.Rep = 0;
  for (u32 i = 0; i < kButtonNum; ++i) {
    if (!((word >> i) & 1u)) {
      pad.mRepeatCount[i] = 0;
      continue;
    }
    // At 16 ms per frame with 240 and 216, the count reaches 240 on the 15th held frame, repeats
    // and restarts at 216; 232 passes quietly and 248 repeats, so later repeats come every second
    // frame. The sum is s64 so that adding the delta cannot overflow, and it is stored only when
    // below the u16 start time.
    const s64 sum = s64(pad.mRepeatCount[i]) + mDelta;
    if (sum < pad.mRepeatStartTime) {
      pad.mRepeatCount[i] = u16(sum);
    } else {
      pad.mRepeatCount[i] = pad.mRepeatReload;
      pad.Rep |= 1u << i;
    }
  }
  // A press counts as the first repeat, so menu code can read Rep alone.
  pad.Rep |= pad.Trg;
}

void sPad::Pad::clearState() {
  // Old is cleared along with On, so no release is reported, and a button still held at the next
  // conversion appears as a new press.
  On = Old = Trg = Rel = Chg = Rep = 0;
  Rx = Ry = Lx = Ly = 0;
  Rz = Lz = 0;
}

void sPad::Pad::setRepeatStartTime(u16 start) {
  // The period is not stored but derived from start minus reload, so it has to be read before
  // either changes. From 240 and 216 the period is 24; a new start of 500 gives a reload of 476.
  const u16 period = getRepeatTime();
  mRepeatReload = period < start ? u16(start - period) : start;
  mRepeatStartTime = start;
}

void sPad::Pad::setRepeatTime(u16 period) {
  // With a start of 500, a period of 100 gives a reload of 400. A period not below the start makes
  // the reload equal to the start, and stepEdges() then repeats on each further frame.
  mRepeatReload = period < mRepeatStartTime ? u16(mRepeatStartTime - period) : mRepeatStartTime;
}

void sPad::Pad::detect() {
  // The pad finds its number by address, so a Pad outside the system's array does nothing. The
  // one-second limit applies to this event as well.
  if (sPad* system = sPad::get())
    for (u32 i = 0; i < kPadNum; ++i)
      if (&system->mPad[i] == this) system->redetectPads(i, kAttrXInput | kAttrDirect);
}

void sPad::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMember(this, "mXInput", ZeProperty::kBool, &mXInput);
  list->addMember(this, "mDecideButton", ZeProperty::kU32, &mDecideButton);
  list->addMember(this, "mCancelButton", ZeProperty::kU32, &mCancelButton);
  list->addArray(this, "mPad", ZeProperty::kClass, mPad);
  list->addMember(this, "mActive", ZeProperty::kBool, &mActive);
}

void sPad::Pad::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  ZeObject::registerProperties(list);
  list->addEvent<&Pad::detect>(this, "detect");
  list->addMarker(this, P::kGroup, "Info");
  list->addMember(this, "Be_flag", P::kU8, &Be_flag);
  list->addMember(this, "Rno", P::kU8, &Rno);
  list->addMember(this, "Pad_no", P::kS8, &Pad_no);
  list->addMember(this, "Kind", P::kU8, &Kind);
  list->addMember(this, "Socket_no", P::kU32, &Socket_no);
  list->addMember(this, "Ability", P::kU32, &Ability);
  list->addMember(this, "Input_attr", P::kU32, &Input_attr);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Free");
  list->addMember(this, "Analog_free", P::kS16, &Analog_free);
  list->addMember(this, "Analog_cross_free", P::kS16, &Analog_cross_free);
  list->addMember(this, "Trigger_free", P::kU8, &Trigger_free);
  list->addMember(this, "Press_free", P::kS8, &Press_free);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "State");
  list->addMember(this, "On", P::kU32, &On);
  list->addMember(this, "Old", P::kU32, &Old);
  list->addMember(this, "Trg", P::kU32, &Trg);
  list->addMember(this, "Rel", P::kU32, &Rel);
  list->addMember(this, "Chg", P::kU32, &Chg);
  list->addMember(this, "Rep", P::kU32, &Rep);
  list->addMember(this, "Rx", P::kS32, &Rx);
  list->addMember(this, "Ry", P::kS32, &Ry);
  list->addMember(this, "Rz/RT", P::kU8, &Rz);
  list->addMember(this, "Lx", P::kS32, &Lx);
  list->addMember(this, "Ly", P::kS32, &Ly);
  list->addMember(this, "Lz/LT", P::kU8, &Lz);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Repeat");
  // These go through accessors because setting either value must recompute the reload; writing the
  // fields directly would change the other time.
  list->addAccessor<&Pad::getRepeatStartTime, &Pad::setRepeatStartTime>(this, "RepeatStartTime", P::kU16);
  list->addAccessor<&Pad::getRepeatTime, &Pad::setRepeatTime>(this, "RepeatTime", P::kU16);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Vibration");
  list->addEvent<&Pad::vibLow>(this, "VibLow");
  list->addEvent<&Pad::vibHigh>(this, "VibHigh");
  list->addEvent<&Pad::vibStop>(this, "VibStop");
  list->addMember(this, "mVibTime", P::kU16, &mVibTime);
  list->addMember(this, "mVibStartValue", P::kU16, &mVibStartValue);
  list->addMember(this, "mVibEndValue", P::kU16, &mVibEndValue);
  list->addMember(this, "mTriggerVibLow", P::kBool, &mTriggerVibLow);
  list->addMember(this, "mTriggerVibHigh", P::kBool, &mTriggerVibHigh);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMember(this, "JoyPadMapping", P::kClass, &JoyPadMapping);
}
