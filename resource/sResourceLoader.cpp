// The background loader: one loader thread that takes queued resources in
// order, and the decompression workers that inflate archive entries straight
// out of the ring the loader fills in 128 KB chunks.
#include <zlib.h>

#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

// The stream a worker hands to a resource's load: one entry, inflated from the ring.
class sResource::DecompressStream : public ZeStream {
  ZE_DTI_DECLARE(DecompressStream)
public:
  DecompressStream() = default;
  DecompressStream(sResource* manager, Job* job);
  ~DecompressStream() override { inflateEnd(&mZ); }
  bool isReadable() override { return true; }
  u32 tell() override { return mPosition; }
  u32 read(void* buffer, u32 n) override;
  u32 getSize() override { return mTotal; }

private:
  void nextChunk();

  sResource* mpManager = nullptr;
  Job* mpJob = nullptr;
  z_stream mZ{};
  u32 mPosition = 0;
  u32 mTotal = 0;
  u32 mChunkLength = 0;  // of the chunk the inflater holds, not yet counted as consumed
};

ZE_DTI_DEFINE_NOINSTANCE(sResource::DecompressStream, ZeStream, 0, 0)

namespace {

constexpr u32 kLoaderProcessor = 3;
constexpr u32 kLoaderIdleMs = 1;
// The inflater takes the ring in slices of at most this size, so that the
// consumed count of the earliest entry, and with it the reader's room in the
// ring, moves on while that entry is still being inflated.
constexpr u32 kSliceSize = 0x8000;
constexpr u32 kJobFinished = 1;

}  // namespace

sResource::DecompressStream::DecompressStream(sResource* manager, Job* job)
    : mpManager(manager), mpJob(job), mTotal(job->mSize) {
  inflateInit(&mZ);
}

void sResource::DecompressStream::nextChunk() {
  sResource& m = *mpManager;
  u32 start, length, ringOffset;
  bool earliest;
  {
    os::ScopedLock guard(m.mRingLock);
    mpJob->mConsumed += mChunkLength;
    start = mpJob->mOffset + mpJob->mConsumed;
    const u32 left = mpJob->mCompressedSize - mpJob->mConsumed;
    length = left < kSliceSize ? left : kSliceSize;
    ringOffset = start % m.mRingSize;
    if (length > m.mRingSize - ringOffset) length = m.mRingSize - ringOffset;
    earliest = u32(mpJob - m.mpJobs) <= m.mFinishedRun;
  }
  // The reader's room follows the earliest unfinished entry only, so only its
  // consumption wakes the reader; any worker about to wait for data wakes it
  // too, so that no consumption the reader has not seen is left behind.
  if (earliest || start + length > m.mReadPosition.load(std::memory_order_acquire)) m.noteProgress();
  if (length) {
    // The reader feeds the ring until every handed-out job is finished, and the
    // entry's data lies inside the file, so this wait always ends. Inflating
    // starts on whatever part of the slice has arrived.
    m.waitForData(u64(start) + 1);
    const u32 arrived = m.mReadPosition.load(std::memory_order_acquire) - start;
    if (length > arrived) length = arrived;
  }
  mChunkLength = length;
  mZ.next_in = m.mpRing + ringOffset;
  mZ.avail_in = length;
}

u32 sResource::DecompressStream::read(void* buffer, u32 n) {
  if (n == 0 || mPosition >= mTotal) return 0;
  if (n > mTotal - mPosition) n = mTotal - mPosition;
  mZ.next_out = static_cast<Bytef*>(buffer);
  mZ.avail_out = n;
  while (mZ.avail_out) {
    if (mZ.avail_in == 0) nextChunk();
    const int result = inflate(&mZ, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      mPosition = mTotal;  // a stream shorter than its entry delivers nothing more
      return n - mZ.avail_out;
    }
    if (result != Z_OK) failInflate(mZ.msg, result, mpJob->mpResource->mPath);
  }
  mPosition += n;
  return n;
}

// ---------------------------------------------------------------------------
// Threads

