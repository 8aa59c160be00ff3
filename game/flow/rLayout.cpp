// Placement list records.
#include "game/flow/rLayout.h"

ZE_DTI_DEFINE(rLayout, cResource, 0, 0)

rLayout::~rLayout() {
  for (Record& record : mRecords) delete record.mpSetInfo;
}

void rLayout::addRecord(const char* className, ZeObject* setInfo) {
  // A null name is stored as empty text, since std::string cannot be built from null.
  mRecords.push_back(Record{className ? className : "", setInfo});
}
