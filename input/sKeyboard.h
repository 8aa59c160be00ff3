// The keyboard system: keys read once per frame from the input layer's
// 256-byte key-code state into 256-bit sets by virtual-key code, with the
// same edge and repeat words as the pads; also the Windows-key block and the
// accessibility-key switch that the shell asks for.
#pragma once

#include "core/object/cSystem.h"

class sKeyboard : public cSystem {
  ZE_DTI_DECLARE(sKeyboard)
public:
  static constexpr u32 kKeyNum = 256;
  static constexpr u32 kWordNum = kKeyNum / 32;
  enum : u32 { kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12 };

  sKeyboard();
  ~sKeyboard() override;
  static sKeyboard* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;

  // Reads the keys when the application is active and mActive is set, on the
  // main system's millisecond clock.
  void move() override;
  // One frame: `keyStates` is the key-code state (256 bytes, a non-zero byte
  // held), or null when nothing could be read; `now` in milliseconds.
  void update(const u8* keyStates, u64 now);

  // Virtual-key code of a key code; 0 for a code without an entry.
  static u8 virtualKey(u32 keyCode);
  static u32 keyTableEntryNum();

  // Bit tests by virtual-key code; codes past 255 read as not set.
  bool isOn(u32 vk) const { return testBit(mOn, vk); }
  bool isTrg(u32 vk) const { return testBit(mTrg, vk); }
  bool isRel(u32 vk) const { return testBit(mRel, vk); }
  bool isChg(u32 vk) const { return testBit(mChg, vk); }
  bool isRep(u32 vk) const { return testBit(mRep, vk); }

  // One key or button of a repeat (held now and last frame): sets the press
  // time and answers the repeat bit for this frame (the first held frame,
  // after `start` ms, then every `period` ms). Shared with the mouse buttons.
  static bool stepRepeat(bool held, bool wasHeld, u64* pressTime, u64 now, u32 start, u32 period);

  // Keeps the system keys in the game while it is full screen.
  void setBlockSystemKeys(bool on);
  bool getBlockSystemKeys() const { return mbBlockSystemKeys; }
  void setAccessibilityKeys(bool enabled);

  u32 mOn[kWordNum] = {};
  u32 mOld[kWordNum] = {};
  u32 mTrg[kWordNum] = {};
  u32 mRel[kWordNum] = {};
  u32 mChg[kWordNum] = {};
  u32 mRep[kWordNum] = {};
  u64 mPressTime[kKeyNum] = {};
  u32 mRepeatStartTime = 500;
  u32 mRepeatTime = 100;
  bool mActive = true;
  bool mbBlockSystemKeys = false;
  bool mbAccessibilityKeys = true;
  u32 mAccessibilityChanges = 0;

private:
  static bool testBit(const u32* set, u32 vk) { return vk < kKeyNum && (set[vk >> 5] >> (vk & 31)) & 1u; }
  static sKeyboard* spInstance;
};
