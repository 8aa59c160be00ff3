// One storage interface over three places: the online service's title and
// user storage and game clips (NetworkStorageLive), files in the folder above
// the working folder (NetworkStorageXbox), and the numbered files of the
// lobby-protocol server (NetworkStorageLobby). Every operation starts a
// transfer and returns at once; the owner polls it each frame. One transfer
// at a time.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "platform/online/Online.h"

class NetworkStorage {
public:
  enum Operation : u8 { kNone = 0, kUpload = 1, kDownload = 2, kDelete = 3, kEnumerate = 4 };
  // Error codes: not possible on this storage (read-only, or not offered:
  // extended kUnsupported), a bad argument, busy, a failed transfer (detail
  // kDetailDelete...kDetailUpload, extended the service's own error).
  static constexpr u32 kErrorNotPossible = 0x800A0001u;
  static constexpr u32 kErrorBadArgument = 0x800A0003u;
  static constexpr u32 kErrorBusy = 0x800A0004u;
  static constexpr u32 kErrorTransfer = 0x800A0012u;
  static constexpr u32 kUnsupported = 0x80000000u;
  enum Detail : u32 { kDetailDelete = 24, kDetailDownload = 25, kDetailEnumerate = 26, kDetailUpload = 27 };
  static constexpr u32 kEntryBytes = 256;
  static constexpr u32 kEntryMax = 64;

  struct Result {
    u32 mBytes = 0;
    u32 mProgress = 0;  // percent
  };
  struct List {
    u32 mCount = 0;
    char mNames[kEntryMax][kEntryBytes] = {};
  };

  NetworkStorage() = default;
  virtual ~NetworkStorage() = default;
  NetworkStorage(const NetworkStorage&) = delete;
  NetworkStorage& operator=(const NetworkStorage&) = delete;

  // 1 while a transfer runs, 0 when it finished or none runs, -1 when it
  // failed. `result` may be null.
  virtual s32 poll(Result* result) = 0;
  virtual s32 open(s32 mode, const char* path) = 0;
  virtual s32 read(void* buffer, u32 size) = 0;
  virtual s32 write(const void* buffer, u32 size) = 0;
  virtual s32 enumerate(List* list) = 0;
  virtual s32 unlink() = 0;
  virtual s32 close() = 0;

  // The first error since the record was last cleared.
  void getError(u32* code, u32* detail, u32* extended) const {
    if (code) *code = mError[0];
    if (detail) *detail = mError[1];
    if (extended) *extended = mError[2];
  }
  void clearError() { mError[0] = mError[1] = mError[2] = 0; }
  u8 getOperation() const { return mOperation; }
  bool isOpen() const { return mbOpen != 0; }

protected:
  // Kept only when the record holds no error yet.
  void setError(u32 code, u32 detail, u32 extended) {
    if (mError[0]) return;
    mError[0] = code, mError[1] = detail, mError[2] = extended;
  }
  // The operation not offered here.
  s32 refuseUnsupported() {
    setError(kErrorNotPossible, 0, kUnsupported);
    return -1;
  }
  u32 mError[3] = {};
  u8 mOperation = kNone;
  u8 mbOpen = 0;
};

// The online service's storage: mode 0 this title's read-only files, mode 1
// the user's own; openByXuid a game clip of any user.
class NetworkStorageLive : public NetworkStorage {
public:
  static constexpr u32 kEnumerationBytes = 36812;
  NetworkStorageLive();
  ~NetworkStorageLive() override;

  bool setCurrentUserIndex(s32 index);
  s32 getCurrentUserIndex() const { return mUser; }
  s32 poll(Result* result) override;
  s32 open(s32 mode, const char* path) override;
  // The clip kept with statistics view `view` of user `xuid`.
  s32 openByXuid(u64 xuid, u32 view);
  s32 read(void* buffer, u32 size) override;
  s32 write(const void* buffer, u32 size) override;
  s32 enumerate(List* list) override;
  s32 unlink() override;
  s32 close() override;
  u32 getFacility() const { return mFacility; }

private:
  bool userReady(const char* where) const;
  bool idle();
  s32 started(u32 answer, u8 operation, const char* what);
  std::string mPath;
  online::StorageTransfer mTransfer;
  u32 mFacility = 0;
  List* mpList = nullptr;
  s32 mUser = -1;
};

// Files in the folder above the working folder, read only.
class NetworkStorageXbox : public NetworkStorage {
public:
  NetworkStorageXbox() = default;
  ~NetworkStorageXbox() override;
  // The folder the names are taken in ("..", the one above the working
  // folder); tests point it at their own.
  static void setFolder(const std::string& folder);
  // Mode 0 an existing file, 1 and 2 one opened or made; any other refused.
  // A name is 1-64 of [A-Za-z0-9._-], never "." or "..": no folder part.
  s32 open(s32 mode, const char* path) override;
  s32 read(void* buffer, u32 size) override;
  s32 poll(Result* result) override;
  s32 write(const void*, u32) override { return refuseUnsupported(); }
  s32 enumerate(List*) override { return refuseUnsupported(); }
  s32 unlink() override { return refuseUnsupported(); }
  s32 close() override;

private:
  int mFd = -1;
  u32 mReadBytes = 0;
};

