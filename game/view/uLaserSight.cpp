// The laser sight's class record, creation and drawing.
#include "game/view/uLaserSight.h"

#include <algorithm>
#include <cmath>

#include "core/unit/sUnit.h"
#include "game/view/sNoxCamera.h"
#include "render/camera/uCamera.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

ZE_DTI_DEFINE(uLaserSight, cUnit, 0, 0)

namespace lasersight {

// The line batch of the beam (the effects' simple batch mode) and the dot's
// size in world units at scale 1.
constexpr u32 kBeamBatchMode = 1;
constexpr f32 kDotHalfSize = 2.0f;
constexpr f32 kTinySq = 1.1920929e-7f;

// Channel values (1 is full, the own colour's 2 is brighter still) as the
// batcher's colour word.
u32 colourWord(const ZeVector4& c, f32 alpha) {
  auto byte = [](f32 v) { return u32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(alpha) << 24 | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

const uCamera* cameraOfView(u32 view) {
  const sNoxCamera* cameras = sNoxCamera::get();
  return cameras && view < sNoxCamera::kViewNum ? cameras->getViewportCamera(view) : nullptr;
}

}  // namespace lasersight

uLaserSight* uLaserSight::create() {
  auto* unit = new uLaserSight;
  if (!unit) return nullptr;
  unit->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

f32 uLaserSight::getDotScale(f32 distance) const {
  f32 s = mNearScale;
  if (distance > mFarDist)
    s = mFarScale;
  else if (distance >= mNearDist && mFarDist > mNearDist)
    s = mNearScale + (mFarScale - mNearScale) * (distance - mNearDist) / (mFarDist - mNearDist);
  return mbSatellite ? s * mSatelliteScale : s;
}

void uLaserSight::draw(cTrans* context) {
  using namespace lasersight;
  sPrim* prim = sPrim::get();
  if (!context || !prim || !mbVisible) return;
  const sNoxCamera* cameras = sNoxCamera::get();
  const s32 ownView = cameras ? cameras->getViewOfPlayer(mPlayerNo) : -1;
  const bool ownerView = ownView >= 0 && u32(ownView) == context->mViewportNo;
  // Looking through a scope the owner sees neither beam nor dot in its view.
  if (ownerView && mbOwnViewSuppression && !mbSatellite) return;
  sPrim::Context* batch = prim->beginSimple(context, kBeamBatchMode, this);
  if (!batch) return;

  const ZeVector3 d = mEnd - mOrigin;
  const f32 length = std::sqrt(d.dot(d));
  if (length * length >= kTinySq) {
    const ZeVector4& colour = ownerView || mbSatellite ? mColorOwn : mColorOther;
    const ZeVector3 vanish = mOrigin + d * (std::min(mVanishLength, length) / length);
    sPrim::QuadVertex band[3] = {};
    const ZeVector3* points[3] = {&mOrigin, &vanish, &mEnd};
    for (u32 i = 0; i < 3; ++i) {
      band[i].mPos[0] = points[i]->x;
      band[i].mPos[1] = points[i]->y;
      band[i].mPos[2] = points[i]->z;
      band[i].mColour = colourWord(colour, i < 2 ? colour.w : 0.0f);
    }
    batch->drawLineStrip(band, 3, sPrim::DefaultParam, 0x8000);
  }

  // The dot: in the owner's view only, while the hit marker runs and the
  // owner shows it; sized by the camera's distance to the end.
  if (!ownerView || !mbDotOn || !mbShowDot || mbSatellite) return;
  const uCamera* camera = cameraOfView(context->mViewportNo);
  if (!camera) return;
  const ZeVector3 toCamera = camera->mCameraPos - mEnd;
  const f32 distance = std::sqrt(toCamera.dot(toCamera));
  if (distance * distance < kTinySq) return;
  const ZeVector3 facing = toCamera * (1.0f / distance);
  ZeVector3 right = camera->mCameraUp.cross(facing);
  const f32 rightLength = std::sqrt(right.dot(right));
  right = rightLength * rightLength >= kTinySq ? right * (1.0f / rightLength) : ZeVector3(1, 0, 0);
  const ZeVector3 up = facing.cross(right);
  const f32 half = kDotHalfSize * getDotScale(distance);
  const ZeVector3 r = right * half, u = up * half;
  const sPrim::Context::ColourCorner last{mEnd + r - u, colourWord(mColorOwn, mColorOwn.w)};
  batch->drawQuad(mEnd - r + u, mEnd + r + u, mEnd - r - u, last, sPrim::DefaultParam.mWord0,
                  sPrim::DefaultParam.mWord1, 0x8000);
}
