// The byte-stream interface of every loader and writer, and its shared skip.
#pragma once

#include "core/object/ZeObject.h"

class ZeStream : public ZeObject {
  ZE_DTI_DECLARE(ZeStream)
public:
  // Seek origins: from the start, from the position, and backwards from the
  // end (the position becomes size - offset).
  enum Origin : u32 { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

  virtual bool isReadable() { return false; }                   // slot 5
  virtual bool isWritable() { return false; }                   // slot 6
  virtual bool isSeekable() { return false; }                   // slot 7
  virtual bool isAsync() { return false; }                      // slot 8
  virtual u32 tell() { return 0; }                              // slot 9
  virtual void close() {}                                       // slot 10
  virtual void flush() {}                                       // slot 11
  virtual u32 read(void* buffer, u32 n) { return 0; }           // slot 12
  virtual u32 readAsync(void* buffer, u32 n) { return 0; }      // slot 13
  virtual void waitAsync() {}                                   // slot 14
  virtual u32 write(const void* buffer, u32 n) { return 0; }    // slot 15
  virtual void reserve(u32 n) {}                                // slot 16
  virtual u32 getSize() { return 0; }                           // slot 17
  virtual u32 seek(s32 offset, u32 origin) { return 0; }        // slot 18
  // Seeks forward when the stream can; otherwise reads and drops the bytes.
  virtual void skip(s32 n);                                     // slot 19
};
