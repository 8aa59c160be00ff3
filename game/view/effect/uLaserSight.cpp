// The laser sight: construction, the beam's update and its drawing.
#include "game/view/effect/uLaserSight.h"

#include <algorithm>
#include <cmath>

#include "core/ZeString.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/QuadParam.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/camera/uCamera.h"
#include "render/material/cMaterial.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

// Shows a beam between two points that its owner supplies. Once per update, moveLast turns mOrigin
// and mEnd into joint poses for the nested models, sizes the dot from the owner camera's distance,
// looks after the satellite marker and moves the effect to the far end. After that, draw runs per
// view and picks colours for that view. Inside draw the order matters: drawModels leaves its last
// colour in mCurrentColor, and drawLine reads it from there. The layers have no model until the
// first moveLast that isn't held by the stop flag.
ZE_DTI_DEFINE(uLaserSight, uNoxEffect, 0, 0)

namespace lasersight {

// Compared with a squared length, so a beam shorter than about 0.000345 units counts as having no
// direction. This keeps 1 / length from dividing by zero.
constexpr f32 kTinySq = 1.1920929e-7f;
constexpr f32 kPosLimit = 1e8f;
constexpr u32 kStateDrawn = cUnit::kStateActive;
// The line's batch mode (the effects' simple batch) and its blend states by
// the low 3 bits of "mtype": alpha, additive, and the rest alpha again.
constexpr u32 kLineBatchMode = 1;

// A caller that gets a non-null result holds a reference and has to release it. Without a resource
// manager the result is null.
cResource* loadNow(const ZeDTI* dti, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(dti, path) : nullptr;
}

// A NaN coordinate fails its comparison as well, so it is rejected together with the oversized
// ones.
bool withinLimit(const ZeVector3& v) {
  return std::fabs(v.x) <= kPosLimit && std::fabs(v.y) <= kPosLimit && std::fabs(v.z) <= kPosLimit;
}

// Overwrites the factor on the materials themselves, so the last caller before a draw decides the
// colour. A null model, a missing material array and empty slots are skipped.
void colourModel(uModel* model, const ZeVector4& colour) {
  for (u32 i = 0; model && i < model->mMaterialNum; ++i)
    if (cMaterial* material = model->mpMaterial ? model->mpMaterial[i] : nullptr) material->mBaseMapFactor = colour;
}

// Works on a copy of the default, so other users of DefaultParam are unaffected. Type 1 puts 0x20
// into word 0; type 9 gives the same, because only the low 3 bits count.
sPrim::Param lineParam(u32 type) {
  sPrim::Param param = sPrim::DefaultParam;
  // Blend operation in bits 5-7 of word 0: the low 3 bits of the type.
  param.mWord0 = (param.mWord0 & ~0xE0u) | ((type & 7u) << 5);
  return param;
}

}  // namespace lasersight

uLaserSight::uLaserSight() {
  using namespace lasersight;
  for (ZeVector4& c : mColour) c = ZeVector4(1, 0, 0, 1);
  // The beam belongs to the scene's ordinary pass; the dot effect's groups
  // add their own pass bits when its list is built. Taking a list clears the
  // draw-mode byte first, so the beam's bit is set again after it.
  setTransMode(getTransMode() | cTrans::kPassOrdinary);
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey{{sNoxEffect::kKindCore, 0, 0, 1}});
  cResource* list = path.getLength() ? loadNow(&rEffectList::DTI, path.getText()) : nullptr;
  // Leaving here keeps the layer pointers and the strip texture null, which is why later code
  // tests them before use.
  if (!list) return;
  setupAtPos(list, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 4, 4);
  list->release();
  setTransMode(getTransMode() | cTrans::kPassOrdinary);
  mPos = ZeVector3(0, 0, 0);
  mParticleScale = 2.0f;
  mScale = ZeVector3(2, 2, 2);
  // The base constructor clears kMoveExUpdateMode, so it has to be set here, in the derived
  // constructor.
  mMode = (mMode & ~u32(kSyncUpdateMode)) | kMoveExUpdateMode;
  setForceUpdate(true);
  // The sight owns these three models and deletes them in its destructor. They stay empty until
  // moveLast gives them the beam resource.
  for (uNoxModel*& layer : mpLaser) layer = new uNoxModel;
  cResource* texture = loadNow(&rTexture::DTI, kStripTexture);
  // On success the loaded reference is kept until the destructor. If the resource is of another
  // class, the cast gives null and the next line drops the reference at once.
  mpStripTexture = texture ? texture->castTo<rTexture>() : nullptr;
  if (texture && !mpStripTexture) texture->release();
}

