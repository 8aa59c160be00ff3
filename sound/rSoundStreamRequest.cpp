// Stream request tables: the STRQ file checked and read into native records
// and stream-data objects, written back in the file's layout, and the
// editable form's build.
#include "sound/rSoundStreamRequest.h"

#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/object/ZePropertyList.h"
#include "resource/sResource.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSource.h"
#include "sound/sSoundN.h"

// Moves stream request tables between the STRQ file image, the native records and the XML
// elements. Both ways of filling a table, load() from a file image and build() from the editable
// elements, end in the same state: requests that hold indices, one stream object per distinct
// source, and the speaker tables. resolve() runs last in both and turns the indices into pointers,
// so the arrays behind them must stay put afterwards. writeBinary() works from that state and so
// serves both forms. The record reader and writer share one byte layout and have to change
// together.
ZE_DTI_DEFINE(rSoundStreamRequest, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundStreamRequestXml, rSoundStreamRequest, 0, 0)
ZE_DTI_DEFINE(rSoundStreamRequestXml::ElementData, ZeObject, 0, 0)

using namespace soundrequest;

namespace {

constexpr const char* kStreamTableKind = "stream request table";

// Fields sit at fixed byte offsets, and the shared helpers fill the gaps between them: the
// placement, for example, starts at byte 20 and the volume follows at 38. The last 12 of the 164
// bytes are not read. The stream index is taken as stored; load() checks its range.
void readStreamRecord(const u8* p, rSoundStreamRequest::Request& r) {
  r.mReqNo = get16(p);
  r.mCategory = get32(p + 4);
  r.mCommand = get32(p + 8);
  r.mReadType = get32(p + 12);
  r.mDiskLocation = get32(p + 16);
  readPlacement(p + 20, r);
  r.mVol = s16(get16(p + 38));
  readMixing(p + 40, r);
  r.mTime = get32(p + 104);
  readTail(p + 108, r);
  r.mStreamIndex = s32(get32(p + 148));
}

// Padding and the two run-time words are written as zero.
void writeStreamRecord(std::vector<u8>& out, const rSoundStreamRequest::Request& r) {
  // The record is addressed by offset and not by pointer, because growing the vector can move its
  // storage.
  const u32 at = u32(out.size());
  out.resize(at + rSoundStreamRequest::kRecordSize, 0);
  put16(out, at, r.mReqNo);
  put32(out, at + 4, r.mCategory);
  put32(out, at + 8, r.mCommand);
  put32(out, at + 12, r.mReadType);
  put32(out, at + 16, r.mDiskLocation);
  writePlacement(out, at + 20, r);
  put16(out, at + 38, u16(r.mVol));
  writeMixing(out, at + 40, r);
  put32(out, at + 104, r.mTime);
  writeTail(out, at + 108, r);
  put32(out, at + 148, u32(r.mStreamIndex));
}

}  // namespace

// The disk location matters only for read type 1: location 2 gives 0x105, 3 gives 0x109 and any
// other value 0x101. Every other read type loads at once, whatever the location.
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

// Also the failure path of load(), so it has to cope with a half-filled table. The requests go
// first because they point into the stream array and the speaker tables freed after them.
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
  return findByNumber(mRequests, number);
}

// Needs checked indices and final arrays: the pointers lead straight into mpStreams and mSpeakers,
// and replacing either leaves them dangling. A negative index gives a null pointer.
void rSoundStreamRequest::resolve() {
  for (Request& r : mRequests) {
    r.mpStream = r.mStreamIndex >= 0 ? &mpStreams[u32(r.mStreamIndex)] : nullptr;
    r.mpSpeaker = r.mSpeakerIndex >= 0 ? &mSpeakers.m1[u32(r.mSpeakerIndex)] : nullptr;
  }
}

