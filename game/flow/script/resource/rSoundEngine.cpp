// Engine sounds: the curve and point records, the document form and the
// editable form's writers.
#include "game/flow/script/resource/rSoundEngine.h"

#include "core/object/ZePropertyList.h"

// Holds engine sounds as an array of curves, each with its own points, a sound request and a
// request number, and describes them to the property system. Documents fill the arrays through the
// registered accessors: the count setter resizes, and the element setter copies into a slot that
// must already exist. A count that cannot be met raises a flag, which checkRecords gathers from
// the table and its curves. The editable class shares this storage and writes the binary form
// through a temporary rSoundEngine.
ZE_DTI_DEFINE(rSoundEngine, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEngine::EngineCurveData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundEngine::EnginePointData, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundEngineXml, rSoundEngine, 0, 0)

void rSoundEngine::EnginePointData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPitchX", ZeProperty::kF32, &mPitchX);
  list->addMember(this, "mPitchY", ZeProperty::kS32, &mPitchY);
  list->addMember(this, "mVolumeX", ZeProperty::kF32, &mVolumeX);
  list->addMember(this, "mVolumeY", ZeProperty::kS32, &mVolumeY);
}

rSoundEngine::EngineCurveData::EngineCurveData() = default;
rSoundEngine::EngineCurveData::~EngineCurveData() = default;

void rSoundEngine::EngineCurveData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, "EngineCurveData", ZeProperty::kAttrNotStored);
  list->addMember(this, "mPointNum", ZeProperty::kU32, &mPointNum);
  list->addMarker(this, ZeProperty::kPageBegin, "Point Param", ZeProperty::kAttrNotStored);
  // The array's count goes through setPointArrayCount, which also sets mPointNum; the mPointNum
  // property above is a plain number and resizes nothing.
  if (ZeProperty* p =
          list->addArrayAccessor<&EngineCurveData::getPointObject, &EngineCurveData::setPointObject,
                                 &EngineCurveData::getPointArrayCount, &EngineCurveData::setPointArrayCount>(
              this, "mpPointData", ZeProperty::kClass))
    p->mpClass = &EnginePointData::DTI;
  list->addMarker(this, ZeProperty::kPageEnd, "Point Param", ZeProperty::kAttrNotStored);
  list->addCustomAccessor<&EngineCurveData::getReqSe, &EngineCurveData::setReqSe>(
      this, "mpReqSe", cResource::kPropertyTypeName);
  list->addMember(this, "mReqNo", ZeProperty::kU32, &mReqNo);
  list->addMarker(this, ZeProperty::kPageEnd, "EngineCurveData", ZeProperty::kAttrNotStored);
}

void rSoundEngine::EngineCurveData::copyFrom(const EngineCurveData& other) {
  if (&other == this) return;
  mpPointData.copyFrom(other.mpPointData);
  mPointNum = other.mPointNum;
  mpReqSe.assign(other.mpReqSe);
  mReqNo = other.mReqNo;
}

bool rSoundEngine::EngineCurveData::resizePoints(u32 n) {
  // Points present in both sizes keep their values: going from 5 to 3 keeps points 0 to 2, and
  // going back to 5 adds two default points. On failure both the array and mPointNum stay as they
  // were.
  if (!mpPointData.resize(n)) return false;
  mPointNum = n;
  return true;
}

// Copies the values into the existing slot and does not keep the passed object. A null object, one
// of another class, or an index past the count changes nothing, so the count has to be set before
// the elements.
void rSoundEngine::EngineCurveData::setPointObject(ZeObject* point, u32 n) {
  EnginePointData* slot = getPoint(n);
  EnginePointData* from = point ? point->castTo<EnginePointData>() : nullptr;
  if (slot && from && from != slot) slot->copyFrom(*from);
}

rSoundEngine::rSoundEngine() : mpEngineCurveData(new soundengine::InlineArray<EngineCurveData>) {
  mAttr = kAttr;
}

rSoundEngine::~rSoundEngine() = default;

void rSoundEngine::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  if (ZeProperty* p =
          list->addArrayAccessor<&rSoundEngine::getCurveObject, &rSoundEngine::setCurveObject,
                                 &rSoundEngine::getCurveArrayCount, &rSoundEngine::setCurveArrayCount>(
              this, "mpEngineCurveData", ZeProperty::kClass))
    p->mpClass = &EngineCurveData::DTI;
  list->addMember(this, "mEngineCurveDataNum", ZeProperty::kU32, &mEngineCurveDataNum);
  list->addCustomAccessor<&rSoundEngine::getSoundEngineValue, &rSoundEngine::setSoundEngineValue>(
      this, "mpSoundEngineValue", cResource::kPropertyTypeName);
}

void rSoundEngine::unload() {
  mpEngineCurveData->resize(0);
  mEngineCurveDataNum = 0;
  mpSoundEngineValue.release();
}

bool rSoundEngine::checkRecords() {
  // The table's flag is read and cleared together, so a refusal is reported by one check and does
  // not fail the next. The curves' flags are only read; they go away with the curves.
  bool refused = mbRefused;
  mbRefused = false;
  for (u32 n = 0; n < getCurveCount(); ++n) refused |= getCurve(n)->isRefused();
  return !refused;
}

bool rSoundEngine::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

rSoundEngine::EngineCurveData* rSoundEngine::getCurve(u32 n) const { return mpEngineCurveData->at(n); }
u32 rSoundEngine::getCurveCount() const { return mpEngineCurveData->size(); }

bool rSoundEngine::resizeCurves(u32 n) {
  // The stored number follows the array only after a successful resize, so a refused count such as
  // 4097 leaves both unchanged.
  if (!mpEngineCurveData->resize(n)) return false;
  mEngineCurveDataNum = n;
  return true;
}

ZeObject* rSoundEngine::getCurveObject(u32 n) { return getCurve(n); }

void rSoundEngine::setCurveObject(ZeObject* curve, u32 n) {
  EngineCurveData* slot = getCurve(n);
  EngineCurveData* from = curve ? curve->castTo<EngineCurveData>() : nullptr;
  if (slot && from && from != slot) slot->copyFrom(*from);
}

bool rSoundEngineXml::load(ZeStream* stream) {
  return cGameResource::loadRecords(stream, 0, kRootName, this);
}

bool rSoundEngineXml::save(ZeStream* stream) {
  // The value table and each curve's request are switched to their binary forms before saveXml
  // runs, because the document names the resources held at that moment.
  cGameResource::holdBinaryForm(mpSoundEngineValue);
  for (u32 n = 0; n < getCurveCount(); ++n) cGameResource::holdBinaryForm(getCurve(n)->reqSe());
  return cGameResource::saveXml(stream, kRootName, this);
}

bool rSoundEngineXml::saveNative(ZeStream* stream) {
  // The copies hold their own references, which the temporary's end gives back.
  rSoundEngine* binary = new rSoundEngine;
  bool saved = binary->resizeCurves(getCurveCount());
  // Not entered when the resize failed, since getCurve would then return null for the missing
  // slots.
  for (u32 n = 0; saved && n < getCurveCount(); ++n) binary->getCurve(n)->copyFrom(*getCurve(n));
  // Has to follow resizeCurves, which sets this number to the array's count; the source's number
  // is a property of its own and may differ from it.
  binary->mEngineCurveDataNum = mEngineCurveDataNum;
  binary->setSoundEngineValue(getSoundEngineValue());
  // A failed resize skips the writing but still reaches the delete below.
  saved = saved && cGameResource::saveBinary(stream, kTag, binary);
  delete binary;
  return saved;
}
