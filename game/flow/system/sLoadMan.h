// The loading manager: ten lists of archives kept across areas by phase
// (core, menus, game, stage, event and per-unit lists), the loads that a
// phase request starts on the resource manager's loader and polls once per
// frame, and the save image's file slot, read and written through the
// storage system. Callers poll isLoading to wait.
#pragma once

#include <string>
#include <vector>

#include "core/object/cSystem.h"

class cResource;
class ZeDTI;

class sLoadMan : public cSystem {
  ZE_DTI_DECLARE(sLoadMan)
public:
  static constexpr u32 kListNum = 10;
  static constexpr u32 kSlotNum = 11;
  static constexpr u32 kFileSlot = 10;
  static constexpr u32 kNameMax = 64;
  static constexpr u32 kBufferSize = 0x10000;
  static constexpr u32 kImageSize = 21168;
  static constexpr u32 kClearHead = 16;  // image bytes that go protected
  static constexpr u32 kSettleFrames = 3;
  // A failed archive is requested again at most this often before it is
  // reported and dropped from its list.
  static constexpr u32 kRetryMax = 3;
  static constexpr const char* kArchiveFolder = "Image\\Archive\\";
  static constexpr const char* kSaveName = "savedata.bin";

  enum List : u32 {
    kListCore,
    kListMenu,
    kListGame,
    kListUnitKept,
    kListUnit,
    kListSpare,
    kListStage,
    kListEvent,
    kListUnit2,
    kListUnit3
  };
  enum State : u8 { kStateIdle = 0, kStateSettle = 1, kStateRun = 4 };
  enum EntryState : u8 { kEntryIdle, kEntryRequested, kEntryLoading, kEntryLoaded, kEntryNow };
  enum SlotType : s32 { kTypeNone = 0, kTypeArchives = 1, kTypeRead = 3, kTypeWrite = 4 };
  enum SlotState : u32 { kSlotRequested = 1, kSlotRunning = 2, kSlotDone = 4, kSlotIoError = 8 };
  enum Result : s32 { kResultOk = 0, kResultRead = 2, kResultWrite = 3, kResultDevice = 4 };
  enum KindByte : u32 { kKindEnemy = 0x03, kKindObject = 0x06, kKindItem = 0x07 };
  // Menu-phase archive bits.
  enum MenuFlag : u32 {
    kMenuTitle = 0x1,
    kMenuMenu = 0x2,
    kMenuShop = 0x4,
    kMenuVersus = 0x8,
    kMenuSkirm = 0x10,
    kMenuRecord = 0x20,
    kMenuViewer = 0x40,
    kMenuCredit = 0x80,
    kMenuResult = 0x100
  };

  // What the file slot needs of the storage system. Every call answers at
  // once; the slot spreads the steps over frames.
  class FileIo {
  public:
    virtual ~FileIo() = default;
    // Device access for reading or writing: false when it cannot be opened.
    virtual bool openAccess(bool write) = 0;
    // 1 ready, 0 not yet, -1 failed.
    virtual s32 pollAccess() = 0;
    virtual void closeAccess() = 0;
    virtual std::string getFolder() = 0;
    virtual bool canWrite() = 0;
    virtual void prepareRecord() = 0;
    // The storage system's image (kImageSize bytes).
    virtual void getImage(u8* out) = 0;
    virtual void setImage(const u8* image) = 0;
    // Protects `size` plain bytes into `out` (`capacity` bytes); the block's
    // size, 0 on failure.
    virtual u32 protect(const u8* plain, u32 size, u8* out, u32 capacity) = 0;
    // Unprotects a block of `size` bytes into `out`; the plain size, 0 on failure.
    virtual u32 unprotect(const u8* block, u32 size, u8* out, u32 capacity) = 0;
    // Starts writing `size` bytes as the file at `path`: false when it
    // cannot start. The writing, its flushes to the disk among it, runs off
    // the frame, which asks pollWrite until it is over: a disk slow to flush
    // holds no frame (the picture moves and the network steps meanwhile).
    virtual bool startWrite(const std::string& path, const u8* data, u32 size) = 0;
    // 1 written, 0 still writing, -1 failed.
    virtual s32 pollWrite() = 0;
    // Reads at most `capacity` bytes; the count read in `got`.
    virtual bool readFile(const std::string& path, u8* out, u32 capacity, u32* got) = 0;
  };

  struct Entry {
    std::string mPath;
    cResource* mpResource = nullptr;
    u8 mState = kEntryIdle;
    u8 mRetries = 0;
    ZeDTI* mpOwner = nullptr;
  };

  struct Slot {
    std::string mName;
    s32 mKey = -1;
    s32 mType = kTypeNone;
    u32 mState = 0;
    u32 mAux = 0;
    cResource* mpResource = nullptr;
  };

