// The top menu's model: its idle, change, chosen and return motions, the
// entries' colours and glow, and page 0's mouse rectangles projected from the
// entries' joints every frame so the mouse follows the moving menu.
#include <algorithm>
#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeRect.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "render/camera/sCamera.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

namespace {

constexpr const char* kMenuModelPaths[uIdStartUp11::kLanguageNum] = {
    "id\\jpn\\menu\\top01\\model\\title_01_j", "id\\jpn\\menu\\top01\\model\\title_01_e",
    "id\\jpn\\menu\\top01\\model\\title_01_g", "id\\jpn\\menu\\top01\\model\\title_01_f",
    "id\\jpn\\menu\\top01\\model\\title_01_s", "id\\jpn\\menu\\top01\\model\\title_01_i",
    "id\\jpn\\menu\\top01\\model\\title_01_r", "id\\jpn\\menu\\top01\\model\\title_01_p",
    "id\\jpn\\menu\\top01\\model\\title_01_c",
};
constexpr const char* kMenuMotionPath = "id\\jpn\\menu\\top01\\motion\\menu";
constexpr u32 kMenuLightGroup = 0x2002;
constexpr s32 kEntryGroup = 1;  // entry i is group i + 1
constexpr s32 kGlowGroup = 10;  // its glow group i + 10
constexpr f32 kGreySelected = 0.875f;
constexpr f32 kGreyOther = 0.3f;
// The chosen glow: cos(((0.25 - phase) x 60) mod 2 pi) x 0.25 + 0.75.
constexpr f32 kGlowPhase = 0.25f, kGlowRate = 60.0f, kGlowDepth = 0.25f, kGlowBase = 0.75f;
constexpr f32 kTwoPi = 6.2831855f;
// The rectangles: the joint raised a little, a fixed size in layout space.
constexpr f32 kJointRaise = 0.8f;
constexpr s32 kRectWidth = 300, kRectHeight = 30;
constexpr f32 kLayoutAspect = 16.0f / 9.0f;
constexpr f32 kLayoutWidth = 1280.0f, kLayoutHeight = 720.0f;
// Points far off screen are held at this distance in clip space, where their
// rectangles are still off screen and every conversion stays in range.
constexpr f32 kNdcLimit = 8.0f;

f32 menuDeltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

s32 menuLanguage() {
  sInfoMan* info = sInfoMan::get();
  const s32 language = info ? info->getLiveSystemInfo().mLive.mLanguage : 0;
  return language >= 0 && language < uIdStartUp11::kLanguageNum ? language : 0;
}

// The top menu's entries as the page offers them: the model greys the rest.
u32 topEnableMask() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game ? uIdStartUp00::offeredMask(u32(game->mTopMenuMask)) : 0;
}

}  // namespace

uIdStartUp11::~uIdStartUp11() {
  for (rModel*& model : mpModels)
    if (model) {
      model->release();
      model = nullptr;
    }
}

void uIdStartUp11::loadHook() {
  for (s32 i = 0; i < kLanguageNum; ++i) mpModels[i] = fetchAs<rModel>(kMenuModelPaths[i]);
  useLanguageModel();
}

void uIdStartUp11::useLanguageModel() {
  bindModel(mpModels[menuLanguage()]);
  mLightGroup = kMenuLightGroup;
  loadMotionList(kMenuMotionPath);
}

// Made while the chain resumes past page 0 (chosen signalled) on entry 0:
// the model starts in the chosen pose.
void uIdStartUp11::init() {
  uIdStartUp10::init();
  if (mChosen && mCursor == 0) {
    startMotion(kMotionChosen, true);
    mRoutine = 1;
    mIdle = 0;
    mChosen = 0;
    mLeave = 0;
  }
}

void uIdStartUp11::signal(u8 flags) {
  if (flags & kSignalChosen) mChosen = 1;
  if (flags & kSignalLeave) mLeave = 1;
}

void uIdStartUp11::move() {
  if (mModelChange) {
    mModelChange = 0;
    useLanguageModel();
  }
  stepRoutine();
  paintEntries();
  uIdStartUp10::move();
}

void uIdStartUp11::stepRoutine() {
  switch (mRoutine) {
    case 0:
      startMotion(kMotionIdle + mCursor, true);
      mIdle = 1;
      mShownCursor = mCursor;
      mRoutine = 1;
      [[fallthrough]];
    case 1:
      placeHitRects();
      stepInput();
      break;
    case 2:
      stepChosen();
      break;
    case 3:
      if (!isMotionStop()) break;
      startMotion(kMotionChosen, true);
      mIdle = 0;
      mRoutine = 1;
      break;
    case 10:
      if (!isMotionStop()) break;
      mIdle = 1;
      mRoutine = 1;
      break;
    default:
      break;
  }
}

void uIdStartUp11::stepInput() {
  if (mChosen) {
    mHoldTimer = kHoldSeconds;
    mBlinkPhase = 0;
    mRoutine = 2;
    return;
  }
  if (mStop) {
    mStop = 0;
    if (mCursor != 0) return;
    startMotion(kMotionReturn, false);
    mIdle = 0;
    mChosen = 0;
    mRoutine = 10;
    return;
  }
  if (mCursor != mShownCursor) {
    startMotion(kMotionChange + mCursor, false);
    mIdle = 1;
    mShownCursor = mCursor;
  }
  if (mIdle && isMotionStop()) startMotion(kMotionIdle + mCursor, true);
}

