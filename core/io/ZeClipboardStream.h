// A stream of clipboard text: reading takes a copy of the clipboard's text,
// writing collects text and hands it to the clipboard on close.
#pragma once

#include "core/io/ZeStream.h"

class ZeClipboardStream : public ZeStream {
  ZE_DTI_DECLARE(ZeClipboardStream)
public:
  enum Mode : u32 { kModeNone = 0, kModeRead = 1, kModeWrite = 2 };
  enum : u32 { kFormatText = 1 };
  static constexpr u32 kMinCapacity = 256;

  ZeClipboardStream() = default;
  ~ZeClipboardStream() override;

  // Takes the clipboard's text for reading; false when it holds none.
  bool openRead();
  // Starts collecting text (at least 256 bytes of room) for the clipboard.
  bool openWrite(u32 capacity = kMinCapacity, u32 format = kFormatText);

  bool isReadable() override { return mMode == kModeRead && mpData; }
  bool isWritable() override { return mMode == kModeWrite && mpData; }
  bool isSeekable() override { return true; }
  u32 tell() override { return mPosition; }
  // Writing: hands the collected text to the clipboard.
  void close() override;
  u32 read(void* buffer, u32 n) override;
  u32 readAsync(void* buffer, u32 n) override { return read(buffer, n); }
  u32 write(const void* buffer, u32 n) override;
  void reserve(u32 n) override;
  u32 getSize() override { return mSize; }
  u32 seek(s32 offset, u32 origin) override;

private:
  bool grow(u64 capacity);

  u8* mpData = nullptr;
  u32 mPosition = 0;
  u32 mFormat = 0;
  u32 mSize = 0;  // reading: bytes of text; writing: capacity of the collected text
  u32 mMode = kModeNone;
};
