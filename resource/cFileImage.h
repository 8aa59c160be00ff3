// The one checked reader of memory-image formats: a file kept whole as read,
// 16-byte aligned in the "Resource" heap, and read only through accessors
// that check range, alignment and terminators. The first failed check of a
// load reports one line naming the file and the field; later checks of the
// same load fail silently.
#pragma once

#include <cstring>
#include <type_traits>

#include "core/ZeTypes.h"

class ZeStream;

class cFileImage {
public:
  static constexpr u32 kAlignment = 16;

  cFileImage() = default;
  ~cFileImage() { reset(); }
  cFileImage(const cFileImage&) = delete;
  cFileImage& operator=(const cFileImage&) = delete;

  // Reads the rest of the stream into a new image (the earlier one is freed
  // first). False for an empty stream, a short read or a failed allocation.
  bool read(ZeStream* stream, const char* file);
  // Copies a block into a new image.
  bool assign(const void* data, u32 size, const char* file);
  // Frees the image; the name stays for later diagnostics.
  void reset();

  const u8* getData() const { return mpData; }
  u32 getSize() const { return mSize; }
  bool isEmpty() const { return mpData == nullptr; }
  const char* getFile() const { return mFile; }

  // True when count records of `stride` bytes starting at `offset` lie inside
  // the image and `offset` is a multiple of `alignment`.
  bool checkRange(u32 offset, u64 count, u32 stride, u32 alignment, const char* field);
  // A zero-terminated text starting at `offset`, or null.
  const char* getString(u32 offset, const char* field);
  // Checked scalar reads: false (and `out` untouched) outside the image or off
  // the value's alignment.
  bool readU16(u32 offset, u16* out, const char* field) { return readValue(offset, out, field); }
  bool readU32(u32 offset, u32* out, const char* field) { return readValue(offset, out, field); }
  bool readS32(u32 offset, s32* out, const char* field) { return readValue(offset, out, field); }
  bool readF32(u32 offset, f32* out, const char* field) { return readValue(offset, out, field); }

  // Unchecked access for data a check has passed.
  template <class T>
  T get(u32 offset) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, mpData + offset, sizeof v);
    return v;
  }
  template <class T>
  const T* at(u32 offset) const {
    static_assert(std::is_arithmetic_v<T>);
    return reinterpret_cast<const T*>(mpData + offset);
  }

  // Reports the first failure of a load (file and field, one line) and
  // answers false; `clearFailure` starts the next load.
  bool fail(const char* field);
  bool fail(const char* field, u64 value);
  bool hasFailed() const { return mbFailed; }
  void clearFailure() { mbFailed = false; }

private:
  template <class T>
  bool readValue(u32 offset, T* out, const char* field) {
    if (!checkRange(offset, 1, sizeof(T), alignof(T), field)) return false;
    *out = get<T>(offset);
    return true;
  }
  void setFile(const char* file);

  void findLastZero();

  u8* mpData = nullptr;
  u32 mSize = 0;
  // One past the image's last zero byte: a text starting below it is
  // terminated, which makes each text check O(1).
  u32 mTextEnd = 0;
  bool mbFailed = false;
  char mFile[64] = {};
};
