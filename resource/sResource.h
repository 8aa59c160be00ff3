// The resource manager: the type table, the cache of live resources keyed by
// path and class, the resource folders, and the background loader with its
// decompression workers that inflate archive entries out of a ring buffer.
#pragma once

#include <atomic>
#include <string>

#include "core/ZeString.h"
#include "core/io/ZeFile.h"
#include "core/object/cSystem.h"
#include "platform/os/CriticalSection.h"
#include "resource/cResource.h"
#include "resource/cResourceCache.h"

class cResource;
class rArchive;
class ZeStream;
namespace os {
class Event;
class Thread;
}  // namespace os

class sResource : public cSystem {
  ZE_DTI_DECLARE(sResource)
public:
  // Request flags of getResource.
  enum : u32 {
    kLoadNow = 0x01,
    kQueue = 0x02,
    kHddCache = 0x04,
    kCompactPath = 0x10,
    kBackground = 0x20,
    kCreate = 0x40,  // a missing file lets a creatable resource make itself instead
    kFindOnly = 0x80,
    kMark = 0x100,
    kQuality0 = 0x800,
    kQuality1 = 0x2000,
    kQuality3 = 0x4000,
    kQuality4 = 0x8000,
  };
  static constexpr u32 kTypeMax = 256;
  static constexpr u32 kQueueMax = 1024;
  static constexpr u32 kJobMax = 4096;
  static constexpr u32 kWorkerMax = 3;
  static constexpr u32 kRingSize = 0x100000;    // 1 MB
  static constexpr u32 kChunkSize = 0x20000;    // 128 KB
  static constexpr u32 kRingReserve = 0x40000;  // the reader stays this far behind a full ring
  static constexpr u32 kFilePathMax = 260;

  // One resource type: the attributes and extension a fresh instance carries.
  class TypeInfo : public ZeObject {
    ZE_DTI_DECLARE(TypeInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    const char* getExt() const { return mExt; }
    const char* getName() const;
    const char* getSuperName() const;
    u32 getSize() const;
    u32 mAttr = 0;
    char mExt[32] = {};
    ZeDTI* mpDTI = nullptr;
    // What a fresh instance of the class itself carries, kept apart from the
    // editable attributes: false for a class answering through an ancestor.
    bool mbOwnInstance = false;
    u32 mInstanceAttr = 0;
  };

  // A remote machine and folder for the tools.
  class RemoteInfo : public ZeObject {
    ZE_DTI_DECLARE(RemoteInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeString mPCName;
    ZeString mFolderName;
  };

  // One archive entry to inflate on a decompression worker.
  struct Job {
    cResource* mpResource = nullptr;
    u32 mOffset = 0;          // from the first entry's data: 0 is the first byte read into the ring
    u32 mSize = 0;            // uncompressed
    u32 mCompressedSize = 0;
    u32 mConsumed = 0;        // compressed bytes handed to the inflater
    u32 mFlags = 0;           // bit 0 finished, bits 1 and up the worker's index
  };
  class DecompressStream;

  // `workerCount` 0 takes the count from the machine's processors.
  explicit sResource(u32 ringSize = kRingSize, u32 workerCount = 0);
  ~sResource() override;

  static sResource* get() { return spInstance; }
  // The "resource" custom property type, registered once per process; the
  // manager does it when made, writers of documents without one call it.
  static void registerResourcePropertyType();

  void registerProperties(ZePropertyList* list) override;

