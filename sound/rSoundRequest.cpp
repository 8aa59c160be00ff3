// Sound request tables: the SREQ file checked and read into native records,
// written back in the file's layout, and the editable form's build.
#include "sound/rSoundRequest.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "resource/sResource.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "sound/sSoundN.h"

ZE_DTI_DEFINE(rSoundRequest, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundRequestXml, rSoundRequest, 0, 0)
ZE_DTI_DEFINE(rSoundRequestXml::ElementData, ZeObject, 0, 0)


namespace soundrequest {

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

const char* stringAt(const u8* image, u64 size, u64 offset, u32 limit) {
  if (offset >= size) return nullptr;
  const u64 room = std::min<u64>(size - offset, limit);
  const void* end = std::memchr(image + offset, 0, size_t(room));
  return end ? reinterpret_cast<const char*>(image + offset) : nullptr;
}

void putString(std::vector<u8>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text) + 1);
}

void padTo16(std::vector<u8>& out) { out.resize((out.size() + 15) & ~size_t(15), 0); }

void refuse(const char* kind, const cResource* resource, const char* fault) {
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s %s: %s", kind, resource->getPath(), fault);
}

void swapReference(cResource*& slot, cResource* next) {
  if (slot == next) return;
  if (next) next->addRef();
  if (slot) slot->release();
  slot = next;
}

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

void SoundSpeakerTables::layout(u32 at, s32 offsets[4]) const {
  for (u32 t = 0; t < 4; ++t) {
    const u32 n = count(t);
    offsets[t] = n ? s32(at) : -1;
    at += n * kEntrySize[t];
  }
}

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
u32 bitsOf(f32 v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  return w;
}
}  // namespace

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
  if (tables.mSets.size() < sets.size()) return false;
  for (const auto& e : tables.mSets) {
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

void readRecord(const u8* p, rSoundRequest::Request& r) {
  r.mReqNo = get16(p);
  r.mCategory = get32(p + 4);
  r.mCommand = get32(p + 8);
  r.mGlobal = p[12];
  r.mID_1 = s16(get16(p + 14));
  r.mID_2 = s16(get16(p + 16));
  r.mID_3 = s16(get16(p + 18));
  r.mPriority = p[20];
  r.mPrioMode = p[21];
  r.mLimit = get32(p + 24);
  r.mLink = s16(get16(p + 28));
  r.mProgramNo = s16(get16(p + 30));
  r.mSplitNo = s16(get16(p + 32));
  r.mVol = p[34];
  r.mPan = s16(get16(p + 36));
  r.mPitchShift = s32(get32(p + 40));
  r.mEffectSend = get32(p + 44);
  r.mLFESend = get32(p + 48);
  r.mRandomReqNo = get32(p + 52);
  r.mDelayTimer = get32(p + 56);
  r.mBookingTimer = get32(p + 60);
  r.mCenterVolume = get32(p + 64);
  r.mVolumeCurveID = s32(get32(p + 68));
  r.mEffectCurveID = s32(get32(p + 72));
  r.mLFECurveID = s32(get32(p + 76));
  r.mDirectionalCurveID = s32(get32(p + 80));
  r.mEqNo = s16(get16(p + 84));
  r.mEqEffectNo = s16(get16(p + 86));
  r.mEffectNo = s16(get16(p + 88));
  std::memcpy(&r.mInteriorDistance, p + 92, 4);
  std::memcpy(&r.mDopplerScaler, p + 96, 4);
  for (u32 i = 0; i < 8; ++i) r.mFreeArea[i] = s32(get32(p + 100 + i * 4));
  r.mRandomVolumeMax = s16(get16(p + 132));
  r.mRandomVolumeMin = s16(get16(p + 134));
  r.mRandomPitchMax = s16(get16(p + 136));
  r.mRandomPitchMin = s16(get16(p + 138));
  r.mPackageIndex = s32(get32(p + 140));
  r.mSpeakerIndex = s32(get32(p + 144));
}

// Padding and the two run-time words are written as zero.
void writeRecord(std::vector<u8>& out, const rSoundRequest::Request& r) {
  const u32 at = u32(out.size());
  out.resize(at + rSoundRequest::kRecordSize, 0);
  u8* p = out.data() + at;
  put16(out, at, r.mReqNo);
  put32(out, at + 4, r.mCategory);
  put32(out, at + 8, r.mCommand);
  p[12] = r.mGlobal;
  put16(out, at + 14, u16(r.mID_1));
  put16(out, at + 16, u16(r.mID_2));
  put16(out, at + 18, u16(r.mID_3));
  p[20] = r.mPriority;
  p[21] = r.mPrioMode;
  put32(out, at + 24, r.mLimit);
  put16(out, at + 28, u16(r.mLink));
  put16(out, at + 30, u16(r.mProgramNo));
  put16(out, at + 32, u16(r.mSplitNo));
  p[34] = r.mVol;
  put16(out, at + 36, u16(r.mPan));
  put32(out, at + 40, u32(r.mPitchShift));
  const u32 words[] = {r.mEffectSend,          r.mLFESend,           r.mRandomReqNo,      r.mDelayTimer,
                       r.mBookingTimer,        r.mCenterVolume,      u32(r.mVolumeCurveID), u32(r.mEffectCurveID),
                       u32(r.mLFECurveID),     u32(r.mDirectionalCurveID)};
  for (u32 i = 0; i < 10; ++i) put32(out, at + 44 + i * 4, words[i]);
  put16(out, at + 84, u16(r.mEqNo));
  put16(out, at + 86, u16(r.mEqEffectNo));
  put16(out, at + 88, u16(r.mEffectNo));
  std::memcpy(p + 92, &r.mInteriorDistance, 4);
  std::memcpy(p + 96, &r.mDopplerScaler, 4);
  for (u32 i = 0; i < 8; ++i) put32(out, at + 100 + i * 4, u32(r.mFreeArea[i]));
  put16(out, at + 132, u16(r.mRandomVolumeMax));
  put16(out, at + 134, u16(r.mRandomVolumeMin));
  put16(out, at + 136, u16(r.mRandomPitchMax));
  put16(out, at + 138, u16(r.mRandomPitchMin));
  put32(out, at + 140, u32(r.mPackageIndex));
  put32(out, at + 144, u32(r.mSpeakerIndex));
}

bool readAll(ZeStream* stream, std::vector<u8>& image) {
  if (!stream) return false;
  image.resize(stream->getSize());
  image.resize(stream->read(image.data(), u32(image.size())));
  return true;
}

}  // namespace

