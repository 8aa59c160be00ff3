// Stream request tables: the STRQ file checked and read into native records
// and stream-data objects, written back in the file's layout, and the
// editable form's build.
#include "sound/rSoundStreamRequest.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "resource/sResource.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSource.h"
#include "sound/sSoundN.h"

ZE_DTI_DEFINE(rSoundStreamRequest, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundStreamRequestXml, rSoundStreamRequest, 0, 0)
ZE_DTI_DEFINE(rSoundStreamRequestXml::ElementData, ZeObject, 0, 0)

using namespace soundrequest;

namespace {

constexpr const char* kStreamTableKind = "stream request table";

void readStreamRecord(const u8* p, rSoundStreamRequest::Request& r) {
  r.mReqNo = get16(p);
  r.mCategory = get32(p + 4);
  r.mCommand = get32(p + 8);
  r.mReadType = get32(p + 12);
  r.mDiskLocation = get32(p + 16);
  r.mGlobal = p[20];
  r.mID_1 = s16(get16(p + 22));
  r.mID_2 = s16(get16(p + 24));
  r.mID_3 = s16(get16(p + 26));
  r.mPriority = p[28];
  r.mPrioMode = p[29];
  r.mLimit = get32(p + 32);
  r.mLink = s16(get16(p + 36));
  r.mVol = s16(get16(p + 38));
  r.mPan = s16(get16(p + 40));
  r.mPitchShift = s32(get32(p + 44));
  r.mEffectSend = get32(p + 48);
  r.mLFESend = get32(p + 52);
  r.mRandomReqNo = get32(p + 56);
  r.mDelayTimer = get32(p + 60);
  r.mBookingTimer = get32(p + 64);
  r.mCenterVolume = get32(p + 68);
  r.mVolumeCurveID = s32(get32(p + 72));
  r.mEffectCurveID = s32(get32(p + 76));
  r.mLFECurveID = s32(get32(p + 80));
  r.mDirectionalCurveID = s32(get32(p + 84));
  r.mEqNo = s16(get16(p + 88));
  r.mEqEffectNo = s16(get16(p + 90));
  r.mEffectNo = s16(get16(p + 92));
  std::memcpy(&r.mInteriorDistance, p + 96, 4);
  std::memcpy(&r.mDopplerScaler, p + 100, 4);
  r.mTime = get32(p + 104);
  for (u32 i = 0; i < 8; ++i) r.mFreeArea[i] = s32(get32(p + 108 + i * 4));
  r.mRandomVolumeMax = s16(get16(p + 140));
  r.mRandomVolumeMin = s16(get16(p + 142));
  r.mRandomPitchMax = s16(get16(p + 144));
  r.mRandomPitchMin = s16(get16(p + 146));
  r.mStreamIndex = s32(get32(p + 148));
  r.mSpeakerIndex = s32(get32(p + 152));
}

// Padding and the two run-time words are written as zero.
void writeStreamRecord(std::vector<u8>& out, const rSoundStreamRequest::Request& r) {
  const u32 at = u32(out.size());
  out.resize(at + rSoundStreamRequest::kRecordSize, 0);
  u8* p = out.data() + at;
  put16(out, at, r.mReqNo);
  put32(out, at + 4, r.mCategory);
  put32(out, at + 8, r.mCommand);
  put32(out, at + 12, r.mReadType);
  put32(out, at + 16, r.mDiskLocation);
  p[20] = r.mGlobal;
  put16(out, at + 22, u16(r.mID_1));
  put16(out, at + 24, u16(r.mID_2));
  put16(out, at + 26, u16(r.mID_3));
  p[28] = r.mPriority;
  p[29] = r.mPrioMode;
  put32(out, at + 32, r.mLimit);
  put16(out, at + 36, u16(r.mLink));
  put16(out, at + 38, u16(r.mVol));
  put16(out, at + 40, u16(r.mPan));
  put32(out, at + 44, u32(r.mPitchShift));
  const u32 words[] = {r.mEffectSend,          r.mLFESend,           r.mRandomReqNo,        r.mDelayTimer,
                       r.mBookingTimer,        r.mCenterVolume,      u32(r.mVolumeCurveID), u32(r.mEffectCurveID),
                       u32(r.mLFECurveID),     u32(r.mDirectionalCurveID)};
  for (u32 i = 0; i < 10; ++i) put32(out, at + 48 + i * 4, words[i]);
  put16(out, at + 88, u16(r.mEqNo));
  put16(out, at + 90, u16(r.mEqEffectNo));
  put16(out, at + 92, u16(r.mEffectNo));
  std::memcpy(p + 96, &r.mInteriorDistance, 4);
  std::memcpy(p + 100, &r.mDopplerScaler, 4);
  put32(out, at + 104, r.mTime);
  for (u32 i = 0; i < 8; ++i) put32(out, at + 108 + i * 4, u32(r.mFreeArea[i]));
  put16(out, at + 140, u16(r.mRandomVolumeMax));
  put16(out, at + 142, u16(r.mRandomVolumeMin));
  put16(out, at + 144, u16(r.mRandomPitchMax));
  put16(out, at + 146, u16(r.mRandomPitchMin));
  put32(out, at + 148, u32(r.mStreamIndex));
  put32(out, at + 152, u32(r.mSpeakerIndex));
}

}  // namespace

