// The shell's window rules: close, activation, minimise and restore, edge
// drags, system keys with the full-screen toggle, painting.
#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "core/app/sMain.h"
#include "platform/window/Window.h"

namespace {
// Turns window events into changes of the shell's state. handleEvent sorts them; activation and
// size handling share mbMinimized, while full screen is asked of the render hook whenever it
// matters. onSize records the window's size and rectangle only in the plain windowed state, so
// full screen and maximising do not overwrite them. Hooks may be null, and the handlers then skip
// the steps that need them.
s32 windowRoundUp8(s32 v) { return (v + 7) & ~7; }
}  // namespace

s64 sApp::handleEvent(const platform::window::Event& event) {
  using platform::window::EventType;
  switch (event.mType) {
    case EventType::kClose:
      // Without a main object there is nobody to ask, so the quit is posted directly; otherwise a
      // refusal from canClose swallows the event.
      if (!mpMain) postQuit(0);
      else if (mpMain->canClose()) mpMain->requestExit();
      return 0;
    case EventType::kActivate: onActivate(true); return 0;
    case EventType::kDeactivate: onActivate(false); return 0;
    case EventType::kMinimized:
    case EventType::kRestored:
    case EventType::kMaximized:
    case EventType::kResized: onSize(event); return 0;
    case EventType::kSysKeyDown: return onSysKeyDown(event.mKey, event.mbAlt);
    case EventType::kPaint:
      if (sAppRenderHook* render = getRenderHook()) render->presentNow();
      return 0;
    default: return 0;
  }
}

void sApp::onActivate(bool active) {
  sAppRenderHook* render = getRenderHook();
  if (active) {
    mbActive = true;
    if (render && render->isFullScreen()) render->resetDisplayMode(false);
    if (spInputHook) spInputHook->setAccessibilityKeys(false);
    platform::window::setScreenSaver(false);
    return;
  }
  mbActive = false;
  if (spInputHook) spInputHook->stopPadVibration();
  if (render && render->isFullScreen()) {
    platform::window::minimize();
    // Set here so that the later restore event takes the branch in onSize that brings the
    // full-screen mode back.
    mbMinimized = true;
  }
  if (spInputHook) spInputHook->setAccessibilityKeys(true);
  platform::window::setScreenSaver(true);
}

void sApp::onSize(const platform::window::Event& event) {
  using platform::window::EventType;
  sAppRenderHook* render = getRenderHook();
  if (!render || !mpMain) return;
  if (event.mType == EventType::kMinimized) {
    mbMinimized = true;
    return;
  }
  if (event.mType == EventType::kRestored && mbMinimized) {
    if (render->isFullScreen()) render->resetDisplayMode(false);
    mbMinimized = false;
    return;
  }
  if (event.mType != EventType::kResized || render->isFullScreen() || mbMinimized) return;
  if (platform::window::isMaximized() || platform::window::isMinimized()) return;
  s32 x, y, w, h;
  platform::window::getClientRect(&x, &y, &w, &h);
  mWindowSize = {event.mX, event.mY};
  mWindowRect = {x, y, x + event.mX + mFrameSize.mWidth, y + event.mY + mFrameSize.mHeight};
}

void sApp::onSizing(u32 edge, Rect* requested) {
  if (!getRenderHook() || !mpMain) return;
  if (edge != kEdgeRight && edge != kEdgeBottomRight) {
    // Only the right edge and the bottom-right corner size the window.
    *requested = mWindowRect;
    return;
  }
  // The client area, not the outer frame, is rounded up to a multiple of 8. With a frame width of
  // 16, an outer width of 1301 leaves 1285 inside, which becomes 1288, so the right edge moves by
  // 3.
  const s32 clientW = requested->mRight - requested->mLeft - mFrameSize.mWidth;
  const s32 clientH = requested->mBottom - requested->mTop - mFrameSize.mHeight;
  requested->mRight += windowRoundUp8(clientW) - clientW;
  requested->mBottom += windowRoundUp8(clientH) - clientH;
}

s64 sApp::onSysKeyDown(u32 key, bool alt) {
  using namespace platform::window;
  if (!alt) return 0;  // F10 alone opens no menu
  if (key == kKeyF4) {
    Event close;
    close.mType = EventType::kClose;
    // Alt+F4 takes the same path as the close event, so canClose can refuse it too.
    return handleEvent(close);
  }
  if (key != kKeyEnter) return 0;

  sAppRenderHook* render = getRenderHook();
  if (!render || render->isWarmUpPending()) return 0;
  if (!spResourceHook || spResourceHook->isLoading()) return 0;
  bool stateChanged = false;
  if (!render->toggleFullScreen(&stateChanged)) return 0;
  // The key block follows a real change of state only, while the viewport is updated after any
  // toggle that succeeded.
  if (stateChanged && spInputHook) spInputHook->setBlockSystemKeys(render->isFullScreen());
  render->updateViewport();
  return 0;
}
