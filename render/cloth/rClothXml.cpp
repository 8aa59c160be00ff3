// The editable cloth definition: its objects, events, document and the chain
// records built from it.
#include "render/cloth/rClothXml.h"

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"

// Holds a cloth definition as editable chain, index and constraint objects and flattens them into
// the packed records inherited from rCloth. Loading reads the objects from XML, checks their
// classes and then calls buildChains. The edit events change only the objects, so the records stay
// as they were until buildChains runs again. save writes the objects, while saveNative writes the
// records and so gives the state of the last build.
ZE_DTI_DEFINE(rClothXml, rCloth, 0, 0)
ZE_DTI_DEFINE(rClothXml::Chain, ZeObject, 0, 0)
ZE_DTI_DEFINE(rClothXml::Index, ZeObject, 0, 0)
ZE_DTI_DEFINE(rClothXml::Constraint, ZeObject, 0, 0)

namespace {

// A missing element and an object of another class both come back as null, so callers need a
// single test.
template <class Record>
Record* clothRecord(const ZeArray& array, u32 n) {
  ZeObject* object = array.at(n);
  return object ? object->castTo<Record>() : nullptr;
}

// An empty list passes; a null element fails just like a foreign object.
template <class Record>
bool holdsOnly(const ZeArray& array) {
  for (u32 n = 0; n < array.mLength; ++n)
    if (!clothRecord<Record>(array, n)) return false;
  return true;
}

// Takes over the record: either the array holds it or, when the push fails, it is deleted here.
// Callers must not use the pointer afterwards.
template <class Record>
void appendOwned(ZeArray& array, Record* record) {
  if (record && !array.push(record)) delete record;
}

}  // namespace

void rClothXml::Index::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mJntNo", ZeProperty::kU32, &mJntNo);
}

void rClothXml::Constraint::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kU32, &mIndex);
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
  list->addMember(this, "mTargetJnt", ZeProperty::kU32, &mTargetJnt);
  list->addMember(this, "mAxis", ZeProperty::kU32, &mAxis);
  list->addMember(this, "mMin", ZeProperty::kVector3, &mMin);
  list->addMember(this, "mMax", ZeProperty::kVector3, &mMax);
  list->addMember(this, "mPower", ZeProperty::kF32, &mPower);
}

rClothXml::Chain::Chain() {
  mIndexList.mAutoDelete = true;
  mConstraintList.mAutoDelete = true;
}

rClothXml::Chain::~Chain() {
  mIndexList.deleteAll();
  mConstraintList.deleteAll();
}

void rClothXml::Chain::registerProperties(ZePropertyList* list) {
  constexpr u16 kShown = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;
  // The properties point at these two members, not at the lists, so the counts are refreshed here
  // each time the list is built.
  mIndexNum = mIndexList.mLength;
  mConstraintNum = mConstraintList.mLength;
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mChainType", ZeProperty::kU32, &mChainType);
  list->addMember(this, "mAxis", ZeProperty::kU32, &mAxis);
  list->addMember(this, "mApplyWpos", ZeProperty::kBool, &mApplyWpos);
  list->addMember(this, "mBlendRate", ZeProperty::kF32, &mBlendRate);
  list->addMember(this, "mGravity", ZeProperty::kF32, &mGravity);
  list->addMember(this, "mTailLength", ZeProperty::kF32, &mTailLength);
  list->addMember(this, "mIteration", ZeProperty::kU32, &mIteration);
  list->addMember(this, "mIndexNum", ZeProperty::kU32, &mIndexNum, kShown);
  list->addMember(this, "mConstraintNum", ZeProperty::kU32, &mConstraintNum, kShown);
  list->addMarker(this, ZeProperty::kGroup, "Index SetTool");
  // The range is only input for the append event, so it is kept out of the stored document.
  list->addMember(this, "mFrom", ZeProperty::kU32, &mFrom, ZeProperty::kAttrNotStored);
  list->addMember(this, "mTo", ZeProperty::kU32, &mTo, ZeProperty::kAttrNotStored);
  list->addEvent<&Chain::appendIndices>(this, "Append Indices");
  list->addEvent<&Chain::clearIndices>(this, "Clear all Indices");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Joint Index");
  list->addMember(this, "mIndexList", ZeProperty::kClass, &mIndexList);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addEvent<&Chain::appendNewIndex>(this, "Append New Index");
  list->addMarker(this, ZeProperty::kGroup, "Constraint List");
  list->addMember(this, "mConstraintList", ZeProperty::kClass, &mConstraintList);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addEvent<&Chain::appendNewConstraint>(this, "Append New Constraint");
}