u32 rSoundStreamRequest::loadFlags(u32 readType, u32 diskLocation) {
  if (readType != 1) return sResource::kLoadNow;
  switch (diskLocation) {
    case 2:
      return 0x105;
    case 3:
      return 0x109;
    default:
      return 0x101;
  }
}

rSoundStreamRequest::~rSoundStreamRequest() { clear(); }

void rSoundStreamRequest::clear() {
  mRequests.clear();
  mpStreams.reset();
  mStreamNum = 0;
  if (mpRandom) mpRandom->release();
  mpRandom = nullptr;
  mRandomPath.clear();
  mSpeakers.clear();
}

rSoundStreamRequest::StreamData* rSoundStreamRequest::getStream(u32 index) const {
  return index < mStreamNum ? &mpStreams[index] : nullptr;
}

const rSoundStreamRequest::Request* rSoundStreamRequest::findRequest(s64 number) const {
  if (number < 0 || number > 0xFFFF) return nullptr;
  for (const Request& r : mRequests)
    if (r.mReqNo == number) return &r;
  return nullptr;
}

void rSoundStreamRequest::resolve() {
  for (Request& r : mRequests) {
    r.mpStream = r.mStreamIndex >= 0 ? &mpStreams[u32(r.mStreamIndex)] : nullptr;
    r.mpSpeaker = r.mSpeakerIndex >= 0 ? &mSpeakers.m1[u32(r.mSpeakerIndex)] : nullptr;
  }
}

