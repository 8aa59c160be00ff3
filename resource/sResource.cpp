// The resource manager: keys, cache, requests, release, folders and the type
// table. The loader thread and the archive ring live in sResourceLoader.cpp,
// the tool operations in sResourceTools.cpp.
#include "resource/sResource.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/math/ZeCrc.h"
#include "core/ZeError.h"
#include "core/ZeErrorCapture.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/memory/ZeAllocator.h"
#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "platform/os/CpuInfo.h"
#include "platform/os/Event.h"
#include "platform/os/File.h"
#include "resource/cResource.h"

ZE_DTI_DEFINE_WITH(sResource, &cSystem::DTI, 0, 0, return new sResource(sResource::kRingSize);)
ZE_DTI_DEFINE(sResource::TypeInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(sResource::RemoteInfo, ZeObject, 0, 0)

sResource* sResource::spInstance = nullptr;

namespace {

constexpr const char* kResourceFolderName = "resource";
constexpr const char* kNativeFolderName = "nativePC";
constexpr const char* kFailedOpenText = "Failed open file. \"%s\" %d\n";
constexpr const char* kInflateText = "inflate: %s : %d\n";

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The shell's view of the manager: Alt+Enter changes nothing while resources load.
class sResourceShellHook final : public sAppResourceHook {
public:
  bool isLoading() override {
    sResource* manager = sResource::get();
    return manager && manager->isLoading();
  }
};
sResourceShellHook sResourceHookInstance;

// The root without trailing separators, so "%s\%s" never doubles one.
void trimSeparators(char* text) {
  size_t n = std::strlen(text);
  while (n > 1 && (text[n - 1] == '/' || text[n - 1] == '\\')) text[--n] = 0;
}

// The engine path of the file this thread reads for the manager, while a
// load runs, and its display form made when a message asks for it.
thread_local const char* tReadingFile = nullptr;
thread_local char tReadingFileShown[sResource::kFilePathMax];

}  // namespace

sResource::ReadingFile::ReadingFile(const char* enginePath) : mpPrevious(tReadingFile) { tReadingFile = enginePath; }
sResource::ReadingFile::~ReadingFile() { tReadingFile = mpPrevious; }

const char* sResource::getReadingFile() {
  if (!tReadingFile) return nullptr;
  toDisplayPath(tReadingFile, tReadingFileShown);
  return tReadingFileShown;
}

void sResource::toDisplayPath(const char* enginePath, char* out) {
  if (os::toNativePath(enginePath, out)) return;
  // A path the file layer refuses is shown as given, with "/" separators.
  std::snprintf(out, kFilePathMax, "%s", enginePath);
  for (char* p = out; *p; ++p)
    if (*p == '\\') *p = '/';
}

void sResource::formatFailedOpen(const char* enginePath, int error, char* out, u32 size) {
  char shown[kFilePathMax];
  toDisplayPath(enginePath, shown);
  char line[kFilePathMax + 64];
  std::snprintf(line, sizeof line, kFailedOpenText, shown, error);
  line[std::strcspn(line, "\n")] = 0;
  std::snprintf(out, size, "%s (%s)\n", line, std::strerror(error));
}

void sResource::failInflate(const char* message, int result, const char* entryPath) {
  const char* file = getReadingFile();
  char line[kFilePathMax + 64];
  std::snprintf(line, sizeof line, kInflateText, message ? message : "???", result);
  line[std::strcspn(line, "\n")] = 0;
  ZeError::fatal(ZeMessageSink::global(), "%s (entry \"%s\" of \"%s\")\n", line,
                 entryPath ? entryPath : "?", file ? file : "?");
}

bool sResource::checkAssetRoot(const char* root, const ZeDTI* dti, const char* path) {
  ZeObject* object = dti ? const_cast<ZeDTI*>(dti)->newInstance() : nullptr;
  cResource* probe = object ? object->castTo<cResource>() : nullptr;
  if (!probe) {
    delete object;
    return false;
  }
  char folder[kFilePathMax];
  std::snprintf(folder, sizeof folder, "%s", root);
  trimSeparators(folder);
  char file[kFilePathMax];
  const int length = std::snprintf(file, sizeof file, "%s\\%s\\%s.%s", folder,
                                   (probe->mAttr & cResource::kAttrNative) ? kNativeFolderName : kResourceFolderName,
                                   path, probe->getExtension());
  delete probe;
  if (length < int(sizeof file) && ZeFile::exists(file)) return true;
  char line[kFilePathMax * 2];
  formatFailedOpen(file, ENOENT, line, sizeof line);
  line[std::strcspn(line, "\n")] = 0;
  char shownRoot[kFilePathMax];
  toDisplayPath(folder, shownRoot);
  // A folder that holds the tree's own folder but not the file has a tree
  // with a piece missing: saying it holds none would send the player to look
  // for another folder.
  char native[kFilePathMax];
  const int nativeLength = std::snprintf(native, sizeof native, "%s\\%s", folder, kNativeFolderName);
  if (nativeLength < int(sizeof native) && ZeFile::exists(native)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "%s: %s: the asset tree in the current folder, %s, lacks this package, or it is damaged; "
                          "install the game's files again\n",
                          sApp::kTitle, line, shownRoot);
    return false;
  }
  ZeMessageSink::report(ZeMessageSink::kOutputError,
                        "%s: %s: the assets are read from the current folder, %s, which holds no asset tree; start "
                        "greyward5 in the folder that holds %s/ and %s/\n",
                        sApp::kTitle, line, shownRoot, kNativeFolderName, kResourceFolderName);
  return false;
}

