// Button maps of raw joysticks: input codes and presets, the digital and axis
// tests, the conversion of a raw joystick state into the pad state, opening a
// raw joystick for a pad, and the "JOYPAD" settings of pad 0's map.
#include <cmath>
#include <cstring>
#include <utility>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "input/sPad.h"

// Lets a raw joystick stand in for an XInput pad by translating its inputs through a table of
// input codes. convertJoystickState() asks the map about each logical input, combines digital and
// axis readings into one button word and hands it to stepEdges(). openJoystick() picks the device
// for redetectPads() and records its product name, and a changed name requests a settings reload
// for the next move(). registerSettings() ties the entries of pad 0's map to the settings, so
// those items and the presets write the same storage.
ZE_DTI_DEFINE(sPad::Map, ZeObject, 0, 0)

namespace {

using Map = sPad::Map;

// Button n sits at byte 48 + n of the joystick state, so btn(2) is 50, the value listed for "2" in
// the settings choices.
constexpr u8 btn(u32 n) { return u8(Map::kCodeButton0 + n); }
// Axis codes are byte offsets of 4-byte values, hence the steps of 4; dividing by 4 gives the
// index into mAxis.
constexpr u8 kX = 0, kY = 4, kZ = 8, kRX = 12, kRY = 16, kRZ = 20, kPov = Map::kCodePov, kRev = Map::kCodeReversed;
constexpr u8 kAxisCodeMax = 20;
constexpr u8 kButtonCodeLast = Map::kCodeButton0 + 31;
constexpr u8 kButtonThreshold = 0x20;
// This is pi / 18000, since the hat reports hundredths of a degree: 9000 becomes about 1.5708.
constexpr f32 kPovToRadians = 0.00017453294f;
constexpr f32 kAxisScale = 32767.0f;

struct Preset {
  u8 mEntry[sPad::kEntryNum];
  // Zero reads L2 and R2 as buttons, anything else as axes.
  u32 mTriggerType;
};
// In entry order: Rdown, Rright, Rleft, Rup, Lleft, Lright, Lup, Ldown, Start,
// Select, L2, L1, R2, R1, L3, AnalogLy, AnalogLx, R3, AnalogRy, AnalogRx.
constexpr Preset kPresets[Map::kPresetNum] = {
    {{btn(2), btn(1), btn(3), btn(0), btn(15), btn(13), btn(12), btn(14), btn(9), btn(8), btn(4), btn(6), btn(5),
      btn(7), btn(10), kY, kX, btn(11), kZ, kRZ}, 0},
    {{btn(2), btn(1), btn(3), btn(0), kPov, kPov, kPov, kPov, btn(8), btn(9), btn(4), btn(6), btn(5), btn(7),
      btn(10), kY, kX, btn(11), kRZ, kZ}, 0},
    {{btn(0), btn(1), btn(2), btn(3), kPov, kPov, kPov, kPov, btn(8), btn(9), kZ, btn(5), kRZ, btn(4), btn(6), kY,
      kX, btn(7), kRY, kRX}, 1},
    {{btn(0), btn(1), btn(2), btn(3), kPov, kPov, kPov, kPov, btn(7), btn(6), kZ, btn(4), u8(kZ | kRev), btn(5),
      btn(8), kY, kX, btn(9), u8(kRY | kRev), u8(kRX | kRev)}, 1},
    {{btn(2), btn(3), btn(0), btn(1), kPov, kPov, kPov, kPov, btn(11), btn(10), btn(4), btn(6), btn(5), btn(7),
      btn(8), kY, kX, btn(9), kRZ, kZ}, 0},
};

// The settings' names of the input codes.
constexpr sApp::Choice kCodeChoices[] = {
    {"0", 48},  {"1", 49},  {"2", 50},  {"3", 51},  {"4", 52},  {"5", 53},  {"6", 54},   {"7", 55},
    {"8", 56},  {"9", 57},  {"10", 58}, {"11", 59}, {"12", 60}, {"13", 61}, {"14", 62},  {"15", 63},
    {"16", 64}, {"17", 65}, {"18", 66}, {"19", 67}, {"20", 68}, {"21", 69}, {"22", 70},  {"23", 71},
    {"24", 72}, {"25", 73}, {"26", 74}, {"27", 75}, {"28", 76}, {"29", 77}, {"30", 78},  {"31", 79},
    {"POV", 32}, {"X", 0},  {"Y", 4},   {"Z", 8},   {"RX", 12}, {"RY", 16}, {"RZ", 20},  {"-POV", 160},
    {"-X", 128}, {"-Y", 132}, {"-Z", 136}, {"-RX", 140}, {"-RY", 144}, {"-RZ", 148}, {nullptr, 0}};

// The settings keys of pad 0's entries, in entry order.
constexpr const char* kJoypadKeys[sPad::kEntryNum] = {
    "A", "B", "X", "Y", "LEFT", "RIGHT", "UP", "DOWN", "START", "BACK", "LT", "LB", "RT", "RB", "LSTICK_PUSH",
    "LSTICK_VERT", "LSTICK_HORZ", "RSTICK_PUSH", "RSTICK_VERT", "RSTICK_HORZ"};
constexpr const char kJoypadSection[] = "JOYPAD";
constexpr const char kProductNameKey[] = "ProductName";

// The defaults table of the JOYPAD keys (a data file of ours).
#define JOYPAD_ROW(key, text, ...) {key, text, {__VA_ARGS__}},
struct JoypadDefaultRow {
  const char* mpKey;
  const char* mpText;
  const char* mpColumn[3];
};
// The included rows are matched to entries by position and must number at least kEntryNum, because
// JoypadDefaults reads that many.
constexpr JoypadDefaultRow kJoypadDefaultRows[] = {
#include "input/data/joypad_defaults.inc"
};
constexpr const char* kJoypadColumns[] = {JOYPAD_COLUMNS};
#undef JOYPAD_ROW
#undef JOYPAD_COLUMNS
constexpr u32 kJoypadColumnNum = sizeof kJoypadColumns / sizeof kJoypadColumns[0];
static_assert(kJoypadColumnNum == 3, "each defaults row has one text per column");

struct JoypadDefaults {
  sApp::DefaultColumn mColumns[sPad::kEntryNum][kJoypadColumnNum];
  // Each row points into mColumns of the same object, so a copy of this struct would still refer
  // to the columns of its source.
  sApp::DefaultRow mRows[sPad::kEntryNum];
  JoypadDefaults() {
    for (u32 r = 0; r < sPad::kEntryNum; ++r) {
      for (u32 c = 0; c < kJoypadColumnNum; ++c) mColumns[r][c] = {kJoypadColumns[c], kJoypadDefaultRows[r].mpColumn[c]};
      mRows[r] = {kJoypadSection, kJoypadDefaultRows[r].mpKey, kJoypadDefaultRows[r].mpText, mColumns[r],
                  kJoypadColumnNum};
    }
  }
};
const JoypadDefaults gJoypadDefaults;

bool isButtonCode(u32 c) { return c >= Map::kCodeButton0 && c <= kButtonCodeLast; }
// Accepts 32 and, with the reversed bit, 160. The upper bound matters because entries are s32 and
// a negative one arrives here as a huge u32.
bool isPovCode(u32 c) { return c <= 0xFF && (c & 0x7F) == Map::kCodePov; }

// Direction tests of a POV value in hundredths of a degree (negative: centred).
bool povPart(s32 p, u32 part) {
  if (p < 0) return false;
  switch (part) {
    // Neighbouring ranges overlap so that diagonals report two directions: 4500 is up and right.
    // The exact quarter points belong to one only: 9000 is right, 18000 is down.
    case Map::kUp: return p < 9000 || p > 27000;
    case Map::kRight: return p >= 1 && p <= 17999;
    case Map::kDown: return p >= 9001 && p <= 26999;
    case Map::kLeft: return p >= 18001 && p <= 35999;
    default: return false;
  }
}

// The accessors take the entry index as a template argument, so each property gets its own pair.
// Names are looked up by that same index, which keeps them correct whatever order the sequence
// lists.
template <u32... I>
void addEntryProperties(Map* map, ZePropertyList* list, const char* const* names, std::integer_sequence<u32, I...>) {
  (list->addAccessor<&Map::getEntry<I>, &Map::setEntry<I>>(map, names[I], ZeProperty::kU8), ...);
}

}  // namespace

