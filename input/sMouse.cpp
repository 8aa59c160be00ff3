// The mouse system: per-frame buttons, scaled motion and repeat, the cursor
// requests, the speed setting and properties.
#include "input/sMouse.h"

#include <cmath>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "input/sKeyboard.h"

ZE_DTI_DEFINE(sMouse, cSystem, 0, 0)

sMouse* sMouse::spInstance = nullptr;

namespace {

constexpr const char* kSpeedKey = "MouseBaseSpeed";
constexpr f32 kSpeedMin = 0.1f;
constexpr f32 kSpeedMax = 8.0f;

// Counts times the speed, truncated; a product past the s32 range (the speed
// is a property anyone may set) is held at its end, and NaN reads 0.
s32 scaleCounts(s32 counts, f32 speed) {
  const f64 v = std::trunc(f64(f32(counts) * speed));
  if (!(v == v)) return 0;
  if (v <= -2147483648.0) return s32(-2147483647 - 1);
  if (v >= 2147483647.0) return 2147483647;
  return s32(v);
}

}  // namespace

sMouse::sMouse() {
  spInstance = this;
  installInputShellHook();
  if (sApp* app = sApp::get())
    app->addRangeItem(sApp::bindField(this, kSpeedKey, &mBaseSpeed), sApp::kGroupGame, sApp::kItemFloat,
                      kSpeedMin, kSpeedMax);
}

sMouse::~sMouse() {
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
  mbCursorShown = mbShowCursorRequest;
  mbCursorClipped = active && mActive && mbClipRequest;
}

void sMouse::setDeviceState(const DeviceState* device) {
  mbDeviceRead = device != nullptr;
  if (device) mDevice = *device;
}

void sMouse::move() {
  applyCursorState();
  const sApp* app = sApp::get();
  const sMain* main = sMain::get();
  const bool read = app && app->mbActive && mActive && mbDeviceRead;
  update(read ? &mDevice : nullptr, main ? main->mTimer : 0);
}

void sMouse::update(const DeviceState* device, u64 now) {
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