void sResource::startThreads() {
  for (u32 i = 0; i < mWorkerCount; ++i) {
    mpStartEvents[i] = new os::Event(false);
    mpDoneEvents[i] = new os::Event(false);
    mWorkerArgs[i] = {this, i};
    mpWorkers[i] = new os::Thread;
    mpWorkers[i]->create(&sResource::workerMain, &mWorkerArgs[i]);
  }
  mpQueueEvent = new os::Event(false);
  mpLoader = new os::Thread;
  mpLoader->create(&sResource::loaderMain, this);
  mpLoader->setIdealProcessor(kLoaderProcessor);
  mpLoader->start();
  for (u32 i = 0; i < mWorkerCount; ++i) mpWorkers[i]->start();
}

void sResource::stopThreads() {
  if (!mpLoader) return;
  mbStop.store(true, std::memory_order_release);
  {
    Lock guard = lock();
    mCache.forEach([](cResource* r) { r->setState(cResource::kStateCancelled); });
  }
  noteProgress();  // a reader waiting for its workers sees the cancelled archive
  mpQueueEvent->set();  // an idle loader sees the stop flag at once
  // The loader ends first: an archive read in progress needs its workers to
  // finish the jobs they took, and the cancelled bit makes them take no more.
  mpLoader->join();
  delete mpLoader;
  mpLoader = nullptr;
  delete mpQueueEvent;
  mpQueueEvent = nullptr;
  for (u32 i = 0; i < mWorkerCount; ++i) mpStartEvents[i]->set();
  for (u32 i = 0; i < mWorkerCount; ++i) {
    mpWorkers[i]->join();
    delete mpWorkers[i];
    delete mpStartEvents[i];
    delete mpDoneEvents[i];
    mpWorkers[i] = nullptr;
    mpStartEvents[i] = mpDoneEvents[i] = nullptr;
  }
  // Requests left in the queue stay cancelled and are never loaded; the queue
  // gives their references back so that their last user frees them.
  cResource* left[kQueueMax];
  u32 leftCount;
  {
    Lock guard = lock();
    leftCount = mQueueCount;
    std::memcpy(left, mQueue, leftCount * sizeof left[0]);
    mQueueCount = 0;
  }
  for (u32 i = 0; i < leftCount; ++i) releaseResource(left[i]);
}

u32 sResource::loaderMain(void* self) {
  static_cast<sResource*>(self)->loaderLoop();
  return 0;
}

u32 sResource::workerMain(void* arg) {
  const WorkerArg* worker = static_cast<const WorkerArg*>(arg);
  worker->mpManager->workerLoop(worker->mIndex);
  return 0;
}

void sResource::loaderLoop() {
  while (!mbStop.load(std::memory_order_acquire)) {
    cResource* resource = nullptr;
    {
      Lock guard = lock();
      if (mQueueCount == 0) {
        mbBusy = false;
      } else {
        resource = mQueue[0];
        std::memmove(&mQueue[0], &mQueue[1], (mQueueCount - 1) * sizeof mQueue[0]);
        --mQueueCount;
        mbBusy = true;
      }
    }
    if (!resource) {
      // The idle loader still looks at its queue every millisecond, but a
      // request wakes it at once: a load queued just after the queue was
      // found empty does not wait out the nap.
      mpQueueEvent->wait(kLoaderIdleMs);
      continue;
    }
    loadQueued(resource);
  }
}

void sResource::loadQueued(cResource* resource) {
  if (!resource->isReady()) {
    std::memcpy(mCurrentPath, resource->mPath, sizeof mCurrentPath);
    mCurrentAttr = resource->mAttr;
    char filePath[kFilePathMax];
    makeFilePath(resource, filePath, resource->mAttr & cResource::kAttrCompact);
    if (resource->isCancelled())
      resource->setState(cResource::kStateFailed);
    else
      loadFromFile(resource, filePath, true);
  }
  mCurrentPath[0] = 0;
  releaseResource(resource);
}

// ---------------------------------------------------------------------------
// Archive reading

void sResource::beginArchiveRead(ZeStream* stream) {
  os::ScopedLock guard(mRingLock);
  mpRingSource = stream;
  mFirstOffset = stream->tell();
  mReadPosition.store(0, std::memory_order_release);
  mConsumedEnd = 0;
  mJobCount = 0;
  mNextJob = 0;
  mFinishedRun = 0;
  mbCancel.store(false, std::memory_order_release);
}

