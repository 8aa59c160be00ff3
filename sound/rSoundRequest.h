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

class ZePropertyList;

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
// The stream's bytes, as many as it gives; false without a stream.
bool readAll(ZeStream* stream, std::vector<u8>& image);
// One diagnostic line naming the file and what was wrong.
void refuse(const char* kind, const cResource* resource, const char* fault);
// Fetches a resource through the manager (load now); null without a manager
// or when the path is not a resource path.
cResource* fetch(const ZeDTI* dti, const char* path, u32 flags);
}  // namespace soundrequest

// The fields both request records carry, sound effect and stream alike; each
// record adds its own around them. In both files the three groups below keep
// the same layout among themselves, at record-specific offsets.
struct SoundRequestFields {
  u16 mReqNo = 0;
  u32 mCommand = 1;
  // Placement group: mGlobal .. mLink.
  u8 mGlobal = 0;
  s16 mID_1 = 0, mID_2 = 0, mID_3 = 0;
  u8 mPriority = 0;
  u8 mPrioMode = 1;
  u32 mLimit = 0;
  s16 mLink = -1;
  // Mixing group: mPan .. mDopplerScaler.
  s16 mPan = -1;
  s32 mPitchShift = 0;
  u32 mEffectSend = 0, mLFESend = 0, mRandomReqNo = 0, mDelayTimer = 0, mBookingTimer = 0;
  u32 mCenterVolume = 127;
  s32 mVolumeCurveID = -1, mEffectCurveID = -1, mLFECurveID = -1, mDirectionalCurveID = -1;
  s16 mEqNo = -1, mEqEffectNo = -1, mEffectNo = 0;
  f32 mInteriorDistance = 0.0f, mDopplerScaler = 0.0f;
  // Tail group: mFreeArea .. mRandomPitchMin, a record-specific index word,
  // then mSpeakerIndex.
  s32 mFreeArea[8] = {};
  s16 mRandomVolumeMax = 0, mRandomVolumeMin = 0, mRandomPitchMax = 0, mRandomPitchMin = 0;
  s32 mSpeakerIndex = -1;
  const SoundSpeakerTables::Entry1* mpSpeaker = nullptr;
};

namespace soundrequest {
// The shared groups of a record at `p` (the group's first byte) or at byte
// `at` of `out` (already sized).
void readPlacement(const u8* p, SoundRequestFields& r);
void readMixing(const u8* p, SoundRequestFields& r);
void readTail(const u8* p, SoundRequestFields& r);
void writePlacement(std::vector<u8>& out, u32 at, const SoundRequestFields& r);
void writeMixing(std::vector<u8>& out, u32 at, const SoundRequestFields& r);
void writeTail(std::vector<u8>& out, u32 at, const SoundRequestFields& r);
// The editable properties of the groups, in the order the XML form keeps.
void registerPlacement(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r);
void registerMixing(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r);
void registerTail(ZePropertyList* list, ZeObject* owner, SoundRequestFields& r);

// Reads the speaker tables and checks every record's speaker index against
// them; the fault text or null.
const char* readSpeakers(const u8* image, u64 size, const u32 counts[4], const s32 offsets[4],
                         const SoundRequestFields* const* records, u32 n, SoundSpeakerTables& speakers);
template <class Request>
const char* readSpeakers(const u8* image, u64 size, const u32 counts[4], const s32 offsets[4],
                         const std::vector<Request>& requests, SoundSpeakerTables& speakers) {
  std::vector<const SoundRequestFields*> records;
  for (const Request& r : requests) records.push_back(&r);
  return readSpeakers(image, size, counts, offsets, records.data(), u32(records.size()), speakers);
}
// The random table path at `offset` (-1 none) into `path`; the fault or null.
const char* readRandomPath(const u8* image, u64 size, s32 offset, std::string& path);
// Appends the random table path (its offset put at `randomAt`, all ones
// without one), pads to 16 and appends the speaker tables (their offsets put
// from `tablesAt`).
void writeRandomAndSpeakers(std::vector<u8>& out, u32 randomAt, u32 tablesAt, const char* randomPath,
                            const SoundSpeakerTables& speakers);
// The path a write names for the random table: the held one's, else the one
// the file named; null for none.
const char* randomPathOf(const cResource* held, const std::string& named);

// The editable form of a table: reads the XML document with root `root` into
// `self`, whose elements (in `elements`) become its own; false when it does
// not read. Saving writes the same document.
bool loadElementXml(ZeStream* stream, const char* root, ZeObject* self, ZeArray& elements);
// The index of `set` among `sets`, appended on first use; -1 for none.
s32 speakerSlot(std::vector<cResource*>& sets, cResource* set);
// Compiles the sets into `speakers`; when there are none or they do not
// compile, no record keeps a speaker.
template <class Request>
void compileSpeakers(const std::vector<cResource*>& sets, SoundSpeakerTables& speakers,
                     std::vector<Request>& requests) {
  if (!sets.empty() && compileSoundSpeakerSets(sets, speakers)) return;
  speakers.clear();
  for (Request& r : requests) r.mSpeakerIndex = -1;
}
// The first record in table order with the number; null when none.
template <class Request>
const Request* findByNumber(const std::vector<Request>& requests, s64 number) {
  if (number < 0 || number > 0xFFFF) return nullptr;
  for (const Request& r : requests)
    if (r.mReqNo == number) return &r;
  return nullptr;
}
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
  struct Request : SoundRequestFields {
    u32 mCategory = 0;
    s16 mProgramNo = 0, mSplitNo = 0;
    u8 mVol = 127;
    s32 mPackageIndex = -1;
    rSoundPackage* mpPackage = nullptr;  // held by the package list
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
