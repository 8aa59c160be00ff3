// Area-hit effect lists: the effect kinds, the entries, their ownership and
// their document.
#include "game/flow/script/areahit/rAHEffect.h"

#include "core/object/ZePropertyList.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/pawn/sub/cSub.h"

// Keeps a list of entries, each owning a shape and a small array of environment effects, and loads
// and saves it as a tagged document. Shapes and effects are deleted by their entry, while effect
// lists are shared resources held by reference count. A priority chain runs through the entries
// without owning them, so code that removes or replaces an entry drops the head of the chain
// first. The editable form writes its binary form from a copy, not from its own entries.
ZE_DTI_DEFINE(AHEffectData, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHEffectWind, AHEffectData, 0, 0)
ZE_DTI_DEFINE(AHEffectColor, AHEffectData, 0, 0)
ZE_DTI_DEFINE(AHEffectRain, AHEffectData, 0, 0)
ZE_DTI_DEFINE(AHEffectEfl, AHEffectData, 0, 0)
ZE_DTI_DEFINE(EffectArrayElement, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAHEffect, cResource, 0, 0)
ZE_DTI_DEFINE(rAHEffectXml, rAHEffect, 0, 0)

namespace {
// Group markers and their ends: editor pages, never stored.
constexpr u16 kAttrGroup = 0x06;
}  // namespace

void AHEffectData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // Only a getter is given: the name comes from the object's class, so there is no field to write.
  list->addAccessor<&AHEffectData::getName>(this, "Name", ZeProperty::kString, ZeProperty::kAttrAccessor);
}

void AHEffectColor::registerProperties(ZePropertyList* list) {
  AHEffectData::registerProperties(list);
  // Each group marker needs its end marker after the members it encloses: Color and R form the
  // first group, Intensity and R2 the second.
  list->addMarker(this, ZeProperty::kGroup, "ColorParam", kAttrGroup);
  list->addMember(this, "Color", ZeProperty::kColor, &Color);
  list->addMember(this, "R", ZeProperty::kF32, &R);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrGroup);
  list->addMarker(this, ZeProperty::kGroup, "IntensityParam", kAttrGroup);
  list->addMember(this, "Intensity", ZeProperty::kF32, &Intensity);
  list->addMember(this, "R2", ZeProperty::kF32, &R2);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrGroup);
  list->addMember(this, "ColorCorrectType", ZeProperty::kS32, &ColorCorrectType);
  list->addMember(this, "mEnvMapPower", ZeProperty::kF32, &mEnvMapPower);
}

void AHEffectRain::registerProperties(ZePropertyList* list) {
  AHEffectData::registerProperties(list);
  list->addMember(this, "mRainOn", ZeProperty::kBool, &mRainOn);
}

void AHEffectWind::registerProperties(ZePropertyList* list) {
  AHEffectData::registerProperties(list);
  list->addMember(this, "Direction", ZeProperty::kVector3, &Direction);
  list->addMember(this, "Power", ZeProperty::kF32, &Power);
}

// A virtual call in a destructor runs this class's own version, so the references held here are
// released.
AHEffectEfl::~AHEffectEfl() { reset(); }

void AHEffectEfl::registerProperties(ZePropertyList* list) {
  using namespace ZePropertyThunk;
  AHEffectData::registerProperties(list);
  ZeProperty d;
  // One property stands for the whole array: the count getter gives 32, and the getter and setter
  // take the index, 0 to 31.
  d.initCustomAccessor(this, "mprEfl", cResource::kPropertyTypeName, getterOf<&AHEffectEfl::getEfl>(),
                       setterOf<&AHEffectEfl::setEfl>(), ZeProperty::kAttrArray,
                       countGetterOf<&AHEffectEfl::getEflNum>());
  list->add(d);
}

void AHEffectEfl::reset() {
  for (u32 n = 0; n < kEflNum; ++n) setEfl(nullptr, n);
}

void AHEffectEfl::setEfl(cResource* resource, u32 n) {
  // Setting what the slot already holds changes no count, which also lets reset pass over empty
  // slots.
  if (n >= kEflNum || resource == mprEfl[n]) return;
  // Comes after the comparison, so a resource of another class empties the slot instead of leaving
  // the old reference in it.
  if (resource && !resource->isKindOf(&rEffectList::DTI)) resource = nullptr;
  // The new reference is taken before the old one is released, in case the old resource was what
  // kept the new one alive.
  if (resource) resource->addRef();
  if (mprEfl[n]) mprEfl[n]->release();
  mprEfl[n] = resource;
}

EffectArrayElement::EffectArrayElement() {
  mEffectDatas.mAutoDelete = true;
  // The slots must exist from the start, because setEffectData refuses an index past the array's
  // length and never grows it.
  mEffectDatas.resize(kEffectSlotNum);
}

