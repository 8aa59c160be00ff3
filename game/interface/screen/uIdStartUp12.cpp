// The top menu's cursor model: it hangs on the menu model's joint of the
// selected entry, grows into place after each change and carries a lit effect.
#include <algorithm>

#include "effect/particle/rEffectList.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/view/effect/sNoxEffect.h"

namespace {

constexpr const char* kCursorModelPath = "id\\jpn\\menu\\top01\\model\\cursor_01";
constexpr const char* kCursorMotionPath = "id\\jpn\\menu\\top01\\motion\\menu";
constexpr const char* kCursorEffectPath = "effect\\efl\\id\\id00\\id0001";
constexpr s32 kLastEntry = 5;
constexpr f32 kScaleKeep = 0.8f;  // s becomes (s - 1) x 0.8 + 1 each frame

}  // namespace

uIdStartUp12::uIdStartUp12() = default;

uIdStartUp12::~uIdStartUp12() {
  if (mEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mEffect);
  mEffect = -1;
}

void uIdStartUp12::loadHook() {
  loadModel(kCursorModelPath);
  loadMotionList(kCursorMotionPath);
  sNoxEffect* effects = sNoxEffect::get();
  cResource* list = fetchPresent(&rEffectList::DTI, kCursorEffectPath);
  if (effects && list) mEffect = effects->attachEffectLight(list, this, -1, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam(),
                                                           sNoxEffect::kEffectLine);
  if (list) list->release();
}

void uIdStartUp12::hide() {
  setDraw(false);
  startMotion(kMotionStart, false);
}

s32 uIdStartUp12::jointOf(s32 cursor) { return kFirstJoint + kJointStep * std::clamp(cursor, 0, kLastEntry); }

void uIdStartUp12::move() {
  // Compared clamped: a cursor outside the entries hangs on the end joint
  // once instead of restarting the growth every frame.
  const s32 cursor = std::clamp(mCursor, 0, kLastEntry);
  if (cursor != mShownCursor) {
    mShownCursor = cursor;
    setParent(getMenu(), jointOf(mShownCursor));
    mGrowScale = 0;
  }
  mGrowScale = (mGrowScale - 1.0f) * kScaleKeep + 1.0f;
  mScale = {mGrowScale, mGrowScale, 1.0f};
  uIdStartUp10::move();
}
