// The engine's file: synchronous reading and writing, and an asynchronous mode
// that reads whole 2,048-byte sectors with overlapped reads. Also directory
// search (`ZeFile::FileInfo`) and the free folder and time-stamp operations.
#pragma once

#include "core/object/ZeObject.h"
#include "core/ZeString.h"

class ZeFile : public ZeObject {
  ZE_DTI_DECLARE(ZeFile)
public:
  enum Mode : u32 {
    kModeRead = 1,
    kModeWrite = 2,
    kModeReadWrite = 3,
    kModeAsyncBit = 4,
    kModeReadAsync = 5,
  };
  enum Origin : u32 { kSeekSet = 1, kSeekCurrent = 2, kSeekEnd = 3 };
  enum Stamp : u32 { kStampCreation = 0, kStampLastAccess = 1, kStampLastWrite = 2 };
  static constexpr u32 kSectorSize = 2048;
  static constexpr u32 kMaxPath = 260;

  ZeFile() = default;
  ZeFile(const char* path, u32 mode);
  ~ZeFile() override;

  // Opens in mode 1, 2, 3 or 5 (closing any open file first). False when the
  // mode is not one of those, the path is refused, or the system cannot open it.
  virtual bool open(const char* path, u32 mode);                // slot 5
  virtual void close();                                         // slot 6
  virtual u32 read(void* buffer, u32 n);                        // slot 7
  virtual u32 readAsync(void* buffer, u32 n);                   // slot 8
  virtual void waitAsync();                                     // slot 9
  virtual u32 write(const void* buffer, u32 n);                 // slot 10
  virtual u32 seek(s32 offset, u32 origin);                     // slot 11
  virtual u32 tell();                                           // slot 12
  virtual u32 getSize();                                        // slot 13
  virtual void setSize(u32 n);                                  // slot 14
  virtual bool isReadable() const { return mMode & 1; }         // slot 15
  virtual bool isWritable() const { return mMode & 2; }         // slot 16
  virtual bool isAsync() const { return mMode & kModeAsyncBit; }  // slot 17

  bool isOpen() const { return mHandle >= 0; }
  const char* getPath() const { return mPath; }

  // Creates the directory part of the path with every missing parent.
  static bool createDirectory(const char* path);
  static bool exists(const char* path);
  // Makes the folder the current directory and the base of relative paths.
  static bool setBaseFolder(const char* folder);
  static const char* getBaseFolder();
  // Sets one time stamp (creation, last access, last write) of an open file.
  static bool setFileTime(ZeFile* file, u32 which, s64 time);

  class FileInfo;

private:
  u32 readSectors(u8* dst, u32 sector, u32 count, bool wait);
  bool readSectorToBuffer(u32 offset);
  u32 clampToEnd(u32 n) const;
  bool readHeadSector(u8* dst, u32 n, u32* done);
  void resetState();

  int mHandle = -1;
  u32 mMode = 0;
  u32 mSize = 0;
  u32 mPosition = 0;
  char mPath[kMaxPath] = {};
  u64 mSectorOffset = 0;  // file offset of the current sector read
  bool mbReadPending = false;
  struct AsyncRequest {
    bool pending = false;
    s64 result = 0;
  } mRequest;
  u8* mpSectorBuffer = nullptr;
};

// One directory entry and the search that produced it.
class ZeFile::FileInfo : public ZeObject {
  ZE_DTI_DECLARE(FileInfo)
public:
  enum : u32 {
    kAttrDirectory = 0x01,
    kAttrArchive = 0x02,
    kAttrHidden = 0x04,
    kAttrNormal = 0x08,
    kAttrReadOnly = 0x10,
    kAttrSystem = 0x20,
  };

  FileInfo();
  ~FileInfo() override;
  void registerProperties(ZePropertyList* list) override;

  // With a pattern, starts a new search; without one, moves to the next entry.
  bool find(const char* pattern);
  void close();
  const char* getName() const { return mName.getText(); }
  // "Folder" for a directory, else the text after the name's first dot when
  // that dot is not its first character, else "".
  const char* getType() const;

  u64 mSize = 0;
  ZeString mName;
  u32 mAttr = 0;
  s64 mCreation = 0;
  s64 mLastAccess = 0;
  s64 mLastWrite = 0;

private:
  void* mpFinder = nullptr;
};
