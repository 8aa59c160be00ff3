// The keyboard system: key table, per-frame sets and repeat, properties.
#include "input/sKeyboard.h"

#include <array>
#include <cstring>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "platform/input/Input.h"

// Turns the platform's key-code state into bit sets by virtual-key code, once per frame. move
// decides whether the keys may be read and passes the state, or null, to update, which keeps the
// last frame's set, builds the new one, and derives the edge and repeat sets from the two. The
// edges are relative to the previous update, so a second call in the same frame would clear them.
// The constructor also installs the shell hook and starts the input layer, which the system-key
// block works through.
ZE_DTI_DEFINE(sKeyboard, cSystem, 0, 0)

sKeyboard* sKeyboard::spInstance = nullptr;

namespace {

struct KeyPair {
  u8 mCode;
  u8 mVk;
};
// Key code (keyboard scan set) to virtual-key code. Both the left and right
// Shift, Control and Alt codes map to their own virtual keys; the shared
// codes 0x10-0x12 are set from them in the move.
constexpr KeyPair kKeyPairs[] = {
    {0x01, 0x1B}, {0x02, 0x31}, {0x03, 0x32}, {0x04, 0x33}, {0x05, 0x34}, {0x06, 0x35}, {0x07, 0x36},
    {0x08, 0x37}, {0x09, 0x38}, {0x0A, 0x39}, {0x0B, 0x30}, {0x0C, 0xBD}, {0x0E, 0x08}, {0x0F, 0x09},
    {0x10, 0x51}, {0x11, 0x57}, {0x12, 0x45}, {0x13, 0x52}, {0x14, 0x54}, {0x15, 0x59}, {0x16, 0x55},
    {0x17, 0x49}, {0x18, 0x4F}, {0x19, 0x50}, {0x1A, 0xDB}, {0x1B, 0xDD}, {0x1C, 0x0D}, {0x1D, 0xA2},
    {0x1E, 0x41}, {0x1F, 0x53}, {0x20, 0x44}, {0x21, 0x46}, {0x22, 0x47}, {0x23, 0x48}, {0x24, 0x4A},
    {0x25, 0x4B}, {0x26, 0x4C}, {0x27, 0xBB}, {0x2A, 0xA0}, {0x2B, 0xE2}, {0x2C, 0x5A}, {0x2D, 0x58},
    {0x2E, 0x43}, {0x2F, 0x56}, {0x30, 0x42}, {0x31, 0x4E}, {0x32, 0x4D}, {0x33, 0xBC}, {0x34, 0xBE},
    {0x35, 0xBF}, {0x36, 0xA1}, {0x37, 0x6A}, {0x38, 0xA4}, {0x39, 0x20}, {0x3A, 0x14}, {0x3B, 0x70},
    {0x3C, 0x71}, {0x3D, 0x72}, {0x3E, 0x73}, {0x3F, 0x74}, {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77},
    {0x43, 0x78}, {0x44, 0x79}, {0x45, 0x90}, {0x46, 0x91}, {0x47, 0x67}, {0x48, 0x68}, {0x49, 0x69},
    {0x4A, 0x6D}, {0x4B, 0x64}, {0x4C, 0x65}, {0x4D, 0x66}, {0x4E, 0x6B}, {0x4F, 0x61}, {0x50, 0x62},
    {0x51, 0x63}, {0x52, 0x60}, {0x53, 0x6E}, {0x56, 0xE2}, {0x57, 0x7A}, {0x58, 0x7B}, {0x64, 0x7C},
    {0x65, 0x7D}, {0x66, 0x7E}, {0x70, 0x15}, {0x79, 0x1C}, {0x7B, 0x1D}, {0x7D, 0xDC}, {0x90, 0xDE},
    {0x91, 0xC0}, {0x92, 0xBA}, {0x9C, 0x0D}, {0x9D, 0xA3}, {0xB3, 0xBC}, {0xB5, 0x6F}, {0xB8, 0xA5},
    {0xC5, 0x13}, {0xC7, 0x24}, {0xC8, 0x26}, {0xC9, 0x21}, {0xCB, 0x25}, {0xCD, 0x27}, {0xCF, 0x23},
    {0xD0, 0x28}, {0xD1, 0x22}, {0xD2, 0x2D}, {0xD3, 0x2E}, {0xDB, 0x5B}, {0xDC, 0x5C}, {0xDD, 0x5D},
    {0xDF, 0x5F},
};

constexpr std::array<u8, sKeyboard::kKeyNum> makeKeyTable() {
  std::array<u8, sKeyboard::kKeyNum> table{};
  // Codes without a pair stay 0. Several codes may share a virtual key: 0x1C and 0x9C both give
  // 0x0D, so either one sets the same bit.
  for (const KeyPair& pair : kKeyPairs) table[pair.mCode] = pair.mVk;
  return table;
}
constexpr std::array<u8, sKeyboard::kKeyNum> kTable = makeKeyTable();

// Left and right variants of the shared modifier keys.
constexpr u8 kModifiers[][3] = {
    {sKeyboard::kVkShift, 0xA0, 0xA1}, {sKeyboard::kVkControl, 0xA2, 0xA3}, {sKeyboard::kVkMenu, 0xA4, 0xA5}};

// The upper bits pick the word and the low five the bit: 0xA1 (161) is word 5, bit 1.
void setBit(u32* set, u32 vk) { set[vk >> 5] |= 1u << (vk & 31); }
bool bitOf(const u32* set, u32 vk) { return (set[vk >> 5] >> (vk & 31)) & 1u; }

}  // namespace

