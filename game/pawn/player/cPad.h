// One consumer's pad sample of a frame: the button word of one pad port with
// its held, previous, pressed and released forms, auto-repeat bits and
// per-bit hold timers, both sticks as direction and power, both triggers,
// and the mouse position, direction and axes. The game's pad system owns the
// devices; a record samples them once a frame through update(). Directions
// are degrees: 0 is stick up (or the mouse moved up), positive to the left,
// down is plus or minus 180.
#pragma once

#include <array>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class sNoxPad;

class cPad : public ZeObject {
  ZE_DTI_DECLARE(cPad)
public:
  static constexpr u32 kBitNum = 32;
  static constexpr u32 kMapNum = 16, kMapRowNum = 4, kSourceNum = 10, kKeyPairNum = 16;
  // Pad modes: direct, remapped, fed by the owner.
  enum Mode : u32 { kModeDirect = 0, kModeRemap = 1, kModeFeed = 2 };
  static constexpr u32 kPortNum = 4;
  // Feed order of the six analog values.
  enum Analog : u32 { kDirL, kDirR, kPowL, kPowR, kTrgL, kTrgR, kAnalogNum };
  static constexpr f32 kStickDeadZone = 0.3f;
  static constexpr f32 kTriggerMin = 0.3f, kTriggerMax = 0.95f;
  // The repeat counter runs in 1/30 s units: first after 10, then every 4.
  static constexpr f32 kRepeatStart = 10.0f, kRepeatRestart = 6.0f;
  // An option word that names no key.
  static constexpr s32 kNoKey = 41;

  cPad();
  ~cPad() override;
  void registerProperties(ZePropertyList* list) override;

  void clear();
  void setPadNo(u32 port) {
    mPortNo = port;
    clear();
  }
  void setButtonMap(u32 row);
  void resetButtonMap() { setButtonMap(0); }
  void update();

  // out = (-sin(d) x length, cos(d) x length, 0), d in degrees.
  static void angleToVector(ZeVector3& out, f32 degrees, f32 length);
  // Stick x and y (-1..1) to direction and power with the radial dead zone.
  static void stickToAngle(f32 x, f32 y, f32& direction, f32& power);
  // Trigger byte to 0 or 0.3-0.95.
  static f32 triggerValue(u32 byte);
  u32 remapButtons(u32 word) const;
  // The pad bits of the keyboard action keys held this frame.
  static u32 readActionKeys();

  // The target bit of target index n; indices of 16 or more give nothing.
  static u32 targetBit(u32 n);
  static const u8 (&mapRow(u32 row))[kMapNum];

  u32 getPortNo() const { return mPortNo; }
  void setPortNoProperty(u32 port) { mPortNo = port; }
  u32 getPadMode() const { return mPadMode; }
  void setPadMode(u32 mode) { mPadMode = mode; }

  bool Enable = false;
  bool EnableOld = false;
  u32 mPadMode = kModeDirect;
  u32 mMapNo = 0;
  u32 mPortNo = 0;
  u32 mFeedOn = 0;
  f32 mFeedStick[kAnalogNum] = {};
  u32 On = 0, Old = 0, Trg = 0, Rel = 0;
  u32 mRep = 0, mTrgRep = 0;
  std::array<f32, kBitNum> mRepCnt{};
  std::array<f32, kBitNum> mOnTime{};
  std::array<f32, kBitNum> mOffTime{};
  f32 mStickDirL = 0, mStickDirR = 0;
  f32 mStickPowL = 0, mStickPowR = 0;
  f32 mTriggerL = 0, mTriggerR = 0;
  u8 mButtonMap[kMapNum] = {};
  s32 mMousePos[2] = {};
  f32 mMouseDir = 0;
  f32 mMousePow = 0;
  f32 mMouseSpare = 0;  // not written by the record
  f32 mMouseAxisX = 0, mMouseAxisY = 0;
  f32 mMouseAxisZ = 0;

private:
  void readSticks(const sNoxPad* pads, u32& word, f32 (&analog)[kAnalogNum]) const;
  void stepBits(f32 repeatStep, f32 seconds);
  void readMouse(bool keyboard);
};
