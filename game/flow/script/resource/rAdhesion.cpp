// The adhesion resource: decal groups and their parameter sets.
#include "game/flow/script/resource/rAdhesion.h"

#include <bit>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffectAnim.h"
#include "game/flow/script/resource/cGameResource.h"

// Keeps decal parameter sets in two levels: the resource's array of groups, and in each group's
// element an array of sets. Loading runs through cGameResource, which calls clearRecords before
// the read and checkRecords after it, so a refused document leaves no groups behind. Lookup and
// replacement turn a bit mask into a set index, and a set with a texture animation draws a random
// cell from it. Both array levels own what they hold.
ZE_DTI_DEFINE(AdhesionParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(AdhesionElement, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAdhesion, cResource, 0, 0)

namespace {
// Sets a document may give one group.
constexpr u32 kAdhesionParamMax = 4096;

// base + (random mod (range + 1)); the base alone for a range of 0.
s32 adhesionDraw(const ZeRange& range) {
  // Returns before the generator is called, so a fixed value uses up no random number.
  if (range.mLength == 0) return range.mStart;
  const u32 draw = ZeRandom::next();
  // Both ends are included: with mStart 2 and mLength 3, a random 10 gives 10 % 4 = 2 and so 4,
  // and results run from 2 to 5.
  return range.mStart + s32(draw % u32(range.mLength + 1));
}
}  // namespace

AdhesionParam::AdhesionParam() {
  // UV scale 1 over the whole life: x from 0 to 1 in seven steps.
  for (u32 i = 0; i < 8; ++i) {
    // Point i has its x at index i and its y at 8 + i: point 3 is x = 3/7 in mValue[3] and y = 1
    // in mValue[11].
    mUVScaleCurve.mValue[i] = f32(i) / 7.0f;
    mUVScaleCurve.mValue[8 + i] = 1.0f;
  }
}

void AdhesionParam::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  ZeObject::registerProperties(list);
  list->addMember(this, "Type", P::kString, &Type, P::kAttrNotStored);
  list->addMember(this, "SrcAlphaType", P::kS32, &SrcAlphaType);
  list->addMember(this, "DstAlphaType", P::kS32, &DstAlphaType);
  list->addMember(this, "AlphaOpType", P::kS32, &AlphaOpType);
  list->addMember(this, "Parallax", P::kBool, &Parallax);
  list->addMember(this, "ParallaxDepth", P::kU32, &ParallaxDepth);
  list->addMember(this, "BaseSize", P::kRangeF, &BaseSize);
  list->addMember(this, "LightGroup", P::kU32, &LightGroup);
  list->addMember(this, "envmap_intensity", P::kF32, &envmap_intensity);
  list->addMember(this, "specular_pow", P::kU32, &specular_pow);
  list->addMember(this, "fresnel_scale", P::kF32, &fresnel_scale);
  list->addMember(this, "fresnel_bias", P::kF32, &fresnel_bias);
  list->addMember(this, "envmap_factor", P::kU32, &envmap_factor);
  list->addMember(this, "Color", P::kColor, &Color);
  list->addMember(this, "Intensity", P::kRangeF, &Intensity);
  list->addMember(this, "UseAreaHitColor", P::kBool, &UseAreaHitColor);
  list->addMember(this, "ColorCorrectType", P::kU32, &mColorCorrectType);
  const char* kResource = cResource::kPropertyTypeName;
  list->addCustomAccessor<&AdhesionParam::getBaseMap, &AdhesionParam::setBaseMap>(this, "BaseMap", kResource);
  list->addCustomAccessor<&AdhesionParam::getNormalMap, &AdhesionParam::setNormalMap>(this, "NormalMap",
                                                                                      kResource);
  list->addCustomAccessor<&AdhesionParam::getMaskMap, &AdhesionParam::setMaskMap>(this, "MaskMap", kResource);
  list->addCustomAccessor<&AdhesionParam::getE2D, &AdhesionParam::setE2D>(this, "E2D", kResource);
  list->addMember(this, "mClamp", P::kBool, &mClamp);
  list->addMember(this, "mJointNo", P::kS32, &mJointNo);
  list->addMember(this, "mClampUV", P::kFloat4, &mClampUV);
  list->addMember(this, "mUVScaleCurve", P::kHermiteCurve, &mUVScaleCurve);
  list->addMember(this, "mUVScaleValue", P::kF32, &mUVScaleValue);
  list->addCustomAccessor<&AdhesionParam::getAnimation, &AdhesionParam::setAnimation>(this, "Animation",
                                                                                      kResource);
  list->addMember(this, "SeqNo", P::kRange, &SeqNo);
  list->addMember(this, "PatNo", P::kRange, &PatNo);
  list->addMember(this, "RotY", P::kRangeF, &RotY);
  // The three time properties are not stored and read as 0; setting one writes mAppear, mKeep or
  // mVanish, which are stored under their own names below.
  list->addAccessor<&AdhesionParam::getTimeZero, &AdhesionParam::setAttackTime>(this, "AttackTime", P::kF32,
                                                                                P::kAttrNotStored);
  list->addAccessor<&AdhesionParam::getTimeZero, &AdhesionParam::setSustainTime>(this, "SustaionTime",
                                                                                 P::kF32, P::kAttrNotStored);
  list->addAccessor<&AdhesionParam::getTimeZero, &AdhesionParam::setReleaseTime>(this, "ReleaseTime", P::kF32,
                                                                                 P::kAttrNotStored);
  list->addMember(this, "mAppear", P::kF32, &mAppear);
  list->addMember(this, "mKeep", P::kF32, &mKeep);
  list->addMember(this, "mVanish", P::kF32, &mVanish);
}

