/*
 * Shows one model in a render texture, seen by the unit's own camera and lit by its own key and
 * ambient lights. On each move the scheduler runs first, then the model animates, and only then is
 * it placed so that it turns about a pivot. Drawing opens a scene pass on the texture, sets the
 * camera, clears, and draws the scheduler's units before the model. The model unit points back to
 * its owner, whose applyLighting() it calls before its parts are drawn.
 */
#include "game/view/model/u3dId.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/view/light/sNoxLight.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

ZE_DTI_DEFINE(u3dIdModel, uActorModel, 0, 0)
ZE_DTI_DEFINE(u3dId, cUnit, 0, 0)

namespace {

constexpr f32 kDegree = 0.017453292f;
constexpr const char kPassName[] = "u3dId";
constexpr u32 kPassColour = 0xFFFFFFFF;
constexpr u32 kClearAll = 7;  // colour, depth and stencil
// The key light's record puts it this far along its direction.
constexpr f32 kKeyDistance = 5e9f;
const ZeVector3 kAmbientColour(4, 4, 4);
const ZeVector3 kAmbientDir(0.051731f, 0.963708f, -0.261899f);

template <class T>
void giveBack(T*& resource) {
  if (resource) resource->release();
  resource = nullptr;
}
template <class T>
void destroy(T*& unit) {
  delete unit;
  unit = nullptr;
}
// Releases the old reference and counts the new one only if the cast succeeds. A null resource or
// one of another kind leaves the slot null, which callers pass on to clear their unit.
template <class T>
T* take(T*& slot, cResource* resource) {
  giveBack(slot);
  slot = resource ? resource->castTo<T>() : nullptr;
  if (slot) slot->addRef();
  return slot;
}

bool inside(const ZeVector3& p) {
  // Negating the whole test also turns NaN away, since both comparisons are false for it.
  for (f32 v : {p.x, p.y, p.z})
    if (!(v > -u3dId::kPositionLimit && v < u3dId::kPositionLimit)) return false;
  return true;
}

}  // namespace

// ---- The model unit

u3dIdModel::u3dIdModel() { mFlags |= kUnitFlag; }

void u3dIdModel::registerProperties(ZePropertyList* list) { uModel::registerProperties(list); }

void u3dIdModel::move() {
  mShape.updateWeights(mDeltaTime);
  updateMotion();
  updateLocalMatrix();
  updateWorldMatrix();
  if (mpMontage) mpMontage->apply(this, mMontageNo);
}

void u3dIdModel::draw(cTrans* context) {
  if (!mpModel || !context || !context->getState() || context->getState()->getPassKind() != mdraw::kPassScene)
    return;
  context->setTexture(QdSamplerAlbedoMapEx, mpNullWhite);
  const s32 mask = testFrustum(context);
  if (mask < 0) return;
  // Read before the calls below can change the fog switch and written back after the parts, so
  // later draws find it as it was.
  const u32 fog = context->getParam(gQdFogEnable).asU32();
  ZeVector3 origin;
  getDrawOrigin(&origin);
  mShape.drawShapeBlend(context);
  updateShaderParams(context, &origin);
  // Comes after updateShaderParams(), so the owner's light values replace any that call wrote to
  // the same parameters.
  if (mpOwner) mpOwner->applyLighting(context, origin);
  drawZPrepass(context, &origin, mask);
  drawParts(context, &origin, mask, -1);
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(fog));
  if (sShader* shader = sShader::get()) {
    const u32 id = shader->getParameterIdByName("gQdEnableCubeMapInterp", sShader::kTypeF32, 1);
    if (id) context->setParam(id, cTrans::Param::ofF32(0.0f));
  }
  context->mSelect |= cTrans::kShaderStale;
}

// ---- The unit

u3dId* u3dId::create() {
  auto* unit = new u3dId;
  if (!unit) return nullptr;
  unit->mpScheduler = new uScheduler;
  unit->mpModel = new u3dIdModel;
  // The back pointer lets u3dIdModel::draw reach applyLighting(); it owns nothing, as the u3dId
  // deletes the model unit.
  if (unit->mpModel) unit->mpModel->mpOwner = unit;
  unit->mpHemiLight = new uHemiSphereLight;
  if (unit->mpHemiLight) {
    unit->mpHemiLight->mColor = ZeVector4(kAmbientColour.x, kAmbientColour.y, kAmbientColour.z, 1.0f);
    unit->mpHemiLight->mDir = kAmbientDir;
  }
  unit->mpInfiniteLight = new uInfiniteLight;
  return unit;
}

