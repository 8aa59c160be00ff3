// Sound request tables: the SREQ file checked and read into native records,
// written back in the file's layout, and the editable form's build.
#include "sound/rSoundRequest.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "resource/sResource.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "sound/sSoundN.h"

// Turns a request table, from a binary image or from editable elements, into requests linked to
// their packages and speaker entries. Both ways in begin with clear, fill the vectors with
// index-based records, take references on the packages and the random table, and end with resolve,
// which turns the indexes into pointers. Those pointers reach into mSpeakers and to packages held
// by mPackages, so they last only as long as these stay unchanged. Writing goes back to the
// indexes and lays the records, paths and speaker tables out behind one header.
ZE_DTI_DEFINE(rSoundRequest, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundRequestXml, rSoundRequest, 0, 0)
ZE_DTI_DEFINE(rSoundRequestXml::ElementData, ZeObject, 0, 0)


namespace soundrequest {

// These overwrite bytes already in the buffer and do not grow it, so the caller resizes first.
// Copying with memcpy lets the offset be unaligned, as file fields may be.
void put16(std::vector<u8>& out, u32 at, u16 v) { std::memcpy(out.data() + at, &v, 2); }
void put32(std::vector<u8>& out, u32 at, u32 v) { std::memcpy(out.data() + at, &v, 4); }
u16 get16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
u32 get32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// Returns a pointer into the image, valid only while the image lives, or null. The terminator must
// lie within both the file and the limit, so the longest accepted text is limit - 1 characters.
// With size 100, offset 90 and limit 64, only the last ten bytes are searched.
const char* stringAt(const u8* image, u64 size, u64 offset, u32 limit) {
  if (offset >= size) return nullptr;
  const u64 room = std::min<u64>(size - offset, limit);
  const void* end = std::memchr(image + offset, 0, size_t(room));
  return end ? reinterpret_cast<const char*>(image + offset) : nullptr;
}

// The + 1 copies the terminator that stringAt looks for. The text must not point into the output
// buffer, as the insert may move its storage.
void putString(std::vector<u8>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// Rounds the size up to a multiple of 16: 33 becomes 48, while 48 stays 48.
void padTo16(std::vector<u8>& out) { out.resize((out.size() + 15) & ~size_t(15), 0); }

void refuse(const char* kind, const cResource* resource, const char* fault) {
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s %s: %s", kind, resource->getPath(), fault);
}

// Null when there is no resource manager, so callers have to cope with a missing resource.
// rSoundRequest keeps the result as a reference of its own and releases it in clear.
cResource* fetch(const ZeDTI* dti, const char* path, u32 flags) {
  sResource* manager = sResource::get();
  return manager ? manager->getResource(dti, path, flags) : nullptr;
}

}  // namespace soundrequest

using namespace soundrequest;

// ------------------------------------------------------------ speaker tables

u32 SoundSpeakerTables::count(u32 table) const {
  switch (table) {
    case 0:
      return u32(m1.size());
    case 1:
      return u32(m2.size());
    case 2:
      return u32(m3.size());
    default:
      return u32(m4.size());
  }
}

void SoundSpeakerTables::clear() {
  m1.clear();
  m2.clear();
  m3.clear();
  m4.clear();
}

// Returns null on success or the text of the fault, in which case the tables may be left partly
// filled and the caller clears them. All four extents are checked before a word is read, so the
// lambdas below need no bounds tests. A negative offset marks an absent table and is accepted only
// with a count of zero.
const char* SoundSpeakerTables::read(const u8* image, u64 size, const u32 counts[4], const s32 offsets[4]) {
  clear();
  for (u32 t = 0; t < 4; ++t) {
    if (offsets[t] < 0) {
      if (counts[t] != 0) return "speaker table count without a table";
      continue;
    }
    if (u64(offsets[t]) + u64(counts[t]) * kEntrySize[t] > size) return "speaker table outside the file";
  }
  auto words = [&](u32 t, u32 i, u32 k) { return get32(image + offsets[t] + u64(i) * kEntrySize[t] + k * 4); };
  // Reads a link to the next table. -1 means no link; otherwise it must name an existing entry, so
  // with three entries in the next table -1, 0, 1 and 2 pass and 3 is refused.
  auto index = [&](u32 t, u32 i, u32 k, u32 next, s32& out) {
    out = s32(words(t, i, k));
    return out == -1 || (out >= 0 && u32(out) < counts[next]);
  };
  if (offsets[0] >= 0) m1.resize(counts[0]);
  if (offsets[1] >= 0) m2.resize(counts[1]);
  if (offsets[2] >= 0) m3.resize(counts[2]);
  if (offsets[3] >= 0) m4.resize(counts[3]);
  for (u32 i = 0; i < m1.size(); ++i) {
    for (u32 k = 0; k < 2; ++k) m1[i].mWords[k] = words(0, i, k);
    if (!index(0, i, 2, 1, m1[i].mNext)) return "speaker table 1 index past table 2";
  }
  for (u32 i = 0; i < m2.size(); ++i) {
    for (u32 k = 0; k < 6; ++k) m2[i].mWords[k] = words(1, i, k);
    if (!index(1, i, 6, 2, m2[i].mNext)) return "speaker table 2 index past table 3";
  }
  for (u32 i = 0; i < m3.size(); ++i) {
    for (u32 k = 0; k < 3; ++k) m3[i].mWords[k] = words(2, i, k);
    if (!index(2, i, 3, 3, m3[i].mNext)) return "speaker table 3 index past table 4";
  }
  for (u32 i = 0; i < m4.size(); ++i)
    for (u32 k = 0; k < 2; ++k) m4[i].mWords[k] = words(3, i, k);
  return nullptr;
}

// Works out where write will put the tables if they start at the given offset. An empty table gets
// -1, which read takes as absent, and uses no room. With two twelve-byte entries in the first
// table and none in the second, a start of 1000 gives 1000, -1 and then 1024 for a filled third.
void SoundSpeakerTables::layout(u32 at, s32 offsets[4]) const {
  for (u32 t = 0; t < 4; ++t) {
    const u32 n = count(t);
    offsets[t] = n ? s32(at) : -1;
    at += n * kEntrySize[t];
  }
}

// The order of tables and the words per entry must agree with layout and kEntrySize, because the
// offsets are computed separately from this output.
void SoundSpeakerTables::write(std::vector<u8>& out) const {
  auto word = [&](u32 v) {
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
  };
  for (const Entry1& e : m1) word(e.mWords[0]), word(e.mWords[1]), word(u32(e.mNext));
  for (const Entry2& e : m2) {
    for (u32 w : e.mWords) word(w);
    word(u32(e.mNext));
  }
  for (const Entry3& e : m3) {
    for (u32 w : e.mWords) word(w);
    word(u32(e.mNext));
  }
  for (const Entry4& e : m4) word(e.mWords[0]), word(e.mWords[1]);
}

namespace {
// Keeps the exact bit pattern instead of converting the number: 1.0f becomes 0x3F800000. The
// speaker entries store their floats as plain words this way.
u32 bitsOf(f32 v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  return w;
}
}  // namespace

// Fails with an empty result if a set is null or of another type, so one bad set rejects the whole
// list.
bool compileSoundSpeakerSets(const std::vector<cResource*>& sets, SoundSpeakerTables& out) {
  out.clear();
  std::vector<const rSoundSpeakerSetXml*> speakerSets;
  for (cResource* set : sets) {
    const auto* speakerSet = set ? set->castTo<rSoundSpeakerSetXml>() : nullptr;
    if (!speakerSet) return false;
    speakerSets.push_back(speakerSet);
  }
  const rSoundSpeakerSetXml::Tables tables =
      rSoundSpeakerSetXml::compileTables(speakerSets.data(), u32(speakerSets.size()));
  // Requests refer to a set by its position in the first table, so that table needs at least one
  // entry per set.
  if (tables.mSets.size() < sets.size()) return false;
  for (const auto& e : tables.mSets) {
    // Packs the speaker count and its padding as bytes in memory order, so the count stays the
    // first byte of the word when write copies it out.
    u8 bytes[4] = {e.mSpeakerNum, e.mPad[0], e.mPad[1], e.mPad[2]};
    u32 word;
    std::memcpy(&word, bytes, 4);
    out.m1.push_back({{e.mCoordinate, word}, e.mFirstSpeaker});
  }
  for (const auto& e : tables.mSpeakers)
    out.m2.push_back({{bitsOf(e.mPosition[0]), bitsOf(e.mPosition[1]), bitsOf(e.mPosition[2]),
                       bitsOf(e.mOrientation[0]), bitsOf(e.mOrientation[1]), bitsOf(e.mOrientation[2])},
                      e.mCurve});
  for (const auto& e : tables.mCurves)
    out.m3.push_back({{e.mPointNum, bitsOf(e.mZeroValue), bitsOf(e.mPiValue)}, e.mFirstPoint});
  for (const auto& e : tables.mPoints) out.m4.push_back({{bitsOf(e.mAngle), bitsOf(e.mValue)}});
  return true;
}

// ------------------------------------------------------------ records

namespace {

constexpr const char* kRequestTableKind = "sound request table";

// The caller has already made sure the whole record lies in the image. The s16 casts keep the
// sign, so 0xFFFF reads as -1. The package and speaker pointers are not set here but in resolve.
void readRecord(const u8* p, rSoundRequest::Request& r) {
  r.mReqNo = get16(p);
  r.mCategory = get32(p + 4);
  r.mCommand = get32(p + 8);
  readPlacement(p + 12, r);
  r.mProgramNo = s16(get16(p + 30));
  r.mSplitNo = s16(get16(p + 32));
  r.mVol = p[34];
  readMixing(p + 36, r);
  readTail(p + 100, r);
  r.mPackageIndex = s32(get32(p + 140));
}

// Padding and the two run-time words are written as zero.
void writeRecord(std::vector<u8>& out, const rSoundRequest::Request& r) {
  // An offset is kept and not a pointer, since the resize may move the buffer.
  const u32 at = u32(out.size());
  out.resize(at + rSoundRequest::kRecordSize, 0);
  put16(out, at, r.mReqNo);
  put32(out, at + 4, r.mCategory);
  put32(out, at + 8, r.mCommand);
  writePlacement(out, at + 12, r);
  put16(out, at + 30, u16(r.mProgramNo));
  put16(out, at + 32, u16(r.mSplitNo));
  out[at + 34] = r.mVol;
  writeMixing(out, at + 36, r);
  writeTail(out, at + 100, r);
  put32(out, at + 140, u32(r.mPackageIndex));
}

}  // namespace

// ------------------------------------------------------------ binary form

rSoundRequest::~rSoundRequest() { clear(); }

// Gives back the references taken by load or build and drops the requests that point at the
// released packages. Nulling mpRandom and emptying the vectors make a second call harmless, which
// matters because load, its failure path and the destructor all come through here.
void rSoundRequest::clear() {
  for (PackageEntry& entry : mPackages)
    if (entry.mpPackage) entry.mpPackage->release();
  mPackages.clear();
  mRequests.clear();
  if (mpRandom) mpRandom->release();
  mpRandom = nullptr;
  mRandomPath.clear();
  mSpeakers.clear();
}

const rSoundRequest::Request* rSoundRequest::findRequest(s64 number) const {
  return findByNumber(mRequests, number);
}

// Run this after the packages and speaker tables have their final size: the speaker pointers are
// addresses inside m1 and would dangle if it grew. A negative index gives null. Upper bounds are
// not tested here, so the indexes must already fit. A package that could not be fetched also gives
// null, though its index stays.
void rSoundRequest::resolve() {
  for (Request& r : mRequests) {
    r.mpPackage = r.mPackageIndex >= 0 ? mPackages[u32(r.mPackageIndex)].mpPackage : nullptr;
    r.mpSpeaker = r.mSpeakerIndex >= 0 ? &mSpeakers.m1[u32(r.mSpeakerIndex)] : nullptr;
  }
}

bool rSoundRequest::load(ZeStream* stream) {
  clear();
  std::vector<u8> image;
  if (!readAll(stream, image)) return false;
  const u8* p = image.data();
  const u64 size = image.size();
  const char* fault = nullptr;
  // Reports the fault and then empties the resource, so a refused file leaves none of the tables
  // read so far.
  auto fail = [&](const char* why) {
    refuse(kRequestTableKind, this, why);
    clear();
    return false;
  };
  if (size < kHeaderSize || get32(p) != kMagic || get32(p + 4) != kVersion)
    return fail("not an SREQ version 15 file");
  const u32 n = get32(p + 8);
  const u32 counts[4] = {get32(p + 12), get32(p + 16), get32(p + 20), get32(p + 24)};
  const u32 pathTable = get32(p + 28);
  const s32 randomAt = s32(get32(p + 32));
  const s32 tables[4] = {s32(get32(p + 36)), s32(get32(p + 40)), s32(get32(p + 44)), s32(get32(p + 48))};
  // The header check above makes the subtraction valid, and the 64-bit product cannot wrap for a
  // huge count.
  if (u64(n) * kRecordSize > size - kHeaderSize) return fail("request count past the end of the file");
  mRequests.resize(n);
  u64 packages = 0;  // the path table holds an entry for every index used
  for (u32 i = 0; i < n; ++i) {
    readRecord(p + kHeaderSize + u64(i) * kRecordSize, mRequests[i]);
    const s32 index = mRequests[i].mPackageIndex;
    if (index < -1) return fail("negative package index");
    // The file holds no package count, so it is derived as the highest index plus one: indexes 0,
    // 2 and -1 give three entries. -1 adds nothing, and the s64 step keeps the largest s32 from
    // overflowing.
    packages = std::max<u64>(packages, u64(s64(index) + 1));
  }
  if ((fault = readSpeakers(p, size, counts, tables, mRequests, mSpeakers))) return fail(fault);
  if (packages > 0 && u64(pathTable) + u64(packages) * 4 > size) return fail("package path table outside the file");
  for (u64 i = 0; i < packages; ++i) {
    const char* path = stringAt(p, size, get32(p + pathTable + u64(i) * 4), kPathMax);
    if (!path) return fail("package path outside the file or too long");
    mPackages.push_back({nullptr, path});
  }
  if ((fault = readRandomPath(p, size, randomAt, mRandomPath))) return fail(fault);
  // Resources are fetched only after the last check, so a refused file triggers no loading. A
  // failed fetch does not fail the load: the entry keeps its path with a null package.
  for (PackageEntry& entry : mPackages)
    entry.mpPackage = static_cast<rSoundPackage*>(fetch(&rSoundPackage::DTI, entry.mPath.c_str(), sResource::kLoadNow));
  if (randomAt >= 0)
    mpRandom = static_cast<rSoundRandom*>(fetch(&rSoundRandom::DTI, mRandomPath.c_str(), sResource::kLoadNow));
  resolve();
  return true;
}

bool rSoundRequest::writeBinary(ZeStream* stream) {
  if (!stream) return false;
  if (mRequests.empty()) return true;
  const u32 n = u32(mRequests.size());
  std::vector<u8> out(kHeaderSize, 0);
  put32(out, 0, kMagic);
  put32(out, 4, kVersion);
  put32(out, 8, n);
  for (u32 t = 0; t < 4; ++t) put32(out, 12 + t * 4, mSpeakers.count(t));
  for (const Request& r : mRequests) writeRecord(out, r);
  // The header's path table offset is known only now that the records are written.
  const u32 pathTable = u32(out.size());
  put32(out, 28, pathTable);
  // Reserve all the offset slots before the first string, as they must be contiguous. If the
  // records end at 1000 and there are two packages, the slots are at 1000 and 1004 and the first
  // path starts at 1008.
  out.resize(out.size() + mPackages.size() * 4, 0);
  // Paths come from the held packages; one that could not be fetched keeps
  // the path its file named.
  for (u32 i = 0; i < mPackages.size(); ++i) {
    put32(out, pathTable + i * 4, u32(out.size()));
    putString(out, mPackages[i].mpPackage ? mPackages[i].mpPackage->getPath() : mPackages[i].mPath.c_str());
  }
  // 32 and 36 are the header positions where load finds the random path offset and the first of
  // the four speaker table offsets.
  writeRandomAndSpeakers(out, 32, 36, randomPathOf(mpRandom, mRandomPath), mSpeakers);
  return stream->write(out.data(), u32(out.size())) == out.size();
}

// ------------------------------------------------------------ editable form

rSoundRequestXml::ElementData::~ElementData() {
  setPackage(nullptr);
  setSpeakerSet(nullptr);
}

void rSoundRequestXml::ElementData::setPackage(cResource* package) {
  SoundXmlDocument::hold(mpPackage, package);
}
void rSoundRequestXml::ElementData::setSpeakerSet(cResource* set) {
  SoundXmlDocument::hold(mpSpeakerSet, set);
}

// The plain fields are bound straight to the element's mRecord, which build copies. The package
// and speaker set go through their accessors so that a change passes through hold instead of
// overwriting the pointer.
void rSoundRequestXml::ElementData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  Request& r = mRecord;
  list->addMember(this, "mReqNo", ZeProperty::kU16, &r.mReqNo);
  list->addMember(this, "mNote", ZeProperty::kString, &mNote);
  list->addMember(this, "mCategory", ZeProperty::kU32, &r.mCategory);
  list->addMember(this, "mCommand", ZeProperty::kU32, &r.mCommand);
  registerPlacement(list, this, r);
  list->addMember(this, "mProgramNo", ZeProperty::kS16, &r.mProgramNo);
  list->addMember(this, "mSplitNo", ZeProperty::kS16, &r.mSplitNo);
  list->addMember(this, "mVol", ZeProperty::kU8, &r.mVol);
  registerMixing(list, this, r);
  registerTail(list, this, r);
  list->addCustomAccessor<&ElementData::getPackage, &ElementData::setPackage>(this, "mpPackage", "resource");
  list->addCustomAccessor<&ElementData::getSpeakerSet, &ElementData::setSpeakerSet>(this, "mpSpeakerSet",
                                                                                       "resource");
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

rSoundRequestXml::rSoundRequestXml() { mAttr = 0x0e; }

// Only the editable side is dropped here; the base destructor then runs clear for the built
// tables.
rSoundRequestXml::~rSoundRequestXml() {
  setRandomRequestTable(nullptr);
  mElementList.deleteAll();
}

// Changes only the editor's table. mpRandom, which the built form uses and counts separately,
// follows at the next build.
void rSoundRequestXml::setRandomRequestTable(cResource* table) {
  SoundXmlDocument::hold(mpRandomRequestTable, table);
}

void rSoundRequestXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addCustomAccessor<&rSoundRequestXml::getRandomRequestTable, &rSoundRequestXml::setRandomRequestTable>(
      this, "mpRandomRequestTable", "resource");
  list->addMember(this, "mElementList", ZeProperty::kClass, &mElementList);
}