void sPad::Map::loadPreset(u32 preset) {
  // An unknown preset leaves the current map as it is.
  if (preset >= kPresetNum) return;
  for (u32 i = 0; i < kEntryNum; ++i) mEntry[i] = kPresets[preset].mEntry[i];
  mTriggerType = kPresets[preset].mTriggerType;
}

bool sPad::Map::isPressed(u32 code, u32 part) const {
  // The direction matters only for the hat. Axis codes are never pressed here; they count through
  // axis() and a threshold in convertJoystickState().
  if (isButtonCode(code)) return mRaw.mButtons[code - kCodeButton0] > kButtonThreshold;
  if (!isPovCode(code)) return false;
  // The reversed hat swaps up with down and right with left.
  if (code & kCodeReversed) part ^= 2u;
  return povPart(mRaw.mPov[0], part);
}

s32 sPad::Map::axis(u32 code, u32 part) const {
  if (isPovCode(code)) {
    // The hat acts as a stick at full deflection: at 9000 it reads about 32767 towards kRight,
    // about -32767 towards kLeft and nearly 0 towards kUp. Centred, it reads 0.
    const s32 p = mRaw.mPov[0];
    if (p < 0) return 0;
    const f32 a = f32(p) * kPovToRadians;
    f32 v = 0.0f;
    switch (part) {
      case kUp: v = std::cos(a) * kAxisScale; break;
      case kRight: v = std::sin(a) * kAxisScale; break;
      case kDown: v = std::cos(a) * -kAxisScale; break;
      case kLeft: v = std::sin(a) * -kAxisScale; break;
      default: return 0;
    }
    const s32 value = s32(v);
    return (code & kCodeReversed) ? -value : value;
  }
  const u32 plain = code & 0x7F;
  // Only 0, 4, 8, 12, 16 and 20 pass, with or without the reversed bit. Button codes therefore
  // read 0, which the threshold tests below rely on. The part is ignored for a real axis.
  if (code > 0xFF || plain > kAxisCodeMax || (plain & 3u)) return 0;
  const s32 value = mRaw.mAxis[plain / 4];
  return (code & kCodeReversed) ? -value : value;
}