u3dId::~u3dId() {
  giveBack(mpSchedulerResource);
  giveBack(mpModelResource);
  giveBack(mpMontageResource);
  destroy(mpScheduler);
  destroy(mpModel);
  destroy(mpHemiLight);
  destroy(mpInfiniteLight);
  giveBack(mpSubResource);
}

void u3dId::setSchedulerResource(cResource* resource) {
  rScheduler* held = take(mpSchedulerResource, resource);
  if (mpScheduler) mpScheduler->setScheduler(held);
}

void u3dId::setModelResource(cResource* resource) {
  if (resource && resource == mpModelResource) return;
  rModel* held = take(mpModelResource, resource);
  if (!mpModel) return;
  mpModel->setModelResource(held);
  // The montage number is the actor model's part selection.
  mpModel->mMontageNo = 0;
  mpModel->setAllPartsDisp(true);
  // Under the unit's own lights the model takes the lit lighting function,
  // as the scene's models have it: with the fixed light of the interface's
  // materials (the held models') it showed flat, whatever the lights were.
  if (held && (mKeyOn || mAmbientOn)) mpModel->setFuncLighting(kLitFunction);
}

void u3dId::setMontageResource(cResource* resource) {
  if (resource == mpMontageResource) return;
  rModelMontage* held = take(mpMontageResource, resource);
  if (mpModel) mpModel->setMontage(held);
}

void u3dId::setMontageNo(u32 number) {
  // Set the number after the model: setModelResource() puts the model unit's copy back to 0 but
  // leaves this one as it is.
  mMontageNo = number;
  if (mpModel) mpModel->mMontageNo = number;
}

void u3dId::setModelFlags(u32 flags) {
  mModelFlags = flags;
  // A non-zero value replaces the whole flag word, so kUnitFlag stays only if flags contains it;
  // zero is stored but not applied.
  if (mpModel && flags) mpModel->mFlags = flags;
}

void u3dId::setSubResource(cResource* resource) {
  giveBack(mpSubResource);
  // Stored whatever its kind; the cast to rTexture waits until draw(), where another kind means
  // nothing is drawn.
  mpSubResource = resource;
  if (resource) resource->addRef();
}

void u3dId::move() {
  if (mpScheduler) mpScheduler->move();
  if (!mpModel) return;
  mpModel->move();
  // While this is on, each move overwrites mPos and mPivot, so values set from outside do not
  // last. With mEye.z at 300 and s.w at 50, mPos.z becomes -250.
  if (mFollowBounds && mpModelResource) {
    const ZeVector4& s = mpModelResource->mBoundSphere;
    mPos = ZeVector3(s.x, s.y, s.w - mEye.z);
    mPivot = ZeVector3(s.x, s.y, s.z);
  }
  const ZeVector3 a(mAngle.x * kDegree, mAngle.y * kDegree, mAngle.z * kDegree);
  mpModel->setAngle(a);
  // R = Rz x Rx x Ry in row-vector form; the pivot turned as a row vector.
  const f32 sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y), sz = std::sin(a.z),
            cz = std::cos(a.z);
  const ZeVector3 r0(cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy);
  const ZeVector3 r1(cz * sx * sy - sz * cy, cz * cx, cz * sx * cy + sz * sy);
  const ZeVector3 r2(cx * sy, -sx, cx * cy);
  const ZeVector3 turned = r0 * mPivot.x + r1 * mPivot.y + r2 * mPivot.z;
  // The pivot lands on turned + p = mPos + mPivot, so it stays put at any angle, provided R
  // matches the rotation setAngle() gives. For mPos 0, mPivot (0, 0, 10) and 90 degrees about y,
  // r2 is (1, 0, 0), turned is (10, 0, 0) and p is (-10, 0, 10).
  const ZeVector3 p = mPos + mPivot - turned;
  // Out of bounds, the model keeps its last position, while the new angle still goes into the
  // matrices.
  if (inside(p)) mpModel->mPos = p;
  // The model's own move() built its matrices before this angle and position were set; without a
  // second build it would be drawn a frame behind.
  mpModel->updateLocalMatrix();
  mpModel->updateWorldMatrix();
  // Height follows width on every move that gets this far, so a height set on its own is lost.
  mOrthoHeight = mOrthoWidth;
}