void AdhesionParam::pickRandomSize(ZeVector2* corner0, ZeVector2* corner1) const {
  if (!corner0 || !corner1) return;
  *corner0 = {0.0f, 0.0f};
  *corner1 = {1.0f, 1.0f};
  cResource* held = getAnimation();
  const rEffectAnim* animation = held ? held->castTo<rEffectAnim>() : nullptr;
  // A range of -1 would draw modulo 0.
  if (!animation || SeqNo.mLength == -1 || PatNo.mLength == -1) return;
  const s32 s = adhesionDraw(SeqNo);
  rEffectAnim::Sequence sequence;
  // The sign is tested before the cast to u32, and the column count before it serves as divisor
  // below. Returning here leaves the corners at the unit square set above.
  if (s < 0 || !animation->getSequence(u32(s), &sequence) || sequence.mColumns == 0) return;
  const u32 px = u32(adhesionDraw(PatNo));
  const u32 py = u32(adhesionDraw(PatNo));
  const f32 width = f32(sequence.mCellWidth), height = f32(sequence.mCellHeight);
  // Cells are numbered row by row. With 4 columns, 32 by 32 cells and origin (0, 0), px = 6 gives
  // column 2 and x = 64, py = 6 gives row 1 and y = 32, and the far corner is (96, 64).
  corner0->x = f32(px % sequence.mColumns) * width + f32(sequence.mOriginU);
  corner0->y = f32(py / sequence.mColumns) * height + f32(sequence.mOriginV);
  corner1->x = corner0->x + width;
  corner1->y = corner0->y + height;
}

AdhesionElement::AdhesionElement() {
  mParam.mAutoDelete = true;
  // One set for each bit of a 32-bit mask, so setParam finds a slot in a new element whichever bit
  // is highest.
  for (u32 n = 0; n < kParamNum; ++n) mParam.push(new AdhesionParam);
}

void AdhesionElement::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "AdhesionParam", ZeProperty::kClass, &mParam);
}

AdhesionParam* AdhesionElement::getParam(u32 n) const {
  return cGameResource::recordAt<AdhesionParam>(mParam, n);
}

rAdhesion::rAdhesion() {
  mAttr = kAttr;
  mArray.mAutoDelete = true;
}

// unload keeps the groups, so they are freed here at the latest.
rAdhesion::~rAdhesion() { clearRecords(); }

void rAdhesion::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

void rAdhesion::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

bool rAdhesion::checkRecords() {
  mArray.mAutoDelete = true;
  // holdsEachOnce skips resources, so they have to be refused here and in each element's own
  // array.
  if (!cGameResource::holdsNoResource(mArray)) return false;
  for (u32 n = 0; n < mArray.mLength; ++n)
    if (AdhesionElement* element = getElement(n)) {
      // Null entries and records of another class never get here, since getElement gives null for
      // both. The set count is bounded by kAdhesionParamMax, not kParamNum, so a loaded element
      // may hold fewer or more than 32 sets.
      element->mParam.mAutoDelete = true;
      if (element->mParam.mLength > kAdhesionParamMax || !cGameResource::holdsNoResource(element->mParam))
        return false;
    }
  return cGameResource::holdsEachOnce(this);
}

bool rAdhesion::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rAdhesion::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

AdhesionElement* rAdhesion::getElement(u32 group) const {
  return cGameResource::recordAt<AdhesionElement>(mArray, group);
}

AdhesionParam* rAdhesion::getParam(u32 group, u32 mask) const {
  if (mask == 0 || group >= kGroupNum) return nullptr;
  const AdhesionElement* element = getElement(group);
  // The highest set bit is the index: mask 0x14 has 27 leading zeros, so 31 - 27 = 4. Mask 0 is
  // turned away above because its 32 leading zeros would wrap the index round.
  return element ? element->getParam(31 - u32(std::countl_zero(mask))) : nullptr;
}

// Takes ownership of param on every path: it is stored, or deleted before false is returned.
bool rAdhesion::setParam(u32 group, u32 mask, AdhesionParam* param) {
  if (mask == 0 || group >= kGroupNum) {
    delete param;
    return false;
  }
  // The groups before it stay without element.
  while (mArray.mLength <= group)
    if (!mArray.push(nullptr)) {
      delete param;
      return false;
    }
  // A null slot is a group not made yet, either just pushed or left empty earlier.
  if (!mArray.mpArray[group]) mArray.mpArray[group] = new AdhesionElement;
  AdhesionElement* element = getElement(group);
  const u32 index = 31 - u32(std::countl_zero(mask));
  // Fails when the slot holds a record of another class, or when a loaded element has too few sets
  // for this bit; the array of sets is not grown.
  if (!element || index >= element->mParam.mLength) {
    delete param;
    return false;
  }
  ZeObject* old = element->mParam.mpArray[index];
  element->mParam.mpArray[index] = param;
  // Storing the set that is already there must not delete it, as the slot still points to it.
  if (old != param) delete old;
  return true;
}
