// The mouse system: per-frame buttons, scaled motion and repeat, the cursor
// requests, the speed setting and properties.
#include "input/sMouse.h"

#include <cmath>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "input/sKeyboard.h"
#include "platform/input/Input.h"
#include "render/device/sRender.h"

// Turns raw mouse input into one frame of motion, held buttons, edges and repeats, and keeps the
// window's cursor in line with the requests set on the object. move() applies those requests, maps
// the cursor to virtual-screen coordinates and passes the device counts to update(), or null when
// nothing may be read. update() derives the button words from the current and previous frames, so
// it has to run exactly once per frame, idle frames included.
ZE_DTI_DEFINE(sMouse, cSystem, 0, 0)

sMouse* sMouse::spInstance = nullptr;
const sMouse::Screen* sMouse::spScreenOverride = nullptr;

namespace {

constexpr const char* kSpeedKey = "MouseBaseSpeed";
constexpr f32 kSpeedMin = 0.1f;
constexpr f32 kSpeedMax = 8.0f;

// Counts times the speed, truncated; a product past the s32 range (the speed
// is a property anyone may set) is held at its end, and NaN reads 0.
s32 mouseScale(s32 v, s32 to, s32 from) { return s32(s64(v) * to / from); }

s32 scaleCounts(s32 counts, f32 speed) {
  const f64 v = std::trunc(f64(f32(counts) * speed));
  if (!(v == v)) return 0;
  // The limits are tested in f64, where both are exact, because converting an out-of-range
  // floating value to s32 is undefined. In range the fraction is dropped towards zero: -3 counts
  // at speed 0.5 give -1.
  if (v <= -2147483648.0) return s32(-2147483647 - 1);
  if (v >= 2147483647.0) return 2147483647;
  return s32(v);
}

}  // namespace

sMouse::sMouse() {
  spInstance = this;
  installInputShellHook();
  startInputLayer();
  if (sApp* app = sApp::get())
    app->addRangeItem(sApp::bindField(this, kSpeedKey, &mBaseSpeed), sApp::kGroupGame, sApp::kItemFloat,
                      kSpeedMin, kSpeedMax);
}

sMouse::~sMouse() {
  // A newer instance may have registered itself meanwhile; its pointer must survive this
  // destructor.
  if (spInstance == this) spInstance = nullptr;
}

void sMouse::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Repeat");
  list->addMember(this, "mRepeatStartTime", ZeProperty::kU32, &mRepeatStartTime);
  list->addMember(this, "mRepeatTime", ZeProperty::kU32, &mRepeatTime);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mActive", ZeProperty::kBool, &mActive);
}

void sMouse::applyCursorState() {
  const bool active = sApp::get() && sApp::get()->mbActive;
  platform::input::Input& input = platform::input::get();
  // Visibility is sent only when it changes and ignores the active flags, while clip and capture
  // are sent on each call and drop as soon as the application or mActive goes inactive.
  if (mbCursorShown != mbShowCursorRequest) {
    mbCursorShown = mbShowCursorRequest;
    input.showCursor(mbCursorShown);
  }
  mbCursorClipped = active && mActive && mbClipRequest;
  input.clipCursor(mbCursorClipped);
  mbMouseCaptured = active && mActive && mbCaptureRequest;
  input.captureMouse(mbMouseCaptured);
}

sMouse::Screen sMouse::readScreen() const {
  // An override replaces the client size too. Without a renderer the rectangles stay zero, so the
  // mapping leaves coordinates unscaled.
  if (spScreenOverride) return *spScreenOverride;
  Screen screen;
  if (const sRender* render = sRender::get()) {
    screen.mOutput = render->mPresentRect;
    screen.mVirtual = render->getScreenSize();
    screen.mBackBuffer = render->mBackBufferSize;
    screen.mbFullScreen = render->mFullScreen;
  }
  platform::input::get().getClientSize(&screen.mClient.mWidth, &screen.mClient.mHeight);
  return screen;
}

