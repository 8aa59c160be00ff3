// Buffered little-endian writer of binary files and documents. Pointers are
// written as offsets and patched when their target is written: in the buffer
// while it still holds the placeholder, by a seek of the stream after a flush.
#pragma once

#include "core/ZeTypes.h"

class ZeStream;

class ZeStreamWriter {
public:
  static constexpr u32 kMaxScopes = 64;
  static constexpr u32 kPlaceholderBit = 0x80000000u;

  // Takes a buffer of `bufferSize` bytes and a pointer table of `tableCapacity`
  // entries from the work allocator.
  ZeStreamWriter(ZeStream* stream, u32 bufferSize, u32 tableCapacity);
  // Writes what is left in the buffer.
  virtual ~ZeStreamWriter();
  ZeStreamWriter(const ZeStreamWriter&) = delete;
  ZeStreamWriter& operator=(const ZeStreamWriter&) = delete;

  virtual void writeU16(u16 v);                        // slot 1
  virtual void writeU32(u32 v);                        // slot 2
  virtual void writeU64(u64 v);                        // slot 3
  virtual void writeS16(s16 v) { writeU16(u16(v)); }   // slot 4
  virtual void writeS32(s32 v) { writeU32(u32(v)); }   // slot 5
  virtual void writeS64(s64 v) { writeU64(u64(v)); }   // slot 6
  virtual void writeF32(f32 v);                        // slot 7
  virtual void writeF64(f64 v);                        // slot 8
  virtual void writeFloat3(const f32* v);              // slot 9
  virtual void writeFloat4(const f32* v);              // slot 10
  // Blocks at least as large as the buffer go straight to the stream.
  virtual u32 writeBytes(const void* data, u32 n);     // slot 11
  virtual void flush();                                // slot 12
  // Logical position of the next byte: the stream's position plus the buffered bytes.
  virtual u32 tell();                                  // slot 13
  virtual u32 seek(s32 offset, u32 origin);            // slot 14
  virtual u32 getSize();                               // slot 15
  virtual void patchU32(u32 bufferOffset, u32 value);  // slot 16

  void writeU8(u8 v);
  void writeString(const char* text);  // with its NUL
  // Zero bytes until `tell` is a multiple of n (a power of two).
  void alignZero(u32 n);

  void writePointer(const void* p);
  bool definePointer(const void* p);
  // Opens a scope whose entries are its own and whose offsets count from here.
  // False (and the writer marked failed) at the 65th scope.
  bool pushScope();
  void popScope();

  // True once a pointer did not fit the table, a scope was refused, or a
  // placeholder could not be patched.
  bool hasFailed() const { return mbFailed; }
  u32 getDepth() const { return mDepth; }

private:
  struct Scope {
    u32 first;
    u32 end;
    u32 base;
  };
  struct Entry {
    const void* key;
    u32 value;
  };

  void put(const void* value, u32 width);
  bool addEntry(const void* key, u32 value);

  ZeStream* mpStream;
  u8* mpBuffer = nullptr;
  u32 mUsed = 0;
  u32 mLimit = 0;
  u32 mSize = 0;
  Scope mScopes[kMaxScopes] = {};
  u32 mDepth = 0;
  Entry* mpTable = nullptr;
  u32 mTableCapacity = 0;
  bool mbFailed = false;
};
