// Sound request tables ("srq", magic SREQ, version 15): the playable sound
// effects of one bank, each naming a package program and split and its mixing
// parameters. The editable form ("srq.xml") builds the same table in memory
// and writes the binary form. The speaker tables are shared with the stream
// request tables.
#pragma once

#include <string>
#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"

class rSoundPackage;
class rSoundRandom;

// The compiled speaker sets of a request table: four tables whose entries
// name entries of the next one by index (-1 none).
struct SoundSpeakerTables {
  struct Entry1 {
    u32 mWords[2] = {};
    s32 mNext = -1;  // first table 2 entry
  };
  struct Entry2 {
    u32 mWords[6] = {};
    s32 mNext = -1;  // table 3 entry
  };
  struct Entry3 {
    u32 mWords[3] = {};
    s32 mNext = -1;  // first table 4 entry
  };
  struct Entry4 {
    u32 mWords[2] = {};
  };
  static constexpr u32 kEntrySize[4] = {12, 28, 16, 8};

  std::vector<Entry1> m1;
  std::vector<Entry2> m2;
  std::vector<Entry3> m3;
  std::vector<Entry4> m4;

  u32 count(u32 table) const;
  void clear();
  // Reads the tables present (offset >= 0) from the file image; a fault text
  // when a table lies outside the image, a count has no table, or an index
  // names no entry of the next table.
  const char* read(const u8* image, u64 size, const u32 counts[4], const s32 offsets[4]);
  // The byte offset each table takes when written at `at`; -1 for an empty one.
  void layout(u32 at, s32 offsets[4]) const;
  void write(std::vector<u8>& out) const;
};

// Compiles the distinct speaker sets of a table (in order of first use; entry
// i of table 1 stands for set i); false when one is not a speaker set.
bool compileSoundSpeakerSets(const std::vector<cResource*>& sets, SoundSpeakerTables& out);

namespace soundrequest {
// Little-endian field access of the request files.
void put16(std::vector<u8>& out, u32 at, u16 v);
void put32(std::vector<u8>& out, u32 at, u32 v);
u16 get16(const u8* p);
u32 get32(const u8* p);
// The NUL-terminated string at `offset`, shorter than `limit` characters and
// inside the image; null otherwise.
const char* stringAt(const u8* image, u64 size, u64 offset, u32 limit);
// Appends the text and its NUL.
void putString(std::vector<u8>& out, const char* text);
void padTo16(std::vector<u8>& out);
// One diagnostic line naming the file and what was wrong.
void refuse(const char* kind, const cResource* resource, const char* fault);
// Fetches a resource through the manager (load now); null without a manager
// or when the path is not a resource path.
cResource* fetch(const ZeDTI* dti, const char* path, u32 flags);
// A counted reference slot takes `next` (one reference) and drops the old one.
void swapReference(cResource*& slot, cResource* next);
}  // namespace soundrequest

class rSoundRequest : public cResource {
  ZE_DTI_DECLARE(rSoundRequest)
public:
  static constexpr u32 kMagic = 0x51455253;  // "SREQ"
  static constexpr u32 kVersion = 15;
  static constexpr u32 kHeaderSize = 52;
  static constexpr u32 kRecordSize = 156;
  static constexpr u32 kPathMax = 260;  // paths of this length or longer are refused

