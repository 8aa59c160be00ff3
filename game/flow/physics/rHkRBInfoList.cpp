// Rigid-body info lists: entries, the property lists and the binary form.
#include "game/flow/physics/rHkRBInfoList.h"

#include <cstring>
#include <unordered_set>

#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/physics/cHavokDocument.h"

// Holds rigid-body entries in an owning array and moves them through the property-based binary
// form. load empties the list, lets cHavokDocument fill it, then has sanitize restore what
// ownership needs: no empty slots and no entry listed twice. Lookups by joint number walk the
// array in order. Apart from that path, rbInfo::write and read handle a compact fixed-size record,
// and writeHeader and readHeader handle the tag and version.
ZE_DTI_DEFINE(rHkRBInfoList, cResource, 0, 0)
ZE_DTI_DEFINE(rHkRBInfoList::rbInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rHkRBInfoList::InfoArray, ZeArray, 0, 0)

void rHkRBInfoList::InfoArray::registerProperties(ZePropertyList* list) {
  ZeArray::registerProperties(list);
  // Narrows the inherited element property to rbInfo; the base registration must run first, or
  // there is no "mpArray" property to find.
  if (ZeProperty* elements = list->findProperty(ZeProperty::kClassRef, "mpArray")) elements->mpClass = &rbInfo::DTI;
}

// ---- Entries ----------------------------------------------------------------------

void rHkRBInfoList::rbInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The short names are for the editors only: they alias the stored members.
  list->addMember(this, "m_index", ZeProperty::kU8, &m_index);
  list->addMember(this, "idx", ZeProperty::kU8, &m_index, ZeProperty::kAttrNotStored);
  list->addMember(this, "m_inertiaTensor", ZeProperty::kMatrix44, &m_inertiaTensor);
  // The three inertia aliases point at the matrix diagonal, so editing one changes the stored
  // tensor directly.
  list->addMember(this, "inertiaX", ZeProperty::kF32, &m_inertiaTensor.m[0].x, ZeProperty::kAttrNotStored);
  list->addMember(this, "inertiaY", ZeProperty::kF32, &m_inertiaTensor.m[1].y, ZeProperty::kAttrNotStored);
  list->addMember(this, "inertiaZ", ZeProperty::kF32, &m_inertiaTensor.m[2].z, ZeProperty::kAttrNotStored);
  list->addMember(this, "m_mass", ZeProperty::kF32, &m_mass);
  list->addMember(this, "mass", ZeProperty::kF32, &m_mass, ZeProperty::kAttrNotStored);
  list->addMember(this, "m_friction", ZeProperty::kF32, &m_friction);
  list->addMember(this, "friction", ZeProperty::kF32, &m_friction, ZeProperty::kAttrNotStored);
}

// Writes 1 index byte, 9 tensor floats, mass and friction: 1 + 36 + 4 + 4 = 45 bytes, which is
// kRecordSize. The order has to match read.
void rHkRBInfoList::rbInfo::write(ZeStreamWriter* writer) const {
  writer->writeU8(m_index);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) writer->writeF32((&m_inertiaTensor.m[row].x)[col]);
  writer->writeF32(m_mass);
  writer->writeF32(m_friction);
}

bool rHkRBInfoList::rbInfo::read(ZeStreamReader* reader) {
  // The whole record is fetched before any member is touched, so a short read leaves the entry
  // unchanged.
  u8 record[kRecordSize];
  if (reader->read(record, kRecordSize) != kRecordSize) return false;
  m_index = record[0];
  f32 values[11];
  // The floats start at the odd offset 1, so they are copied out instead of being read through a
  // cast pointer.
  std::memcpy(values, record + 1, sizeof values);
  // Row 1, column 2 comes from values[5], which is bytes 21 to 24 of the record. The matrix's
  // fourth row and column are not stored and keep their values.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) (&m_inertiaTensor.m[row].x)[col] = values[row * 3 + col];
  m_mass = values[9];
  m_friction = values[10];
  return true;
}

// ---- The list ---------------------------------------------------------------------

