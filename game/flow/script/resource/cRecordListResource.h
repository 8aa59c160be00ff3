// A game resource that owns one list of records ("mArray") read from its
// object document under its class's format tag: the position and goal-position
// lists. The classes below it add their record class and accessors.
#pragma once

#include "core/object/ZeArray.h"
#include "resource/cResource.h"

class cRecordListResource : public cResource {
public:
  cRecordListResource(u16 tag, u32 recordMax);
  ~cRecordListResource() override;
  cRecordListResource(const cRecordListResource&) = delete;
  cRecordListResource& operator=(const cRecordListResource&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // Drops the records first; a document of another tag, or one that holds a
  // record twice, leaves none.
  bool load(ZeStream* stream) override;
  // Answers true whatever the serializer did.
  bool save(ZeStream* stream) override;
  void unload() override { clearRecords(); }

  void clearRecords();
  // The loaded list holds: at most the class's count, no resource among its
  // records, every record held once.
  bool checkRecords();

  ZeArray mArray;

protected:
  // Appends a record; the list owns it from here (one it does not take is deleted).
  bool addRecord(ZeObject* record);

private:
  u16 mTag;
  u32 mRecordMax;
};
