// Cursor system: the shape of the cursor over the window, through the input
// layer, and the shell's hook that asks for it again.
#include "game/flow/system/sCursor.h"

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "platform/input/Input.h"

ZE_DTI_DEFINE(sCursor, cSystem, 0, 0)

sCursor* sCursor::spInstance = nullptr;

namespace {
class sCursorShellHook final : public sAppCursorHook {
public:
  void setCurrentCursor() override {
    if (sCursor* c = sCursor::get()) c->move();
  }
};
sCursorShellHook sCursorHookInstance;
}  // namespace

sCursor::sCursor() {
  spInstance = this;
  sApp::setCursorHook(&sCursorHookInstance);
}

sCursor::~sCursor() {
  platform::input::Input& input = platform::input::get();
  input.setCursorShape(platform::input::kCursorArrow);
  input.freeCursors();
  if (spInstance == this) spInstance = nullptr;
}

void sCursor::init() { platform::input::get().loadCursors(); }

void sCursor::move() {
  namespace pin = platform::input;
  const s32 shape = mCursorIndex == kIndexCursor0 ? pin::kCursorProgram0
                    : mCursorIndex == kIndexCursor1 ? pin::kCursorProgram1
                                                    : pin::kCursorArrow;
  pin::get().setCursorShape(shape);
}
