// A stream that keeps one window of its data in memory and spills the rest to
// a backing file, created on first need.
#pragma once

#include "core/io/ZeStream.h"

class ZeFile;

class ZeMemoryCachedStream : public ZeStream {
  ZE_DTI_DECLARE(ZeMemoryCachedStream)
public:
  static constexpr u32 kPathSize = 260;

  ZeMemoryCachedStream() = default;
  ~ZeMemoryCachedStream() override;

  // Names the backing file and the window size; false for an empty or too long
  // path or a zero window.
  bool setup(const char* path, u32 windowSize);

  bool isReadable() override;
  bool isWritable() override;
  bool isSeekable() override { return isReadable(); }
  u32 tell() override { return mPosition; }
  void close() override;
  void flush() override;
  u32 read(void* buffer, u32 n) override;
  u32 write(const void* buffer, u32 n) override;
  // Cuts the length down to n when n is smaller.
  void reserve(u32 n) override;
  u32 getSize() override { return mLength; }
  u32 seek(s32 offset, u32 origin) override;

private:
  bool ensureFile();
  void spillWindow();

  u8* mpWindow = nullptr;
  u32 mPosition = 0;
  u32 mWindowSize = 0;
  u32 mWindowStart = 0;
  u32 mLength = 0;
  char mPath[kPathSize] = {};
  ZeFile* mpFile = nullptr;
};