void u3dId::draw(cTrans* context) {
  const rTexture* texture = mpSubResource ? mpSubResource->castTo<rTexture>() : nullptr;
  cTrans::TextureBase* target = texture ? texture->mpTexture : nullptr;
  if (!target || !context || !context->getState() || context->getState()->getPassKind() != mdraw::kPassScene)
    return;
  sRender* render = sRender::get();
  const s32 subScene = render ? render->reserveSubScenes(1) : 0;
  // Opened as the pass kind u3dIdModel::draw tests for. The early return lies before this call, so
  // each pass begun is also ended.
  context->beginPass(u32(subScene), u8(mdraw::kPassScene), kPassName, kPassColour);
  const f32 one[4] = {1, 1, 1, 1};
  context->setVector(gQdLHDREncodeFactor, one);
  context->setVector(gQdLHDRDecodeFactor, one);
  context->getState()->mKey &= ~0xFFFFFFu;
  ZeMatrix view, projection;
  ZeMatrix::makeLookAt(view, mEye, mTarget, mUp);
  if (mOrtho) {
    ZeMatrix::makeOrtho(projection, mOrthoWidth, mOrthoHeight, mNear, mFar);
  } else {
    // The picture's own shape, not the screen's: the 16:9 screen's aspect
    // squeezed everything drawn into a square picture.
    const u32 width = target->getWidth(), height = target->getHeight();
    // A 512 by 256 target gives 2; a zero height gives 1 instead of dividing by zero.
    const f32 aspect = height != 0 ? f32(width) / f32(height) : 1.0f;
    ZeMatrix::makePerspective(projection, mNear, mFar, mFov * kDegree, aspect);
  }
  const s32 viewport[4] = {0, 0, s32(target->getWidth()), s32(target->getHeight())};
  context->setViewProjection(view, projection, viewport);
  context->setRenderTarget(target, target, 0, 0, 0, -1, -1);
  // Has to follow setRenderTarget(), or the clear would fall on the target bound before.
  context->clear(kClearAll, 0, 1.0f, 0);
  context->setReferenceTexture(target);
  if (mpScheduler)
    for (u32 i = 0, n = mpScheduler->getTrackNum(); i < n; ++i)
      if (cUnit* unit = mpScheduler->getUnit(i)) unit->draw(context);
  if (mpModel) mpModel->draw(context);
  context->endPass();
}

void u3dId::applyLighting(cTrans* context, const ZeVector3& origin) const {
  if (!context) return;
  if (mKeyOn && mpInfiniteLight) {
    const ZeVector4& c = mpInfiniteLight->mColor;
    const ZeVector3& d = mpInfiniteLight->mDir;
    // Four rows of four: colour, far position, opposite direction, and a last row carrying c.w.
    // For mDir (0, 1, 0) the position is (0, 5e9, 0) and the direction (0, -1, 0).
    const f32 record[16] = {c.x, c.y, c.z, 0, d.x * kKeyDistance, d.y * kKeyDistance, d.z * kKeyDistance, 0,
                            -d.x, -d.y, -d.z, 0, 0, 0, c.w, 1};
    context->setParam(gQdLightEnable0, cTrans::Param::ofU32(1));
    // The other three slots are switched off so that lights set earlier do not reach this model.
    context->setParam(gQdLightEnable1, cTrans::Param::ofU32(0));
    context->setParam(gQdLightEnable2, cTrans::Param::ofU32(0));
    context->setParam(gQdLightEnable3, cTrans::Param::ofU32(0));
    context->setArray(gQdLightParam, record, 4);
    const ZeVector2& m = mpInfiniteLight->mLightMask;
    const f32 mask[4] = {m.x, m.y, m.x, m.y};
    context->setArray(gQdPerPixelLightMaskEffect, mask, 1);
    // The key light is no probe light: every probe slot carries its default
    // (zero cone values, the default texture, an identity matrix).
    if (const sNoxLight* lights = sNoxLight::get()) {
      const sNoxLight::ProbeIds& ids = lights->getProbeIds();
      const ZeVector4 probe[sLight::kSlotMax] = {};
      context->setArray(ids.mParam, probe, sLight::kSlotMax);
      const ZeMatrix identity;
      for (u32 n = 0; n < sLight::kSlotMax; ++n) {
        context->setTexture(ids.mMap[n], lights->getNullWhite());
        context->setArray(ids.mInvMatrix[n], identity.m, 4);
      }
    }
  }
  if (mAmbientOn && mpHemiLight) {
    // Three blocks in a row, handed on by one pointer each. If evaluateSH() returns false, the
    // earlier coefficients stand.
    f32 sample[3 * sLight::kShBlock] = {};
    if (mpHemiLight->evaluateSH(origin, sample))
      sLight::packShCoefficients(context, sample, sample + sLight::kShBlock, sample + 2 * sLight::kShBlock);
  }
}
