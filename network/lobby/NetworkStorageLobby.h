// Storage over the lobby client's numbered files 0-63, read only. Each call
// only records what to do; poll steps a short sequence of requests against
// the lobby client. One file chunk of up to 8,192 bytes is kept: a file
// that fits it whole is read again after a version check alone.
#pragma once

#include "network/services/NetworkStorage.h"

class LyrInterface;

class NetworkStorageLobby : public NetworkStorage {
public:
  static constexpr u32 kChunkBytes = 8192;
  static constexpr u8 kNoFile = 255;
  static constexpr u32 kFileMax = 64;
  static constexpr u32 kListenerSlot = 1;  // the lobby client's registration for storage
  enum Flag : u32 {
    kFlagFailure = 0x01,
    kFlagAlert = 0x02,
    kFlagVersion = 0x40,
    kFlagHead = 0x80,
    kFlagData = 0x100,
    kFlagFoot = 0x200,
  };
  enum Op : s32 { kOpIdle = 0, kOpOpen = 1, kOpRead = 2, kOpEnumerate = 5, kOpClose = 6 };

  NetworkStorageLobby();
  ~NetworkStorageLobby() override;

  s32 poll(Result* result) override;
  // Mode 0 and a path "0"-"63".
  s32 open(s32 mode, const char* path) override;
  s32 read(void* buffer, u32 size) override;
  s32 write(const void*, u32) override { return refuseUnsupported(); }
  s32 enumerate(List* list) override;
  s32 unlink() override { return refuseUnsupported(); }
  s32 close() override;

  u8 getFile() const { return mFile; }
  u32 getFileSize() const { return mFileSize; }
  u32 getFileVersion() const { return mFileVersion; }
  bool isCacheValid() const { return mbCacheValid != 0; }
  // Data requests sent since construction (tests count them).
  u32 getDataRequests() const { return mDataRequests; }

private:
  static void onEvent(u32 event, u32 zero, s32 status, s32 count, const void* data, void* user);
  bool accepts(bool needClient);
  s32 fail();
  s32 finish();
  bool failed() const { return (mFlags & (kFlagFailure | kFlagAlert)) != 0; }
  s32 stepOpen(LyrInterface* lobby);
  s32 stepRead(LyrInterface* lobby);
  s32 stepClose(LyrInterface* lobby);
  bool cacheHoldsWholeFile() const { return mCacheOffset == 0 && mCacheLength == mFileSize; }

  LyrInterface* mpOwned = nullptr;  // made here when none existed
  u32 mFlags = 0;
  s32 mOp = kOpIdle, mStep = 0;
  s32 mDone = 0, mProgress = 0;
  u8 mFile = kNoFile;
  u32 mFileSize = 0, mFileVersion = 0;
  u8 mCache[kChunkBytes] = {};
  u32 mCacheLength = 0, mCacheOffset = 0;
  u8 mCacheFile = kNoFile;
  u32 mCacheVersion = 0;
  u32 mChunkVersion = 0;
  u8 mbCacheValid = 0;
  u8* mpBuffer = nullptr;
  u32 mBufferSize = 0;
  List* mpList = nullptr;
  u32 mDataRequests = 0;
};
