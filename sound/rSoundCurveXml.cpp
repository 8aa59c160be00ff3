// Editable distance curves: properties, the XML document and the clamp of
// point distances on writing.
#include "sound/rSoundCurveXml.h"

#include <vector>

#include "core/object/ZePropertyList.h"
#include "sound/SoundXmlDocument.h"

// Ties distance curves to their XML document. Each class registers its own members after those of
// its base, and load and save pass the whole resource to SoundXmlDocument under the same root
// name. Saving alters point distances in memory while the document is written, so the curves must
// not be sampled meanwhile.
ZE_DTI_DEFINE(rSoundCurveXml, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundCurveXml::Curve, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundCurveXml::Element, ZeObject, 0, 0)

void rSoundCurveXml::Element::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDistance", ZeProperty::kF32, &mDistance);
  list->addMember(this, "mValue", ZeProperty::kF32, &mValue);
}

void rSoundCurveXml::Curve::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
  list->addMember(this, "mMaxDistance", ZeProperty::kF32, &mMaxDistance);
  list->addMember(this, "mMinValue", ZeProperty::kF32, &mMinValue);
  list->addMember(this, "mMaxValue", ZeProperty::kF32, &mMaxValue);
  list->addMember(this, "mElements", ZeProperty::kClass, &mElements);
}

void rSoundCurveXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addArray(this, "mCurves", ZeProperty::kClass, mCurves, ZeProperty::kAttrArray);
}

bool rSoundCurveXml::load(ZeStream* stream) { return SoundXmlDocument::load(stream, kRootName, this); }

bool rSoundCurveXml::save(ZeStream* stream) {
  if (!stream) return false;
  // Every point is held, however many a curve has, so all come back.
  std::vector<f32> held;
  // The clamp works on the live points because the document is written from this object itself: a
  // distance of 1.5 is written as 1 and is 1.5 again on return.
  for (Curve& curve : mCurves)
    for (u32 i = 0; i < curve.getElementNum(); ++i)
      if (Element* e = curve.getElement(i)) {
        held.push_back(e->mDistance);
        if (e->mDistance > 1.0f) e->mDistance = 1.0f;
      }
  const bool saved = SoundXmlDocument::save(stream, kRootName, this);
  // Both loops visit the points in the same order and skip null elements alike, so held[next]
  // belongs to this very point. The restore also runs after a failed write.
  size_t next = 0;
  for (Curve& curve : mCurves)
    for (u32 i = 0; i < curve.getElementNum(); ++i)
      if (Element* e = curve.getElement(i)) e->mDistance = held[next++];
  return saved;
}

void rSoundCurveXml::unload() { mCurves[0].mElements.deleteAll(); }