sResource::sResource(u32 ringSize, u32 workerCount) {
  spInstance = this;
  setMultiThreaded(true);

  mRingSize = ringSize < kRingReserve + kChunkSize ? kRingReserve + kChunkSize : ringSize;
  mRingSize -= mRingSize % kChunkSize;  // a chunk never wraps around the ring's end
  mpRing = static_cast<u8*>(ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->alloc(mRingSize, 32));
  mpJobs = new Job[kJobMax];
  const u32 processors = os::cpuInfo().logicalProcessorCount();
  mWorkerCount = workerCount ? (workerCount > kWorkerMax ? kWorkerMax : workerCount) : workerCountFor(processors);
  mForceBackGround = processors < 2;

  mResourceFolder = kResourceFolderName;
  mNativeFolder = kNativeFolderName;
  char cwd[kFilePathMax] = {};
  if (!os::getCurrentDirectory(cwd, sizeof cwd)) cwd[0] = 0;
  setRootDirectory(cwd);
  ZeFile::setBaseFolder(mResourcePath.getText());

  mCache.clear();
  registerResourcePropertyType();
  buildTypeTable();
  startThreads();
  sApp::setResourceHook(&sResourceHookInstance);
}

sResource::~sResource() {
  // Gone before the threads stop: a manager that is shutting down is missing to the shell.
  if (spInstance == this) sApp::setResourceHook(nullptr);
  stopThreads();
  ZeAllocator::getSlot(ZeAllocator::kSlotSystem)->free(mpRing);
  delete[] mpJobs;
  if (spInstance == this) spInstance = nullptr;
}

u64 sResource::makeKey(const char* path, const ZeDTI* dti) {
  u32 crc = 0xFFFFFFFFu;
  char lower[64];
  while (*path) {
    u32 n = 0;
    while (n < sizeof lower && path[n]) lower[n] = lowerAscii(path[n]), ++n;
    crc = ZeCrc::hashBytes(lower, n, crc);
    path += n;
  }
  return u64(crc) | u64(dti->getId()) << 32;
}

u32 sResource::qualityFromFlags(u32 flags) {
  if (flags & kQuality4) return 4;
  if (flags & kQuality3) return 3;
  if (flags & kQuality1) return 1;
  if (flags & kQuality0) return 0;
  return cResource::kQualityDefault;
}

u32 sResource::workerCountFor(u32 processors) {
  if (processors < 2) return 1;
  return processors <= 4 ? processors - 1 : 3;
}

