// The pad system: two logical pads, each bound to a pad of the XInput kind or
// to a raw joystick read through its button map; polled once a frame into a
// 24-bit button word with edge and repeat words, sticks and triggers; and the
// pads' motor output (envelopes and the vibration system's levels).
#pragma once

#include "core/object/cSystem.h"
#include "platform/input/Input.h"

class sPad : public cSystem {
  ZE_DTI_DECLARE(sPad)
public:
  static constexpr u32 kPadNum = 2;
  static constexpr u32 kButtonNum = 24;
  static constexpr u32 kEntryNum = 20;
  static constexpr u32 kEnvelopeNum = 8;
  static constexpr s32 kDetectInterval = 1000;  // ms between detection attempts
  static constexpr s32 kDetectStart = -1024;
  static constexpr u32 kKeepAliveFrames = 120;  // idle frames before a zero is sent again
  static constexpr u8 kRetryWaitFrames = 2;
  static constexpr u32 kSocketNone = 2;

  enum Kind : u8 { kKindNone = 0, kKindDirect = 2, kKindGamepad = 3, kKindArcade = 4, kKindUnknown = 5,
                   kKindWheel = 6 };
  enum InputAttr : u32 { kAttrMotorOff = 0x02, kAttrXInput = 0x08, kAttrDirect = 0x10 };
  enum Button : u32 {
    kSelect = 0x000001, kL3 = 0x000002, kR3 = 0x000004, kStart = 0x000008,
    kLup = 0x000010, kLright = 0x000020, kLdown = 0x000040, kLleft = 0x000080,
    kL1 = 0x000100, kR1 = 0x000200, kL2 = 0x000400, kR2 = 0x000800,
    kRup = 0x001000, kRright = 0x002000, kRdown = 0x004000, kRleft = 0x008000,
    kLStickUp = 0x010000, kLStickRight = 0x020000, kLStickDown = 0x040000, kLStickLeft = 0x080000,
    kRStickUp = 0x100000, kRStickRight = 0x200000, kRStickDown = 0x400000, kRStickLeft = 0x800000,
  };

  // One linear envelope of a motor bank: levels in motor units x 256.
  struct Envelope {
    u8 mActive = 0;
    s32 mRemaining = 0;  // ms
    s32 mLevel = 0;
    s32 mSlope = 0;  // per ms
  };

  // The button map of a raw joystick: per logical input, the input code of
  // the raw input that feeds it (the byte offset of that input in a
  // DirectInput joystick state; bit 7 reverses it).
  class Map : public ZeObject {
    ZE_DTI_DECLARE(sPad::Map)
  public:
    enum Entry : u32 { kRdown, kRright, kRleft, kRup, kLleft, kLright, kLup, kLdown, kStart, kSelect, kL2, kL1,
                       kR2, kR1, kL3, kAnalogLy, kAnalogLx, kR3, kAnalogRy, kAnalogRx };
    enum Preset : u32 { kPS2Pad, kPS2Pad2, kXboxPad, kX360Pad, kElecom, kPresetNum };
    // Parts of an axis value: the direction it is read towards.
    enum Part : u32 { kUp, kRight, kDown, kLeft };
    static constexpr u8 kCodePov = 0x20;
    static constexpr u8 kCodeButton0 = 0x30;
    static constexpr u8 kCodeReversed = 0x80;

    Map() { loadPreset(kPS2Pad); }
    void registerProperties(ZePropertyList* list) override;
    void loadPreset(u32 preset);
    void loadPS2Pad() { loadPreset(kPS2Pad); }
    void loadPS2Pad2() { loadPreset(kPS2Pad2); }
    void loadXboxPad() { loadPreset(kXboxPad); }
    void loadX360Pad() { loadPreset(kX360Pad); }
    void loadElecom() { loadPreset(kElecom); }

    // The digital test of a code in a direction; the axis value of a code
    // read towards a part. Codes outside the table read not pressed and 0.
    bool isPressed(u32 code, u32 part) const;
    s32 axis(u32 code, u32 part) const;
    s32 entryAxis(u32 entry, u32 part) const { return axis(u32(mEntry[entry]), part); }
    bool entryPressed(u32 entry, u32 part) const { return isPressed(u32(mEntry[entry]), part); }

    template <u32 I> u8 getEntry() const { return u8(mEntry[I]); }
    template <u32 I> void setEntry(u8 code) { mEntry[I] = code; }