void rClothXml::Chain::appendIndices() {
  // Comes before the range test, so a reversed range also resets the tail although it appends
  // nothing.
  mTailLength = kDefaultTailLength;
  if (mFrom > mTo) return;
  // Counted in 64 bits: a range ending at the top of u32 ends.
  const u64 last = mTo < kLastJointNo ? mTo : kLastJointNo;
  if (mTo > kLastJointNo)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "rClothXml: \"Append Indices\" stops at joint %u (asked up to %u)\n", unsigned(kLastJointNo),
                          unsigned(mTo));
  // Entries go after the existing ones and duplicates are kept. From 250 to 300, last is 255 and
  // six entries are added; from 300 to 400, last is again 255 and the loop never runs, leaving
  // only the warning.
  for (u64 jnt = mFrom; jnt <= last; ++jnt) {
    auto* index = new Index;
    index->mJntNo = u32(jnt);
    appendOwned(mIndexList, index);
  }
}

void rClothXml::Chain::clearIndices() {
  mTailLength = kDefaultTailLength;
  mIndexList.deleteAll();
  mIndexList.mAutoDelete = true;
}

void rClothXml::Chain::appendNewIndex() {
  mTailLength = kDefaultTailLength;
  appendOwned(mIndexList, new Index);
}

// Unlike the index events, this one leaves the tail length alone, since the joint list does not
// change.
void rClothXml::Chain::appendNewConstraint() { appendOwned(mConstraintList, new Constraint); }

rClothXml::Index* rClothXml::Chain::getIndex(u32 n) const { return clothRecord<Index>(mIndexList, n); }

rClothXml::Constraint* rClothXml::Chain::getConstraint(u32 n) const {
  return clothRecord<Constraint>(mConstraintList, n);
}

rClothXml::rClothXml() {
  // The cloth unit's "Create new" asks for one without a file.
  mAttr |= kAttrCreatable;
  mChains.mAutoDelete = true;
  reset();
}

bool rClothXml::create() {
  unload();
  return true;
}

// The base destructor calls freeChains once more, which then finds null pointers and does nothing.
rClothXml::~rClothXml() { unload(); }

void rClothXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addEvent<&rClothXml::reset>(this, "reset");
  list->addMarker(this, ZeProperty::kGroup, "Chain Information");
  list->addMember(this, "mChains", ZeProperty::kClass, &mChains);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addEvent<&rClothXml::appendNewChain>(this, "Append New Chain");
}

void rClothXml::reset() {
  // Without a main system the stamp is 0. The low word goes first: a clock of 0x100000005 gives 5
  // and 1.
  const u64 clock = sMain::get() ? sMain::get()->mTimer : 0;
  mEditStamp[0] = u32(clock);
  mEditStamp[1] = u32(clock >> 32);
}

void rClothXml::appendNewChain() { appendOwned(mChains, new Chain); }

rClothXml::Chain* rClothXml::getChainObject(u32 n) const { return clothRecord<Chain>(mChains, n); }

bool rClothXml::holdsOnlyClothRecords() const {
  // Must come first, because the loop below uses each chain without a null test.
  if (!holdsOnly<Chain>(mChains)) return false;
  for (u32 n = 0; n < mChains.mLength; ++n) {
    const Chain* chain = getChainObject(n);
    if (!holdsOnly<Index>(chain->mIndexList) || !holdsOnly<Constraint>(chain->mConstraintList)) return false;
  }
  return true;
}

