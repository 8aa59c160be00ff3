// Input systems: settings items, cursor requests, and the shell's hook.
#include "input/sInput.h"

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"

ZE_DTI_DEFINE(sPad, cSystem, 0, 0)

sPad* sPad::spInstance = nullptr;

namespace {

// Offsets in a joystick state; 128 added marks the inverted direction.
constexpr sApp::Choice kPadInputChoices[] = {
    {"0", 48},  {"1", 49},  {"2", 50},  {"3", 51},  {"4", 52},  {"5", 53},  {"6", 54},   {"7", 55},
    {"8", 56},  {"9", 57},  {"10", 58}, {"11", 59}, {"12", 60}, {"13", 61}, {"14", 62},  {"15", 63},
    {"16", 64}, {"17", 65}, {"18", 66}, {"19", 67}, {"20", 68}, {"21", 69}, {"22", 70},  {"23", 71},
    {"24", 72}, {"25", 73}, {"26", 74}, {"27", 75}, {"28", 76}, {"29", 77}, {"30", 78},  {"31", 79},
    {"POV", 32}, {"X", 0},  {"Y", 4},   {"Z", 8},   {"RX", 12}, {"RY", 16}, {"RZ", 20},  {"-POV", 160},
    {"-X", 128}, {"-Y", 132}, {"-Z", 136}, {"-RX", 140}, {"-RY", 144}, {"-RZ", 148}, {nullptr, 0}};

struct PadControl {
  const char* mpKey;
  s32 mDefault;
};
constexpr PadControl kPadControls[sPad::kControlNum] = {
    {"A", 49},           {"B", 50},           {"X", 48},           {"Y", 51},           {"LEFT", 160},
    {"RIGHT", 32},       {"UP", 32},          {"DOWN", 160},       {"START", 57},       {"BACK", 56},
    {"LT", 54},          {"LB", 52},          {"RT", 55},          {"RB", 53},          {"LSTICK_PUSH", 58},
    {"LSTICK_VERT", 4},  {"LSTICK_HORZ", 0},  {"RSTICK_PUSH", 59}, {"RSTICK_VERT", 20}, {"RSTICK_HORZ", 8},
};

class sInputShellHook final : public sAppInputHook {
public:
  void setBlockSystemKeys(bool on) override {
    if (sKeyboard::get()) sKeyboard::get()->setBlockSystemKeys(on);
  }
  void setAccessibilityKeys(bool enabled) override {
    if (sKeyboard::get()) sKeyboard::get()->setAccessibilityKeys(enabled);
  }
  void showCursorUnclipped() override {
    if (sMouse* m = sMouse::get()) {
      m->mbShowCursorRequest = true;
      m->mbClipRequest = false;
      m->applyCursorState();
    }
  }
  void stopPadVibration() override {
    if (sPad* p = sPad::get())
      for (sPad::Pad& pad : p->mPad) pad.stopVibration();
  }
};
sInputShellHook sInputHookInstance;

}  // namespace

void installInputShellHook() { sApp::setInputHook(&sInputHookInstance); }

sPad::sPad() {
  spInstance = this;
  installInputShellHook();
  sApp* app = sApp::get();
  for (u32 i = 0; i < kControlNum; ++i) {
    mMap[i] = kPadControls[i].mDefault;
    if (!app) continue;
    app->addChoiceItem(sApp::bindField(this, kPadControls[i].mpKey, &mMap[i]), sApp::kGroupJoypad,
                       kPadInputChoices);
  }
}

sPad::~sPad() {
  if (spInstance == this) spInstance = nullptr;
}