bool rSoundStreamRequest::load(ZeStream* stream) {
  clear();
  if (!stream) return false;
  std::vector<u8> image(stream->getSize());
  image.resize(stream->read(image.data(), u32(image.size())));
  const u8* p = image.data();
  const u64 size = image.size();
  auto fail = [&](const char* why) {
    refuse(kStreamTableKind, this, why);
    clear();
    return false;
  };
  if (size < kHeaderSize || get32(p) != kMagic || get32(p + 4) != kVersion)
    return fail("not an STRQ version 18 file");
  const u32 streams = get32(p + 8), n = get32(p + 12);
  const u32 counts[4] = {get32(p + 16), get32(p + 20), get32(p + 24), get32(p + 28)};
  const u32 streamAt = get32(p + 32), requestAt = get32(p + 36);
  const s32 randomAt = s32(get32(p + 40));
  const s32 tables[4] = {s32(get32(p + 44)), s32(get32(p + 48)), s32(get32(p + 52)), s32(get32(p + 56))};
  if (streamAt != kHeaderSize || u64(streams) * kStreamEntrySize > size - kHeaderSize)
    return fail("stream table outside the file");
  if (u64(requestAt) + u64(n) * kRecordSize > size) return fail("request table outside the file");
  mRequests.resize(n);
  for (u32 i = 0; i < n; ++i) {
    readStreamRecord(p + requestAt + u64(i) * kRecordSize, mRequests[i]);
    const s32 index = mRequests[i].mStreamIndex;
    if (index < -1 || (index >= 0 && u32(index) >= streams)) return fail("stream index past the stream table");
  }
  if (const char* fault = mSpeakers.read(p, size, counts, tables)) return fail(fault);
  for (const Request& r : mRequests)
    if (r.mSpeakerIndex < -1 || (r.mSpeakerIndex >= 0 && u32(r.mSpeakerIndex) >= mSpeakers.m1.size()))
      return fail("speaker index past speaker table 1");
  if (randomAt >= 0) {
    const char* path = stringAt(p, size, u32(randomAt), kPathMax);
    if (!path) return fail("random table path outside the file or too long");
    mRandomPath = path;
  } else if (randomAt != -1) {
    return fail("random table path offset out of range");
  }
  mpStreams.reset(new StreamData[streams]);
  mStreamNum = streams;
  for (u32 i = 0; i < streams; ++i) {
    const u8* e = p + kHeaderSize + u64(i) * kStreamEntrySize;
    const auto first = std::find_if(mRequests.begin(), mRequests.end(),
                                    [i](const Request& r) { return r.mStreamIndex == s32(i); });
    // A stream no request reads has no read type to take; the writer never makes one.
    if (first == mRequests.end()) return fail("stream without a request");
    const char* path = stringAt(p, size, get32(e), kPathMax);
    if (!path) return fail("source path outside the file or too long");
    StreamData& data = mpStreams[i];
    data.setup(first->mReadType, loadFlags(first->mReadType, first->mDiskLocation), path, get32(e + 4),
               get32(e + 8), get32(e + 12), s32(get32(e + 16)), s32(get32(e + 20)));
  }
  // Sources read into memory are fetched now; streamed ones on first use.
  for (u32 i = 0; i < streams; ++i)
    if (mpStreams[i].mReadType != 1) mpStreams[i].ensureSource();
  if (randomAt >= 0) mpRandom = fetch(&rSoundRandom::DTI, mRandomPath.c_str(), sResource::kLoadNow);
  resolve();
  return true;
}

bool rSoundStreamRequest::writeBinary(ZeStream* stream) {
  if (!stream) return false;
  if (mRequests.empty()) return true;
  const u32 n = u32(mRequests.size());
  std::vector<u8> out(kHeaderSize + mStreamNum * kStreamEntrySize, 0);
  put32(out, 0, kMagic);
  put32(out, 4, kVersion);
  put32(out, 8, mStreamNum);
  put32(out, 12, n);
  for (u32 t = 0; t < 4; ++t) put32(out, 16 + t * 4, mSpeakers.count(t));
  put32(out, 32, kHeaderSize);
  for (u32 i = 0; i < mStreamNum; ++i) {
    const StreamData& s = mpStreams[i];
    const u32 at = kHeaderSize + i * kStreamEntrySize;
    const u32 words[] = {s.mFileSize, s.mTotalFrames, s.mChannels, u32(s.mLoopStart), u32(s.mLoopEnd)};
    for (u32 k = 0; k < 5; ++k) put32(out, at + 4 + k * 4, words[k]);
  }
  put32(out, 36, u32(out.size()));
  for (const Request& r : mRequests) writeStreamRecord(out, r);
  const char* randomPath = mpRandom ? mpRandom->getPath() : (mRandomPath.empty() ? nullptr : mRandomPath.c_str());
  put32(out, 40, randomPath ? u32(out.size()) : 0xFFFFFFFFu);
  if (randomPath) putString(out, randomPath);
  padTo16(out);
  s32 offsets[4];
  mSpeakers.layout(u32(out.size()), offsets);
  for (u32 t = 0; t < 4; ++t) put32(out, 44 + t * 4, u32(offsets[t]));
  mSpeakers.write(out);
  for (u32 i = 0; i < mStreamNum; ++i) {
    put32(out, kHeaderSize + i * kStreamEntrySize, u32(out.size()));
    putString(out, mpStreams[i].mSourcePath);
  }
  return stream->write(out.data(), u32(out.size())) == out.size();
}

// ------------------------------------------------------------ editable form

rSoundStreamRequestXml::ElementData::~ElementData() {
  setSource(nullptr);
  setSpeakerSet(nullptr);
}