  // A new reference the caller owns, or null (see the request flags).
  cResource* getResource(const ZeDTI* dti, const char* path, u32 flags);
  // A resource now: the one held (an archive's entry, or loaded before), else
  // its file when there is one; null when neither exists. A load-now of a
  // file that is not there ends the program, so callers that can do without
  // a file ask here.
  cResource* getPresentResource(const ZeDTI* dti, const char* path);
  // A resource the program cannot run without, now: the one held, else its
  // file loaded at once; null when neither exists (the caller tells how the
  // tree lacks it). A file that is there but does not load ends the program
  // in one line: `what`, the file, and the loader's reasons in brackets.
  cResource* getRequiredResource(const ZeDTI* dti, const char* path, const char* what);
  // The file of a resource under the manager's folders into `file`
  // (kFilePathMax bytes); whether it exists.
  bool findFile(const ZeDTI* dti, const char* path, char* file);
  cResource* findResourceByKey(u64 key);
  void releaseResource(cResource* resource);
  void addRefResource(cResource* resource);
  bool isLoading();
  // The native form of an XML-form resource (attribute 0x08), same path, with
  // a reference: the first creatable child class kept in native form, or for
  // an XML twin (isXml) the nearest such ancestor; null when there is none.
  cResource* getDerivedResource(cResource* resource, u32 flags);
  TypeInfo* getTypeInfo(const ZeDTI* dti);
  u32 getTypeCount() const { return mTypeCount; }
  TypeInfo* getTypeInfoAt(u32 index) { return index < mTypeCount ? &mTypeInfo[index] : nullptr; }

  // The root is made absolute and plain once, here ("../x" from the current
  // folder), so that the paths built on it pass the file layer, which refuses
  // ".." parts in paths.
  void setRootDirectory(const char* path);
  void setNativeFolder(const char* name);
  // "%s\%s.%s" of folder, path and extension into `out` (kFilePathMax bytes).
  void makeFilePath(cResource* resource, char* out, bool compact);
  void makeFilePath(u32 attr, const char* path, const char* extension, char* out, bool compact);
  void stopThreads();

  // Tool operations.
  void buildArchives();
  void convertResources();
  void saveRemoteInfo();

  // Archive reads (rArchive::load).
  cResource* loadArchivedResource(const ZeDTI* dti, const char* path, u32 quality, u32 size, ZeStream* stream);
  // `created`, when given, tells whether the resource was made here rather than found.
  cResource* createArchivedResource(const ZeDTI* dti, const char* path, u32 quality, u32 size,
                                    bool* created = nullptr);
  void beginArchiveRead(ZeStream* stream);
  cResource* addArchiveJob(const ZeDTI* dti, const char* path, u32 size, u32 offset, u32 compressedSize,
                           u32 quality);
  bool readArchive(rArchive* archive);

  // The file the calling thread reads for the manager (a loose file, or the
  // archive whose entries it inflates) as the file system names it; null
  // outside a load. Loaders' messages name it.
  static const char* getReadingFile();
  // The file of an engine path as the file system names it ("/" separators).
  static void toDisplayPath(const char* enginePath, char* out);
  // The loader's "Failed open file." line for a file, with the reason in words.
  static void formatFailedOpen(const char* enginePath, int error, char* out, u32 size);
  // Names the file the calling thread reads while it lives (an engine path
  // that outlives it).
  class ReadingFile {
  public:
    explicit ReadingFile(const char* enginePath);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

  private:
    const char* mpPrevious;
  };
  // Ends the program for a corrupt compressed entry: the inflater's message
  // and result, the entry, and the archive the thread reads.
  [[noreturn]] static void failInflate(const char* message, int result, const char* entryPath);
  // Whether the asset tree is in `root`: the file of one resource the program
  // needs at start (its class and path) must be there. When it is not, one
  // error line names that file and the folder the assets are read from.
  static bool checkAssetRoot(const char* root, const ZeDTI* dti, const char* path);

  static u64 makeKey(const char* path, const ZeDTI* dti);
  static u32 qualityFromFlags(u32 flags);
  static u32 workerCountFor(u32 processors);
  // The first backslash stays; every later one is dropped.
  static void compactPath(char* path);

  u32 getWorkerCount() const { return mWorkerCount; }
  u32 getQueueCount();
  u32 getCacheCount();
  // The cached resources and the sum of their reference counts, read under
  // one lock (a diagnostic census).
  struct CacheCensus {
    u32 mCount = 0;
    s64 mRefTotal = 0;
  };
  CacheCensus getCacheCensus();
  // Calls fn(resource) for each cached resource under the manager's lock;
  // fn must not ask the manager for anything.
  template <class Fn>
  void forEachCached(Fn fn) {
    Lock guard = lock();
    mCache.forEach(fn);
  }
  u32 getRefusedRequests() const { return mRefusedRequests; }
  const char* getResourcePath() const { return mResourcePath.getText(); }
  const char* getNativePath() const { return mNativePath.getText(); }
  const char* getRootDirectory() const { return mRootDirectory.getText(); }
  // Names the folders above, new at each change (and for each manager): what
  // a caller learnt of the files under them holds while it stays the same.
  u32 getPathGeneration() const { return mPathGeneration; }

