// The joint extension resource and its three record classes.
#include "game/flow/script/resource/rJointEx.h"

#include "core/object/ZePropertyList.h"

// Keeps joint correction records in three arrays, one per record class, and carries them to and
// from an object document. The property lists registered here name the values the document holds,
// while load and save hand the resource itself to the cGameResource helpers. Ownership sits with
// the rows, so adding, clearing and checking all restore or rely on it. The editable form lends
// its rows to a binary resource and later takes them back, and readers reach records through one
// class-checked lookup.
ZE_DTI_DEFINE(cJointExBase, ZeObject, 0, 0)
ZE_DTI_DEFINE(cJointCombi, cJointExBase, 0, 0)
ZE_DTI_DEFINE(cJointTwist, cJointExBase, 0, 0)
ZE_DTI_DEFINE(cJointSymmetry, cJointExBase, 0, 0)
ZE_DTI_DEFINE(rJointEx, cResource, 0, 0)
ZE_DTI_DEFINE(rJointExXml, rJointEx, 0, 0)

namespace {
// A native resource file, as the other game resources.
constexpr u32 kJointExAttr = 22;

// The rows hold plain objects and add accepts a record of any class derived from cJointExBase, so
// the class is tested on reading. A cJointTwist added to kRowCombi is stored and counted, yet
// getCombi answers null for its index.
template <class Record>
const Record* jointExRecord(const ZeArray& row, u32 n) {
  ZeObject* object = row.at(n);
  return object ? object->castTo<Record>() : nullptr;
}
}  // namespace

void cJointCombi::registerProperties(ZePropertyList* list) {
  cJointExBase::registerProperties(list);
  list->addMember(this, "Jnt", ZeProperty::kS32, &Jnt);
  list->addMember(this, "RefA", ZeProperty::kS32, &RefA);
  list->addMember(this, "RefB", ZeProperty::kS32, &RefB);
  list->addMember(this, "PctA", ZeProperty::kF32, &PctA);
  list->addMember(this, "PctB", ZeProperty::kF32, &PctB);
}

void cJointTwist::registerProperties(ZePropertyList* list) {
  cJointExBase::registerProperties(list);
  list->addMember(this, "Jnt", ZeProperty::kS32, &Jnt);
  list->addMember(this, "Ref", ZeProperty::kS32, &Ref);
  list->addMember(this, "Axis", ZeProperty::kS32, &Axis);
  list->addMember(this, "Pct", ZeProperty::kF32, &Pct);
  list->addMember(this, "Old", ZeProperty::kF32, &Old);
  list->addMember(this, "DecJnt", ZeProperty::kS32, &DecJnt);
  list->addMember(this, "DecAxis", ZeProperty::kS32, &DecAxis);
  list->addMember(this, "DecAng0", ZeProperty::kF32, &DecAng0);
  list->addMember(this, "DecAng1", ZeProperty::kF32, &DecAng1);
}

void cJointSymmetry::registerProperties(ZePropertyList* list) {
  cJointExBase::registerProperties(list);
  list->addMember(this, "Jnt1", ZeProperty::kS32, &Jnt1);
  list->addMember(this, "Jnt2", ZeProperty::kS32, &Jnt2);
}

rJointEx::rJointEx() {
  mAttr = kJointExAttr;
  for (ZeArray& row : mArray) row.mAutoDelete = true;
}

rJointEx::~rJointEx() { clearRecords(); }

void rJointEx::clearRecords() {
  for (ZeArray& row : mArray) {
    row.deleteAll();
    // Set again so that a cleared row is in the owning state for whatever fills it next.
    row.mAutoDelete = true;
  }
}

// The rows own their records whatever a document says of them.
bool rJointEx::checkRecords() {
  for (ZeArray& row : mArray) row.mAutoDelete = true;
  return cGameResource::holdsEachOnce(this);
}

bool rJointEx::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rJointEx::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

void rJointExXml::lendRecords(rJointEx& binary) {
  // Source and target pair up by position, so both lists must name the rows in the same order.
  ZeArray* const from[] = {&mArray[0], &mArray[1], &mArray[2]};
  ZeArray* const to[] = {&binary.mArray[0], &binary.mArray[1], &binary.mArray[2]};
  cGameResource::lendArrays(from, to, kRowNum);
}

void rJointExXml::takeRecordsBack(rJointEx& binary) {
  ZeArray* const lent[] = {&binary.mArray[0], &binary.mArray[1], &binary.mArray[2]};
  cGameResource::takeArraysBack(lent, kRowNum);
}

void rJointEx::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  // The rows share one property, so a record's row in the document is its index in mArray.
  // Reordering the Row values would send existing records to getters of another class.
  list->addArray(this, "mArray", ZeProperty::kClass, mArray);
}

const cJointCombi* rJointEx::getCombi(u32 n) const { return jointExRecord<cJointCombi>(mArray[kRowCombi], n); }
const cJointTwist* rJointEx::getTwist(u32 n) const { return jointExRecord<cJointTwist>(mArray[kRowTwist], n); }
const cJointSymmetry* rJointEx::getSymmetry(u32 n) const {
  return jointExRecord<cJointSymmetry>(mArray[kRowSymmetry], n);
}

bool rJointEx::add(Row row, cJointExBase* record) {
  if (!record) return false;
  // The range test comes first, so row 3 (kRowNum) never indexes mArray. It falls through to the
  // delete, as a failed push does: after false, the caller's pointer is dead.
  if (row < kRowNum && mArray[row].push(record)) return true;
  delete record;
  return false;
}
