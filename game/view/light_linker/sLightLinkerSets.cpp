// The light linker's parameter sets: their properties, copy, blend and the
// writes into the units that render them.
#include "core/object/ZePropertyList.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/light/uNoxShadow.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/camera/sCamera.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

// Defines the parameter sets of a view and its effects, and carries their values into the filters,
// viewport and shadow that use them. The sets share one pattern: registered properties, a
// field-by-field copyFrom, and a blend that takes the target first, the source second, then the
// rate. Numbers are interpolated, while flags, type codes and textures switch to the target at
// once. ViewFilter bundles the per-view sets and passes copy, blend and apply down to them. Its
// apply ends with the bonus colour mode, which may come from the player's own screen filter
// setting and overrides part of what was just written.
ZE_DTI_DEFINE(sLightLinker::Corrector, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::ToneMap, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::ImagePlane, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::ColorCorrect, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::TVNoise, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::Camera, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::Shadow, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::ViewFilter, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::EffWind, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::EffColor, ZeObject, 0, 0)

namespace {

using P = ZeProperty;

// Every blended value: from x (1 - rate) + to x rate, the weight 1 - rate
// worked out once per set.
struct LinkerBlend {
  // The rate is not clamped: 0 gives the source and 1 the target, and a rate outside that range
  // extrapolates. With rate 0.25, 10 and 20 give 10 x 0.75 + 20 x 0.25 = 12.5.
  f32 mFrom, mTo;
  explicit LinkerBlend(f32 rate) : mFrom(1.0f - rate), mTo(rate) {}
  f32 operator()(f32 from, f32 to) const { return from * mFrom + to * mTo; }
  ZeVector2 operator()(const ZeVector2& from, const ZeVector2& to) const {
    return ZeVector2{(*this)(from.x, to.x), (*this)(from.y, to.y)};
  }
  ZeVector3 operator()(const ZeVector3& from, const ZeVector3& to) const {
    return ZeVector3((*this)(from.x, to.x), (*this)(from.y, to.y), (*this)(from.z, to.z));
  }
  ZeVector4 operator()(const ZeVector4& from, const ZeVector4& to) const {
    return ZeVector4((*this)(from.x, to.x), (*this)(from.y, to.y), (*this)(from.z, to.z), (*this)(from.w, to.w));
  }
  ZeHermiteCurve operator()(const ZeHermiteCurve& from, const ZeHermiteCurve& to) const {
    ZeHermiteCurve out;
    // A curve is treated as a flat run of two values per key, so the blend pairs keys by index,
    // not by position along the curve.
    for (u32 i = 0; i < 2 * ZeHermiteCurve::kKeyNum; ++i) out.mValue[i] = (*this)(from.mValue[i], to.mValue[i]);
    return out;
  }
};

// A blended direction that (nearly) cancels out takes `to`'s.
ZeVector3 linkerDirection(const LinkerBlend& b, const ZeVector3& from, const ZeVector3& to) {
  const ZeVector3 d = b(from, to);
  // Compares the squared length, so the limit is a length of 0.01. Up and straight down at rate
  // 0.5 sum to zero and give the target. The result is not normalised: two unit vectors at right
  // angles give a length of about 0.71 at the halfway point.
  return d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f ? to : d;
}

// A counted reference: the new one first, so a swap for itself is harmless.
void linkerSwapRef(cResource*& held, cResource* next) {
  // Holding the same pointer costs no count change at all, and a null next just gives the old
  // reference back.
  if (held == next) return;
  if (next) next->addRef();
  if (held) held->release();
  held = next;
}

// A corrector arrives enabled only when it has a type.
void linkerWriteCorrector(uColorCorrectFilter::Corrector& out, const sLightLinker::Corrector& in) {
  out.mType = in.mType;
  out.mFactor = in.mFactor;
  out.mFactor2 = in.mFactor2;
  // Type 0 means no correction here, so such an entry reaches the filter disabled even if its own
  // flag is set.
  out.mEnable = in.mEnable && in.mType != 0;
}

cResource* linkerTexture(const char* path) {
  // Gives null when the resource manager does not exist, so a set built that early simply has no
  // texture.
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(&rTexture::DTI, path) : nullptr;
}

// Default types of the last two correctors. ColorCorrect::apply also forces kTintType, together
// with kTintFactor2, in colour modes 1 and 2.
constexpr u32 kMonoType = 18, kTintType = 22;
constexpr ZeVector3 kTintFactor2{0.26923f, 0.4423f, 0.68589f};

}  // namespace

// ---- Corrector

void sLightLinker::Corrector::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mEnable", P::kBool, &mEnable);
  list->addMember(this, "mType", P::kU32, &mType);
  list->addMember(this, "mFactor", P::kVector3, &mFactor);
  list->addMember(this, "mFactor2", P::kVector3, &mFactor2);
}

// ---- ToneMap

