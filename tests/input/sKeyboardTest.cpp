// The keyboard system: the key table, virtual keys of held codes with the
// shared modifier keys, edge words and repeat on an injected clock, the move's
// read conditions and the Windows-key block at start.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "input/sKeyboard.h"
#include "tests/input/InputTestRig.h"

namespace keyboardtest {

// The tests hand sKeyboard a full array of key bytes, in which 0x80 marks a held code, and check
// the answers by virtual key. KeyState builds that array, and hold returns the object itself so
// that it can be filled within one expression. The read tests call update with their own times and
// need neither device nor application, while the move test puts the same bytes into the rig's
// scripted layer. A keyboard compares an update with what it kept from earlier ones, so the order
// and the times of the calls are part of a test.
struct KeyState {
  u8 mBytes[sKeyboard::kKeyNum] = {};
  KeyState& hold(u32 code) {
    mBytes[code] = 0x80;
    return *this;
  }
};

TEST(KeyboardTable, HoldsTheListedCodesAndNothingElse) {
  EXPECT_EQ(sKeyboard::keyTableEntryNum(), 113u);
  u32 mapped = 0;
  // The sum counts codes with a nonzero key. Two table entries for one code, or an entry mapping
  // to 0, would leave it below 113.
  for (u32 code = 0; code < sKeyboard::kKeyNum; ++code) mapped += sKeyboard::virtualKey(code) != 0;
  EXPECT_EQ(mapped, 113u);
  // Different codes may share a key, as 0x2B and 0x56 do with 0xE2. The last two codes lie past
  // the 256-entry range and must give 0 instead of reading beyond it.
  struct Case {
    u32 mCode;
    u8 mVk;
  } cases[] = {{0x01, 0x1B}, {0x0B, 0x30}, {0x1C, 0x0D}, {0x2A, 0xA0},  {0x2B, 0xE2},      {0x36, 0xA1},
               {0x56, 0xE2}, {0x9C, 0x0D}, {0x9D, 0xA3}, {0xB8, 0xA5},  {0xC5, 0x13},      {0xDF, 0x5F},
               {0x00, 0x00}, {0x54, 0x00}, {0xFF, 0x00}, {0x100, 0x00}, {0xFFFFFFFF, 0x00}};
  for (const Case& c : cases) EXPECT_EQ(sKeyboard::virtualKey(c.mCode), c.mVk) << std::hex << c.mCode;
}

TEST(KeyboardRead, SetsVirtualKeysUnmappedCodesOnBitZeroAndSharedModifiers) {
  struct Case {
    u32 mCode;
    std::vector<u32> mOn;
  } cases[] = {
      {0x1E, {0x41}},        // A
      {0x54, {0x00}},        // no table entry
      {0x2A, {0xA0, 0x10}},  // left Shift
      {0x36, {0xA1, 0x10}},  // right Shift
      {0x1D, {0xA2, 0x11}},  // left Control
      {0x9D, {0xA3, 0x11}},  // right Control
      {0x38, {0xA4, 0x12}},  // left Alt
      {0xB8, {0xA5, 0x12}},  // right Alt
  };
  for (const Case& c : cases) {
    sKeyboard keyboard;
    // The temporary KeyState lives until the end of this statement, so its array is valid
    // throughout the call.
    keyboard.update(KeyState().hold(c.mCode).mBytes, 1000);
    u32 on = 0;
    // Counting all keys that are on catches extra ones, which the checks for the expected keys
    // alone would miss.
    for (u32 vk = 0; vk < sKeyboard::kKeyNum; ++vk) on += keyboard.isOn(vk);
    EXPECT_EQ(on, c.mOn.size()) << std::hex << c.mCode;
    for (u32 vk : c.mOn) EXPECT_TRUE(keyboard.isOn(vk)) << std::hex << c.mCode << " " << vk;
  }
  sKeyboard keyboard;
  keyboard.update(KeyState().hold(0x1E).mBytes, 1000);
  keyboard.update(nullptr, 1016);  // lost device: nothing held, A released
  EXPECT_FALSE(keyboard.isOn(0x41));
  EXPECT_TRUE(keyboard.isRel(0x41));
  EXPECT_TRUE(keyboard.isChg(0x41));
  // Key numbers past the last one, 255, read as not held and not released.
  EXPECT_FALSE(keyboard.isOn(256));
  EXPECT_FALSE(keyboard.isRel(0xFFFFFFFF));
}

TEST(KeyboardRead, RepeatsOnTheFirstFrameAfterTheDelayThenEveryPeriod) {
  // The last timing presses the key at time 0, so a press time of zero can't be taken to mean that
  // the key isn't down.
  struct Timing {
    u32 mStart, mPeriod;
    u64 mFirst;
  } timings[] = {{500, 100, 1000}, {240, 60, 1000}, {500, 100, 0}};
  for (const Timing& t : timings) {
    sKeyboard keyboard;
    keyboard.mRepeatStartTime = t.mStart;
    keyboard.mRepeatTime = t.mPeriod;
    const KeyState held = KeyState().hold(0x39);  // space
    const u64 f = t.mFirst;
    // With a delay of 500, a period of 100 and a press at 1000, repeat is on at 1000, 1500, 1600
    // and 1700 but off at 1016, 1499 and 1599. The trigger is on in the first frame alone.
    struct Frame {
      u64 mNow;
      bool mTrg, mRep;
    } frames[] = {{f, true, true},
                  {f + 16, false, false},
                  {f + t.mStart - 1, false, false},
                  {f + t.mStart, false, true},
                  {f + t.mStart + t.mPeriod - 1, false, false},
                  {f + t.mStart + t.mPeriod, false, true},
                  {f + t.mStart + 2 * t.mPeriod, false, true}};
    for (const Frame& frame : frames) {
      keyboard.update(held.mBytes, frame.mNow);
      EXPECT_EQ(keyboard.isTrg(0x20), frame.mTrg) << t.mStart << " at " << frame.mNow;
      EXPECT_EQ(keyboard.isRep(0x20), frame.mRep) << t.mStart << " at " << frame.mNow;
    }
    // Released and pressed again: a new first frame.
    keyboard.update(KeyState().mBytes, f + 5000);
    EXPECT_FALSE(keyboard.isRep(0x20));
    keyboard.update(held.mBytes, f + 5001);
    // The second press comes one tick after the release and still starts over, with trigger and
    // repeat in the same frame.
    EXPECT_TRUE(keyboard.isTrg(0x20));
    EXPECT_TRUE(keyboard.isRep(0x20));
  }
}

TEST(KeyboardMove, ReadsOnlyWhileTheApplicationAndTheKeyboardAreActive) {
  // The rig is declared first and so destroyed last, after the keyboard that reads from its layer.
  inputtest::Rig rig;
  sApp app(0);
  sKeyboard keyboard;
  const KeyState held = KeyState().hold(0x1E);
  struct Case {
    bool mAppActive, mActive, mRead;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    app.mbActive = c.mAppActive;
    keyboard.mActive = c.mActive;
    std::memcpy(rig.input.mKeys, held.mBytes, sizeof held.mBytes);
    rig.input.mbKeyboardLost = false;
    keyboard.move();
    EXPECT_EQ(keyboard.isOn(0x41), c.mRead) << c.mAppActive << c.mActive;
    rig.input.mbKeyboardLost = true;  // lost: nothing held
    keyboard.move();
    // The layer's key bytes still show the key as held, so the result must come from the lost
    // flag.
    EXPECT_FALSE(keyboard.isOn(0x41));
  }
}

TEST(KeyboardStart, BlocksTheWindowsKeysOnlyOutsideAWindowedStart) {
  {
    // The block state is decided when a keyboard is constructed, so each start condition gets a
    // new keyboard in its own scope.
    sKeyboard keyboard;  // no application: nothing to block for
    EXPECT_FALSE(keyboard.mbBlockSystemKeys);
  }
  sApp app(0);
  app.mWindowStyle = sApp::kStyleWindowed;
  {
    sKeyboard keyboard;
    EXPECT_FALSE(keyboard.mbBlockSystemKeys);
  }
  // The style has to be set before the next keyboard is constructed, as the constructor is what
  // reads it.
  app.mWindowStyle = sApp::kStyleFullScreen;
  inputtest::Rig rig;
  sKeyboard keyboard;
  EXPECT_TRUE(keyboard.mbBlockSystemKeys);
  EXPECT_TRUE(rig.input.mbKeyboardGrab);  // the layer keeps the keys while full screen

  // The "Hook" property goes through the block switch.
  ZePropertyList list;
  keyboard.registerProperties(&list);
  ZeProperty* hook = list.findByName("Hook");
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook->getU8(), 1u);
  // The setter reports success, and the next line shows that writing the property changes the
  // keyboard's own state.
  EXPECT_TRUE(hook->setU8(0));
  EXPECT_FALSE(keyboard.mbBlockSystemKeys);
  for (const char* name : {"mRepeatStartTime", "mRepeatTime", "mActive"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
}

}  // namespace keyboardtest
