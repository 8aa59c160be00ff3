// Editable directional curves: properties and the XML document.
#include "sound/rSoundDirectionalCurveXml.h"

#include "core/object/ZePropertyList.h"
#include "sound/SoundXmlDocument.h"

// Ties directional curves to their XML document. Each class registers its own members after those
// of its base, with the points nested in a curve and the curves in the resource, and load and save
// pass the whole resource to SoundXmlDocument under the same root name.
ZE_DTI_DEFINE(rSoundDirectionalCurveXml, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundDirectionalCurveXml::Curve, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundDirectionalCurveXml::Element, ZeObject, 0, 0)

void rSoundDirectionalCurveXml::Element::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mAngle", ZeProperty::kF32, &mAngle);
  list->addMember(this, "mValue", ZeProperty::kF32, &mValue);
}

void rSoundDirectionalCurveXml::Curve::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
  list->addMember(this, "mZeroRadianValue", ZeProperty::kF32, &mZeroRadianValue);
  list->addMember(this, "mPiRadianValue", ZeProperty::kF32, &mPiRadianValue);
  list->addMember(this, "mElements", ZeProperty::kClass, &mElements);
}

void rSoundDirectionalCurveXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addArray(this, "mCurves", ZeProperty::kClass, mCurves, ZeProperty::kAttrArray);
}

bool rSoundDirectionalCurveXml::load(ZeStream* stream) {
  return SoundXmlDocument::load(stream, kRootName, this);
}

bool rSoundDirectionalCurveXml::save(ZeStream* stream) {
  // Angles are written as held: nothing here limits them to 1, unlike the point distances of a
  // distance curve, which are clamped on writing.
  return SoundXmlDocument::save(stream, kRootName, this);
}

void rSoundDirectionalCurveXml::unload() { mCurves[0].mElements.deleteAll(); }