u8 sKeyboard::virtualKey(u32 keyCode) { return keyCode < kKeyNum ? kTable[keyCode] : 0; }

u32 sKeyboard::keyTableEntryNum() { return u32(sizeof kKeyPairs / sizeof kKeyPairs[0]); }

bool sKeyboard::stepRepeat(bool held, bool wasHeld, u64* pressTime, u64 now, u32 start, u32 period) {
  if (!held) {
    *pressTime = 0;
    return false;
  }
  // The first held frame is known from the last frame's bit, not from a press
  // time of 0: a clock that starts at 0 would repeat the second frame too.
  if (!wasHeld) {
    *pressTime = now;
    return true;
  }
  // After the first repeat the press time is moved so that the same test fires again one period
  // later. With start 500 and period 100, a press at 1000 repeats at 1500, the press time becomes
  // 1100, and the next repeat falls at 1600. When the period is longer than the start time, the
  // moved press time lies ahead of the clock, and the first comparison keeps the unsigned
  // subtraction from wrapping.
  if (now >= *pressTime && now - *pressTime >= start) {
    *pressTime = now - start + period;
    return true;
  }
  return false;
}

sKeyboard::sKeyboard() {
  // The instance is set before the hook is installed, so a request arriving through the hook finds
  // this object. The layer is started before the system-key block below, which calls into it.
  spInstance = this;
  installInputShellHook();
  startInputLayer();
  sApp* app = sApp::get();
  // A windowed start leaves the Windows keys to the desktop.
  if (app && app->mWindowStyle != sApp::kStyleWindowed) setBlockSystemKeys(true);
}

sKeyboard::~sKeyboard() {
  // Gives the system keys back if they are still grabbed; the setter does nothing when the block
  // is already off.
  setBlockSystemKeys(false);
  if (spInstance == this) spInstance = nullptr;
}

void sKeyboard::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Repeat");
  list->addMember(this, "mRepeatStartTime", ZeProperty::kU32, &mRepeatStartTime);
  list->addMember(this, "mRepeatTime", ZeProperty::kU32, &mRepeatTime);
  list->addMarker(this, ZeProperty::kGroup, "WindowsKeys");
  list->addAccessor<&sKeyboard::getBlockSystemKeys, &sKeyboard::setBlockSystemKeys>(this, "Hook",
                                                                                    ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mActive", ZeProperty::kBool, &mActive);
}

void sKeyboard::move() {
  const sApp* app = sApp::get();
  const sMain* main = sMain::get();
  u8 keys[kKeyNum];
  // The state is fetched only when the application and this system are both active. Otherwise
  // update gets null instead of the unfilled buffer, and keys that were held show up as released
  // in that frame.
  const bool read = app && app->mbActive && mActive && platform::input::get().getKeyboardState(keys);
  update(read ? keys : nullptr, main ? main->mTimer : 0);
}

void sKeyboard::setBlockSystemKeys(bool on) {
  // The platform is called only on a real change, so repeated requests cost nothing.
  if (on == mbBlockSystemKeys) return;
  mbBlockSystemKeys = on;
  platform::input::get().setKeyboardGrab(on);
}

void sKeyboard::update(const u8* keyStates, u64 now) {
  // The last frame's set must be saved before it is cleared, since edges and repeat compare the
  // two.
  std::memcpy(mOld, mOn, sizeof mOn);
  std::memset(mOn, 0, sizeof mOn);
  if (keyStates) {
    // A code without a table entry lands on virtual key 0.
    for (u32 code = 0; code < kKeyNum; ++code)
      if (keyStates[code]) setBit(mOn, kTable[code]);
    // Runs after all codes are in, so a shared modifier is on while either side is held; releasing
    // left Shift with right Shift still down gives no release edge on 0x10.
    for (const u8* m : kModifiers)
      if (bitOf(mOn, m[1]) || bitOf(mOn, m[2])) setBit(mOn, m[0]);
  }
  // With old bits 0110 and new bits 0011, changed is 0101, triggered 0001 and released 0100.
  for (u32 w = 0; w < kWordNum; ++w) {
    mChg[w] = mOn[w] ^ mOld[w];
    mTrg[w] = mOn[w] & ~mOld[w];
    mRel[w] = mOld[w] & ~mOn[w];
    mRep[w] = 0;
  }
  // Every key is stepped, held or not, because a key that is up needs its press time reset to 0.
  for (u32 vk = 0; vk < kKeyNum; ++vk)
    if (stepRepeat(bitOf(mOn, vk), bitOf(mOld, vk), &mPressTime[vk], now, mRepeatStartTime, mRepeatTime))
      setBit(mRep, vk);
}

void sKeyboard::setAccessibilityKeys(bool enabled) {
  if (enabled == mbAccessibilityKeys) return;
  mbAccessibilityKeys = enabled;
  // Counts real switches only; the state starts as enabled, so a first call with true is not
  // counted.
  ++mAccessibilityChanges;
  platform::input::get().setAccessibilityKeys(enabled);
}