// Everything is read into memory first, then each offset and count is checked against the image
// size before it is used. A failure at any step leaves the table empty.
bool rSoundStreamRequest::load(ZeStream* stream) {
  clear();
  std::vector<u8> image;
  if (!readAll(stream, image)) return false;
  const u8* p = image.data();
  const u64 size = image.size();
  auto fail = [&](const char* why) {
    refuse(kStreamTableKind, this, why);
    clear();
    return false;
  };
  // The size test has to come first, since it is what allows the header words to be read at all.
  if (size < kHeaderSize || get32(p) != kMagic || get32(p + 4) != kVersion)
    return fail("not an STRQ version 18 file");
  const u32 streams = get32(p + 8), n = get32(p + 12);
  const u32 counts[4] = {get32(p + 16), get32(p + 20), get32(p + 24), get32(p + 28)};
  const u32 streamAt = get32(p + 32), requestAt = get32(p + 36);
  const s32 randomAt = s32(get32(p + 40));
  const s32 tables[4] = {s32(get32(p + 44)), s32(get32(p + 48)), s32(get32(p + 52)), s32(get32(p + 56))};
  // The subtraction cannot wrap, as the size is already known to cover the header. Two streams,
  // for example, need 48 bytes after the 60 of the header.
  if (streamAt != kHeaderSize || u64(streams) * kStreamEntrySize > size - kHeaderSize)
    return fail("stream table outside the file");
  // The 64-bit product keeps a huge count from wrapping past the test. Passing it also bounds the
  // resize below by the file's own size.
  if (u64(requestAt) + u64(n) * kRecordSize > size) return fail("request table outside the file");
  mRequests.resize(n);
  for (u32 i = 0; i < n; ++i) {
    readStreamRecord(p + requestAt + u64(i) * kRecordSize, mRequests[i]);
    const s32 index = mRequests[i].mStreamIndex;
    // -1 is the one negative index allowed and means a request without a stream.
    if (index < -1 || (index >= 0 && u32(index) >= streams)) return fail("stream index past the stream table");
  }
  // The helpers return a fault text, or null when all is well.
  if (const char* fault = readSpeakers(p, size, counts, tables, mRequests, mSpeakers)) return fail(fault);
  if (const char* fault = readRandomPath(p, size, randomAt, mRandomPath)) return fail(fault);
  mpStreams.reset(new StreamData[streams]);
  mStreamNum = streams;
  for (u32 i = 0; i < streams; ++i) {
    const u8* e = p + kHeaderSize + u64(i) * kStreamEntrySize;
    // The first request that names a stream settles its read type and load flags, even if later
    // requests on the same stream differ. build() follows the same rule.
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

// The layout is header, stream entries, request records, random path and speaker tables, then
// source paths. Offsets that are not yet known stay zero and are patched once the part they point
// to is about to be appended.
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
    // Word 0 of the entry, the path offset, is left for the last loop.
    for (u32 k = 0; k < 5; ++k) put32(out, at + 4 + k * 4, words[k]);
  }
  // The records start where the buffer ends now: with two streams at 60 + 2 x 24 = 108.
  put32(out, 36, u32(out.size()));
  for (const Request& r : mRequests) writeStreamRecord(out, r);
  writeRandomAndSpeakers(out, 40, 44, randomPathOf(mpRandom, mRandomPath), mSpeakers);
  for (u32 i = 0; i < mStreamNum; ++i) {
    // The size has to be taken before the string is appended, because it is the string's offset.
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

void rSoundStreamRequestXml::ElementData::setSource(cResource* source) {
  SoundXmlDocument::hold(mpSource, source);
}
void rSoundStreamRequestXml::ElementData::setSpeakerSet(cResource* set) {
  SoundXmlDocument::hold(mpSpeakerSet, set);
}

// With the default fields a WIN element gives 1 and a PS3 element 2, so loadFlags() turns a
// streamed source into 0x101 or 0x105.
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
  // Not stored, because it is only a view of whichever of the three platform fields the target
  // selects.
  list->addAccessor<&ElementData::getDiskLocation, &ElementData::setDiskLocation>(
      this, "DiskLocation", ZeProperty::kU32, ZeProperty::kAttrNotStored);
  registerPlacement(list, this, r);
  list->addMember(this, "mVol", ZeProperty::kS16, &r.mVol);
  registerMixing(list, this, r);
  list->addMember(this, "mTime", ZeProperty::kU32, &r.mTime);
  registerTail(list, this, r);
  list->addCustomAccessor<&ElementData::getSource, &ElementData::setSource>(this, "mpSource", "resource");
  list->addCustomAccessor<&ElementData::getSpeakerSet, &ElementData::setSpeakerSet>(this, "mpSpeakerSet",
                                                                                       "resource");
  list->addMember(this, "mComment", ZeProperty::kString, &mComment);
}

rSoundStreamRequestXml::rSoundStreamRequestXml() { mAttr = 0x0e; }

rSoundStreamRequestXml::~rSoundStreamRequestXml() {
  setRandomRequestTable(nullptr);
  // Deleting the elements drops the references they hold on sources and speaker sets; the built
  // table is cleared afterwards by the base destructor.
  mElementList.deleteAll();
}

void rSoundStreamRequestXml::setRandomRequestTable(cResource* table) {
  SoundXmlDocument::hold(mpRandomRequestTable, table);
}

void rSoundStreamRequestXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addCustomAccessor<&rSoundStreamRequestXml::getRandomRequestTable,
                          &rSoundStreamRequestXml::setRandomRequestTable>(this, "mpRandomRequestTable", "resource");
  list->addMember(this, "mElementList", ZeProperty::kClass, &mElementList);
  list->addMember(this, "mCurrentTarget", ZeProperty::kU32, &mCurrentTarget);
}