uLaserSight::~uLaserSight() {
  for (uNoxModel*& layer : mpLaser) {
    delete layer;
    layer = nullptr;
  }
  if (mpStripTexture) mpStripTexture->release();
  mpStripTexture = nullptr;
  // The marker is held by handle, not by pointer, so it is ended through the effect system, which
  // may already be gone.
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mMarkerHandle) effects->killOwnerEffect(mMarkerHandle);
}

void uLaserSight::registerProperties(ZePropertyList* list) {
  uNoxEffect::registerProperties(list);
  list->addMember(this, "mpLaser", ZeProperty::kClassRef, &mpLaser[0]);
  list->addMarker(this, ZeProperty::kGroup, "LaserSight Parameter");
  list->addMember(this, "mColorOwn", ZeProperty::kVector4, &mColorOwn);
  list->addMember(this, "mColorOther", ZeProperty::kVector4, &mColorOther);
  list->addMember(this, "mPrimColor", ZeProperty::kVector4, &mPrimColor);
  list->addMember(this, "mPrimScale", ZeProperty::kF32, &mPrimScale);
  list->addMember(this, "mPrimColor2", ZeProperty::kVector4, &mPrimColor2);
  list->addMember(this, "mPrimScale2", ZeProperty::kF32, &mPrimScale2);
  list->addMember(this, "mColorBand", ZeProperty::kF32, &mColorBand);
  list->addMember(this, "mBand", ZeProperty::kF32, &mBand);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mEndRadius", ZeProperty::kF32, &mEndRadius);
  list->addMember(this, "mVanishLength", ZeProperty::kF32, &mVanishLength);
  list->addMember(this, "mIsDrawLine", ZeProperty::kBool, &mIsDrawLine);
  list->addMember(this, "mSatelliteScale", ZeProperty::kF32, &mSatelliteScale);
  list->addArray(this, "mIsTransModel", ZeProperty::kBool, mIsTransModel);
  list->addMember(this, "mIsTransEfl", ZeProperty::kBool, &mIsTransEfl);
  list->addMember(this, "mUVSpeed", ZeProperty::kFloat2, &mUVSpeed[0]);
  list->addMember(this, "mUVSpeed2", ZeProperty::kFloat2, &mUVSpeed[1]);
  list->addMember(this, "mUVSpeed3", ZeProperty::kFloat2, &mUVSpeed[2]);
  list->addMember(this, "mtype", ZeProperty::kU32, &mtype);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Sight Camera");
  list->addMember(this, "mNearScale", ZeProperty::kF32, &mNearScale);
  list->addMember(this, "mNearDist", ZeProperty::kF32, &mNearDist);
  list->addMember(this, "mFarScale", ZeProperty::kF32, &mFarScale);
  list->addMember(this, "mFarDist", ZeProperty::kF32, &mFarDist);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

uLaserSight* uLaserSight::create() {
  sUnit* units = sUnit::get();
  auto* unit = units ? new uLaserSight : nullptr;
  if (!unit) return nullptr;
  unit->setFix(true);
  // The view units' line, not the effect system's: that one pauses under
  // the effects' stop bit, which would keep killed sights alive past a quit.
  if (!units->addUnit(kMoveLine, unit)) {
    // No line has taken the unit at this point, so nothing else would free it.
    delete unit;
    return nullptr;
  }
  return unit;
}

// With the defaults, a distance of 550 gives 0.7 + 1.8 * 450 / 900 = 1.6, or 32 in satellite mode.
// If mFarDist is not above mNearDist the blend is skipped, which avoids a zero divisor and leaves
// a hard step at mFarDist.
f32 uLaserSight::getDotScale(f32 distance) const {
  f32 s = mNearScale;
  if (distance > mFarDist)
    s = mFarScale;
  else if (distance >= mNearDist && mFarDist > mNearDist)
    s = mNearScale + (mFarScale - mNearScale) * (distance - mNearDist) / (mFarDist - mNearDist);
  return mbSatellite ? s * mSatelliteScale : s;
}

// Each layer is one mBand wider than the one inside it: with the defaults layer 2 gets 0.04 + 2 *
// 0.02 = 0.08, or 1.6 in satellite mode.
f32 uLaserSight::getStartRadius(u32 i) const {
  const f32 r = mRadius + f32(i) * mBand;
  return mbSatellite ? r * mSatelliteScale : r;
}

f32 uLaserSight::getEndRadius(u32 i) const {
  const f32 r = mEndRadius + f32(i) * mBand;
  return mbSatellite ? r * mSatelliteScale : r;
}

// The result must be tested for a negative value before it is cast to u32, since -1 would turn
// into a huge view number.
s32 uLaserSight::ownerView() const {
  const sNoxCamera* cameras = sNoxCamera::get();
  return cameras && mPlayerNo >= 0 ? cameras->getViewOfPlayer(mPlayerNo) : -1;
}

void uLaserSight::placeLayer(u32 i, const ZeVector3& d, f32 length, const ZeQuaternion& q) {
  LayerPose& pose = mLayerPose[i];
  const f32 r0 = getStartRadius(i), r1 = getEndRadius(i);
  pose.mJointPos[0] = mOrigin;
  // The middle joint never passes the end. With the default vanish length of 200, a beam of 500
  // has it at 200, while a beam of 50 has it on mEnd, together with the last joint.
  pose.mJointPos[1] = mOrigin + d * std::min(length, mVanishLength);
  pose.mJointPos[2] = mEnd;
  pose.mJointRadius[0] = r0;
  pose.mJointRadius[1] = pose.mJointRadius[2] = r1;
  pose.mRot = q;
  // The speeds are added once per update, with no time factor, so scrolling follows the update
  // rate. The offset advances even when the layer has no model.
  pose.mUVOffset.x += mUVSpeed[i].x;
  pose.mUVOffset.y += mUVSpeed[i].y;
  uNoxModel* model = mpLaser[i];
  if (!model) return;
  lasersight::colourModel(model, mBeamColor);
  for (u32 j = 0; j < 3; ++j) {
    uModel::Joint* joint = model->getJoint(s32(j));
    if (!joint) continue;
    joint->mAttr |= uModel::Joint::kAttrNoMotion;
    joint->mTrans = pose.mJointPos[j];
    joint->mQuat = q;
    // The rotation turns Z onto the beam, so the radius scales only the two cross axes; the length
    // comes from the joint positions.
    joint->mScale = ZeVector3(pose.mJointRadius[j], pose.mJointRadius[j], 1.0f);
  }
  model->mRenderInfo.setUVOffset(pose.mUVOffset, 0);
  // Runs last so that the model updates with the colour, joints and offset of this step.
  model->move();
}

// Keeps at most one marker: an existing one follows the end, a missing one is spawned, and it is
// killed as soon as one of the conditions no longer holds.
void uLaserSight::updateMarker(f32 scale) {
  sNoxEffect* effects = sNoxEffect::get();
  const bool drawn = getState() == lasersight::kStateDrawn && (mFlags & kFlagTrans) && (mFlags & kFlagVisible);
  if (!effects) return;
  if (mbDotOn && mbSatellite && drawn) {
    if (mMarkerHandle) {
      // Looked up again on each update, because the marker can end on its own and a stored pointer
      // would then dangle.
      if (uNoxEffect* marker = effects->findOwnerEffect(mMarkerHandle)) {
        marker->setPosChecked(mEnd);
        marker->mScale = ZeVector3(scale, scale, scale);
      } else {
        mMarkerHandle = 0;  // it ended by itself: dropped, never touched again
      }
      // Also taken after the handle was dropped, so a replacement is spawned in the next update at
      // the earliest.
      return;
    }
    sNoxEffect::EffectKey key;
    for (u32 i = 0; i < 4; ++i) key.mWord[i] = kMarkerKey[i];
    const s32 handle = effects->spawnById(key, mEnd, ZeVector3(0, 0, 0), kMarkerAxisType, sNoxEffect::SpawnParam{});
    // A handle of zero or below is a failed spawn. mMarkerHandle stays 0, which means no marker,
    // and the next update tries again.
    if (handle <= 0) return;
    mMarkerHandle = handle;
    if (uNoxEffect* marker = effects->findOwnerEffect(handle)) {
      marker->mMode = (marker->mMode & ~u32(kSyncUpdateMode)) | kMoveExUpdateMode;
      marker->setForceUpdate(true);
    }
    return;
  }
  if (mMarkerHandle) effects->killOwnerEffect(mMarkerHandle);
  mMarkerHandle = 0;
}

void uLaserSight::moveLast() {
  const cNoxMainState* main = cNoxMainState::get();
  // Returning before everything else freezes the pose, the scrolling, the dot and the marker
  // together while the stop bit is set.
  if (main && (main->getStopFlag(cNoxMainState::kStopMix) & kStopMix)) return;
  // Mode 0 is the first pass. The mode advances even if the beam failed to load, so the load is
  // not repeated every frame and the layers are left with a null model.
  if (getMode() == 0) {
    cResource* beam = lasersight::loadNow(&rModel::DTI, kBeamModel);
    rModel* model = beam ? beam->castTo<rModel>() : nullptr;
    for (uNoxModel* layer : mpLaser) {
      if (!layer) continue;
      layer->init();
      layer->setModelResource(model);
    }
    if (beam) beam->release();
    setMode(1);
  }
  const ZeVector3 span = mEnd - mOrigin;
  const f32 lengthSq = span.dot(span);
  // A beam without length keeps the layers in their last pose, because no direction can be derived
  // from it.
  if (lengthSq >= lasersight::kTinySq) {
    const f32 length = std::sqrt(lengthSq);
    const ZeVector3 d = span * (1.0f / length);
    const ZeQuaternion q = arcFromZ(d);
    for (u32 i = 0; i < kLayerNum; ++i) placeLayer(i, d, length, q);
  }
  // The dot follows the owner camera's distance to the end.
  f32 s = 1.0f;
  const sNoxCamera* cameras = sNoxCamera::get();
  const s32 view = ownerView();
  // Without an owner view, s stays 1 for the marker and mParticleScale keeps its previous value.
  if (const uCamera* camera = cameras && view >= 0 ? cameras->getViewportCamera(u32(view)) : nullptr) {
    const ZeVector3 toEnd = mEnd - camera->mCameraPos;
    s = getDotScale(std::sqrt(toEnd.dot(toEnd)));
    mParticleScale = s;
  }
  updateMarker(s);
  // Comes after updateMarker, which takes the local s, so hiding the dot doesn't shrink the
  // marker. Satellite mode overrides the scope suppression but not mbShowDot.
  if ((mbOwnViewSuppression && !mbSatellite) || !mbShowDot) mParticleScale = 0.0f;
  // An end that is out of range or NaN leaves the effect at its last good position.
  if (lasersight::withinLimit(mEnd)) mPos = mEnd;
  uNoxEffect::moveLast();
}

// Alpha is passed separately so that a caller can fade a vertex without changing its colour. Red
// (1, 0, 0) with alpha 0.2 becomes 0x33FF0000.
u32 uLaserSight::lineColourWord(const ZeVector4& c, f32 alpha) {
  auto byte = [](f32 v) { return u32(s32(std::lround(v * 255.0f))) & 0xFFu; };
  return byte(alpha) << 24 | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

// 256 stands for an intensity of 1 and is also the lowest result. A largest component of 1.3 gives
// 332 after truncation, and the minimum keeps the value within 16 bits.
u16 lineIntensityOf(const ZeVector4& c) {
  const f32 top = std::max({1.0f, c.x, c.y, c.z, c.w});
  return u16(std::min(65535.0f, top * 256.0f));
}

u16 uLaserSight::lineIntensityWord(const ZeVector4& c) { return lineIntensityOf(c); }

void uLaserSight::drawModels(cTrans* context, bool ownView) {
  const ZeVector4& c = ownView || mbSatellite ? mColorOwn : mColorOther;
  for (u32 i = 0; i < kLayerNum; ++i) {
    if (!mpLaser[i] || !mIsTransModel[i]) continue;
    // Outer layers get fainter: with mColorBand at 0.25 the layers get 1, 0.75 and 0.5 of the
    // colour's alpha. The floor at zero covers larger bands.
    const f32 alpha = std::max(0.0f, (1.0f - mColorBand * f32(i)) * c.w);
    const ZeVector4 colour(c.x, c.y, c.z, alpha);
    // Replaces the mBeamColor that placeLayer wrote. It is set again for each view because the
    // owner and the other views can differ.
    lasersight::colourModel(mpLaser[i], colour);
    mCurrentColor = colour;
    mpLaser[i]->draw(context);
  }
}

void uLaserSight::drawLine(cTrans* context, const ZeVector3& d, f32 length) {
  sPrim* prim = sPrim::get();
  sPrim::Context* batch = prim ? prim->beginSimple(context, lasersight::kLineBatchMode, this) : nullptr;
  if (!batch) return;
  const ZeVector3 vanish = mOrigin + d * std::min(mVanishLength, length);
  const ZeVector3* points[3] = {&mOrigin, &vanish, &mEnd};
  QuadParam band[3];
  for (u32 i = 0; i < 3; ++i) {
    band[i].mPos[0] = points[i]->x, band[i].mPos[1] = points[i]->y, band[i].mPos[2] = points[i]->z;
    // Alpha holds up to the vanish point and falls to zero at the end. A beam no longer than
    // mVanishLength has both points in the same place, so it has no fading stretch.
    band[i].mColour = lineColourWord(mCurrentColor, i < 2 ? mCurrentColor.w : 0.0f);
    band[i].mValue = lineIntensityWord(mCurrentColor);
    band[i].mU = f32(i) * 0.5f;
  }
  const sPrim::Param param = lasersight::lineParam(mtype);
  const u32 drawState[2] = {param.mWord0, param.mWord1};
  writeVertsType3(batch, band, 3, 0, drawState, 0, 0x8000);
}

void uLaserSight::drawStrips(cTrans* context) {
  sPrim* prim = sPrim::get();
  sPrim::Context* batch = prim ? prim->begin(context, kStripBatchKind, this) : nullptr;
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(mpStripTexture, nullptr, nullptr);
  // The strip texture spread across the band (v) and along it (u, the
  // mapping turned); the vertex stage widens the band square to the view.
  const s16 rect[4] = {0, 0, s16(mpStripTexture ? mpStripTexture->mWidth : 0),
                       s16(mpStripTexture ? mpStripTexture->mHeight : 0)};
  const u32 drawState[2] = {sPrim::DefaultParam.mWord0, sPrim::DefaultParam.mWord1 | sPrim::kFlagTurn};
  // Both ribbons run along the same two ends and differ only in colour and width.
  const struct {
    const ZeVector4* colour;
    f32 width;
  } strips[2] = {{&mPrimColor, mPrimScale}, {&mPrimColor2, mPrimScale2}};
  for (const auto& strip : strips) {
    QuadParam ends[2];
    const ZeVector3* points[2] = {&mOrigin, &mEnd};
    for (u32 i = 0; i < 2; ++i) {
      ends[i].mPos[0] = points[i]->x, ends[i].mPos[1] = points[i]->y, ends[i].mPos[2] = points[i]->z;
      ends[i].mColour = lineColourWord(*strip.colour, strip.colour->w);
      ends[i].mValue = lineIntensityWord(*strip.colour);
      ends[i].mSize = strip.width * 0.5f;  // the ribbon's width is each side's
    }
    writeVertsType1(batch, ends, 2, 0, rect, drawState, 0, 0x8000);
  }
}

void uLaserSight::draw(cTrans* context) {
  if (!context || isSleep() || !mbVisible) return;
  const s32 view = ownerView();
  const bool ownView = view >= 0 && u32(view) == context->mViewportNo;
  // Only the owner's view can lose the beam; the other views still draw it.
  const bool skipBeam = ((mbOwnViewSuppression && !mbSatellite) || !mbShowDot) && ownView;
  if (!skipBeam) {
    drawModels(context, ownView);
    const ZeVector3 span = mEnd - mOrigin;
    const f32 lengthSq = span.dot(span);
    // Models are drawn even for a beam without length, in their last pose, but the line needs a
    // direction and is left out with the strips.
    if (lengthSq >= lasersight::kTinySq) {
      const f32 length = std::sqrt(lengthSq);
      if (mIsDrawLine) drawLine(context, span * (1.0f / length), length);
      drawStrips(context);
    }
  }
  // The base draw paints the dot, and only in the owner's view. In satellite mode the marker
  // effect takes its place.
  if (!mbSatellite && getTransMode() == 1 && mbDotOn && ownView) uNoxEffect::draw(context);
}