void sLightLinker::ToneMap::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, P::kGroup, "Camera", 6);
  // Grouped under "Camera" because this value ends up in the viewport: ViewFilter::apply writes it
  // there, and ToneMap::apply leaves it out.
  list->addMember(this, "mToneMapRange", P::kF32, &mToneMapRange);
  list->addMarker(this, P::kGroup, "ToneMap", 6);
  list->addMember(this, "mMidGray", P::kF32, &mMidGray);
  list->addMember(this, "mMinLuminance", P::kF32, &mMinLuminance);
  list->addMember(this, "mMaxLuminance", P::kF32, &mMaxLuminance);
  list->addMember(this, "mBtSensitivity", P::kF32, &mBtSensitivity);
  list->addMember(this, "mDkSensitivity", P::kF32, &mDkSensitivity);
  list->addMember(this, "mAdjustCurve", P::kHermiteCurve, &mAdjustCurve);
  list->addMember(this, "mCenterRegion", P::kF32, &mCenterRegion);
  list->addMember(this, "mCenterWeight", P::kF32, &mCenterWeight);
  list->addMarker(this, P::kGroup, "Bloom", 6);
  list->addMember(this, "mBloomDispersion", P::kF32, &mBloomDispersion);
  list->addMember(this, "mBloomThrethold", P::kF32, &mBloomThrethold);
  list->addMember(this, "mBloomColor", P::kVector3, &mBloomColor);
}

// Assigns field by field, so a new parameter has to be added here as well as in
// registerProperties, blend and, where a unit uses it, apply. Returns the set itself so that calls
// can be chained.
sLightLinker::ToneMap* sLightLinker::ToneMap::copyFrom(const ToneMap& src) {
  mToneMapRange = src.mToneMapRange;
  mMidGray = src.mMidGray;
  mMinLuminance = src.mMinLuminance;
  mMaxLuminance = src.mMaxLuminance;
  mBtSensitivity = src.mBtSensitivity;
  mDkSensitivity = src.mDkSensitivity;
  mAdjustCurve = src.mAdjustCurve;
  mCenterRegion = src.mCenterRegion;
  mCenterWeight = src.mCenterWeight;
  mBloomDispersion = src.mBloomDispersion;
  mBloomThrethold = src.mBloomThrethold;
  mBloomColor = src.mBloomColor;
  return this;
}

// The target comes before the source in the argument list, although the blend object takes them
// the other way round. Fields are read and written one at a time, so the source may be this very
// set, as when a running state is eased towards a new one.
void sLightLinker::ToneMap::blend(const ToneMap& to, const ToneMap& from, f32 rate) {
  const LinkerBlend b(rate);
  mToneMapRange = b(from.mToneMapRange, to.mToneMapRange);
  mMidGray = b(from.mMidGray, to.mMidGray);
  mMinLuminance = b(from.mMinLuminance, to.mMinLuminance);
  mMaxLuminance = b(from.mMaxLuminance, to.mMaxLuminance);
  mBtSensitivity = b(from.mBtSensitivity, to.mBtSensitivity);
  mDkSensitivity = b(from.mDkSensitivity, to.mDkSensitivity);
  mAdjustCurve = b(from.mAdjustCurve, to.mAdjustCurve);
  mCenterRegion = b(from.mCenterRegion, to.mCenterRegion);
  mCenterWeight = b(from.mCenterWeight, to.mCenterWeight);
  mBloomDispersion = b(from.mBloomDispersion, to.mBloomDispersion);
  mBloomThrethold = b(from.mBloomThrethold, to.mBloomThrethold);
  mBloomColor = b(from.mBloomColor, to.mBloomColor);
}

void sLightLinker::ToneMap::apply(uToneMapControl* control, uBloomFilter* bloom) const {
  // Writes both units or neither, so tone mapping and bloom cannot end up with values from
  // different sets.
  if (!control || !bloom) return;
  control->mMidGray = mMidGray;
  control->mMinLuminance = mMinLuminance;
  control->mMaxLuminance = mMaxLuminance;
  control->mBtSensitivity = mBtSensitivity;
  control->mDkSensitivity = mDkSensitivity;
  control->mAdjustCurve = mAdjustCurve;
  control->mCenterRegion = mCenterRegion;
  control->mCenterWeight = mCenterWeight;
  bloom->mBloomDispersion = mBloomDispersion;
  bloom->mBloomThrethold = mBloomThrethold;
  bloom->mBloomColor = mBloomColor;
}

// ---- ImagePlane

sLightLinker::ImagePlane::~ImagePlane() { setTexture(nullptr); }

// The set holds a counted reference of its own. The destructor passes null here to give it back.
void sLightLinker::ImagePlane::setTexture(cResource* texture) { linkerSwapRef(mprImageTexture, texture); }

void sLightLinker::ImagePlane::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mImageColor", P::kVector4, &mImageColor);
  list->addMember(this, "mSrcBlend", P::kU32, &mSrcBlend);
  list->addMember(this, "mDstBlend", P::kU32, &mDstBlend);
  list->addMember(this, "mBlendOp", P::kU32, &mBlendOp);
  list->addCustomAccessor<&ImagePlane::getTexture, &ImagePlane::setTexture>(this, "mprImageTexture", "resource");
  list->addMember(this, "mPos", P::kFloat2, &mPos);
  list->addMember(this, "mScale", P::kFloat2, &mScale);
}