EffectArrayElement::~EffectArrayElement() {
  delete mpShape;  // whatever is under way: what the element still holds is its own
  mEffectDatas.deleteAll();
}

void EffectArrayElement::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Name", ZeProperty::kString, &Name);
  list->addMember(this, "Priority", ZeProperty::kU32, &Priority);
  if (ZeProperty* p = list->addAccessor<&EffectArrayElement::getShape, &EffectArrayElement::setShape>(
          this, "mpShape", ZeProperty::kClassRef, ZeProperty::kAttrAccessor))
    p->mpClass = &AreaHitShape::DTI;
  list->addMember(this, "mEffectDatas", ZeProperty::kClass, &mEffectDatas);
}

// Name and the priority link keep their values. The effect array is emptied and sized again, so
// pointers got from getEffectData before the call are no longer valid.
void EffectArrayElement::reset() {
  setShape(nullptr);
  Priority = kPriorityDefault;
  mWork = 0;
  mEffectDatas.deleteAll();
  mEffectDatas.mAutoDelete = true;
  mEffectDatas.resize(kEffectSlotNum);
}

AHEffectData* EffectArrayElement::getEffectData(u32 n) const {
  ZeObject* object = mEffectDatas.at(n);
  return object ? object->castTo<AHEffectData>() : nullptr;
}

// An accepted record is owned by the entry; a refused one stays with the caller. With four slots,
// index 3 is accepted and index 4 is ignored.
void EffectArrayElement::setEffectData(AHEffectData* data, u32 n) {
  if (n >= mEffectDatas.mLength || mEffectDatas.mpArray[n] == data) return;
  delete mEffectDatas.mpArray[n];
  mEffectDatas.mpArray[n] = data;
}

void EffectArrayElement::setShape(AreaHitShape* shape) { cGameResource::setOwned(mpShape, shape); }

rAHEffect::rAHEffect() {
  mAttr = kAttr;
  AHEffectArray.mAutoDelete = true;
}

rAHEffect::~rAHEffect() { clearRecords(); }

void rAHEffect::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "AHEffectArray", ZeProperty::kClass, &AHEffectArray);
}

// A changed entry array drops the priority list: its links may name an
// entry that is gone (the holder links them again).
void rAHEffect::clearRecords() {
  mpPriorityTop = nullptr;
  AHEffectArray.deleteAll();
  AHEffectArray.mAutoDelete = true;
}

// Every array owns its records whatever a document says of it.
bool rAHEffect::checkRecords() {
  AHEffectArray.mAutoDelete = true;
  if (!cGameResource::holdsNoResource(AHEffectArray)) return false;
  for (u32 n = 0; n < AHEffectArray.mLength; ++n) {
    EffectArrayElement* element = getEffect(n);
    // Empty slots are allowed, as setEffectNum leaves them until setEffect fills them.
    if (!element) continue;
    element->mEffectDatas.mAutoDelete = true;
    if (!cGameResource::holdsNoResource(element->mEffectDatas)) return false;
    if (auto* polygon = element->getShape() ? element->getShape()->castTo<AHShapePolygon>() : nullptr) {
      polygon->ownTriangles();
      if (!cGameResource::holdsNoResource(polygon->mIndex)) return false;
    }
  }
  // Shapes and effects are deleted by the entry that holds them, so one named twice would be
  // deleted twice.
  return cGameResource::holdsEachOnce(this);
}

bool rAHEffect::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rAHEffect::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

EffectArrayElement* rAHEffect::getEffect(u32 n) const {
  ZeObject* object = AHEffectArray.at(n);
  return object ? object->castTo<EffectArrayElement>() : nullptr;
}

void rAHEffect::setEffect(EffectArrayElement* element, u32 n) {
  if (n >= AHEffectArray.mLength || AHEffectArray.mpArray[n] == element) return;
  // Reached only when the slot really changes. The old entry may be linked from others, so the
  // chain is dropped before it is deleted.
  mpPriorityTop = nullptr;
  delete AHEffectArray.mpArray[n];
  AHEffectArray.mpArray[n] = element;
}

// Call this before setEffect, which does not grow the array: after setEffectNum(3), indices 0 to 2
// can be set and 3 is ignored.
void rAHEffect::setEffectNum(u32 n) {
  clearRecords();
  AHEffectArray.resize(n);
}

void rAHEffectXml::lendRecords(rAHEffect& binary) {
  // The copy comes first, because the next step swaps references in the binary list; on shared
  // entries it would change the editable list as well.
  cSub::copyProperties(&binary, this, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  cSub::deriveResources(&binary);
}