  // The settings the phases read (menu return, demo play, play mode, the
  // chosen stage, the live user's chapter); the main system's by default.
  struct Session {
    s32 mMenuReturn = 0;
    bool mbDemoPlay = false;
    s32 mPlayMode = 0;
    s32 mStageChoice = 0;
    s32 mChapter = 0;
  };
  using SessionSource = Session (*)();
  // An event's archives: its name and up to two shared archives (empty when none).
  struct EventArchives {
    std::string mShared[2];
    std::string mName;
  };
  using EventSource = bool (*)(s32 event, EventArchives* out);
  using AfterLoadHook = void (*)();

  sLoadMan();
  ~sLoadMan() override;
  static sLoadMan* get() { return spInstance; }

  void move() override;

  // ---- Phase selection on the current list.
  void selectList(u32 n);
  u32 addArchive(const std::string& path, ZeDTI* owner, bool now);
  u32 commit();
  u32 requestMinimal();
  u32 requestCore();
  u32 requestMenu();
  u32 requestGame();
  u32 requestStage(const ZeDTI* stageArea);
  u32 requestEvent(s32 event);
  u32 requestUnit(u32 list, u32 itemType);
  bool addArchiveOfKind(u32 kindByte, u32 type, u32 variant, bool now);
  bool addArchiveOfClass(const ZeDTI* record, bool now);
  bool addArchiveOfKindOnly(u32 kindByte, u32 type, u32 variant, bool now);

  cResource* findStageArchive(s32 stage) const;
  u32 countLoaded(u32 list) const;
  bool hasCoreArchive() const;
  void cancelRequests();
  void clearLists();
  void clearList(u32 n);
  void clearStageList();
  bool isLoading() const;
  bool isIdle() const { return !isLoading(); }

  // ---- File slot. False when the slot is taken or the name does not fit.
  bool requestReadImage(const std::string& name = kSaveName);
  bool requestWriteImage(const std::string& name = kSaveName);
  s32 getResult() const { return mResult; }
  void setFileIo(FileIo* io) { mpFileIo = io; }

  // ---- Inspection.
  const std::vector<Entry>& getList(u32 n) const { return mLists[n < kListNum ? n : 0]; }
  const Slot& getSlot(u32 n) const { return mSlots[n < kSlotNum ? n : 0]; }
  u8 getState() const { return mState; }
  const u8* getImage() const { return mImage.data(); }

  u32 mMenuFlags = 0;

  static void setSessionSource(SessionSource source) { spSessionSource = source; }
  static void setEventSource(EventSource source) { spEventSource = source; }
  static void setAfterLoadHook(AfterLoadHook hook) { spAfterLoadHook = hook; }
  // "Image\Archive\" + name.
  static std::string archivePath(const char* name);
  // The effects archive a player class brings: its character's ("uPl00Eff"
  // for every costume of "uPl00..."); empty for other classes and for
  // character 86's costumes, which use character 00's effects.
  static std::string playerEffectArchive(const char* className);

private:
  struct KindVisit;
  Session session() const;
  void addKindArchives(u32 kindId, bool now, KindVisit& visit, u32 depth);
  void addDependencies(u32 kindId, bool now, KindVisit& visit, u32 depth);
  void addArchiveOfRecord(const ZeDTI* record, bool now);
  void addLanguageArchive(const char* name, ZeDTI* owner);
  void requireCoreArchive();
  static void releaseEntry(Entry& entry);
  void resetSlot(Slot& slot);
  void requestSlot(u32 n, s32 type, const std::string& name);
  void beginRun();
  bool runSlot(u32 n);
  bool runArchives(u32 n);
  bool runRead(Slot& slot);
  bool runWrite(Slot& slot);
  bool requestFile(s32 type, const std::string& name);
  s32 readStep(u8* image, bool* ioError);
  void unpackFile(const u8* file, u32 got, u8* image);
  bool failSlot(Slot& slot, s32 result);

  static sLoadMan* spInstance;
  static SessionSource spSessionSource;
  static EventSource spEventSource;
  static AfterLoadHook spAfterLoadHook;

  u8 mState = kStateIdle;
  u8 mWait = 0;
  u8 mStep = 0;
  u8 mIoStep = 0;
  std::vector<u8> mImage;
  std::vector<u8> mFileData;
  std::vector<u8> mReadBack;
  u32 mImageSize = 0;
  u32 mIoBytes = 0;
  std::string mPath;
  Slot mSlots[kSlotNum];
  u32 mActiveSlots = 0;
  s32 mResult = kResultOk;
  std::vector<Entry> mLists[kListNum];
  u32 mCurrentList = 0;
  FileIo* mpFileIo = nullptr;
  bool mbAccessOpen = false;
  bool mbIoError = false;
};