sLightLinker::ImagePlane* sLightLinker::ImagePlane::copyFrom(const ImagePlane& src) {
  mImageColor = src.mImageColor;
  mSrcBlend = src.mSrcBlend;
  mDstBlend = src.mDstBlend;
  mBlendOp = src.mBlendOp;
  // Goes through the setter so that the copy takes its own reference; a plain pointer assignment
  // would leave two sets releasing one count.
  setTexture(src.mprImageTexture);
  mPos = src.mPos;
  mScale = src.mScale;
  return this;
}

void sLightLinker::ImagePlane::blend(const ImagePlane& to, const ImagePlane& from, f32 rate) {
  const LinkerBlend b(rate);
  mImageColor = b(from.mImageColor, to.mImageColor);
  mPos = b(from.mPos, to.mPos);
  mScale = b(from.mScale, to.mScale);
  // Blend codes have no values in between, so they come from the target from the first step on,
  // even at rate 0. The texture switches the same way, while colour, position and scale still
  // glide.
  mSrcBlend = to.mSrcBlend;
  mDstBlend = to.mDstBlend;
  mBlendOp = to.mBlendOp;
  setTexture(to.mprImageTexture);
}

void sLightLinker::ImagePlane::apply(uImagePlaneFilter* filter) const {
  if (!filter) return;
  // A code outside the filter's is refused there: the old one stays.
  filter->setSrcBlend(mSrcBlend);
  filter->setDstBlend(mDstBlend);
  filter->setBlendOp(mBlendOp);
  // A null texture is passed on too, so a set without an image does not leave the previous set's
  // image in the filter.
  filter->setTexture(mprImageTexture);
  filter->mColor = mImageColor;
  filter->mPos = mPos;
  filter->mScale = mScale;
}

// ---- ColorCorrect

sLightLinker::ColorCorrect::ColorCorrect() {
  // Default type of each corrector by its index in this set, which is not its index in the filter;
  // kFilterIndex translates between the two in apply.
  static constexpr u32 kType[kCorrectorNum] = {2, 4, 10, 7, kMonoType, kTintType};
  for (u32 i = 0; i < kCorrectorNum; ++i) mCorrector[i].mType = kType[i];
  // The last two correctors start switched off. They are the pair registered as mCorrector10 and
  // mCorrector11, and their types are kMonoType and kTintType.
  mCorrector[4].mEnable = false;
  mCorrector[5].mEnable = false;
  mCorrector[5].mFactor = ZeVector3(0.1923f, 0.07692f, 0.0f);
  mCorrector[5].mFactor2 = ZeVector3(0, 0, 0);
}

void sLightLinker::ColorCorrect::registerProperties(ZePropertyList* list) {
  // These names do not follow the array index: entries 4 and 5 are registered as mCorrector10 and
  // mCorrector11. The order must match kType in the constructor, or values would be registered
  // under another corrector's name.
  static constexpr const char* kName[kCorrectorNum] = {"mCorrector0",  "mCorrector1",  "mCorrector2",
                                                       "mCorrector3",  "mCorrector10", "mCorrector11"};
  ZeObject::registerProperties(list);
  for (u32 i = 0; i < kCorrectorNum; ++i) list->addMember(this, kName[i], P::kClass, &mCorrector[i]);
  list->addMarker(this, P::kGroup, "ChannelToneCurve", 2);
  list->addMember(this, "mGamma", P::kVector3, &mGamma);
  list->addMember(this, "mToneCurveR", P::kHermiteCurve, &mToneCurveR);
  list->addMember(this, "mToneCurveG", P::kHermiteCurve, &mToneCurveG);
  list->addMember(this, "mToneCurveB", P::kHermiteCurve, &mToneCurveB);
}

sLightLinker::ColorCorrect* sLightLinker::ColorCorrect::copyFrom(const ColorCorrect& src) {
  for (u32 i = 0; i < kCorrectorNum; ++i) {
    Corrector& c = mCorrector[i];
    const Corrector& s = src.mCorrector[i];
    c.mType = s.mType;
    c.mFactor = s.mFactor;
    c.mFactor2 = s.mFactor2;
    // The copy is not always exact: a source entry that is enabled but has type 0 arrives
    // disabled, the same rule linkerWriteCorrector applies.
    c.mEnable = s.mEnable && s.mType != 0;
  }
  mToneCurveR = src.mToneCurveR;
  mToneCurveG = src.mToneCurveG;
  mToneCurveB = src.mToneCurveB;
  mGamma = src.mGamma;
  return this;
}

void sLightLinker::ColorCorrect::blend(const ColorCorrect& to, const ColorCorrect& from, f32 rate) {
  const LinkerBlend b(rate);
  for (u32 i = 0; i < kCorrectorNum; ++i) {
    Corrector& c = mCorrector[i];
    // Factors are interpolated even when the two sides have different types, while the type itself
    // jumps to the target's. Halfway through, the new type therefore runs with a mix of both
    // sides' factors.
    c.mFactor = b(from.mCorrector[i].mFactor, to.mCorrector[i].mFactor);
    c.mFactor2 = b(from.mCorrector[i].mFactor2, to.mCorrector[i].mFactor2);
    c.mType = to.mCorrector[i].mType;
    c.mEnable = to.mCorrector[i].mEnable && to.mCorrector[i].mType != 0;
  }
  mGamma = b(from.mGamma, to.mGamma);
  mToneCurveR = b(from.mToneCurveR, to.mToneCurveR);
  mToneCurveG = b(from.mToneCurveG, to.mToneCurveG);
  mToneCurveB = b(from.mToneCurveB, to.mToneCurveB);
}

