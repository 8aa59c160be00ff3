// A stream over a ZeFile that it does not own.
#pragma once

#include "core/io/ZeStream.h"

class ZeFile;

class ZeFileStream : public ZeStream {
  ZE_DTI_DECLARE(ZeFileStream)
public:
  ZeFileStream() = default;
  explicit ZeFileStream(ZeFile* file) : mpFile(file) {}

  bool isReadable() override;
  bool isWritable() override;
  bool isSeekable() override;
  bool isAsync() override;
  u32 tell() override;
  // Closes the file and forgets it.
  void close() override;
  u32 read(void* buffer, u32 n) override;
  u32 readAsync(void* buffer, u32 n) override;
  void waitAsync() override;
  u32 write(const void* buffer, u32 n) override;
  u32 getSize() override;
  // Origins 0, 1, 2 become the file's 1, 2, 3 (and follow the file's rules).
  u32 seek(s32 offset, u32 origin) override;
  virtual void setFile(ZeFile* file) { mpFile = file; }  // slot 20
  ZeFile* getFile() const { return mpFile; }

private:
  ZeFile* mpFile = nullptr;
};