cResource* sResource::getResource(const ZeDTI* dti, const char* path, u32 flags) {
  if (!dti || !dti->isKindOf(&cResource::DTI) || !cResource::isSafePath(path)) return nullptr;
  const u64 key = makeKey(path, dti);
  cResource* hit = nullptr;
  bool takeFromQueue = false;
  {
    Lock guard = lock();
    hit = mCache.find(key);
    if (hit) {
      ++hit->mRefCount;
      // A load-now request for a resource still waiting in the loader queue
      // loads it here instead of handing it back not ready.
      if ((flags & kLoadNow) && !hit->isReady() && !hit->isFailed()) takeFromQueue = removeFromQueue(hit);
    }
  }
  if (hit) {
    if (takeFromQueue) {
      char filePath[kFilePathMax];
      makeFilePath(hit, filePath, hit->mAttr & cResource::kAttrCompact);
      loadFromFile(hit, filePath, false);
      releaseResource(hit);  // the loader's reference, which the queue held
    }
    return hit;
  }
  if (flags & kFindOnly) return nullptr;
  if (mForceHDDCache) flags |= kHddCache;
  if (mForceBackGround) flags |= kBackground;

  cResource* result = nullptr;
  if (flags & kLoadNow) result = loadNow(dti, path, key, flags);
  // With both flags a loaded resource needs no queueing: requestLoad would
  // only find it and add a reference that nobody owns.
  if ((flags & kQueue) && !result) result = requestLoad(dti, path, key, flags);
  return result;
}

cResource* sResource::getPresentResource(const ZeDTI* dti, const char* path) {
  if (!dti || !path) return nullptr;
  if (cResource* held = getResource(dti, path, kFindOnly)) return held;
  char file[kFilePathMax];
  return findFile(dti, path, file) ? getResource(dti, path, kLoadNow) : nullptr;
}

cResource* sResource::getRequiredResource(const ZeDTI* dti, const char* path, const char* what) {
  if (!dti || !path) return nullptr;
  if (cResource* held = getResource(dti, path, kFindOnly)) return held;
  char file[kFilePathMax];
  if (!findFile(dti, path, file)) return nullptr;
  ZeErrorCapture capture;
  cResource* loaded = getResource(dti, path, kLoadNow);
  const std::string reasons = capture.release();
  if (!loaded) {
    char shown[kFilePathMax];
    toDisplayPath(file, shown);
    ZeError::fatal(ZeMessageSink::global(), "%s \"%s\" cannot be loaded%s%s%s\n", what, shown,
                   reasons.empty() ? "" : " (", reasons.c_str(), reasons.empty() ? "" : ")");
  }
  // A resource that loaded with complaints still tells them, in one line.
  if (!reasons.empty()) ZeMessageSink::report(ZeMessageSink::kOutputError, "%s\n", reasons.c_str());
  return loaded;
}

bool sResource::findFile(const ZeDTI* dti, const char* path, char* file) {
  // The type table knows a class's extension and attributes, so a look-up,
  // often a miss, builds no instance; a class the table lacks is asked.
  if (const TypeInfo* type = dti && path ? getTypeInfo(dti) : nullptr; type && type->mbOwnInstance) {
    if (!cResource::isSafePath(path)) return false;
    makeFilePath(type->mInstanceAttr, path, type->mExt, file, type->mInstanceAttr & cResource::kAttrCompact);
    return ZeFile::exists(file);
  }
  ZeObject* object = dti && path ? const_cast<ZeDTI*>(dti)->newInstance() : nullptr;
  cResource* probe = object ? object->castTo<cResource>() : nullptr;
  if (!probe || !cResource::isSafePath(path)) {
    delete object;
    return false;
  }
  probe->setPath(path);
  makeFilePath(probe, file, probe->mAttr & cResource::kAttrCompact);
  delete probe;
  return ZeFile::exists(file);
}

cResource* sResource::findResourceByKey(u64 key) {
  Lock guard = lock();
  cResource* hit = mCache.find(key);
  if (hit) ++hit->mRefCount;
  return hit;
}

cResource* sResource::newInstance(const ZeDTI* dti, const char* path, u64 key, u32 flags) {
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  if (!object) return nullptr;
  cResource* resource = static_cast<cResource*>(object);
  resource->mID = key;
  resource->setQuality(qualityFromFlags(flags));
  resource->setPath(path);
  // Marked before anyone else sees it: once queued, the loader thread reads
  // the attributes while this thread returns.
  if (flags & kMark) resource->mAttr |= cResource::kAttrMarked;
  resource->mbCreateAsked = (flags & kCreate) != 0;
  return resource;
}

void sResource::destroyResource(cResource* resource) { delete resource; }