bool rSoundStreamRequestXml::load(ZeStream* stream) {
  if (!soundrequest::loadElementXml(stream, kRootName, this, mElementList)) return false;
  for (ElementData* element : SoundXmlDocument::elementsOf<ElementData>(mElementList))
    element->mTarget = mCurrentTarget;
  build();
  return true;
}

bool rSoundStreamRequestXml::save(ZeStream* stream) {
  return SoundXmlDocument::save(stream, kRootName, this);
}

void rSoundStreamRequestXml::unload() {
  clear();
  mElementList.deleteAll();
}

void rSoundStreamRequestXml::build() {
  // Voices have to stop before clear(), which destroys the stream data they read from. Without a
  // sound system there are none to stop.
  if (sSoundN* sound = sSoundN::get()) sound->stopStreamNow(this, sSoundN::kAny, sSoundN::kAnyOwner, false);
  clear();
  mCurrentTarget = kTargetWin;
  const std::vector<ElementData*> elements = SoundXmlDocument::elementsOf<ElementData>(mElementList);
  // Sources in order of first use, each with the element that first names it.
  std::vector<rSoundSourceMusic*> sources;
  // Runs parallel to the source list. Elements naming sources A, B, A give two streams with the
  // first and second elements as users.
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
    // The target must be set before getDiskLocation() is called, since it selects the field that
    // is read.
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
    // A copy is completed, so the element's own record keeps its edited values.
    Request r = e->mRecord;
    r.mDiskLocation = e->getDiskLocation();
    auto* source = e->mpSource ? e->mpSource->castTo<rSoundSourceMusic>() : nullptr;
    // An element without a music source searches for null and finds the end, which the next line
    // turns into -1. For sources A, B, A the indices are 0, 1, 0.
    const auto it = std::find(sources.begin(), sources.end(), source);
    r.mStreamIndex = source ? s32(it - sources.begin()) : -1;
    r.mSpeakerIndex = speakerSlot(sets, e->mpSpeakerSet);
    mRequests.push_back(r);
  }
  // Only a random table: the binary form names it as one.
  if (mpRandomRequestTable) {
    // The cast adds no reference, so one is taken here for clear() to release. A table of another
    // type leaves the pointer null.
    mpRandom = mpRandomRequestTable->castTo<rSoundRandom>();
    if (mpRandom) mpRandom->addRef();
  }
  // The speaker tables must be complete before resolve() takes addresses inside them.
  compileSpeakers(sets, mSpeakers, mRequests);
  resolve();
}