uColorCorrectFilter* sLightLinker::ColorCorrect::apply(uColorCorrectFilter* filter) const {
  if (!filter) return nullptr;
  // The set fills just the filter slots named by kFilterIndex; other slots keep what they had.
  for (u32 i = 0; i < kCorrectorNum; ++i) linkerWriteCorrector(filter->mCorrector[kFilterIndex[i]], mCorrector[i]);
  filter->mGamma = mGamma;
  filter->mToneCurveR = mToneCurveR;
  filter->mToneCurveG = mToneCurveG;
  filter->mToneCurveB = mToneCurveB;
  const sLightLinker* linker = sLightLinker::get();
  const s32 mode = linker ? linker->getFilterMode() : 0;
  // Reset on every call, so the forced curve ends once the colour mode is no longer 1 or 2. The
  // set's own curves were written just above and are then in effect again.
  filter->mbForceToneCurve = false;
  // Must follow the set's writes, because it replaces some of them: slot 11 gets the fixed tint
  // and the three channel curves become the identity. The slot's enable flag is left alone here;
  // ViewFilter::apply decides it afterwards, switching slot 11 on for mode 2 and off for mode 1.
  if (mode == 1 || mode == 2) {
    uColorCorrectFilter::Corrector& tint = filter->mCorrector[11];
    tint.mType = kTintType;
    tint.mFactor = ZeVector3(0, 0, 0);
    tint.mFactor2 = kTintFactor2;
    filter->mbForceToneCurve = true;
    filter->mToneCurveR = filter->mToneCurveG = filter->mToneCurveB = ZeHermiteCurve::identity();
  }
  return filter;
}

// ---- TVNoise

sLightLinker::TVNoise::TVNoise() {
  // The manager's lookup gives a reference of its own: it is the set's.
  mpTVNoiseTexture = linkerTexture(kNoiseTexture);
  mpTVMaskTexture = linkerTexture(kMaskTexture);
}

sLightLinker::TVNoise::~TVNoise() {
  // Setting null releases the held texture and does nothing if the lookup in the constructor found
  // none.
  setNoiseTexture(nullptr);
  setMaskTexture(nullptr);
}

void sLightLinker::TVNoise::setNoiseTexture(cResource* texture) { linkerSwapRef(mpTVNoiseTexture, texture); }
void sLightLinker::TVNoise::setMaskTexture(cResource* texture) { linkerSwapRef(mpTVMaskTexture, texture); }

void sLightLinker::TVNoise::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mNoisePower", P::kF32, &mNoisePower);
  list->addMember(this, "mNoisePowerCroma", P::kF32, &mNoisePowerCroma);
  list->addMember(this, "mScaleY", P::kF32, &mScaleY);
  list->addMember(this, "mScaleCrCb", P::kF32, &mScaleCrCb);
  list->addCustomAccessor<&TVNoise::getNoiseTexture, &TVNoise::setNoiseTexture>(this, "mpTVNoiseTexture",
                                                                                 "resource");
  list->addCustomAccessor<&TVNoise::getMaskTexture, &TVNoise::setMaskTexture>(this, "mpTVMaskTexture", "resource");
  list->addMember(this, "mScanlineAlpha", P::kF32, &mScanlineAlpha);
  list->addMember(this, "mEnableBlankScan", P::kBool, &mEnableBlankScan);
}

sLightLinker::TVNoise* sLightLinker::TVNoise::copyFrom(const TVNoise& src) {
  mNoisePower = src.mNoisePower;
  mNoisePowerCroma = src.mNoisePowerCroma;
  mScaleY = src.mScaleY;
  mScaleCrCb = src.mScaleCrCb;
  setNoiseTexture(src.mpTVNoiseTexture);
  setMaskTexture(src.mpTVMaskTexture);
  mScanlineAlpha = src.mScanlineAlpha;
  mEnableBlankScan = src.mEnableBlankScan;
  return this;
}

void sLightLinker::TVNoise::blend(const TVNoise& to, const TVNoise& from, f32 rate) {
  const LinkerBlend b(rate);
  // Read before the copy: `from` may be this set.
  const f32 power = b(from.mNoisePower, to.mNoisePower), croma = b(from.mNoisePowerCroma, to.mNoisePowerCroma),
            scaleY = b(from.mScaleY, to.mScaleY), scaleC = b(from.mScaleCrCb, to.mScaleCrCb),
            alpha = b(from.mScanlineAlpha, to.mScanlineAlpha);
  // Brings over what cannot be interpolated, the two textures and the blank scan flag, and the
  // lines after it put the blended numbers back over the copied ones.
  copyFrom(to);
  mNoisePower = power;
  mNoisePowerCroma = croma;
  mScaleY = scaleY;
  mScaleCrCb = scaleC;
  mScanlineAlpha = alpha;
}