// ------------------------------------------------------------ binary form

rSoundRequest::~rSoundRequest() { clear(); }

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
  if (number < 0 || number > 0xFFFF) return nullptr;
  for (const Request& r : mRequests)
    if (r.mReqNo == number) return &r;
  return nullptr;
}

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
  if (u64(n) * kRecordSize > size - kHeaderSize) return fail("request count past the end of the file");
  mRequests.resize(n);
  u64 packages = 0;  // the path table holds an entry for every index used
  for (u32 i = 0; i < n; ++i) {
    readRecord(p + kHeaderSize + u64(i) * kRecordSize, mRequests[i]);
    const s32 index = mRequests[i].mPackageIndex;
    if (index < -1) return fail("negative package index");
    packages = std::max<u64>(packages, u64(s64(index) + 1));
  }
  if ((fault = mSpeakers.read(p, size, counts, tables))) return fail(fault);
  for (const Request& r : mRequests)
    if (r.mSpeakerIndex < -1 || (r.mSpeakerIndex >= 0 && u32(r.mSpeakerIndex) >= mSpeakers.m1.size()))
      return fail("speaker index past speaker table 1");
  if (packages > 0 && u64(pathTable) + u64(packages) * 4 > size) return fail("package path table outside the file");
  for (u64 i = 0; i < packages; ++i) {
    const char* path = stringAt(p, size, get32(p + pathTable + u64(i) * 4), kPathMax);
    if (!path) return fail("package path outside the file or too long");
    mPackages.push_back({nullptr, path});
  }
  if (randomAt >= 0) {
    const char* path = stringAt(p, size, u32(randomAt), kPathMax);
    if (!path) return fail("random table path outside the file or too long");
    mRandomPath = path;
  } else if (randomAt != -1) {
    return fail("random table path offset out of range");
  }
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
  const u32 pathTable = u32(out.size());
  put32(out, 28, pathTable);
  out.resize(out.size() + mPackages.size() * 4, 0);
  // Paths come from the held packages; one that could not be fetched keeps
  // the path its file named.
  for (u32 i = 0; i < mPackages.size(); ++i) {
    put32(out, pathTable + i * 4, u32(out.size()));
    putString(out, mPackages[i].mpPackage ? mPackages[i].mpPackage->getPath() : mPackages[i].mPath.c_str());
  }
  const char* randomPath = mpRandom ? mpRandom->getPath() : (mRandomPath.empty() ? nullptr : mRandomPath.c_str());
  put32(out, 32, randomPath ? u32(out.size()) : 0xFFFFFFFFu);
  if (randomPath) putString(out, randomPath);
  padTo16(out);
  s32 offsets[4];
  mSpeakers.layout(u32(out.size()), offsets);
  for (u32 t = 0; t < 4; ++t) put32(out, 36 + t * 4, u32(offsets[t]));
  mSpeakers.write(out);
  return stream->write(out.data(), u32(out.size())) == out.size();
}