void rSoundStreamRequestXml::ElementData::setSource(cResource* source) { swapReference(mpSource, source); }
void rSoundStreamRequestXml::ElementData::setSpeakerSet(cResource* set) { swapReference(mpSpeakerSet, set); }

u32 rSoundStreamRequestXml::ElementData::getDiskLocation() const {
  switch (mTarget) {
    case 0:
      return mDiskLocation360;
    case 1:
      return mDiskLocationPS3;
    case 2:
      return mDiskLocationWIN;
    default:
      return 0;
  }
}

void rSoundStreamRequestXml::ElementData::setDiskLocation(u32 location) {
  if (mTarget == 0) mDiskLocation360 = location;
  if (mTarget == 1) mDiskLocationPS3 = location;
  if (mTarget == 2) mDiskLocationWIN = location;
}

void rSoundStreamRequestXml::ElementData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  Request& r = mRecord;
  list->addMember(this, "mReqNo", ZeProperty::kU16, &r.mReqNo);
  list->addMember(this, "mNote", ZeProperty::kString, &mNote);
  list->addMember(this, "mCategory", ZeProperty::kU32, &r.mCategory);
  list->addMember(this, "mCommand", ZeProperty::kU32, &r.mCommand);
  list->addMember(this, "mReadType", ZeProperty::kU32, &r.mReadType);
  list->addMember(this, "mDiskLocationWIN", ZeProperty::kU32, &mDiskLocationWIN);
  list->addMember(this, "mDiskLocation360", ZeProperty::kU32, &mDiskLocation360);
  list->addMember(this, "mDiskLocationPS3", ZeProperty::kU32, &mDiskLocationPS3);
  list->addAccessor<&ElementData::getDiskLocation, &ElementData::setDiskLocation>(
      this, "DiskLocation", ZeProperty::kU32, ZeProperty::kAttrNotStored);
  list->addMember(this, "mGlobal", ZeProperty::kU8, &r.mGlobal);
  list->addMember(this, "mID_1", ZeProperty::kS16, &r.mID_1);
  list->addMember(this, "mID_2", ZeProperty::kS16, &r.mID_2);
  list->addMember(this, "mID_3", ZeProperty::kS16, &r.mID_3);
  list->addMember(this, "mPriority", ZeProperty::kU8, &r.mPriority);
  list->addMember(this, "mPrioMode", ZeProperty::kU8, &r.mPrioMode);
  list->addMember(this, "mLimit", ZeProperty::kU32, &r.mLimit);
  list->addMember(this, "mLink", ZeProperty::kS16, &r.mLink);
  list->addMember(this, "mVol", ZeProperty::kS16, &r.mVol);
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
  list->addMember(this, "mTime", ZeProperty::kU32, &r.mTime);
  static constexpr const char* kFree[8] = {"mFreeArea00", "mFreeArea01", "mFreeArea02", "mFreeArea03",
                                           "mFreeArea04", "mFreeArea05", "mFreeArea06", "mFreeArea07"};
  for (u32 i = 0; i < 8; ++i) list->addMember(this, kFree[i], ZeProperty::kS32, &r.mFreeArea[i]);
  list->addMember(this, "mRandomVolumeMax", ZeProperty::kS16, &r.mRandomVolumeMax);
  list->addMember(this, "mRandomVolumeMin", ZeProperty::kS16, &r.mRandomVolumeMin);
  list->addMember(this, "mRandomPitchMax", ZeProperty::kS16, &r.mRandomPitchMax);
  list->addMember(this, "mRandomPitchMin", ZeProperty::kS16, &r.mRandomPitchMin);
  list->addCustomAccessor<&ElementData::getSource, &ElementData::setSource>(this, "mpSource", "resource");
  list->addCustomAccessor<&ElementData::getSpeakerSet, &ElementData::setSpeakerSet>(this, "mpSpeakerSet",
                                                                                       "resource");
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

rSoundStreamRequestXml::rSoundStreamRequestXml() { mAttr = 0x0e; }

rSoundStreamRequestXml::~rSoundStreamRequestXml() {
  setRandomRequestTable(nullptr);
  mElementList.deleteAll();
}