void sLightLinker::TVNoise::apply(uTVNoiseFilter* filter) const {
  if (!filter) return;
  filter->mNoisePower = mNoisePower;
  filter->mNoisePowerCroma = mNoisePowerCroma;
  filter->mScaleY = mScaleY;
  filter->mScaleCrCb = mScaleCrCb;
  filter->mScanlineAlpha = mScanlineAlpha;
  filter->mEnableBlankScan = mEnableBlankScan;
  // The filter's own slots are swapped with counting, so the filter keeps its textures even if
  // this set is destroyed or given others.
  linkerSwapRef(filter->mpTVNoiseTexture, mpTVNoiseTexture);
  linkerSwapRef(filter->mpTVMaskTexture, mpTVMaskTexture);
}

// ---- Camera

void sLightLinker::Camera::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mFogStart", P::kF32, &mFogStart);
  list->addMember(this, "mFogEnd", P::kF32, &mFogEnd);
  list->addMember(this, "mFogPlaneType", P::kU32, &mFogPlaneType);
  list->addMember(this, "mFogPlaneDir", P::kVector3, &mFogPlaneDir);
  list->addMember(this, "mFogPlaneDist", P::kF32, &mFogPlaneDist);
  list->addMember(this, "mFogPlaneWidth", P::kF32, &mFogPlaneWidth);
  list->addMember(this, "mFogColor", P::kVector4, &mFogColor);
  list->addMember(this, "mFogAttenuation", P::kF32, &mFogAttenuation);
}

sLightLinker::Camera* sLightLinker::Camera::copyFrom(const Camera& src) {
  mFogStart = src.mFogStart;
  mFogEnd = src.mFogEnd;
  mFogPlaneType = src.mFogPlaneType;
  mFogPlaneWidth = src.mFogPlaneWidth;
  mFogPlaneDist = src.mFogPlaneDist;
  mFogAttenuation = src.mFogAttenuation;
  mFogPlaneDir = src.mFogPlaneDir;
  mFogColor = src.mFogColor;
  return this;
}

void sLightLinker::Camera::blend(const Camera& to, const Camera& from, f32 rate) {
  const LinkerBlend b(rate);
  mFogStart = b(from.mFogStart, to.mFogStart);
  mFogEnd = b(from.mFogEnd, to.mFogEnd);
  mFogPlaneDir = b(from.mFogPlaneDir, to.mFogPlaneDir);
  mFogPlaneDist = b(from.mFogPlaneDist, to.mFogPlaneDist);
  mFogPlaneWidth = b(from.mFogPlaneWidth, to.mFogPlaneWidth);
  mFogColor = b(from.mFogColor, to.mFogColor);
  mFogAttenuation = b(from.mFogAttenuation, to.mFogAttenuation);
  // The plane type is a code and switches to the target at once, while the distances, colour and
  // attenuation around it still move gradually.
  mFogPlaneType = to.mFogPlaneType;
}

// Without a camera system, or without a viewport for this view, nothing is written.
void sLightLinker::Camera::apply(u32 view) const {
  sCamera* cameras = sCamera::get();
  sCamera::Viewport* viewport = cameras ? cameras->getViewport(view) : nullptr;
  if (!viewport) return;
  // Colour, start and end go in through one call; the plane settings and the attenuation are plain
  // fields and are assigned one by one.
  viewport->setFog(mFogColor, mFogStart, mFogEnd);
  viewport->mFogPlaneType = mFogPlaneType;
  viewport->mFogPlaneWidth = mFogPlaneWidth;
  viewport->mFogPlaneDist = mFogPlaneDist;
  viewport->mFogAttenuation = mFogAttenuation;
  viewport->mFogPlaneDir = mFogPlaneDir;
}

// ---- Shadow

void sLightLinker::Shadow::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mInfiniteLightDir", P::kVector3, &mInfiniteLightDir);
  list->addMember(this, "mBlockerEnable", P::kBool, &mBlockerEnable);
  list->addMember(this, "mBorderGradation", P::kF32, &mBorderGradation);
  list->addMember(this, "mShadowViewDistance", P::kF32, &mShadowViewDistance);
  list->addMember(this, "mShadowDepthBias", P::kF32, &mShadowDepthBias);
  list->addMember(this, "mAlphaThreshold", P::kF32, &mAlphaThreshold);
  list->addMember(this, "mBackforwardViewDistance", P::kF32, &mBackforwardViewDistance);
  list->addMember(this, "mShadowSlopeDepthBias", P::kF32, &mShadowSlopeDepthBias);
  list->addMember(this, "mThreshold0", P::kF32, &mThreshold0);
  list->addMember(this, "mThreshold1", P::kF32, &mThreshold1);
  list->addMember(this, "mLSMMaxReduction", P::kF32, &mLSMMaxReduction);
  list->addMember(this, "mLSMReductionCurve", P::kEaseCurve, &mLSMReductionCurve);
  list->addMember(this, "mPCF", P::kU32, &mPCF);
  list->addMember(this, "mShadowType", P::kU32, &mShadowType);
  list->addMember(this, "mDepthWeightS", P::kF32, &mDepthWeightS);
  // The spot light values sit between this marker and the kGroupEnd one. They are stored for
  // shadows of any type, but apply passes them on just for types 2 and 3.
  list->addMarker(this, P::kGroup, "uSpotShadow", 6);
  list->addMember(this, "mSpotLightPos", P::kVector3, &mSpotLightPos);
  list->addMember(this, "mSpotLightDir", P::kVector3, &mSpotLightDir);
  list->addMember(this, "mSpotLightCone", P::kF32, &mSpotLightCone);
  list->addMember(this, "mSpotLightSpread", P::kF32, &mSpotLightSpread);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

