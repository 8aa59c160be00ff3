// Buffered little-endian reader of binary files and documents. Reads past the
// end of the data give zeros and do not advance; `isShort` then tells.
#pragma once

#include "core/ZeTypes.h"

class ZeStream;

class ZeStreamReader {
public:
  // Takes a buffer of `bufferSize` bytes from the work allocator; nothing is
  // read until the first value is asked for.
  ZeStreamReader(ZeStream* stream, u32 bufferSize);
  virtual ~ZeStreamReader();
  ZeStreamReader(const ZeStreamReader&) = delete;
  ZeStreamReader& operator=(const ZeStreamReader&) = delete;

  virtual u16 readU16();                              // slot 1
  virtual u32 readU32();                              // slot 2
  virtual u64 readU64();                              // slot 3
  virtual s16 readS16() { return s16(readU16()); }    // slot 4
  virtual s32 readS32() { return s32(readU32()); }    // slot 5
  virtual s64 readS64() { return s64(readU64()); }    // slot 6
  virtual f32 readF32();                              // slot 7
  virtual f64 readF64();                              // slot 8
  virtual void readFloat3(f32* out);                  // slot 9
  virtual void readFloat4(f32* out);                  // slot 10

  u8 readU8();
  // Moves the unread bytes to the buffer's start and fills the rest.
  bool refill();
  u32 read(void* buffer, u32 n);
  // Reads up to and including a NUL, keeping at most `max` characters (the
  // destination holds max + 1); returns the characters kept.
  u32 readString(char* buffer, u32 max);
  void skip(u32 n);
  void alignSkip(u32 n);
  // Logical position: bytes of the stream consumed through this reader.
  u32 tell() const { return mStreamBase + mStreamBytes - mValid + mIndex; }
  // True once a read asked for more bytes than the stream held.
  bool isShort() const { return mbShort; }

private:
  void take(void* out, u32 width);
  template <class T>
  T takeValue();

  ZeStream* mpStream;
  u8* mpBuffer = nullptr;
  u32 mIndex = 0;
  u32 mValid = 0;
  u32 mSize = 0;
  u32 mStreamBase = 0;
  u32 mStreamBytes = 0;
  bool mbShort = false;
};
