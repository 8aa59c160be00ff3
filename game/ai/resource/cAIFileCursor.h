// Reading and writing the AI's own little-endian binary files ("nav", "way",
// "dpth"): a cursor over the checked file image, which checks every count
// against the bytes left before anything is made from it, and a byte builder
// that puts a file together in memory so a stream taking less is seen.
#pragma once

#include <cstring>
#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cFileImage.h"

class ZeStream;

class cAIFileCursor {
public:
  explicit cAIFileCursor(cFileImage& image) : mImage(image) {}

  bool readU8(u8& out, const char* field) {
    if (!mImage.checkRange(mAt, 1, 1, 1, field)) return false;
    out = mImage.get<u8>(mAt++);
    return true;
  }
  bool readU32(u32& out, const char* field) {
    if (!mImage.checkRange(mAt, 1, 4, 1, field)) return false;
    out = mImage.get<u32>(mAt);
    mAt += 4;
    return true;
  }
  bool readF32(f32& out, const char* field) {
    u32 bits = 0;
    if (!readU32(bits, field)) return false;
    std::memcpy(&out, &bits, sizeof out);
    return true;
  }
  bool readVector(ZeVector3& out, const char* field) {
    return readF32(out.x, field) && readF32(out.y, field) && readF32(out.z, field);
  }
  // A count of records of at least `stride` bytes each that the bytes left can hold.
  bool readCount(u32& out, u32 stride, const char* field) {
    return readU32(out, field) && checkRoom(out, stride, field);
  }
  bool checkRoom(u64 count, u32 stride, const char* field) { return mImage.checkRange(mAt, count, stride, 1, field); }
  bool skip(u32 n, const char* field) {
    if (!mImage.checkRange(mAt, 1, n, 1, field)) return false;
    mAt += n;
    return true;
  }
  u32 getOffset() const { return mAt; }
  u32 getLeft() const { return mImage.getSize() - mAt; }
  const u8* here() const { return mImage.getData() + mAt; }
  bool fail(const char* field) { return mImage.fail(field); }
  bool fail(const char* field, u64 value) { return mImage.fail(field, value); }

protected:
  cFileImage& mImage;
  u32 mAt = 0;
};

class cAIFileBytes {
public:
  void u8v(u8 v) { mBytes.push_back(v); }
  void u32v(u32 v) {
    for (int b = 0; b < 4; ++b) mBytes.push_back(u8(v >> (8 * b)));
  }
  void f32v(f32 v) {
    u32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32v(bits);
  }
  void vector3(const ZeVector3& v) { f32v(v.x), f32v(v.y), f32v(v.z); }
  void bytes(const void* data, u32 n) {
    const u8* p = static_cast<const u8*>(data);
    mBytes.insert(mBytes.end(), p, p + n);
  }
  const std::vector<u8>& get() const { return mBytes; }
  // The whole file to the stream; false, with one diagnostic naming the
  // file, when the stream takes fewer bytes.
  bool writeTo(ZeStream* stream, const char* file) const;

private:
  std::vector<u8> mBytes;
};