bool sResource::loadFromFile(cResource* resource, const char* filePath, bool async) {
  if (!resource->claimLoad()) return resource->isReady();  // another thread reads it
  // A creatable resource asked for with the create flag makes itself when its
  // file is not there, and then counts as loaded.
  if (resource->mbCreateAsked && (resource->mAttr & cResource::kAttrCreatable) && !ZeFile::exists(filePath)) {
    const bool made = resource->create();
    resource->setState(made ? cResource::kStateReady : cResource::kStateFailed);
    return made;
  }
  ZeFile file;
  if (!file.open(filePath, async ? ZeFile::kModeReadAsync : ZeFile::kModeRead)) {
    char line[kFilePathMax * 2];
    formatFailedOpen(filePath, os::lastError(), line, sizeof line);
    ZeError::fatal(ZeMessageSink::global(), "%s", line);
  }
  const ReadingFile reading(filePath);
  resource->mSize = file.getSize();
  ZeFileStream stream(&file);
  const bool ok = resource->mSize != 0 && resource->load(&stream);
  resource->setState(ok ? cResource::kStateReady : cResource::kStateFailed);
  file.close();
  return ok;
}

cResource* sResource::loadNow(const ZeDTI* dti, const char* path, u64 key, u32 flags) {
  cResource* resource = newInstance(dti, path, key, flags);
  if (!resource) return nullptr;
  char filePath[kFilePathMax];
  makeFilePath(resource, filePath, flags & kCompactPath);
  if (!loadFromFile(resource, filePath, false)) {
    destroyResource(resource);
    return nullptr;
  }
  cResource* other = nullptr;
  {
    Lock guard = lock();
    other = mCache.find(key);
    if (other)
      ++other->mRefCount;
    else
      mCache.insert(resource);
  }
  if (!other) return resource;
  destroyResource(resource);
  return other;
}

cResource* sResource::requestLoad(const ZeDTI* dti, const char* path, u64 key, u32 flags) {
  cResource* resource = newInstance(dti, path, key, flags);
  if (!resource) return nullptr;
  if (flags & kHddCache) resource->mAttr |= cResource::kAttrCache;
  if (flags & kCompactPath) resource->mAttr |= cResource::kAttrCompact;
  if (flags & kBackground) resource->mAttr |= cResource::kAttrBackground;
  cResource* other = nullptr;
  bool queueFull = false;
  {
    Lock guard = lock();
    other = mCache.find(key);
    if (other) {
      ++other->mRefCount;
    } else if (mQueueCount >= kQueueMax) {
      queueFull = true;
      ++mRefusedRequests;
    } else {
      mCache.insert(resource);
      mQueue[mQueueCount++] = resource;
      ++resource->mRefCount;  // the loader's
    }
  }
  if (!other && !queueFull) {
    if (mpQueueEvent) mpQueueEvent->set();
    return resource;
  }
  destroyResource(resource);
  // A full queue is never written past: the request is served at once instead.
  return other ? other : loadNow(dti, path, key, flags);
}

bool sResource::removeFromQueue(cResource* resource) {
  for (u32 i = 0; i < mQueueCount; ++i)
    if (mQueue[i] == resource) {
      std::memmove(&mQueue[i], &mQueue[i + 1], (mQueueCount - i - 1) * sizeof mQueue[0]);
      --mQueueCount;
      return true;
    }
  return false;
}

void sResource::releaseResource(cResource* resource) {
  if (!resource) return;
  bool last = false;
  {
    Lock guard = lock();
    if (resource->mRefCount <= 0) return;  // released once too often: leave it alone
    last = --resource->mRefCount == 0;
    if (last) mCache.remove(resource);
  }
  // Destroyed even when the cache had refused it, which removal cannot find.
  if (last) destroyResource(resource);
}

void sResource::addRefResource(cResource* resource) {
  Lock guard = lock();
  if (resource->mRefCount > 0) ++resource->mRefCount;
}

bool sResource::isLoading() {
  Lock guard = lock();
  return mbBusy || mQueueCount != 0;
}

u32 sResource::getQueueCount() {
  Lock guard = lock();
  return mQueueCount;
}

u32 sResource::getCacheCount() {
  Lock guard = lock();
  return mCache.getCount();
}

