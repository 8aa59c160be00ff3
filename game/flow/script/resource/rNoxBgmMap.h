// Stage music maps ("bgm", object document with tag 1): which music stream
// plays from which scenario number, in and out of battle, beside a standard
// stream. A stage without a map plays without one.
#pragma once

#include <vector>

#include "core/object/ZeArray.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class rNoxBgmMap : public cResource {
  ZE_DTI_DECLARE(rNoxBgmMap)
public:
  class BGM_ENTRY;
  static constexpr const char* kExtension = "bgm";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  // What a fitting entry plays.
  struct Result {
    cResource* mpStream = nullptr;
    s32 mReqNo = 0;
    u32 mWord = 0;
    u8 mByte = 0;
    f32 mDelay = 0.0f;
  };

  rNoxBgmMap();
  ~rNoxBgmMap() override;
  rNoxBgmMap(const rNoxBgmMap&) = delete;
  rNoxBgmMap& operator=(const rNoxBgmMap&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // A stage without a music map plays without one: a missing file is no fault.
  bool create() override { return true; }  // slot 7
  // Drops the entries and the standard stream first; a document that fails,
  // or holds an entry twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the map is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  // Releases the standard stream and deletes the entries.
  void unload() override { clearRecords(); }  // slot 11

  // The entry of the highest sce_no not above `scenario` among the entries
  // of the battle flag (a "once" entry only at its own number; the first of
  // equal numbers); false when none fits or without an output. Searches the
  // index that a load and addEntry build; entries changed in place need
  // buildIndex.
  bool findEntry(s32 scenario, bool battle, Result* out) const;
  // The entries by sce_no, per battle flag, "once" entries apart.
  void buildIndex();

  u32 getEntryNum() const { return mBgmTable.mLength; }
  BGM_ENTRY* getEntry(u32 n) const;
  // Appends an entry; the map owns it from here.
  bool addEntry(BGM_ENTRY* entry);
  cResource* getStdBgm() const { return mpStdBgmRes; }

  void clearRecords();
  bool checkRecords();

  cResource* mpStdBgmRes = nullptr;  // one reference held
  s32 mStdBgmReqNo = -1;
  ZeArray mBgmTable;

private:
  // One key per sce_no that an entry can win at: the first entry of that
  // number in table order, sorted by number.
  struct Key {
    s32 mSceNo;
    u32 mIndex;
  };
  std::vector<Key> mIndex[2][2];  // [battle][once]
};

class rNoxBgmMap::BGM_ENTRY : public ZeObject {
  ZE_DTI_DECLARE(BGM_ENTRY)
public:
  void registerProperties(ZePropertyList* list) override;
  cResource* getStream() const { return mStream.get(); }
  // Holds a reference: the old stream is released.
  void setStream(cResource* stream) { mStream.set(stream); }

  s32 sce_no = -1;
  bool battle = false;
  bool once = false;  // applies at exactly sce_no only
  f32 delay = 0.0f;
  s32 req_no = 0;
  // Not properties: passed on with the result.
  u32 mWord = 1;
  u8 mByte = 0;

private:
  cResourceRef mStream;
};