sLightLinker::Shadow* sLightLinker::Shadow::copyFrom(const Shadow& src) {
  mInfiniteLightDir = src.mInfiniteLightDir;
  mBlockerEnable = src.mBlockerEnable;
  mBorderGradation = src.mBorderGradation;
  mShadowViewDistance = src.mShadowViewDistance;
  mShadowDepthBias = src.mShadowDepthBias;
  mAlphaThreshold = src.mAlphaThreshold;
  mBackforwardViewDistance = src.mBackforwardViewDistance;
  mShadowSlopeDepthBias = src.mShadowSlopeDepthBias;
  mThreshold0 = src.mThreshold0;
  mThreshold1 = src.mThreshold1;
  mLSMMaxReduction = src.mLSMMaxReduction;
  mLSMReductionCurve = src.mLSMReductionCurve;
  mShadowType = src.mShadowType;
  mPCF = src.mPCF;
  mDepthWeightS = src.mDepthWeightS;
  mSpotLightPos = src.mSpotLightPos;
  mSpotLightDir = src.mSpotLightDir;
  mSpotLightCone = src.mSpotLightCone;
  mSpotLightSpread = src.mSpotLightSpread;
  return this;
}

void sLightLinker::Shadow::blend(const Shadow& to, const Shadow& from, f32 rate) {
  const LinkerBlend b(rate);
  // Directions go through linkerDirection because opposite light directions would otherwise cancel
  // to a zero vector midway. In that case the target's direction is used for that step.
  mInfiniteLightDir = linkerDirection(b, from.mInfiniteLightDir, to.mInfiniteLightDir);
  mBorderGradation = b(from.mBorderGradation, to.mBorderGradation);
  mShadowViewDistance = b(from.mShadowViewDistance, to.mShadowViewDistance);
  mShadowDepthBias = b(from.mShadowDepthBias, to.mShadowDepthBias);
  mAlphaThreshold = b(from.mAlphaThreshold, to.mAlphaThreshold);
  mBackforwardViewDistance = b(from.mBackforwardViewDistance, to.mBackforwardViewDistance);
  mShadowSlopeDepthBias = b(from.mShadowSlopeDepthBias, to.mShadowSlopeDepthBias);
  mThreshold0 = b(from.mThreshold0, to.mThreshold0);
  mThreshold1 = b(from.mThreshold1, to.mThreshold1);
  mLSMMaxReduction = b(from.mLSMMaxReduction, to.mLSMMaxReduction);
  mLSMReductionCurve = b(from.mLSMReductionCurve, to.mLSMReductionCurve);
  mDepthWeightS = b(from.mDepthWeightS, to.mDepthWeightS);
  mSpotLightPos = b(from.mSpotLightPos, to.mSpotLightPos);
  mSpotLightDir = linkerDirection(b, from.mSpotLightDir, to.mSpotLightDir);
  mSpotLightCone = b(from.mSpotLightCone, to.mSpotLightCone);
  mSpotLightSpread = b(from.mSpotLightSpread, to.mSpotLightSpread);
  // Flag, shadow type and PCF setting are discrete and take the target's value whatever the rate.
  // During a blend, a target of type 2 or 3 thus sends the spot values from the first step on.
  mBlockerEnable = to.mBlockerEnable;
  mShadowType = to.mShadowType;
  mPCF = to.mPCF;
}

// Writes the set into a shadow unit and returns the set's own type, or 0 without a unit. A
// non-zero keepType leaves the unit's present type in place, but the return value is still the
// type this set asks for.
u32 sLightLinker::Shadow::apply(uNoxShadow* shadow, u32 keepType) const {
  if (!shadow) return 0;
  shadow->mInfiniteLightDir = mInfiniteLightDir;
  shadow->mBlockerEnable = mBlockerEnable;
  shadow->mBorderGradation = mBorderGradation;
  shadow->mShadowViewDistance = mShadowViewDistance;
  // Depth bias, shadow type and PCF go through the unit's setters, unlike the plain fields around
  // them, so keep these as calls when adding values.
  shadow->setShadowDepthBias(mShadowDepthBias);
  shadow->mAlphaThreshold = mAlphaThreshold;
  shadow->mBackforwardViewDistance = mBackforwardViewDistance;
  shadow->mShadowSlopeDepthBias = mShadowSlopeDepthBias;
  shadow->mThreshold0 = mThreshold0;
  shadow->mThreshold1 = mThreshold1;
  shadow->mLSMMaxReduction = mLSMMaxReduction;
  shadow->mLSMReductionCurve = mLSMReductionCurve;
  if (keepType == 0) shadow->setShadowType(mShadowType);
  shadow->setPCF(mPCF);
  shadow->mDepthWeightS = mDepthWeightS;
  // Tests the set's type, not the one the unit ends up with. With keepType non-zero, the spot
  // values are still written when this set is of type 2 or 3.
  if (mShadowType == 2 || mShadowType == 3) {
    shadow->mSpotLightPos = mSpotLightPos;
    shadow->mSpotLightDir = mSpotLightDir;
    shadow->mSpotLightCone = mSpotLightCone;
    shadow->mSpotLightSpread = mSpotLightSpread;
  }
  return mShadowType;
}