void sMouse::clientToVirtual(const Screen& s, s32* x, s32* y) {
  // In full screen the output rectangle is in back-buffer pixels, so this step must come first.
  // With client width 1920, back buffer 1280, output 160 to 1120 and virtual width 1280, x = 960
  // becomes 640, then (640 - 160) * 1280 / 960 = 640.
  if (s.mbFullScreen && s.mClient.mWidth > 0 && s.mClient.mHeight > 0) {
    *x = mouseScale(*x, s.mBackBuffer.mWidth, s.mClient.mWidth);
    *y = mouseScale(*y, s.mBackBuffer.mHeight, s.mClient.mHeight);
  }
  const s32 w = s.mOutput.mRight - s.mOutput.mLeft, h = s.mOutput.mBottom - s.mOutput.mTop;
  if (w != 0 && h != 0) {
    *x = mouseScale(*x - s.mOutput.mLeft, s.mVirtual.mWidth, w);
    *y = mouseScale(*y - s.mOutput.mTop, s.mVirtual.mHeight, h);
  }
}

void sMouse::virtualToClient(const Screen& s, s32* x, s32* y) {
  // Undoes clientToVirtual() in reverse order; integer division can make a round trip differ
  // slightly.
  const s32 w = s.mOutput.mRight - s.mOutput.mLeft, h = s.mOutput.mBottom - s.mOutput.mTop;
  if (w != 0 && h != 0 && s.mVirtual.mWidth != 0 && s.mVirtual.mHeight != 0) {
    *x = s.mOutput.mLeft + mouseScale(*x, w, s.mVirtual.mWidth);
    *y = s.mOutput.mTop + mouseScale(*y, h, s.mVirtual.mHeight);
  }
  if (s.mbFullScreen && s.mBackBuffer.mWidth > 0 && s.mBackBuffer.mHeight > 0) {
    *x = mouseScale(*x, s.mClient.mWidth, s.mBackBuffer.mWidth);
    *y = mouseScale(*y, s.mClient.mHeight, s.mBackBuffer.mHeight);
  }
}

void sMouse::setCursorPosition(s32 x, s32 y) {
  s32 cx = x, cy = y;
  virtualToClient(readScreen(), &cx, &cy);
  platform::input::get().setCursorPosition(cx, cy);
  mX = x;
  mY = y;
}

void sMouse::move() {
  applyCursorState();
  const sApp* app = sApp::get();
  const sMain* main = sMain::get();
  const u64 now = main ? main->mTimer : 0;
  platform::input::Input& input = platform::input::get();
  if (!(app && app->mbActive && mActive)) {
    // Motion made meanwhile is not kept for later.
    platform::input::MouseState dropped;
    input.getMouseState(&dropped);
    // A null frame empties mOn, so a button held when input stops is reported once in mRel instead
    // of staying held.
    update(nullptr, now);
    return;
  }
  s32 x = 0, y = 0;
  input.getCursorPosition(&x, &y);
  clientToVirtual(readScreen(), &x, &y);
  mX = x;
  mY = y;
  platform::input::MouseState state;
  if (!input.getMouseState(&state)) {
    update(nullptr, now);
    return;
  }
  DeviceState device;
  device.mX = state.mDx;
  device.mY = state.mDy;
  device.mZ = state.mWheel;
  for (u32 i = 0; i < kButtonNum; ++i) device.mButtons[i] = state.mButtons[i];
  update(&device, now);
}

void sMouse::update(const DeviceState* device, u64 now) {
  // The old word must be saved before mOn is rebuilt, since the edges below compare the two. With
  // button 0 held before and button 1 now, mChg is 3, mTrg 2 and mRel 1.
  mOld = mOn;
  mOn = 0;
  mDx = mDy = mWheel = 0;
  if (device) {
    mDx = scaleCounts(device->mX, mBaseSpeed);
    mDy = scaleCounts(device->mY, mBaseSpeed);
    mWheel = scaleCounts(device->mZ, mBaseSpeed);
    for (u32 i = 0; i < kButtonNum; ++i)
      if (device->mButtons[i]) mOn |= 1u << i;
  }
  mChg = mOn ^ mOld;
  mTrg = mOn & ~mOld;
  mRel = mOld & ~mOn;
  mRep = 0;
  for (u32 i = 0; i < kButtonNum; ++i)
    if (sKeyboard::stepRepeat((mOn >> i) & 1u, (mOld >> i) & 1u, &mPressTime[i], now, mRepeatStartTime,
                              mRepeatTime))
      mRep |= 1u << i;
}
