// Editable distance curve sets: entries, the XML document and the build of
// the binary tables by sampling the curve resources.
#include "sound/rSoundCurveSetXml.h"

#include <algorithm>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundCurveXml.h"

// Keeps an editable list of entries, each tying an id to up to three curve resources, and turns it
// into the native tables of the base class. Loading fills the list from XML and then runs build,
// which samples the curves and passes the result to setTables. The list and the tables are
// separate states: save writes the list, saveNative writes the tables, and an edit to the list
// reaches the tables only through another build.
ZE_DTI_DEFINE(rSoundCurveSetXml, rSoundCurveSet, 0, 0)
ZE_DTI_DEFINE(rSoundCurveSetXml::BasicCurves, ZeObject, 0, 0)

namespace {
constexpr const char* kScsResourceTypeName = "resource";
}  // namespace

// Setting each slot to null releases the reference it holds.
rSoundCurveSetXml::BasicCurves::~BasicCurves() {
  setVolumeCurve(nullptr);
  setEffectSendCurve(nullptr);
  setLFECurve(nullptr);
}

void rSoundCurveSetXml::BasicCurves::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mID", ZeProperty::kU32, &mID);
  // The curve slots are registered through their setters rather than as plain members, so that a
  // value assigned by the property list keeps the reference counts right.
  list->addCustomAccessor<&BasicCurves::getVolumeCurve, &BasicCurves::setVolumeCurve>(this, "mpVolumeCurve",
                                                                                      kScsResourceTypeName);
  list->addCustomAccessor<&BasicCurves::getEffectSendCurve, &BasicCurves::setEffectSendCurve>(
      this, "mpEffectSendCurve", kScsResourceTypeName);
  list->addCustomAccessor<&BasicCurves::getLFECurve, &BasicCurves::setLFECurve>(this, "mpLFECurve",
                                                                                kScsResourceTypeName);
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

void rSoundCurveSetXml::BasicCurves::setVolumeCurve(cResource* curve) {
  SoundXmlDocument::hold(mpVolumeCurve, curve);
}
void rSoundCurveSetXml::BasicCurves::setEffectSendCurve(cResource* curve) {
  SoundXmlDocument::hold(mpEffectSendCurve, curve);
}
void rSoundCurveSetXml::BasicCurves::setLFECurve(cResource* curve) {
  SoundXmlDocument::hold(mpLFECurve, curve);
}

// A purpose other than kVolume and kEffectSend selects the low-frequency curve. A held resource of
// another class gives null, so build treats it as no curve.
rSoundCurveXml* rSoundCurveSetXml::BasicCurves::getCurve(u32 purpose) const {
  cResource* held = purpose == kVolume       ? mpVolumeCurve
                    : purpose == kEffectSend ? mpEffectSendCurve
                                             : mpLFECurve;
  return held ? held->castTo<rSoundCurveXml>() : nullptr;
}

rSoundCurveSetXml::rSoundCurveSetXml() {
  mAttr = 0x0e;
  mCurveLists.mAutoDelete = true;
}

rSoundCurveSetXml::~rSoundCurveSetXml() { unload(); }

void rSoundCurveSetXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mCurveLists", ZeProperty::kClass, &mCurveLists);
}

rSoundCurveSetXml::BasicCurves* rSoundCurveSetXml::getEntryList(u32 n) const {
  return SoundXmlDocument::elementAt<BasicCurves>(mCurveLists, n);
}

rSoundCurveSetXml::BasicCurves* rSoundCurveSetXml::addEntry(u32 id, cResource* volume, cResource* effectSend,
                                                            cResource* lfe) {
  BasicCurves* entry = new BasicCurves;
  if (!entry) return nullptr;
  entry->mID = id;
  entry->setVolumeCurve(volume);
  entry->setEffectSendCurve(effectSend);
  entry->setLFECurve(lfe);
  // The list owns the entry from here. If it refuses, append deletes the entry, whose destructor
  // gives back the three references, and null is returned. The id is not checked until build.
  return SoundXmlDocument::append(mCurveLists, entry);
}

