// Input systems: the shell's hook and the start of the input layer.
#include "input/sInput.h"

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "core/ZeError.h"
#include "platform/input/Input.h"

namespace {

// Connects the shell's requests about keys, cursor and pad vibration to whichever input systems
// exist at that moment, and starts the platform input layer. One static hook object serves every
// install, so repeated installs pass the same pointer.
constexpr const char kInputStartFailure[] = "ERR01 : Failed to create DirectInput device.";

class sInputShellHook final : public sAppInputHook {
public:
  void setBlockSystemKeys(bool on) override {
    // The system may not be constructed yet or may already be destroyed, and the request is then
    // dropped.
    if (sKeyboard::get()) sKeyboard::get()->setBlockSystemKeys(on);
  }
  void setAccessibilityKeys(bool enabled) override {
    if (sKeyboard::get()) sKeyboard::get()->setAccessibilityKeys(enabled);
  }
  void showCursorUnclipped() override {
    if (sMouse* m = sMouse::get()) {
      // Both requests must be set before applyCursorState is called.
      m->mbShowCursorRequest = true;
      m->mbClipRequest = false;
      m->applyCursorState();
    }
  }
  void stopPadVibration() override {
    if (sPad* p = sPad::get())
      for (sPad::Pad& pad : p->mPad) pad.vibStop();
  }
};
sInputShellHook sInputHookInstance;

}  // namespace

void installInputShellHook() { sApp::setInputHook(&sInputHookInstance); }

void startInputLayer() {
  if (!platform::input::get().start()) ZeError::fatal(ZeMessageSink::global(), "%s", kInputStartFailure);
}