// Holds the chosen entry for a moment; leaving from entry 0 plays the leave
// motion into the chosen pose.
void uIdStartUp11::stepChosen() {
  const f32 dt = menuDeltaSec();
  mBlinkPhase += dt;
  mHoldTimer = mHoldTimer - dt > 0 ? mHoldTimer - dt : 0;
  if (!mLeave || mHoldTimer > 0) return;
  mChosen = 0;
  mLeave = 0;
  if (mCursor != 0) {
    mIdle = 0;
    mRoutine = 1;
    return;
  }
  startMotion(kMotionLeave, false);
  mRoutine = 3;
}

f32 uIdStartUp11::glowOf(f32 phase) {
  return std::cos(std::fmod((kGlowPhase - phase) * kGlowRate, kTwoPi)) * kGlowDepth + kGlowBase;
}

void uIdStartUp11::paintEntries() {
  const u32 enabled = topEnableMask();
  for (s32 i = 0; i < kEntryNum; ++i) {
    const bool on = (enabled >> i) & 1u;
    const f32 grey = i == mCursor ? kGreySelected : kGreyOther;
    const ZeVector4 colour{grey, on ? grey : 0.0f, on ? grey : 0.0f, 1.0f};
    setMaterialGroup(u32(i + kEntryGroup), colour, 1.0f);
    if (mChosen && i == mCursor) {
      const ZeVector4 glow{1.0f, on ? 1.0f : 0.0f, on ? 1.0f : 0.0f, 1.0f};
      setMaterialGroup(u32(i + kGlowGroup), glow, glowOf(mBlinkPhase));
    } else {
      setMaterialGroup(u32(i + kGlowGroup), colour, 0.0f);
    }
  }
}

// ---- Page 0's rectangles

u8 uIdStartUp11::getEntryJoint(s32 entry) const {
  if (entry < 0 || entry >= kEntryNum || !mpJointNoMap) return kNoJoint;
  return mpJointNoMap[entry];
}

bool uIdStartUp11::toLayoutRect(f32 ndcX, f32 ndcY, f32 width, f32 height, ZeRect* out) {
  if (!(width > 0) || !(height > 0)) return false;
  ndcX = std::clamp(ndcX, -kNdcLimit, kNdcLimit);
  ndcY = std::clamp(ndcY, -kNdcLimit, kNdcLimit);
  const f32 a = kLayoutAspect / (width / height);
  const f32 x = f32(s32((ndcX + 1.0f) * width / 2.0f)) / width * kLayoutWidth;
  const f32 y = (f32(s32((1.0f - ndcY) * height / 2.0f)) / height * a - (a - 1.0f) / 2.0f) * kLayoutHeight;
  // Rounded: the layout's pixel grid, not a float's last bit, decides the corner.
  const s32 left = s32(std::lround(x)), top = s32(std::lround(y));
  out->setPointSize(left, top, kRectWidth, kRectHeight);
  return true;
}

void uIdStartUp11::placeHitRects() {
  sCamera* cameras = sCamera::get();
  sId* ids = sId::get();
  if (!cameras || !ids) return;
  const sCamera::Viewport* view = cameras->getViewport(0);
  const f32 width = f32(view->mRegion.right - view->mRegion.left);
  const f32 height = f32(view->mRegion.bottom - view->mRegion.top);
  // An empty viewport projects nowhere: the rectangles wait for a real one.
  if (!(width > 0) || !(height > 0)) return;
  // The view and projection the camera system took from viewport 0's camera
  // this frame (shake included), as the screen shows them.
  ZeMatrix viewProj;
  {
    cSystem::Lock guard = cameras->lock();
    if (!view->getCamera()) return;
    viewProj = view->mView * view->mProj;
  }
  for (s32 i = 0; i < kEntryNum; ++i) {
    const Joint* joint = getEntryJoint(i) == kNoJoint ? nullptr : getJoint(i);
    if (!joint) continue;
    ZeMatrix world;
    joint->getWorldMat(&world);
    const ZeVector4& at = world[3];
    const f32 px = at.x, py = at.y + kJointRaise, pz = at.z;
    const f32 cx = px * viewProj[0].x + py * viewProj[1].x + pz * viewProj[2].x + viewProj[3].x;
    const f32 cy = px * viewProj[0].y + py * viewProj[1].y + pz * viewProj[2].y + viewProj[3].y;
    const f32 cw = px * viewProj[0].w + py * viewProj[1].w + pz * viewProj[2].w + viewProj[3].w;
    // A point behind the eye has no place on screen.
    if (!(cw > 0) || !std::isfinite(cx / cw) || !std::isfinite(cy / cw)) continue;
    ZeRect rect;
    if (toLayoutRect(cx / cw, cy / cw, width, height, &rect)) ids->setEntryRect(s32(kIdMap), i, rect);
  }
}
