// Loading and releasing archives: the "ARCS" key list, the direct path that
// inflates entry by entry on the calling thread, and the worker path that
// hands the entries to the manager's decompression workers.
#include "resource/rArchive.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZeDTI.h"
#include "core/ZeError.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(rArchive, cResource, 0, 0)

namespace {

// The archive's file as the file system names it while the manager reads it,
// else its resource path.
const char* archiveFileName(const char* path) {
  const char* file = sResource::getReadingFile();
  return file ? file : path;
}

bool refuseArchiveFile(const char* path, const char* what) {
  char line[sResource::kFilePathMax + 96];
  std::snprintf(line, sizeof line, "rArchive: %s: %s\n", archiveFileName(path), what);
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError]) sink.mOutput[ZeMessageSink::kOutputError](line, sink.mpUser[ZeMessageSink::kOutputError]);
  return false;
}

// The class of an entry: a registered resource class, else none. An id from
// the file never makes an object of another kind.
ZeDTI* archiveEntryClass(u32 classId) {
  ZeDTI* dti = ZeDTI::findById(classId);
  return dti && dti->isKindOf(&cResource::DTI) ? dti : nullptr;
}

}  // namespace

rArchive::rArchive() { mAttr = kAttrNative; }

rArchive::~rArchive() { unload(); }

bool rArchive::load(ZeStream* stream) {
  u8 head[kHeaderSize];
  Header header;
  if (stream->read(head, kHeaderSize) != kHeaderSize || !parseHeader(head, kHeaderSize, &header))
    return refuseArchiveFile(mPath, "not an archive of version 7");
  unload();
  const u32 count = header.count;
  const u32 fileSize = stream->getSize();
  if (header.magic == kMagicArcs) return loadKeys(stream, count, fileSize);
  // Both paths reach entries by their file offsets. An entry stream of another
  // archive cannot seek, so an "ARC" inside an archive could only be read as
  // misplaced bytes: it is refused.
  if (!stream->isSeekable()) return refuseArchiveFile(mPath, "entry data needs a stream that can seek");

  ZeAllocator* work = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  if (u64(kHeaderSize) + u64(count) * kEntrySize > fileSize) return refuseArchiveFile(mPath, "entry table passes the end of the file");
  u8* table = count ? static_cast<u8*>(work->alloc(count * kEntrySize, 16)) : nullptr;
  Entry* entries = count ? static_cast<Entry*>(work->alloc(count * sizeof(Entry), 16)) : nullptr;
  bool ok = count == 0 || (table && entries);
  if (ok && count) ok = stream->read(table, count * kEntrySize) == count * kEntrySize;
  if (ok)
    for (u32 i = 0; i < count; ++i) parseEntry(table + i * kEntrySize, &entries[i]);
  ok = ok && checkEntries(entries, count, fileSize, archiveFileName(mPath)) && allocateList(count);
  if (ok) ok = (mAttr & kAttrBackground) || !stream->isAsync() ? loadDirect(stream, entries, count)
                                                               : loadWorkers(stream, entries, count);
  if (table) work->free(table);
  if (entries) work->free(entries);
  return ok;
}

bool rArchive::allocateList(u32 count) {
  mResourceNum = count;
  if (!count) return true;
  mppResourceList =
      static_cast<cResource**>(ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(count * sizeof(cResource*), 16));
  if (!mppResourceList) {
    mResourceNum = 0;
    return false;
  }
  std::memset(mppResourceList, 0, count * sizeof(cResource*));
  return true;
}

bool rArchive::loadKeys(ZeStream* stream, u32 count, u32 fileSize) {
  if (u64(kHeaderSize) + u64(count) * kKeySize > fileSize) return refuseArchiveFile(mPath, "key list passes the end of the file");
  if (!allocateList(count)) return false;
  sResource* manager = sResource::get();
  for (u32 i = 0; i < count; ++i) {
    u8 bytes[kKeySize];
    if (stream->read(bytes, kKeySize) != kKeySize) {
      unload();
      return refuseArchiveFile(mPath, "key list cut short");
    }
    u64 key = 0;
    for (u32 b = 0; b < kKeySize; ++b) key |= u64(bytes[b]) << (8 * b);
    cResource* r = manager ? manager->findResourceByKey(key) : nullptr;
    if (isUnfinishedArchive(r)) {
      manager->releaseResource(r);
      r = nullptr;
    }
    mppResourceList[i] = r;
  }
  return true;
}

bool rArchive::loadDirect(ZeStream* stream, const Entry* entries, u32 count) {
  sResource* manager = sResource::get();
  if (!manager) return false;
  for (u32 i = 0; i < count; ++i) mTotal += entries[i].getSize();
  DecompressStream entryStream(stream, this);
  for (u32 i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    ZeDTI* dti = archiveEntryClass(e.classId);
    if (isCancelled() || !dti) {
      unload();
      return false;
    }
    entryStream.setEntry(e.getSize(), e.compressedSize, e.offset, e.path);
    cResource* r = manager->loadArchivedResource(dti, e.path, entryQuality(getQuality(), e.getQualityBias()),
                                                 e.getSize(), &entryStream);
    if (isUnfinishedArchive(r)) {
      manager->releaseResource(r);
      r = nullptr;
    }
    mppResourceList[i] = r;
    entryStream.close();
    mLoaded += e.getSize();
    if (!mppResourceList[i]) {
      unload();
      return false;
    }
  }
  return true;
}

bool rArchive::loadWorkers(ZeStream* stream, const Entry* entries, u32 count) {
  sResource* manager = sResource::get();
  if (!manager) return false;
  const u32 first = count ? entries[0].offset : 0;
  stream->seek(s32(first), ZeStream::kSeekSet);
  manager->beginArchiveRead(stream);
  for (u32 i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    // An entry of an unknown class gets no job; the reader passes over its data.
    if (ZeDTI* dti = archiveEntryClass(e.classId))
      mppResourceList[i] = manager->addArchiveJob(dti, e.path, e.getSize(), e.offset - first, e.compressedSize,
                                                  entryQuality(getQuality(), e.getQualityBias()));
    mTotal += e.getSize();
  }
  const bool ok = manager->readArchive(this);
  if (!ok) unload();
  return ok;
}

void rArchive::unload() {
  if (mppResourceList) {
    sResource* manager = sResource::get();
    for (u32 i = 0; i < mResourceNum; ++i)
      if (cResource* r = mppResourceList[i]) manager ? manager->releaseResource(r) : r->release();
    ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(mppResourceList);
  }
  mppResourceList = nullptr;
  mResourceNum = 0;
  mTotal = 0;
  mLoaded = 0;
}

u32 rArchive::getTotalSize() const {
  u32 total = 0;
  for (u32 i = 0; i < mResourceNum; ++i) {
    const cResource* r = mppResourceList[i];
    if (!r) continue;
    if (const rArchive* archive = const_cast<cResource*>(r)->castTo<rArchive>())
      total += kHeaderSize + kKeySize * archive->mResourceNum;
    else
      total += r->mSize;
  }
  return total;
}
