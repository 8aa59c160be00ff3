// Editable directional sets: entries, the XML document and the build of the
// binary tables by sampling the directional curves.
#include "sound/rSoundDirectionalSetXml.h"

#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundDirectionalCurveXml.h"

// Turns an editable list of id and curve pairs into the tables the base class evaluates and
// writes. Loading reads the document and then calls build, which samples each distinct curve
// resource once. Entries added or changed later take effect only at the next build.
ZE_DTI_DEFINE(rSoundDirectionalSetXml, rSoundDirectionalSet, 0, 0)
ZE_DTI_DEFINE(rSoundDirectionalSetXml::Curve, ZeObject, 0, 0)

namespace {
constexpr const char* kSdsResourceTypeName = "resource";
}  // namespace

void rSoundDirectionalSetXml::Curve::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mID", ZeProperty::kU32, &mID);
  list->addCustomAccessor<&Curve::getDirectionalCurve, &Curve::setDirectionalCurve>(
      this, "mpDirectionalCurve", kSdsResourceTypeName);
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

void rSoundDirectionalSetXml::Curve::setDirectionalCurve(cResource* curve) {
  SoundXmlDocument::hold(mpDirectionalCurve, curve);
}

rSoundDirectionalCurveXml* rSoundDirectionalSetXml::Curve::getCurve() const {
  // The held resource can be of another type; the cast then gives null and build treats the entry
  // as having no curve.
  return mpDirectionalCurve ? mpDirectionalCurve->castTo<rSoundDirectionalCurveXml>() : nullptr;
}

rSoundDirectionalSetXml::rSoundDirectionalSetXml() {
  mAttr = 0x0e;
  mCurveLists.mAutoDelete = true;
}

rSoundDirectionalSetXml::~rSoundDirectionalSetXml() { unload(); }

void rSoundDirectionalSetXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mCurveLists", ZeProperty::kClass, &mCurveLists);
}

rSoundDirectionalSetXml::Curve* rSoundDirectionalSetXml::getEntryList(u32 n) const {
  return SoundXmlDocument::elementAt<Curve>(mCurveLists, n);
}

rSoundDirectionalSetXml::Curve* rSoundDirectionalSetXml::addEntry(u32 id, cResource* curve) {
  Curve* entry = new Curve;
  if (!entry) return nullptr;
  entry->mID = id;
  entry->setDirectionalCurve(curve);
  return SoundXmlDocument::append(mCurveLists, entry);
}

bool rSoundDirectionalSetXml::load(ZeStream* stream) {
  if (!SoundXmlDocument::load(stream, kRootName, this)) return false;
  // The list has to own the entries the document has just filled in, as unload relies on it to
  // destroy them.
  mCurveLists.mAutoDelete = true;
  build();
  return true;
}

bool rSoundDirectionalSetXml::save(ZeStream* stream) {
  return SoundXmlDocument::save(stream, kRootName, this);
}

// The qualified call is needed: this class overrides save to write the document.
bool rSoundDirectionalSetXml::saveNative(ZeStream* stream) { return rSoundDirectionalSet::save(stream); }

// Only the entries go, and with them their curve references. The built tables stay, so evaluate
// keeps answering from them.
void rSoundDirectionalSetXml::unload() { mCurveLists.deleteAll(); }

void rSoundDirectionalSetXml::build() {
  // The distinct resources in order of first use. Entries naming curves A, B, A get the indices 0,
  // 1, 0 and lead to two curve records.
  std::vector<const rSoundDirectionalCurveXml*> listed;
  std::vector<Reference> references;
  for (u32 i = 0; i < getEntryListNum(); ++i) {
    const Curve* entry = getEntryList(i);
    if (!entry) continue;
    // An entry without a usable curve is still listed with -1, so evaluate gives 1 for its id.
    Reference reference{entry->mID, -1};
    if (const rSoundDirectionalCurveXml* curve = entry->getCurve()) {
      auto at = std::find(listed.begin(), listed.end(), curve);
      if (at == listed.end()) at = listed.insert(listed.end(), curve);
      reference.mCurve = s32(at - listed.begin());
    }
    references.push_back(reference);
  }
  if (references.empty()) return;

  std::vector<rSoundDirectionalSet::Curve> curves;
  std::vector<SoundCurvePoint> points;
  for (const rSoundDirectionalCurveXml* resource : listed) {
    const rSoundDirectionalCurveXml::Curve& active = resource->getActiveCurve();
    // The first point is noted before sampling appends to the shared array.
    rSoundDirectionalSet::Curve curve{0, active.mZeroRadianValue, active.mPiRadianValue, s32(points.size())};
    curve.mPointNum = sampleSoundCurve(active, &rSoundDirectionalCurveXml::Element::mAngle,
                                       active.mZeroRadianValue, 1.0f, kAngleStep, kValueStep, points);
    // Without points the record must carry no list, which save writes as kNoOffset and load
    // accepts with a count of 0. The curve then rests on its two end values.
    if (curve.mPointNum == 0) curve.mFirstPoint = -1;
    curves.push_back(curve);
  }
  setTables(std::move(references), std::move(curves), std::move(points));
}