bool rSoundCurveSetXml::load(ZeStream* stream) {
  if (!SoundXmlDocument::load(stream, kRootName, this)) return false;
  mCurveLists.mAutoDelete = true;
  // A failed build fails the load, but the list stays filled and the native tables stay as they
  // were.
  return build();
}

bool rSoundCurveSetXml::save(ZeStream* stream) { return SoundXmlDocument::save(stream, kRootName, this); }

bool rSoundCurveSetXml::saveNative(ZeStream* stream) { return rSoundCurveSet::save(stream); }

// Drops only the editable entries; the native tables remain and still answer factor.
void rSoundCurveSetXml::unload() { mCurveLists.deleteAll(); }

bool rSoundCurveSetXml::build() {
  std::vector<const rSoundCurveXml*> listed;
  u32 largest = 0;
  bool any = false;
  for (u32 i = 0; i < getEntryListNum(); ++i) {
    const BasicCurves* entry = getEntryList(i);
    if (!entry) continue;
    // The bound is checked before the id is used, because the largest id sets the length of the
    // entry table and each id is stored in 16 bits.
    if (entry->mID > kIdMax) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "sound curve set %s: mID %u above %u", getPath(),
                            entry->mID, kIdMax);
      return false;
    }
    any = true;
    largest = std::max(largest, entry->mID);
    for (u32 k = 0; k < kPurposeNum; ++k) {
      const rSoundCurveXml* curve = entry->getCurve(k);
      // A resource is listed once however many entries use it, so they share one curve index and
      // its points are sampled once.
      if (curve && std::find(listed.begin(), listed.end(), curve) == listed.end()) listed.push_back(curve);
    }
  }
  // A list without usable entries is a success that leaves the native tables unchanged.
  if (!any) return true;
  // Entries store curve indices as s16 with negative for none, so at most 32767 curves fit, the
  // last at index 32766.
  if (listed.size() > 0x7FFF) {
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "sound curve set %s: more curves than 16-bit indices hold", getPath());
    return false;
  }

  std::vector<Curve> curves;
  std::vector<SoundCurvePoint> points;
  for (const rSoundCurveXml* resource : listed) {
    const rSoundCurveXml::Curve& active = resource->getActiveCurve();
    // The point range starts at the current end of `points`; the count stays 0 until sampling
    // reports how many points it kept.
    Curve curve{active.mMaxDistance, active.mMinValue, active.mMaxValue, u32(points.size()), 0};
    // The distance step is in world units; the points hold fractions of the maximum distance.
    curve.mPointNum = sampleSoundCurve(active, &rSoundCurveXml::Element::mDistance, active.mMinValue,
                                       active.mMaxDistance, kDistanceStep, kValueStep, points);
    curves.push_back(curve);
  }

  // The table is indexed by id, so gaps are filled with default entries: ids 1 and 4 make 5 slots,
  // of which 0, 2 and 3 keep mID 0xFFFF and no curves, giving factor 1.
  std::vector<Entry> entries(largest + 1);
  for (u32 i = 0; i < getEntryListNum(); ++i) {
    const BasicCurves* entry = getEntryList(i);
    if (!entry) continue;
    // Entries with the same id share a slot. A later one replaces only the purposes for which it
    // has a curve, so a volume curve from the first and an effect curve from the second both
    // remain.
    Entry& slot = entries[entry->mID];
    slot.mID = u16(entry->mID);
    for (u32 k = 0; k < kPurposeNum; ++k)
      if (const rSoundCurveXml* curve = entry->getCurve(k))
        slot.mCurve[k] = s16(std::find(listed.begin(), listed.end(), curve) - listed.begin());
  }
  setTables(std::move(entries), std::move(curves), std::move(points));
  return true;
}