  bool mForceHDDCache = false;
  bool mForceBackGround = false;
  bool mBuildComplete = false;
  u32 mAsyncPriority = 0;
  bool mAutoUpdate = true;
  bool mOptimizeEnable = true;
  ZeString mConvertDirectory;
  u32 mConvertResource = 0;
  u32 mConvertTarget = 0;
  bool mConvertAlways = false;
  RemoteInfo mRemoteInfo;

private:
  friend class DecompressStream;
  struct WorkerArg {
    sResource* mpManager;
    u32 mIndex;
  };

  void buildTypeTable();
  bool removeFromQueue(cResource* resource);
  void appendTypes(ZeDTI* parent);
  void rebuildPaths();
  cResource* newInstance(const ZeDTI* dti, const char* path, u64 key, u32 flags);
  void destroyResource(cResource* resource);
  cResource* loadNow(const ZeDTI* dti, const char* path, u64 key, u32 flags);
  cResource* requestLoad(const ZeDTI* dti, const char* path, u64 key, u32 flags);
  bool loadFromFile(cResource* resource, const char* filePath, bool async);

  void convertFolder(ZeDTI* dti, const char* ext, const char* targetExt, const std::string& folder);
  void convertOne(ZeDTI* dti, const char* path, const char* target, const ZeFile::FileInfo& source);
  void startThreads();
  static u32 loaderMain(void* self);
  static u32 workerMain(void* arg);
  void loaderLoop();
  void loadQueued(cResource* resource);
  void workerLoop(u32 index);
  void runJobs(u32 index);
  void scanFinishedJobs(bool* failed);
  void waitForData(u64 end);
  void advanceReadPosition(u32 bytes);
  void noteProgress();

  static sResource* spInstance;

  TypeInfo mTypeInfo[kTypeMax];
  u32 mTypeCount = 0;
  ZeString mRootDirectory;
  ZeString mResourcePath;
  ZeString mNativePath;
  ZeString mResourceFolder;
  ZeString mNativeFolder;
  u32 mPathGeneration = 0;
  cResourceCache mCache;
  bool mbConverting = false;

  // Loader.
  os::Thread* mpLoader = nullptr;
  // Set when a request joins the queue (or the loader must stop): the idle
  // loader wakes at once instead of at the end of its 1 ms nap.
  os::Event* mpQueueEvent = nullptr;
  std::atomic<bool> mbStop{false};
  cResource* mQueue[kQueueMax] = {};
  u32 mQueueCount = 0;
  u32 mRefusedRequests = 0;
  bool mbBusy = false;
  char mCurrentPath[cResource::kPathSize] = {};
  u32 mCurrentAttr = 0;

  // Decompression workers and the ring.
  u32 mWorkerCount = 1;
  os::Thread* mpWorkers[kWorkerMax] = {};
  os::Event* mpStartEvents[kWorkerMax] = {};
  os::Event* mpDoneEvents[kWorkerMax] = {};
  WorkerArg mWorkerArgs[kWorkerMax] = {};
  os::CriticalSection mRingLock;
  ZeStream* mpRingSource = nullptr;
  rArchive* mpCurrentArchive = nullptr;
  char mArchiveFile[kFilePathMax] = {};  // its file, which the workers read from the ring
  u8* mpRing = nullptr;
  u32 mRingSize = kRingSize;
  std::atomic<u32> mReadPosition{0};
  std::atomic<u32> mProgress{0};  // bumped whenever a worker consumes a chunk or finishes a job
  u32 mConsumedEnd = 0;
  u32 mJobCount = 0;
  u32 mNextJob = 0;
  u32 mFinishedRun = 0;
  std::atomic<bool> mbCancel{false};
  u32 mArchiveSize = 0;
  u32 mArchiveTotal = 0;
  u32 mFirstOffset = 0;   // file offset of the first entry's data
  u32 mStreamSize = 0;
  Job* mpJobs = nullptr;
};