bool rClothXml::buildChains() {
  const u32 num = mChains.mLength;
  // Frees the previous records before anything else, so pointers from an earlier getChain are dead
  // after this call, even when it fails.
  if (!allocateChains(num)) return false;
  for (u32 n = 0; n < num; ++n) {
    const Chain* from = getChainObject(n);
    // The mask matches the record's byte-sized count: of 300 indices only the first 44 are copied,
    // and exactly 256 give an empty list.
    const u32 indexNum = from ? from->mIndexList.mLength & 0xFF : 0;
    const u32 constraintNum = from ? from->mConstraintList.mLength & 0xFF : 0;
    // Made even for a null object, because saveChains dereferences every slot. Three joints put
    // the constraints at (24 + 12 + 15) rounded down to 48, and two constraints make the record
    // 112 bytes.
    rCloth::Chain* chain = allocateChain(n, indexNum, constraintNum);
    if (!chain) {
      // Slots not yet reached are still null, so the partial set is dropped rather than left for a
      // reader.
      freeChains();
      return false;
    }
    if (!from) continue;
    // Type 2, axis 1 with the world-position flag pack to 2 + 16 + 128 = 146. Higher bits of type
    // and axis are cut off.
    chain->mBits = rCloth::Chain::packBits(from->mChainType, from->mAxis, from->mApplyWpos);
    chain->mIteration = u8(from->mIteration);
    chain->mBlendRate = from->mBlendRate;
    chain->mGravity = from->mGravity;
    chain->mTailLength = from->mTailLength;
    u32* joints = const_cast<u32*>(chain->getIndexList());
    for (u32 i = 0; i < indexNum; ++i) joints[i] = from->getIndex(i) ? from->getIndex(i)->mJntNo : 0;
    auto* constraints = const_cast<rCloth::Constraint*>(chain->getConstraintList());
    for (u32 i = 0; i < constraintNum; ++i) {
      const Constraint* c = from->getConstraint(i);
      // A skipped entry keeps the zeros allocateChain cleared it to and still counts in
      // mConstraintNum.
      if (!c) continue;
      // The four numbers shrink to bytes here, so a target joint of 256 would be stored as 0.
      constraints[i] = {u8(c->mIndex), u8(c->mType), u8(c->mTargetJnt), u8(c->mAxis),
                        {c->mMin.x, c->mMin.y, c->mMin.z}, {c->mMax.x, c->mMax.y, c->mMax.z}, c->mPower};
    }
  }
  return true;
}

bool rClothXml::load(ZeStream* stream) {
  unload();
  ZeObjectSerializer serializer;
  if (!stream || !serializer.loadXml(stream, kRootName, this, ZeObjectSerializer::kKindScene)) {
    // A failed read may have added some chains already, so the object is emptied again.
    unload();
    return false;
  }
  mChains.mAutoDelete = true;
  for (u32 n = 0; n < mChains.mLength; ++n)
    if (Chain* chain = getChainObject(n)) chain->mIndexList.mAutoDelete = chain->mConstraintList.mAutoDelete = true;
  // Checked before building, since buildChains would quietly turn a foreign object into an empty
  // or zero record.
  if (!holdsOnlyClothRecords()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "rClothXml: \"%s\" refused: a list holds a foreign object\n",
                          getPath());
    unload();
    return false;
  }
  // When memory runs out here the loaded objects stay and only the records are gone, so
  // buildChains can be tried again.
  return buildChains();
}

bool rClothXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, kRootName, this, ZeObjectSerializer::kKindScene);
}

// With no records built this still writes a valid 16-byte header with a chain count of 0.
bool rClothXml::saveNative(ZeStream* stream) { return saveChains(stream); }

// Drops both forms together so that records never outlive the objects they came from. The edit
// stamp is left as it is.
void rClothXml::unload() {
  freeChains();
  mChains.deleteAll();
  mChains.mAutoDelete = true;
}