sResource::CacheCensus sResource::getCacheCensus() {
  Lock guard = lock();
  CacheCensus census;
  mCache.forEach([&census](const cResource* r) {
    ++census.mCount;
    census.mRefTotal += r->mRefCount;
  });
  return census;
}

cResource* sResource::getDerivedResource(cResource* resource, u32 flags) {
  if (!resource || !(resource->mAttr & cResource::kAttrDerived)) return nullptr;
  ZeDTI* child = resource->getDTI()->getChild();
  while (child && child->isAbstract()) child = child->getNext();
  if (child) {
    const TypeInfo* type = getTypeInfo(child);
    return type && (type->mAttr & cResource::kAttrNative) ? getResource(child, resource->mPath, flags) : nullptr;
  }
  // An XML twin derives from its binary class instead: the nearest ancestor
  // kept in native form reads the same path.
  if (!resource->isXml()) return nullptr;
  for (ZeDTI* base = resource->getDTI()->getParent(); base && base != &cResource::DTI; base = base->getParent()) {
    const TypeInfo* type = getTypeInfo(base);
    if (type && (type->mAttr & cResource::kAttrNative)) return getResource(base, resource->mPath, flags);
  }
  return nullptr;
}

sResource::TypeInfo* sResource::getTypeInfo(const ZeDTI* dti) {
  for (u32 i = 0; i < mTypeCount; ++i)
    if (mTypeInfo[i].mpDTI == dti) return &mTypeInfo[i];
  return nullptr;
}

void sResource::buildTypeTable() {
  mTypeCount = 0;
  appendTypes(&cResource::DTI);
}

void sResource::appendTypes(ZeDTI* parent) {
  for (ZeDTI* child = parent->getChild(); child; child = child->getNext()) {
    if (mTypeCount < kTypeMax) {
      TypeInfo& type = mTypeInfo[mTypeCount++];
      type.mpDTI = child;
      // A class that makes no instance answers through its nearest ancestor.
      ZeObject* object = nullptr;
      for (ZeDTI* r = child; r && r != &cResource::DTI && !object; r = r->getParent()) object = r->newInstance();
      type.mbOwnInstance = false;
      if (object) {
        cResource* probe = static_cast<cResource*>(object);
        const int length = std::snprintf(type.mExt, sizeof type.mExt, "%s", probe->getExtension());
        type.mAttr = type.mInstanceAttr = probe->mAttr;
        type.mbOwnInstance = object->getDTI() == child && length < int(sizeof type.mExt);
        releaseResource(probe);
      }
    }
    appendTypes(child);
  }
}

void sResource::setRootDirectory(const char* path) {
  char root[kFilePathMax];
  std::snprintf(root, sizeof root, "%s", path ? path : "");
  if (!root[0] || !os::absoluteFolder(root, root, sizeof root)) trimSeparators(root);
  mRootDirectory = root;
  rebuildPaths();
}

void sResource::setNativeFolder(const char* name) {
  mNativeFolder = name;
  rebuildPaths();
}

void sResource::rebuildPaths() {
  // Counted over the process, so that a manager made later never repeats an
  // earlier one's number.
  static std::atomic<u32> sGenerations{0};
  mPathGeneration = sGenerations.fetch_add(1, std::memory_order_relaxed) + 1;
  mResourcePath.format("%s\\%s", mRootDirectory.getText(), mResourceFolder.getText());
  if (mNativeFolder.isEmpty())
    mNativePath = mRootDirectory;
  else
    mNativePath.format("%s\\%s", mRootDirectory.getText(), mNativeFolder.getText());
}

void sResource::makeFilePath(cResource* resource, char* out, bool compact) {
  makeFilePath(resource->mAttr, resource->mPath, resource->getExtension(), out, compact);
}

void sResource::makeFilePath(u32 attr, const char* path, const char* extension, char* out, bool compact) {
  const ZeString& folder = (attr & cResource::kAttrNative) ? mNativePath : mResourcePath;
  std::snprintf(out, kFilePathMax, "%s\\%s.%s", folder.getText(), path, extension);
  if (compact) compactPath(out);
}

void sResource::compactPath(char* path) {
  char* first = std::strchr(path, '\\');
  if (!first) return;
  char* out = first + 1;
  for (const char* in = first + 1; *in; ++in)
    if (*in != '\\') *out++ = *in;
  *out = 0;
}