// ------------------------------------------------------------ editable form

rSoundRequestXml::ElementData::~ElementData() {
  setPackage(nullptr);
  setSpeakerSet(nullptr);
}

void rSoundRequestXml::ElementData::setPackage(cResource* package) { swapReference(mpPackage, package); }
void rSoundRequestXml::ElementData::setSpeakerSet(cResource* set) { swapReference(mpSpeakerSet, set); }

void rSoundRequestXml::ElementData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  Request& r = mRecord;
  list->addMember(this, "mReqNo", ZeProperty::kU16, &r.mReqNo);
  list->addMember(this, "mNote", ZeProperty::kString, &mNote);
  list->addMember(this, "mCategory", ZeProperty::kU32, &r.mCategory);
  list->addMember(this, "mCommand", ZeProperty::kU32, &r.mCommand);
  list->addMember(this, "mGlobal", ZeProperty::kU8, &r.mGlobal);
  list->addMember(this, "mID_1", ZeProperty::kS16, &r.mID_1);
  list->addMember(this, "mID_2", ZeProperty::kS16, &r.mID_2);
  list->addMember(this, "mID_3", ZeProperty::kS16, &r.mID_3);
  list->addMember(this, "mPriority", ZeProperty::kU8, &r.mPriority);
  list->addMember(this, "mPrioMode", ZeProperty::kU8, &r.mPrioMode);
  list->addMember(this, "mLimit", ZeProperty::kU32, &r.mLimit);
  list->addMember(this, "mLink", ZeProperty::kS16, &r.mLink);
  list->addMember(this, "mProgramNo", ZeProperty::kS16, &r.mProgramNo);
  list->addMember(this, "mSplitNo", ZeProperty::kS16, &r.mSplitNo);
  list->addMember(this, "mVol", ZeProperty::kU8, &r.mVol);
  list->addMember(this, "mPan", ZeProperty::kS16, &r.mPan);
  list->addMember(this, "mPitchShift", ZeProperty::kS32, &r.mPitchShift);
  list->addMember(this, "mEffectSend", ZeProperty::kU32, &r.mEffectSend);
  list->addMember(this, "mLFESend", ZeProperty::kU32, &r.mLFESend);
  list->addMember(this, "mRandomReqNo", ZeProperty::kU32, &r.mRandomReqNo);
  list->addMember(this, "mDelayTimer", ZeProperty::kU32, &r.mDelayTimer);
  list->addMember(this, "mBookingTimer", ZeProperty::kU32, &r.mBookingTimer);
  list->addMember(this, "mCenterVolume", ZeProperty::kU32, &r.mCenterVolume);
  list->addMember(this, "mVolumeCurveID", ZeProperty::kS32, &r.mVolumeCurveID);
  list->addMember(this, "mEffectCurveID", ZeProperty::kS32, &r.mEffectCurveID);
  list->addMember(this, "mLFECurveID", ZeProperty::kS32, &r.mLFECurveID);
  list->addMember(this, "mDirectionalCurveID", ZeProperty::kS32, &r.mDirectionalCurveID);
  list->addMember(this, "mEqNo", ZeProperty::kS16, &r.mEqNo);
  list->addMember(this, "mEqEffectNo", ZeProperty::kS16, &r.mEqEffectNo);
  list->addMember(this, "mEffectNo", ZeProperty::kS16, &r.mEffectNo);
  list->addMember(this, "mInteriorDistance", ZeProperty::kF32, &r.mInteriorDistance);
  list->addMember(this, "mDopplerScaler", ZeProperty::kF32, &r.mDopplerScaler);
  static constexpr const char* kFree[8] = {"mFreeArea00", "mFreeArea01", "mFreeArea02", "mFreeArea03",
                                           "mFreeArea04", "mFreeArea05", "mFreeArea06", "mFreeArea07"};
  for (u32 i = 0; i < 8; ++i) list->addMember(this, kFree[i], ZeProperty::kS32, &r.mFreeArea[i]);
  list->addMember(this, "mRandomVolumeMax", ZeProperty::kS16, &r.mRandomVolumeMax);
  list->addMember(this, "mRandomVolumeMin", ZeProperty::kS16, &r.mRandomVolumeMin);
  list->addMember(this, "mRandomPitchMax", ZeProperty::kS16, &r.mRandomPitchMax);
  list->addMember(this, "mRandomPitchMin", ZeProperty::kS16, &r.mRandomPitchMin);
  list->addCustomAccessor<&ElementData::getPackage, &ElementData::setPackage>(this, "mpPackage", "resource");
  list->addCustomAccessor<&ElementData::getSpeakerSet, &ElementData::setSpeakerSet>(this, "mpSpeakerSet",
                                                                                       "resource");
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