  // One request: the fields of a 156-byte record; the package and speaker
  // references are resolved from the two indices.
  struct Request {
    u16 mReqNo = 0;
    u32 mCategory = 0;
    u32 mCommand = 1;
    u8 mGlobal = 0;
    s16 mID_1 = 0, mID_2 = 0, mID_3 = 0;
    u8 mPriority = 0;
    u8 mPrioMode = 1;
    u32 mLimit = 0;
    s16 mLink = -1;
    s16 mProgramNo = 0, mSplitNo = 0;
    u8 mVol = 127;
    s16 mPan = -1;
    s32 mPitchShift = 0;
    u32 mEffectSend = 0, mLFESend = 0, mRandomReqNo = 0, mDelayTimer = 0, mBookingTimer = 0;
    u32 mCenterVolume = 127;
    s32 mVolumeCurveID = -1, mEffectCurveID = -1, mLFECurveID = -1, mDirectionalCurveID = -1;
    s16 mEqNo = -1, mEqEffectNo = -1, mEffectNo = 0;
    f32 mInteriorDistance = 0.0f, mDopplerScaler = 0.0f;
    s32 mFreeArea[8] = {};
    s16 mRandomVolumeMax = 0, mRandomVolumeMin = 0, mRandomPitchMax = 0, mRandomPitchMin = 0;
    s32 mPackageIndex = -1;
    s32 mSpeakerIndex = -1;
    rSoundPackage* mpPackage = nullptr;  // held by the package list
    const SoundSpeakerTables::Entry1* mpSpeaker = nullptr;
  };
  // A package of the table: its reference (null when it could not be
  // fetched) and the path the file named, which a write falls back on.
  struct PackageEntry {
    rSoundPackage* mpPackage = nullptr;  // counted
    std::string mPath;
  };

  rSoundRequest() { mAttr = 0x12; }
  ~rSoundRequest() override;
  const char* getExtension() override { return "srq"; }
  // Reads an SREQ file. Refuses (false, empty, one diagnostic) a wrong magic
  // or version, records, tables or strings outside the file, and indices that
  // name no package path or speaker entry.
  bool load(ZeStream* stream) override;
  // The SREQ form; a table without requests writes nothing.
  bool save(ZeStream* stream) override { return writeBinary(stream); }
  void unload() override { clear(); }
  bool writeBinary(ZeStream* stream);
  void clear();

  const Request* getRequest(u32 index) const { return index < mRequests.size() ? &mRequests[index] : nullptr; }
  // The first request in table order with the number; null when none.
  const Request* findRequest(s64 number) const;
  u32 getRequestNum() const { return u32(mRequests.size()); }
  rSoundRandom* getRandomTable() const { return mpRandom; }

  std::vector<Request> mRequests;
  std::vector<PackageEntry> mPackages;
  rSoundRandom* mpRandom = nullptr;  // counted
  std::string mRandomPath;
  SoundSpeakerTables mSpeakers;

protected:
  // Points each record at its package and speaker entry.
  void resolve();
};

class rSoundRequestXml : public rSoundRequest {
  ZE_DTI_DECLARE(rSoundRequestXml)
public:
  static constexpr const char* kRootName = "SoundRequest";

  // One editable request; its record fields are the properties.
  class ElementData : public ZeObject {
    ZE_DTI_DECLARE(ElementData)
  public:
    ElementData() = default;
    ~ElementData() override;
    ElementData(const ElementData&) = delete;
    ElementData& operator=(const ElementData&) = delete;
    void registerProperties(ZePropertyList* list) override;

    cResource* getPackage() const { return mpPackage; }
    void setPackage(cResource* package);
    cResource* getSpeakerSet() const { return mpSpeakerSet; }
    void setSpeakerSet(cResource* set);

    Request mRecord;
    ZeString mNote;
    ZeString mComment;
    cResource* mpPackage = nullptr;     // counted, an rSoundPackage
    cResource* mpSpeakerSet = nullptr;  // counted
  };

  rSoundRequestXml();
  ~rSoundRequestXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "srq.xml"; }
  // Reads the XML document, then builds.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;                               // the XML document
  bool saveNative(ZeStream* stream) override { return writeBinary(stream); }  // SREQ
  void unload() override;
  // Stops the voices playing from the old table, then makes the table of the elements.
  void build();

  cResource* getRandomRequestTable() const { return mpRandomRequestTable; }
  void setRandomRequestTable(cResource* table);

  ZeArray mElementList;                       // of ElementData
  cResource* mpRandomRequestTable = nullptr;  // counted, an rSoundRandom
};