    platform::input::JoystickState mRaw;
    // s32 per entry so that the settings items can hold pad 0's entries.
    s32 mEntry[kEntryNum] = {};
    u32 mTriggerType = 0;
  };

  class Pad : public ZeObject {
    ZE_DTI_DECLARE(sPad::Pad)
  public:
    Pad() = default;
    void registerProperties(ZePropertyList* list) override;
    // Events of the property list.
    void detect();
    void vibLow();
    void vibHigh();
    void vibStop() { mStopRequest = 1; }
    u16 getRepeatStartTime() const { return mRepeatStartTime; }
    void setRepeatStartTime(u16 start);
    u16 getRepeatTime() const { return u16(mRepeatStartTime - mRepeatReload); }
    void setRepeatTime(u16 period);
    void clearState();
    void clearMotors();

    u8 Be_flag = 0;
    u8 Rno = 0;
    s8 Pad_no = 0;
    u8 Kind = kKindNone;
    u32 Ability = 0;
    u32 Input_attr = 0;
    u32 Socket_no = 0;
    s8 Press_free = 8;
    u8 Trigger_free = 128;
    s16 Analog_free = 0x3FFF;
    s16 Analog_cross_free = 86;
    u16 mRepeatStartTime = 0;
    u16 mRepeatReload = 0;
    u16 mRepeatCount[kButtonNum] = {};
    // Motor output.
    u32 mLastLeft = 0;
    u32 mLastRight = 0;
    u8 mMotorOn = 0;
    u8 mIdleFrames = 0;
    u8 mResend = 0;
    u8 mWaitFrames = 0;
    Envelope mHighBank[kEnvelopeNum];  // left motor
    Envelope mLowBank[kEnvelopeNum];   // right motor
    // State block.
    u32 On = 0, Old = 0, Trg = 0, Rel = 0, Chg = 0, Rep = 0;
    s32 Rx = 0, Ry = 0, Lx = 0, Ly = 0;
    u8 Rz = 0;  // "Rz/RT"
    u8 Lz = 0;  // "Lz/LT"
    // Motor test values.
    bool mTriggerVibLow = false;
    bool mTriggerVibHigh = false;
    u16 mVibStartValue = 0x7FFF;
    u16 mVibEndValue = 0xFFFF;
    u16 mVibTime = 60;
    Map JoyPadMapping;
    u8 mStopRequest = 0;
  };

  sPad();
  ~sPad() override;
  static sPad* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;
  void move() override;

  // One pad's step of the move: poll, and on a valid state the motor output,
  // with the move's delta (mDelta).
  void movePad(u32 pad);
  // Binds a device to pad `pad` (at most once per second per pad). True when
  // a device was bound.
  bool redetectPads(u32 pad, u32 flags);
  // Gives up a pad's device: motors to zero, state and motor state cleared.
  void releasePad(Pad& pad);
  // Starts an envelope in a bank: length in frames at the main system's rate,
  // levels in motor units.
  void startEnvelope(Envelope* bank, u32 frames, u16 start, u16 end);
  // A product name as the settings file may hold it: without CR, LF, NUL,
  // "[", "]" and "=", at most 255 bytes.
  static void cleanProductName(const char* name, u32 length, char* out);

  bool mActive = true;
  u64 mPrevClock = 0;
  s32 mDelta = 0;
  Pad mPad[kPadNum];
  u32 mDecideButton = kRdown;
  u32 mCancelButton = kRright;
  bool mXInput = true;
  bool mSettingsReload = false;
  bool mbInputStarted = false;
  s32 mLastDetect[kPadNum] = {kDetectStart, kDetectStart};
  u64 mSocketInstance[platform::input::kJoystickSocketNum] = {};  // raw joystick per socket

private:
  friend class Pad;
  bool poll(Pad& pad);
  void convertPadState(Pad& pad, const platform::input::PadState& state);
  void convertJoystickState(Pad& pad);
  void stepEdges(Pad& pad, u32 word);
  void stepMotors(Pad& pad);
  void outputMotors(Pad& pad);
  bool sendMotors(Pad& pad, u32 left, u32 right);
  bool openJoystick(Pad& pad);
  void noteProductName(const char* name);
  bool usesSocket(u32 socket, u8 kind) const;
  u64 clockNow() const;
  void registerSettings();

  static sPad* spInstance;
};