void sPad::Map::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  static constexpr const char* kNames[kEntryNum] = {
      "Rdown", "Rright", "Rleft", "Rup", "Lleft", "Lright", "Lup", "Ldown", "Start", "Select",
      "L2/LT", "L1/LB", "R2/RT", "R1/RB", "L3/LS", "AnalogLy", "AnalogLx", "R3/RS", "AnalogRy", "AnalogRx"};
  // The properties come in an order of their own, not the entry order.
  addEntryProperties(this, list, kNames,
                     std::integer_sequence<u32, kRup, kRright, kRdown, kRleft, kLup, kLright, kLdown, kLleft, kL2,
                                           kR2, kL1, kR1, kL3, kR3, kSelect, kStart, kAnalogLx, kAnalogLy,
                                           kAnalogRx, kAnalogRy>());
  list->addMember(this, "TriggerType", ZeProperty::kU32, &mTriggerType);
  list->addEvent<&Map::loadPS2Pad>(this, "PS2Pad");
  list->addEvent<&Map::loadPS2Pad2>(this, "PS2Pad2");
  list->addEvent<&Map::loadXboxPad>(this, "XboxPad");
  list->addEvent<&Map::loadX360Pad>(this, "X360Pad");
  list->addEvent<&Map::loadElecom>(this, "Elecom");
}

