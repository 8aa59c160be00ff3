// Placement list of a stage ("lot", object document with tag 4): one entry per
// unit to place, naming the placement record's class and the unit's class and
// owning the placement record. The work-list managers create the stage's
// units from these entries.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "resource/cResource.h"

class cSetInfo;

class rLayout : public cResource {
  ZE_DTI_DECLARE(rLayout)
public:
  static constexpr u16 kTag = 4;
  static constexpr const char* kExtension = "lot";
  // More entries than a document can hold objects are never made.
  static constexpr u32 kSetInfoMax = 65536;
  // Property lists below this depth (the list's own is 0) are not walked
  // when references are baked before saving.
  static constexpr u32 kBakeDepthMax = 10;

  class SetInfo : public ZeObject {
    ZE_DTI_DECLARE(SetInfo)
  public:
    SetInfo() = default;
    // An entry that places `unitClass` from `info` (owned; its class becomes
    // the entry's record class).
    SetInfo(const char* unitClass, cSetInfo* info);
    ~SetInfo() override;
    SetInfo(const SetInfo&) = delete;
    SetInfo& operator=(const SetInfo&) = delete;

    void registerProperties(ZePropertyList* list) override;
    // The record's name when it is a coordinate record; empty otherwise.
    const char* getName() const;

    s32 mID = -1;
    ZeString mInfoClass;
    ZeString mUnitClass;
    cSetInfo* mpInfo = nullptr;  // owned
  };

  rLayout();
  ~rLayout() override;
  rLayout(const rLayout&) = delete;
  rLayout& operator=(const rLayout&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  bool load(ZeStream* stream) override;
  // Bakes the held references into their native form, then writes the document.
  bool save(ZeStream* stream) override;

  // Entry n; null at or past the count, or for an empty entry.
  SetInfo* getSetInfo(u32 n) const { return n < mSetInfos.size() ? mSetInfos[n] : nullptr; }
  u32 getSetInfoCount() const { return u32(mSetInfos.size()); }
  // Replaces entry n, destroying the old one; nothing past the count. An
  // entry held at another index is refused (an entry has one owner). Null
  // takes the entry out without destroying it: the document reader empties
  // the slots it has filled that way before it sizes the list again, and
  // frees itself what nothing holds afterwards.
  bool setSetInfo(SetInfo* info, u32 n);
  // Destroys every entry with its record, then makes `n` empty entries.
  bool resizeSetInfos(u32 n);
  // Appends an entry and takes ownership of it.
  void addSetInfo(SetInfo* info);

private:
  ZeObject* getSetInfoObject(u32 n) { return getSetInfo(n); }
  void setSetInfoObject(ZeObject* object, u32 n);
  u32 countSetInfos() { return getSetInfoCount(); }
  void resizeSetInfoList(u32 n) { resizeSetInfos(n); }
  // True when two indices hold one entry or two entries one record; the
  // later holders let go, so that destruction frees each object once.
  bool hasSharedRecords();
  void bakeReferences();

  std::vector<SetInfo*> mSetInfos;
};