// ---- ViewFilter

void sLightLinker::ViewFilter::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mEnableToneMap", P::kBool, &mEnableToneMap);
  list->addMember(this, "mEnableBloom", P::kBool, &mEnableBloom);
  list->addMember(this, "mEnableImagePlane", P::kBool, &mEnableImagePlane);
  list->addMember(this, "mEnableColorCorrect", P::kBool, &mEnableColorCorrect);
  list->addMember(this, "mEnableTVNoise", P::kBool, &mEnableTVNoise);
  list->addMember(this, "mEnableShadow0", P::kBool, &mEnableShadow0);
  list->addMember(this, "mEnableShadow1", P::kBool, &mEnableShadow1);
  list->addMember(this, "mEnableCorrect10", P::kBool, &mEnableCorrect10);
  list->addMember(this, "mEnableCorrect11", P::kBool, &mEnableCorrect11);
  list->addMember(this, "mLaserColor", P::kVector4, &mLaserColor);
  list->addMember(this, "mGhastEyeColor", P::kVector4, &mGhastEyeColor);
  list->addMember(this, "mGhastPupilColor", P::kVector4, &mGhastPupilColor);
  // The sub-sets are registered as embedded objects by address, so their own registered properties
  // apply below them. They are members of this set and live exactly as long as it does.
  list->addMember(this, "mToneMap", P::kClass, &mToneMap);
  list->addMember(this, "mImagePlane", P::kClass, &mImagePlane);
  list->addMember(this, "mColorCorrect", P::kClass, &mColorCorrect);
  list->addMember(this, "mTVNoise", P::kClass, &mTVNoise);
  list->addMember(this, "mCamera", P::kClass, &mCamera);
  list->addMarker(this, P::kGroup, "Shadow", 6);
  list->addMember(this, "mAmbientColor", P::kVector4, &mAmbientColor);
  list->addMember(this, "mShadow0", P::kClass, &mShadow0);
  list->addMember(this, "mShadow1", P::kClass, &mShadow1);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

// Flags and colours are copied here and the sub-sets through their own copyFrom, which keeps
// texture references counted and the type 0 rule of the correctors in force.
sLightLinker::ViewFilter* sLightLinker::ViewFilter::copyFrom(const ViewFilter& src) {
  mEnableToneMap = src.mEnableToneMap;
  mEnableBloom = src.mEnableBloom;
  mEnableImagePlane = src.mEnableImagePlane;
  mEnableColorCorrect = src.mEnableColorCorrect;
  mEnableTVNoise = src.mEnableTVNoise;
  mEnableShadow0 = src.mEnableShadow0;
  mEnableShadow1 = src.mEnableShadow1;
  mLaserColor = src.mLaserColor;
  mGhastEyeColor = src.mGhastEyeColor;
  mGhastPupilColor = src.mGhastPupilColor;
  mAmbientColor = src.mAmbientColor;
  mToneMap.copyFrom(src.mToneMap);
  mImagePlane.copyFrom(src.mImagePlane);
  mColorCorrect.copyFrom(src.mColorCorrect);
  mTVNoise.copyFrom(src.mTVNoise);
  mCamera.copyFrom(src.mCamera);
  mShadow0.copyFrom(src.mShadow0);
  mShadow1.copyFrom(src.mShadow1);
  return this;
}

// Enable flags switch to the target immediately, so a filter that the target turns off disappears
// at the first step and does not fade. Colours are blended here; the sub-sets get the same rate
// and work out their own weights. The source may be this set, since the sub-set blends allow that
// too.
void sLightLinker::ViewFilter::blend(const ViewFilter& to, const ViewFilter& from, f32 rate) {
  const LinkerBlend b(rate);
  mEnableToneMap = to.mEnableToneMap;
  mEnableBloom = to.mEnableBloom;
  mEnableImagePlane = to.mEnableImagePlane;
  mEnableColorCorrect = to.mEnableColorCorrect;
  mEnableTVNoise = to.mEnableTVNoise;
  mEnableShadow0 = to.mEnableShadow0;
  mEnableShadow1 = to.mEnableShadow1;
  mLaserColor = b(from.mLaserColor, to.mLaserColor);
  mGhastEyeColor = b(from.mGhastEyeColor, to.mGhastEyeColor);
  mGhastPupilColor = b(from.mGhastPupilColor, to.mGhastPupilColor);
  mAmbientColor = b(from.mAmbientColor, to.mAmbientColor);
  mToneMap.blend(to.mToneMap, from.mToneMap, rate);
  mImagePlane.blend(to.mImagePlane, from.mImagePlane, rate);
  mColorCorrect.blend(to.mColorCorrect, from.mColorCorrect, rate);
  mTVNoise.blend(to.mTVNoise, from.mTVNoise, rate);
  mCamera.blend(to.mCamera, from.mCamera, rate);
  mShadow0.blend(to.mShadow0, from.mShadow0, rate);
  mShadow1.blend(to.mShadow1, from.mShadow1, rate);
}

