// Cursor system: start-up cursor and the shell's hook.
#include "game/flow/sCursor.h"

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"

ZE_DTI_DEFINE(sCursor, cSystem, 0, 0)

sCursor* sCursor::spInstance = nullptr;

namespace {
class sCursorShellHook final : public sAppCursorHook {
public:
  void setCurrentCursor() override {
    // Does nothing before init() has chosen a cursor or once the system is gone; the hook object
    // is static and stays registered after the destructor.
    if (sCursor* c = sCursor::get(); c && c->mCurrent != sCursor::kCursorNone) c->setCurrentCursor();
  }
};
sCursorShellHook sCursorHookInstance;
}  // namespace

sCursor::sCursor() {
  spInstance = this;
  sApp::setCursorHook(&sCursorHookInstance);
}

sCursor::~sCursor() {
  // An older instance must not clear the pointer of a newer one.
  if (spInstance == this) spInstance = nullptr;
}

void sCursor::init() {
  mCurrent = kCursorArrow;
  mTable[0] = kCursorProgram1;
  mTable[1] = kCursorProgram2;
}