cResource* sResource::createArchivedResource(const ZeDTI* dti, const char* path, u32 quality, u32 size,
                                             bool* created) {
  const u64 key = makeKey(path, dti);
  cResource* fresh = nullptr;
  if (created) *created = false;
  for (;;) {
    {
      Lock guard = lock();
      if (cResource* hit = mCache.find(key)) {
        ++hit->mRefCount;
        if (fresh) {
          guard.unlock();
          destroyResource(fresh);
        }
        return hit;
      }
      if (fresh) {
        mCache.insert(fresh);
        if (created) *created = true;
        return fresh;
      }
    }
    // Made outside the lock; the second pass enters it unless another thread
    // entered the key meanwhile.
    fresh = newInstance(dti, path, key, 0);
    if (!fresh) return nullptr;
    fresh->mAttr |= cResource::kAttrArchived;
    fresh->setQuality(quality);
    fresh->mSize = size;
  }
}

cResource* sResource::loadArchivedResource(const ZeDTI* dti, const char* path, u32 quality, u32 size,
                                           ZeStream* stream) {
  const u64 key = makeKey(path, dti);
  {
    Lock guard = lock();
    if (cResource* hit = mCache.find(key)) {
      ++hit->mRefCount;
      return hit;
    }
  }
  cResource* resource = createArchivedResource(dti, path, quality, size);
  if (!resource || resource->isReady() || !resource->claimLoad()) return resource;
  if (resource->load(stream)) {
    resource->setState(cResource::kStateReady);
    return resource;
  }
  resource->setState(cResource::kStateFailed);
  releaseResource(resource);
  return nullptr;
}

cResource* sResource::addArchiveJob(const ZeDTI* dti, const char* path, u32 size, u32 offset, u32 compressedSize,
                                    u32 quality) {
  {
    os::ScopedLock guard(mRingLock);
    if (mJobCount >= kJobMax) return nullptr;  // rArchive refuses such tables before any job
  }
  bool created = false;
  cResource* resource = createArchivedResource(dti, path, quality, size, &created);
  if (!resource) return nullptr;
  if (!created && rArchive::isUnfinishedArchive(resource)) {
    releaseResource(resource);
    return nullptr;
  }
  os::ScopedLock guard(mRingLock);
  // An archive that lists one path and class twice names one resource. It is
  // read once, from the first entry, as on the direct path; the later entry
  // gets no job, so two workers never load one resource at once, and the
  // reader passes over its data.
  if (!created)
    for (u32 i = 0; i < mJobCount; ++i)
      if (mpJobs[i].mpResource == resource) return resource;
  Job& job = mpJobs[mJobCount++];
  job = Job{};
  job.mpResource = resource;
  job.mOffset = offset;
  job.mSize = size;
  job.mCompressedSize = compressedSize;
  return resource;
}

void sResource::scanFinishedJobs(bool* failed) {
  u32 i = mFinishedRun ? mFinishedRun - 1 : 0;
  for (; i < mJobCount; ++i) {
    const Job& job = mpJobs[i];
    mConsumedEnd = job.mOffset + job.mConsumed;
    if (!(job.mFlags & kJobFinished)) break;
    if (i >= mFinishedRun) {
      mFinishedRun = i + 1;
      if (job.mpResource->isFailed()) {
        *failed = true;
        mbCancel.store(true, std::memory_order_release);
      }
    }
  }
}

