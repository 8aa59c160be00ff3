// A stream over a memory block: owned and growing (doubling from 4,096 bytes),
// or over caller memory with a fixed capacity.
#pragma once

#include "core/io/ZeStream.h"

class ZeAllocator;

class ZeMemoryStream : public ZeStream {
  ZE_DTI_DECLARE(ZeMemoryStream)
public:
  enum : u32 { kReadable = 1, kWritable = 2, kOwned = 4 };
  static constexpr u32 kInitialCapacity = 4096;

  // An owned, growing, write-only stream with a 4,096-byte block from the work allocator.
  ZeMemoryStream();
  // A stream over caller memory; it never grows and never writes past `capacity`.
  ZeMemoryStream(void* data, u32 capacity, u32 flags = kReadable | kWritable);
  ~ZeMemoryStream() override;

  // Drops the present block (freed when owned) and wraps caller memory.
  void setBuffer(void* data, u32 capacity, u32 flags = kReadable | kWritable);

  bool isReadable() override;
  bool isWritable() override;
  bool isSeekable() override { return true; }
  u32 tell() override { return mPosition; }
  void close() override;
  u32 read(void* buffer, u32 n) override;
  u32 readAsync(void* buffer, u32 n) override { return read(buffer, n); }
  // Over caller memory a write is cut at the capacity and the count returned.
  u32 write(const void* buffer, u32 n) override;
  void reserve(u32 n) override;
  u32 getSize() override { return mCapacity; }
  u32 seek(s32 offset, u32 origin) override;
  virtual u8* getBuffer() { return mpData; }  // slot 20

private:
  bool moveTo(u64 capacity);

  u8* mpData = nullptr;
  u32 mPosition = 0;
  u32 mCapacity = 0;
  u32 mFlags = 0;
  ZeAllocator* mpAllocator = nullptr;
};