void sPad::convertJoystickState(Pad& pad) {
  const Map& m = pad.JoyPadMapping;
  u32 w = 0;
  struct Digital {
    u32 mEntry, mPart, mBit;
  };
  // The order matters: the first four rows are tested against Press_free further down and the last
  // four against Analog_cross_free.
  static constexpr Digital kDirectional[] = {
      {Map::kRup, Map::kUp, kRup},     {Map::kRright, Map::kRight, kRright}, {Map::kRdown, Map::kDown, kRdown},
      {Map::kRleft, Map::kLeft, kRleft}, {Map::kLup, Map::kUp, kLup},        {Map::kLright, Map::kRight, kLright},
      {Map::kLdown, Map::kDown, kLdown}, {Map::kLleft, Map::kLeft, kLleft}};
  // These have no direction of their own, so the digital pass accepts only button codes for them;
  // a hat or axis code can still press them through the axis pass.
  static constexpr Digital kPlain[] = {{Map::kL1, 0, kL1},       {Map::kR1, 0, kR1}, {Map::kSelect, 0, kSelect},
                                       {Map::kStart, 0, kStart}, {Map::kL3, 0, kL3}, {Map::kR3, 0, kR3}};
  for (const Digital& d : kDirectional)
    if (m.entryPressed(d.mEntry, d.mPart)) w |= d.mBit;
  for (const Digital& d : kPlain)
    if (isButtonCode(u32(m.mEntry[d.mEntry])) && m.entryPressed(d.mEntry, 0)) w |= d.mBit;

  if (m.mTriggerType == 0) {
    const bool l2 = isButtonCode(u32(m.mEntry[Map::kL2])) && m.entryPressed(Map::kL2, 0);
    const bool r2 = isButtonCode(u32(m.mEntry[Map::kR2])) && m.entryPressed(Map::kR2, 0);
    if (l2) w |= kL2;
    if (r2) w |= kR2;
    pad.Lz = l2 ? 255 : 0;
    pad.Rz = r2 ? 255 : 0;
  } else {
    // Maps -32768..32767 to 0..255. A centred axis gives 32768 * 255 / 65535 = 127, just under the
    // default Trigger_free of 128, so two triggers sharing one axis, one of them reversed, both
    // rest unpressed.
    pad.Lz = u8((s64(m.entryAxis(Map::kL2, Map::kUp)) + 32768) * 255 / 65535);
    pad.Rz = u8((s64(m.entryAxis(Map::kR2, Map::kUp)) + 32768) * 255 / 65535);
  }
  pad.Lx = m.entryAxis(Map::kAnalogLx, Map::kRight);
  // The raw axis grows downwards while the pad's Ly grows upwards, hence the minus. Reading
  // towards kDown gives a hat the same sign as a real axis.
  pad.Ly = -m.entryAxis(Map::kAnalogLy, Map::kDown);
  pad.Rx = m.entryAxis(Map::kAnalogRx, Map::kRight);
  pad.Ry = -m.entryAxis(Map::kAnalogRy, Map::kDown);
  if (pad.Lz > pad.Trigger_free) w |= kL2;
  if (pad.Rz > pad.Trigger_free) w |= kR2;

  const s32 press = pad.Press_free;
  // Lets an axis or hat work as a button. Bits are only added, so an input already found pressed
  // above stays pressed.
  for (const Digital& d : kPlain)
    if (m.entryAxis(d.mEntry, Map::kUp) > press) w |= d.mBit;
  for (u32 i = 0; i < 4; ++i)
    if (m.entryAxis(kDirectional[i].mEntry, kDirectional[i].mPart) > press) w |= kDirectional[i].mBit;
  const s32 cross = pad.Analog_cross_free;
  for (u32 i = 4; i < 8; ++i)
    if (m.entryAxis(kDirectional[i].mEntry, kDirectional[i].mPart) > cross) w |= kDirectional[i].mBit;

  const s32 f = pad.Analog_free;
  // These are the raw values before the sign change, so up is the negative side here, the opposite
  // of Ly and Ry.
  const s32 lx = m.entryAxis(Map::kAnalogLx, Map::kRight), ly = m.entryAxis(Map::kAnalogLy, Map::kDown);
  const s32 rx = m.entryAxis(Map::kAnalogRx, Map::kRight), ry = m.entryAxis(Map::kAnalogRy, Map::kDown);
  if (lx > f) w |= kLStickRight;
  if (lx < -f) w |= kLStickLeft;
  if (ly < -f) w |= kLStickUp;
  if (ly > f) w |= kLStickDown;
  if (rx > f) w |= kRStickRight;
  if (rx < -f) w |= kRStickLeft;
  if (ry < -f) w |= kRStickUp;
  if (ry > f) w |= kRStickDown;
  stepEdges(pad, w);
}