rHkRBInfoList::rHkRBInfoList() {
  mAttr = 18;
  mInfoArray.mAutoDelete = true;
}

rHkRBInfoList::~rHkRBInfoList() {
  // Set again because the flag can be changed through the public mInfoArray after construction.
  mInfoArray.mAutoDelete = true;
  mInfoArray.deleteAll();
}

void rHkRBInfoList::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kPageBegin, "Resource", ZeProperty::kAttrNotStored);
  cHavokDocument::registerResourcePart(list, this);
  list->addMarker(this, ZeProperty::kPageEnd, "", ZeProperty::kAttrNotStored);
  list->addArray(this, "mId", ZeProperty::kU8, mId);
  list->addMember(this, "mVersion", ZeProperty::kU32, &mVersion, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mInfoArray", ZeProperty::kClass, &mInfoArray);
}

void rHkRBInfoList::reset() {
  std::memcpy(mId, kDefaultId, sizeof mId);
  mVersion = kVersion;
  mInfoArray.mAutoDelete = true;
  mInfoArray.deleteAll();
}

rHkRBInfoList::rbInfo* rHkRBInfoList::newEntry() { return new rbInfo; }

void rHkRBInfoList::writeHeader(ZeStreamWriter* writer) const {
  for (u8 b : mId) writer->writeU8(b);
  writer->writeU32(mVersion);
}

void rHkRBInfoList::readHeader(ZeStreamReader* reader) {
  for (u8& b : mId) b = reader->readU8();
  mVersion = reader->readU32();
}

// Gives null for an element that is not an rbInfo, so callers have to test the result.
const rHkRBInfoList::rbInfo* rHkRBInfoList::getInfo(u32 i) const {
  ZeObject* object = mInfoArray.at(i);
  return object ? object->castTo<rbInfo>() : nullptr;
}

// Stored indices are u8, so a joint above 255 matches nothing. For 255 it returns only the first
// of the free bodies.
const rHkRBInfoList::rbInfo* rHkRBInfoList::find(u32 joint) const {
  for (u32 i = 0; i < mInfoArray.mLength; ++i) {
    const rbInfo* info = getInfo(i);
    if (info && info->m_index == joint) return info;
  }
  return nullptr;
}

// After a failed push the entry is already deleted, so the caller must not use or free it whatever
// the result.
bool rHkRBInfoList::add(rbInfo* info) {
  if (!info) return false;
  if (mInfoArray.push(info)) return true;
  delete info;
  return false;
}

// Compacts in place and keeps first occurrences in order: A, null, A, B becomes A, B with a length
// of 2 and 2 reported as dropped. Writing to kept is possible during the scan because it never
// passes i.
void rHkRBInfoList::sanitize() {
  // A document may leave elements empty or name one entry twice; the array
  // itself admits entries only. Nothing is deleted here: a repeat is the entry kept.
  std::unordered_set<ZeObject*> seen;
  u32 kept = 0;
  for (u32 i = 0; i < mInfoArray.mLength; ++i) {
    ZeObject* object = mInfoArray.mpArray[i];
    if (object && seen.insert(object).second) mInfoArray.mpArray[kept++] = object;
  }
  const u32 dropped = mInfoArray.mLength - kept;
  for (u32 i = kept; i < mInfoArray.mLength; ++i) mInfoArray.mpArray[i] = nullptr;
  mInfoArray.mLength = kept;
  // Ownership is switched on only after repeats are gone; otherwise deleting the elements would
  // free a repeated entry twice.
  mInfoArray.mAutoDelete = true;
  if (dropped) cHavokDocument::diagnostic("%s: %u empty or repeated elements of \"mInfoArray\" dropped", getPath(), dropped);
}

bool rHkRBInfoList::load(ZeStream* stream) {
  reset();
  const bool ok = cHavokDocument::loadBinary(stream, kFormatVersion, this);
  // Runs even when loading failed, since elements may have been filled in before the failure.
  // Dropped elements do not change the result.
  sanitize();
  return ok;
}

bool rHkRBInfoList::save(ZeStream* stream) { return cHavokDocument::saveBinary(stream, kFormatVersion, this); }