bool sResource::readArchive(rArchive* archive) {
  ZeStream* source = mpRingSource;
  mpCurrentArchive = archive;
  makeFilePath(archive, mArchiveFile, archive->mAttr & cResource::kAttrCompact);
  mArchiveSize = archive->mSize;
  mArchiveTotal = archive->getTotal();
  mStreamSize = source->getSize();
  if (mbStop.load(std::memory_order_acquire)) {
    mbCancel.store(true, std::memory_order_release);  // no worker may start on these jobs
    return false;
  }
  const u32 dataSize = mStreamSize > mFirstOffset ? mStreamSize - mFirstOffset : 0;
  for (u32 i = 0; i < mWorkerCount; ++i) {
    mpDoneEvents[i]->reset();
    mpStartEvents[i]->set();
  }
  source->read(mpRing, kChunkSize);
  bool chunkRead = true;
  bool failed = false;
  for (;;) {
    bool finished;
    u32 readPosition, consumedEnd;
    const u32 progress = mProgress.load(std::memory_order_acquire);
    {
      os::ScopedLock guard(mRingLock);
      if (chunkRead) advanceReadPosition(kChunkSize);
      chunkRead = false;
      if (archive->isCancelled() || mbStop.load(std::memory_order_acquire))
        mbCancel.store(true, std::memory_order_release);
      scanFinishedJobs(&failed);
      // Jobs are handed out in order, so every handed-out job is finished
      // exactly when the finished run reaches the next job.
      finished = mFinishedRun == mJobCount || (mbCancel.load() && mFinishedRun >= mNextJob);
      readPosition = mReadPosition.load(std::memory_order_acquire);
      consumedEnd = mConsumedEnd;
    }
    if (finished) {
      // Workers still waiting to take a job after a cancel wake up and see it.
      mReadPosition.store(0xFFFFFFFFu, std::memory_order_release);
      mReadPosition.notify_all();
      break;
    }
    const u32 unread = readPosition > consumedEnd ? readPosition - consumedEnd : 0;
    if (readPosition >= dataSize || unread >= mRingSize - kRingReserve) {
      mProgress.wait(progress, std::memory_order_acquire);  // until a worker consumes or finishes
      continue;
    }
    if (consumedEnd > readPosition + (kChunkSize - 1)) {
      // Finished jobs whose resources were cached already: their data is not needed.
      const u32 skip = (consumedEnd - readPosition) & ~(kChunkSize - 1);
      source->seek(s32(skip), ZeStream::kSeekCurrent);
      advanceReadPosition(skip);
      readPosition += skip;
    }
    source->read(mpRing + readPosition % mRingSize, kChunkSize);
    chunkRead = true;
  }
  os::Event* done[kWorkerMax];
  for (u32 i = 0; i < mWorkerCount; ++i) done[i] = mpDoneEvents[i];
  os::Event::waitAll(done, mWorkerCount);
  mpCurrentArchive = nullptr;
  mpRingSource = nullptr;
  return !failed && !mbCancel.load(std::memory_order_acquire);
}

void sResource::workerLoop(u32 index) {
  for (;;) {
    mpStartEvents[index]->wait();
    // Every wake-up is answered with a done signal, also while stopping: the
    // reader may have started this worker just as the stop flag was set.
    runJobs(index);
    mpDoneEvents[index]->set();
    if (mbStop.load(std::memory_order_acquire)) return;
  }
}

void sResource::runJobs(u32 index) {
  const ReadingFile reading(mArchiveFile);
  for (;;) {
    Job* job = nullptr;
    u32 takeFrom = 0;
    {
      os::ScopedLock guard(mRingLock);
      if (mbCancel.load(std::memory_order_acquire) || mNextJob >= mJobCount) return;
      takeFrom = mNextJob;
      Job& next = mpJobs[mNextJob];
      if (next.mpResource->isReady() || next.mOffset < mReadPosition.load(std::memory_order_acquire)) {
        job = &next;
        ++mNextJob;
        job->mFlags = index << 1;
      }
    }
    if (!job) {
      waitForData(u64(mpJobs[takeFrom].mOffset) + 1);  // its first byte is not in the ring yet
      continue;
    }
    // A resource that another thread reads already (a load-now request, the
    // direct path of another archive) is left to it.
    if (!job->mpResource->isReady() && job->mpResource->claimLoad()) {
      DecompressStream stream(this, job);
      job->mpResource->setState(job->mpResource->load(&stream) ? cResource::kStateReady
                                                               : cResource::kStateFailed);
    }
    {
      os::ScopedLock guard(mRingLock);
      job->mFlags |= kJobFinished;
      job->mConsumed = job->mCompressedSize;
    }
    noteProgress();
  }
}

// Workers wait for the reader by the read position and the reader for the
// workers by a progress count, each woken as soon as the other moves on.
void sResource::waitForData(u64 end) {
  u32 seen = mReadPosition.load(std::memory_order_acquire);
  while (end > seen) {
    mReadPosition.wait(seen, std::memory_order_acquire);
    seen = mReadPosition.load(std::memory_order_acquire);
  }
}

void sResource::advanceReadPosition(u32 bytes) {
  mReadPosition.fetch_add(bytes, std::memory_order_acq_rel);
  mReadPosition.notify_all();
}

void sResource::noteProgress() {
  mProgress.fetch_add(1, std::memory_order_acq_rel);
  mProgress.notify_all();
}