bool rSoundRequestXml::load(ZeStream* stream) {
  if (!soundrequest::loadElementXml(stream, kRootName, this, mElementList)) return false;
  build();
  return true;
}

bool rSoundRequestXml::save(ZeStream* stream) { return SoundXmlDocument::save(stream, kRootName, this); }

// The elements are this resource's own: they go with the table rather than
// being left behind unreachable.
void rSoundRequestXml::unload() {
  clear();
  mElementList.deleteAll();
}

// Rebuilds the tables from the elements, one request per element in list order. Voices of this
// table are stopped first because clear frees the records and releases the packages they were
// started from.
void rSoundRequestXml::build() {
  if (sSoundN* sound = sSoundN::get()) sound->stopSeVoicesOfRequest(this);
  clear();
  std::vector<cResource*> sets;
  for (ElementData* e : SoundXmlDocument::elementsOf<ElementData>(mElementList)) {
    rSoundPackage* package = e->mpPackage ? e->mpPackage->castTo<rSoundPackage>() : nullptr;
    Request r = e->mRecord;
    // Both indexes in the copied record are replaced, so whatever the element carried there has no
    // effect. An element without a usable package keeps -1.
    r.mPackageIndex = -1;
    r.mSpeakerIndex = speakerSlot(sets, e->mpSpeakerSet);
    if (package) {
      // Packages are shared by pointer: elements using A, B and A get the indexes 0, 1 and 0, with
      // two entries and one reference for each entry.
      auto it = std::find_if(mPackages.begin(), mPackages.end(),
                             [&](const PackageEntry& entry) { return entry.mpPackage == package; });
      if (it == mPackages.end()) {
        package->addRef();
        mPackages.push_back({package, package->getPath()});
        // push_back may have moved the entries, so the iterator is taken anew.
        it = mPackages.end() - 1;
      }
      r.mPackageIndex = s32(it - mPackages.begin());
    }
    mRequests.push_back(r);
  }
  // Compiled once after the loop, when all sets are collected, and before resolve takes addresses
  // in m1.
  compileSpeakers(sets, mSpeakers, mRequests);
  if (mpRandomRequestTable) {
    mpRandom = mpRandomRequestTable->castTo<rSoundRandom>();
    // This reference balances the release in clear; a table of another type leaves mpRandom null.
    if (mpRandom) mpRandom->addRef();
  }
  resolve();
}
