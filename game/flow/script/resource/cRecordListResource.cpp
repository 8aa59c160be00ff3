// The record-list resources' shared part.
#include "game/flow/script/resource/cRecordListResource.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Owns one list of records and leaves its reading, writing and checking to cGameResource: load
// empties the list, reads a document under the tag given at construction, and keeps the result
// only if checkRecords accepts it.
cRecordListResource::cRecordListResource(u16 tag, u32 recordMax) : mTag(tag), mRecordMax(recordMax) {
  mArray.mAutoDelete = true;
}

cRecordListResource::~cRecordListResource() { clearRecords(); }

void cRecordListResource::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

bool cRecordListResource::load(ZeStream* stream) { return cGameResource::loadRecords(stream, mTag, nullptr, this); }

bool cRecordListResource::save(ZeStream* stream) {
  cGameResource::saveBinary(stream, mTag, this);
  return true;
}

bool cRecordListResource::addRecord(ZeObject* record) { return cGameResource::addOwned(mArray, record, mRecordMax); }

void cRecordListResource::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

bool cRecordListResource::checkRecords() {
  // Set again after the read, so the list owns its records whatever flag the read left. Resources
  // are refused separately because holdsEachOnce passes over them.
  mArray.mAutoDelete = true;
  return mArray.mLength <= mRecordMax && cGameResource::holdsNoResource(mArray) &&
         cGameResource::holdsEachOnce(this);
}