rSoundRequestXml::rSoundRequestXml() { mAttr = 0x0e; }

rSoundRequestXml::~rSoundRequestXml() {
  setRandomRequestTable(nullptr);
  mElementList.deleteAll();
}

void rSoundRequestXml::setRandomRequestTable(cResource* table) { swapReference(mpRandomRequestTable, table); }

void rSoundRequestXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addCustomAccessor<&rSoundRequestXml::getRandomRequestTable, &rSoundRequestXml::setRandomRequestTable>(
      this, "mpRandomRequestTable", "resource");
  list->addMember(this, "mElementList", ZeProperty::kClass, &mElementList);
}

bool rSoundRequestXml::load(ZeStream* stream) {
  mElementList.deleteAll();
  ZeObjectSerializer serializer;
  if (!stream || !serializer.loadXml(stream, kRootName, this, ZeObjectSerializer::kKindScene)) return false;
  mElementList.mAutoDelete = true;
  build();
  return true;
}

bool rSoundRequestXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, kRootName, this, ZeObjectSerializer::kKindScene);
}

// The elements are this resource's own: they go with the table rather than
// being left behind unreachable.
void rSoundRequestXml::unload() {
  clear();
  mElementList.deleteAll();
}

void rSoundRequestXml::build() {
  if (sSoundN* sound = sSoundN::get()) sound->stopSeVoicesOfRequest(this);
  clear();
  std::vector<ElementData*> elements;
  for (u32 i = 0; i < mElementList.mLength; ++i) {
    ZeObject* object = mElementList.at(i);
    if (auto* element = object ? object->castTo<ElementData>() : nullptr) elements.push_back(element);
  }
  std::vector<cResource*> sets;
  for (ElementData* e : elements) {
    rSoundPackage* package = e->mpPackage ? e->mpPackage->castTo<rSoundPackage>() : nullptr;
    Request r = e->mRecord;
    r.mPackageIndex = -1;
    r.mSpeakerIndex = -1;
    if (package) {
      auto it = std::find_if(mPackages.begin(), mPackages.end(),
                             [&](const PackageEntry& entry) { return entry.mpPackage == package; });
      if (it == mPackages.end()) {
        package->addRef();
        mPackages.push_back({package, package->getPath()});
        it = mPackages.end() - 1;
      }
      r.mPackageIndex = s32(it - mPackages.begin());
    }
    if (e->mpSpeakerSet) {
      auto it = std::find(sets.begin(), sets.end(), e->mpSpeakerSet);
      if (it == sets.end()) it = sets.insert(sets.end(), e->mpSpeakerSet);
      r.mSpeakerIndex = s32(it - sets.begin());
    }
    mRequests.push_back(r);
  }
  const bool compiled = !sets.empty() && compileSoundSpeakerSets(sets, mSpeakers);
  if (!compiled) {
    mSpeakers.clear();
    for (Request& r : mRequests) r.mSpeakerIndex = -1;
  }
  if (mpRandomRequestTable) {
    mpRandom = mpRandomRequestTable->castTo<rSoundRandom>();
    if (mpRandom) mpRandom->addRef();
  }
  resolve();
}