bool sPad::openJoystick(Pad& pad) {
  // The caller must have reset Kind to none and chosen Socket_no; the loop opens nothing
  // otherwise.
  if (!mbInputStarted) return false;
  platform::input::Input& input = platform::input::get();
  platform::input::JoystickInfo info;
  bool found = false;
  for (u32 i = 0, n = input.getJoystickCount(); i < n && !found; ++i) {
    if (!input.getJoystickInfo(i, &info)) continue;
    // A pad of the XInput kind binds that way only.
    if (mXInput && info.mbPadKind) continue;
    bool held = false;
    // The open test is needed because closing a socket does not clear mSocketInstance, and a stale
    // entry would make a free device look taken.
    for (u32 s = 0; s < platform::input::kJoystickSocketNum; ++s)
      held |= input.isJoystickOpen(s) && mSocketInstance[s] == info.mInstance;
    if (held) continue;
    // Socket 2 (both in use) has no device slot.
    if (pad.Kind != kKindNone || pad.Socket_no >= platform::input::kJoystickSocketNum ||
        input.isJoystickOpen(pad.Socket_no))
      continue;
    // A device that refuses to open does not end the search; the next one is tried.
    if (!input.openJoystick(pad.Socket_no, info.mInstance)) continue;
    mSocketInstance[pad.Socket_no] = info.mInstance;
    pad.Kind = kKindDirect;
    pad.Rno = 0;
    found = true;
  }
  if (!found) return false;
  // The loop stops as soon as a device is bound, so info still describes that device.
  noteProductName(info.mName);
  return true;
}

void sPad::cleanProductName(const char* name, u32 length, char* out) {
  u32 n = 0;
  // The output needs room for kProductNameMax bytes, one of them for the terminator. Skipped
  // characters do not use up the limit: "Pad [A]=1" becomes "Pad A1".
  for (u32 i = 0; i < length && n < platform::input::kProductNameMax - 1; ++i) {
    const char c = name[i];
    if (c == '\r' || c == '\n' || c == 0 || c == '[' || c == ']' || c == '=') continue;
    out[n++] = c;
  }
  out[n] = 0;
}

void sPad::noteProductName(const char* name) {
  sApp* app = sApp::get();
  if (!app) return;
  char clean[platform::input::kProductNameMax];
  // The length is capped, so a name that fills its buffer without a terminator is not read past
  // the end.
  cleanProductName(name, u32(strnlen(name, platform::input::kProductNameMax)), clean);
  app->setGroupDevice(clean, sApp::kGroupJoypad);
  const ZeString stored = ZeRegistry::get().readString(kProductNameKey, kJoypadSection, "");
  // Binding the device already on record stops here, so resetGroupDefaults() is not requested
  // again. A null stored text counts as empty.
  if (std::strcmp(stored.getText() ? stored.getText() : "", clean) == 0) return;
  ZeRegistry::get().write({ZeRegistry::Value{kJoypadSection, kProductNameKey, clean}});
  // The reload is only flagged, because this can run inside the constructor before
  // registerSettings() has added the items.
  mSettingsReload = true;
}

void sPad::registerSettings() {
  sApp* app = sApp::get();
  if (!app) return;
  sApp::setDefaultsTable(gJoypadDefaults.mRows, kEntryNum);
  Map& map = mPad[0].JoyPadMapping;
  // Key i belongs to entry i, so kJoypadKeys and Map::Entry must keep the same order. Only pad 0's
  // map is bound; pad 1's can be changed through its properties.
  for (u32 i = 0; i < kEntryNum; ++i)
    app->addChoiceItem(sApp::bindField(this, kJoypadKeys[i], &map.mEntry[i]), sApp::kGroupJoypad, kCodeChoices);
}