void sLightLinker::ViewFilter::apply(u32 view) const {
  sLightLinker* linker = sLightLinker::get();
  // The view also indexes the linker's per-view colour arrays below, so the range test has to come
  // before any use of it.
  if (view >= kViewNum || !linker) return;
  uToneMapControl* toneMap = linker->getToneMapControl(view);
  uBloomFilter* bloom = linker->getBloom(view);
  uImagePlaneFilter* plane = linker->getImagePlane(view);
  uColorCorrectFilter* correct = linker->getColorCorrect(view);
  uTVNoiseFilter* noise = linker->getTVNoise(view);
  // All units of the view must exist before the first write, so a view is never left half updated.
  // The environment map and the blocker are required too, although nothing is written to them
  // here.
  if (!toneMap || !bloom || !linker->getEnvMap(view) || !plane || !correct || !noise || !linker->getBlocker(view))
    return;
  // Draw switches come from the set first; the noise switch can be changed again at the end. The
  // shadow sets, their enable flags and the ambient colour are not applied by this method.
  toneMap->setDraw(mEnableToneMap);
  bloom->setDraw(mEnableBloom);
  plane->setDraw(mEnableImagePlane);
  correct->setDraw(mEnableColorCorrect);
  noise->setDraw(mEnableTVNoise);
  if (sCamera* cameras = sCamera::get()) cameras->getViewport(view)->mToneMapRange = mToneMap.mToneMapRange;
  mToneMap.apply(toneMap, bloom);
  mImagePlane.apply(plane);
  mColorCorrect.apply(correct);
  mTVNoise.apply(noise);
  mCamera.apply(view);
  // These colours have no unit of their own here; they are left in the linker's per-view slots for
  // others to read.
  linker->mLaserColor[view] = mLaserColor;
  linker->mGhastEyeColor[view] = mGhastEyeColor;
  linker->mGhastPupilColor[view] = mGhastPupilColor;
  // The bonus colour modes decide the noise and the two bonus correctors
  // whatever the set says; any other linker mode leaves the set's.
  const s32 linkerMode = linker->getOmakeFilterMode();
  // The unsigned cast turns a negative mode into a huge number, so one comparison leaves 0 to 3.
  // Those modes and kFilterModeChoice go on to the override; with any other mode the set's values
  // stand.
  if (u32(linkerMode) > 3 && linkerMode != kFilterModeChoice) return;
  // Resolves kFilterModeChoice to the player's setting, which is why the mode is asked for again
  // and not taken from linkerMode.
  const s32 mode = linker->getFilterMode();
  // Mode 0 turns noise and both correctors off, even if the set enabled them. Mode 1 gives noise
  // with slot 10, mode 2 noise with slot 11, and mode 3 noise alone. This has to run after
  // mColorCorrect.apply, which writes enable flags into the filter's slots.
  noise->setDraw(mode != 0);
  correct->mCorrector[10].mEnable = mode == 1;
  correct->mCorrector[11].mEnable = mode == 2;
}

// ---- Effect sets

void sLightLinker::EffWind::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDir", P::kVector3, &mDir);
  list->addMember(this, "mPower", P::kF32, &mPower);
}

sLightLinker::EffWind* sLightLinker::EffWind::copyFrom(const EffWind& src) {
  mDir = src.mDir;
  mPower = src.mPower;
  return this;
}

// Direction and power are interpolated separately and the direction is not normalised, so between
// two different directions it comes out shorter than the ends.
void sLightLinker::EffWind::blend(const EffWind& to, const EffWind& from, f32 rate) {
  const LinkerBlend b(rate);
  mDir = b(from.mDir, to.mDir);
  mPower = b(from.mPower, to.mPower);
}

void sLightLinker::EffColor::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMember(this, "mBlendRate", P::kF32, &mBlendRate);
}

sLightLinker::EffColor* sLightLinker::EffColor::copyFrom(const EffColor& src) {
  mColor = src.mColor;
  mBlendRate = src.mBlendRate;
  return this;
}

// mBlendRate is a stored parameter of the set and is itself interpolated; it has no part in the
// weighting, which comes from the rate argument.
void sLightLinker::EffColor::blend(const EffColor& to, const EffColor& from, f32 rate) {
  const LinkerBlend b(rate);
  mColor = b(from.mColor, to.mColor);
  mBlendRate = b(from.mBlendRate, to.mBlendRate);
}

// ---- The colour effect

s32 sLightLinker::playerFilterChoice() {
  sInfoMan* info = sInfoMan::get();
  // Without the info manager or a live user there are no settings to read, and mode 0 is returned.
  if (!info || info->getLiveUser() < 0) return 0;
  const s32 choice = info->getLiveSystemInfo().mScreenFilter;
  // The cast catches negative values as well, so a stored choice of -1 or 7 becomes 0 and the
  // result stays within 0 to 3.
  return u32(choice) > 3 ? 0 : choice;
}

s32 sLightLinker::getFilterMode() const {
  // Any mode other than kFilterModeChoice is returned unchecked, so callers may get a number
  // outside 0 to 3. ViewFilter::apply filters those out before it uses the result, and
  // ColorCorrect::apply reacts just to 1 and 2.
  return mOmakeFilterMode == kFilterModeChoice ? playerFilterChoice() : mOmakeFilterMode;
}