void rSoundStreamRequestXml::setRandomRequestTable(cResource* table) { swapReference(mpRandomRequestTable, table); }

void rSoundStreamRequestXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addCustomAccessor<&rSoundStreamRequestXml::getRandomRequestTable,
                          &rSoundStreamRequestXml::setRandomRequestTable>(this, "mpRandomRequestTable", "resource");
  list->addMember(this, "mElementList", ZeProperty::kClass, &mElementList);
  list->addMember(this, "mCurrentTarget", ZeProperty::kU32, &mCurrentTarget);
}

bool rSoundStreamRequestXml::load(ZeStream* stream) {
  mElementList.deleteAll();
  ZeObjectSerializer serializer;
  if (!stream || !serializer.loadXml(stream, kRootName, this, ZeObjectSerializer::kKindScene)) return false;
  mElementList.mAutoDelete = true;
  for (u32 i = 0; i < mElementList.mLength; ++i) {
    ZeObject* object = mElementList.at(i);
    if (auto* element = object ? object->castTo<ElementData>() : nullptr) element->mTarget = mCurrentTarget;
  }
  build();
  return true;
}

bool rSoundStreamRequestXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, kRootName, this, ZeObjectSerializer::kKindScene);
}

void rSoundStreamRequestXml::unload() {
  clear();
  mElementList.deleteAll();
}

void rSoundStreamRequestXml::build() {
  if (sSoundN* sound = sSoundN::get()) sound->stopStreamNow(this, sSoundN::kAny, sSoundN::kAnyOwner, false);
  clear();
  mCurrentTarget = kTargetWin;
  std::vector<ElementData*> elements;
  for (u32 i = 0; i < mElementList.mLength; ++i) {
    ZeObject* object = mElementList.at(i);
    if (auto* element = object ? object->castTo<ElementData>() : nullptr) elements.push_back(element);
  }
  // Sources in order of first use, each with the element that first names it.
  std::vector<rSoundSourceMusic*> sources;
  std::vector<ElementData*> firstUsers;
  for (ElementData* e : elements) {
    auto* source = e->mpSource ? e->mpSource->castTo<rSoundSourceMusic>() : nullptr;
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end()) {
      sources.push_back(source);
      firstUsers.push_back(e);
    }
  }
  mStreamNum = u32(sources.size());
  mpStreams.reset(new StreamData[mStreamNum]);
  for (u32 i = 0; i < mStreamNum; ++i) {
    ElementData* e = firstUsers[i];
    e->mTarget = mCurrentTarget;
    rSoundSourceMusic* source = sources[i];
    StreamData& data = mpStreams[i];
    data.setup(e->mRecord.mReadType, loadFlags(e->mRecord.mReadType, e->getDiskLocation()), source->getPath(),
               source->mFileSize, source->mFrames, source->mChannels, source->mLoopStart, source->mLoopEnd);
    data.setSource(source, e->mRecord.mReadType);
  }
  std::vector<cResource*> sets;
  for (ElementData* e : elements) {
    e->mTarget = mCurrentTarget;
    Request r = e->mRecord;
    r.mDiskLocation = e->getDiskLocation();
    auto* source = e->mpSource ? e->mpSource->castTo<rSoundSourceMusic>() : nullptr;
    const auto it = std::find(sources.begin(), sources.end(), source);
    r.mStreamIndex = source ? s32(it - sources.begin()) : -1;
    r.mSpeakerIndex = -1;
    if (e->mpSpeakerSet) {
      auto set = std::find(sets.begin(), sets.end(), e->mpSpeakerSet);
      if (set == sets.end()) set = sets.insert(sets.end(), e->mpSpeakerSet);
      r.mSpeakerIndex = s32(set - sets.begin());
    }
    mRequests.push_back(r);
  }
  if (mpRandomRequestTable) {
    mpRandom = mpRandomRequestTable;
    mpRandom->addRef();
  }
  const bool compiled = !sets.empty() && compileSoundSpeakerSets(sets, mSpeakers);
  if (!compiled) {
    mSpeakers.clear();
    for (Request& r : mRequests) r.mSpeakerIndex = -1;
  }
  resolve();
}
