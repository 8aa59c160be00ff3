// NetworkBuffer and NetworkUniqueId: bounds-checked copies, comparisons, the
// packet scrambling and CRC.
#include "network/core/NetworkBuffer.h"

#include <cstring>

#include "network/core/sNetworkLibrary.h"

namespace {
// CRC-16/CCITT-FALSE by bytes: one table lookup per byte.
struct CrcTable {
  u16 mEntries[256];
  constexpr CrcTable() : mEntries() {
    for (u32 i = 0; i < 256; ++i) {
      u16 c = u16(i << 8);
      // Each pass shifts out one bit and folds in the polynomial when that bit was set. Entry 1
      // starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth leaves 0x1021.
      for (int b = 0; b < 8; ++b) c = u16((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
      mEntries[i] = c;
    }
  }
};
constexpr CrcTable kCrcTable;

void warn(const char* text) { NETLOG(kNetLogWarning, "%s", text); }
void error(const char* text) { NETLOG(kNetLogError, "%s", text); }
}  // namespace

namespace netbytes {
// The running value is a parameter, so a checksum can continue over several pieces by passing in
// the previous result.
u16 crc16(const u8* data, u32 size, u16 crc) {
  for (u32 i = 0; i < size; ++i) crc = u16((crc << 8) ^ kCrcTable.mEntries[u8((crc >> 8) ^ data[i])]);
  return crc;
}
// Each byte is XORed with the plain byte before it, the first with the key. With key 0x10, the
// bytes 01 02 03 become 11 03 01. The plain byte is saved first because the work is done in place.
void scramble(u8* data, u32 size, u8 key) {
  u8 previous = key;
  for (u32 i = 0; i < size; ++i) {
    const u8 plain = data[i];
    data[i] = u8(plain ^ previous);
    previous = plain;
  }
}
// Undoes scramble with the same key, front to back, since each restored byte is the key for the
// next: 11 03 01 with key 0x10 gives 01 02 03 again.
void descramble(u8* data, u32 size, u8 key) {
  u8 previous = key;
  for (u32 i = 0; i < size; ++i) {
    data[i] = u8(data[i] ^ previous);
    previous = data[i];
  }
}
}  // namespace netbytes

// Takes the memory as empty storage: it is cleared and the used length is zero. A null buffer
// forces the capacity to zero, whatever was passed.
void NetworkBuffer::attach(u8* buffer, u32 capacity) {
  mpBuf = buffer;
  mMax = buffer ? capacity : 0;
  mLen = 0;
  if (mpBuf && mMax) std::memset(mpBuf, 0, mMax);
}

void NetworkBuffer::init() {
  if (!mpBuf) return error("NetworkBuffer::init: this->buf is null.\n");
  // Clears the whole capacity but leaves the used length as it was.
  std::memset(mpBuf, 0, mMax);
}

// Unlike attach, takes memory that already holds data: nothing is cleared, and capacity and used
// length both become the given length.
void NetworkBuffer::assign(u8* buffer, u32 length) {
  mpBuf = buffer;
  mMax = mLen = buffer ? length : 0;
}

s32 NetworkBuffer::serialize(u8* destination, u32 destinationSize) const {
  if (!mpBuf) return error("NetworkBuffer::serialize: this->buf is null.\n"), -1;
  if (!destination) return error("NetworkBuffer::serialize: arg->data_buf is null.\n"), -1;
  // An empty buffer is a warning and returns 0, which callers can tell from the -1 of an error.
  if (mLen == 0) return warn("NetworkBuffer::serialize: this->len is zero.\n"), 0;
  if (destinationSize < mLen) return error("NetworkBuffer::serialize: arg->data_buf_size < this->len\n"), -1;
  std::memcpy(destination, mpBuf, mLen);
  return s32(mLen);
}

s32 NetworkBuffer::deserialize(const u8* source, u32 size) {
  if (!mpBuf) return error("NetworkBuffer::deserialize: this->buf is null.\n"), -1;
  if (!source) return error("NetworkBuffer::deserialize: arg->data_buf is null.\n"), -1;
  if (size == 0) return warn("NetworkBuffer::deserialize: arg->data_size is zero.\n"), 0;
  if (mMax < size) return error("NetworkBuffer::deserialize: this->max < arg->data_size\n"), -1;
  // memmove allows the source to overlap this buffer. The length changes after the copy, so a
  // rejected call leaves both contents and length untouched.
  std::memmove(mpBuf, source, size);
  mLen = size;
  return s32(size);
}

s32 NetworkBuffer::duplicate(const NetworkBuffer* other) {
  if (!mpBuf) return error("NetworkBuffer::duplicate: this->buf is null.\n"), -1;
  if (!other) return error("NetworkBuffer::duplicate: arg->obj is null.\n"), -1;
  if (!other->mpBuf) return error("NetworkBuffer::duplicate: arg->obj->buf is null.\n"), -1;
  if (other->mLen == 0) return warn("NetworkBuffer::duplicate: arg->obj->len is zero.\n"), 0;
  // The other buffer's used length has to fit, not its capacity.
  if (mMax < other->mLen) return error("NetworkBuffer::duplicate: this->max < arg->obj->len\n"), -1;
  std::memmove(mpBuf, other->mpBuf, other->mLen);
  mLen = other->mLen;
  return s32(mLen);
}

bool NetworkBuffer::equals(const NetworkBuffer* other) const {
  if (!mpBuf) return error("NetworkBuffer::equals: this->buf is null.\n"), false;
  if (!other) return error("NetworkBuffer::equals: arg->obj is null.\n"), false;
  if (!other->mpBuf) return error("NetworkBuffer::equals: arg->obj->buf is null.\n"), false;
  // Two empty buffers do not count as equal; they give a warning and false.
  if (mLen == 0 && other->mLen == 0) return warn("NetworkBuffer::equals: this->len and arg->obj->len is zero.\n"), false;
  return mLen == other->mLen && std::memcmp(mpBuf, other->mpBuf, mLen) == 0;
}

void NetworkBuffer::scramble(u8 key, u32 offset, u32 length) {
  // Subtracting from the capacity avoids the wraparound that offset + length could have. With
  // capacity 100 and offset 40, a length up to 60 passes; a bad range leaves the buffer unchanged.
  if (!mpBuf || offset > mMax || length > mMax - offset) return;
  netbytes::scramble(mpBuf + offset, length, key);
}

void NetworkBuffer::descramble(u8 key, u32 offset, u32 length) {
  if (!mpBuf || offset > mMax || length > mMax - offset) return;
  netbytes::descramble(mpBuf + offset, length, key);
}

u16 NetworkBuffer::crc16(u32 length) const {
  // 0xFFFF is the starting value, so a null buffer gives the same result as zero bytes.
  if (!mpBuf) return 0xFFFF;
  return netbytes::crc16(mpBuf, length < mMax ? length : mMax);
}

NetworkUniqueId& NetworkUniqueId::operator=(const NetworkUniqueId& other) {
  if (this == &other) return *this;
  std::memcpy(mArray, other.mArray, kBytes);
  // The view must point at this object's own array; copying the other's pointer would tie the two
  // ids together. An id that was not set stays unset.
  mpBuf = other.mpBuf ? mArray : nullptr;
  mMax = other.mpBuf ? kBytes : 0;
  mLen = other.mLen;
  return *this;
}

bool NetworkUniqueId::importFrom(u8 kind, const void* value, u32 size) {
  // Attaching first clears all 64 bytes, so a failed import leaves kind 0, which equals rejects,
  // and a short value is followed by zeros.
  attach(mArray, kBytes);
  mLen = kBytes;
  if (!value) return error("NetworkUniqueIdImportFrom: arg->data is null.\n"), false;
  if (size == 0) return error("NetworkUniqueIdImportFrom: arg->size is zero.\n"), false;
  if (size > kValueMax) return error("NetworkUniqueIdImportFrom: this->max < arg->size\n"), false;
  mArray[0] = kind;
  // Byte 0 holds the kind and the value starts at byte 4, which leaves 60 of the 64 bytes for it.
  std::memcpy(mArray + 4, value, size);
  return true;
}

void NetworkUniqueId::setBytes(const u8* bytes) {
  mpBuf = mArray;
  mMax = mLen = kBytes;
  std::memcpy(mArray, bytes, kBytes);
}

bool NetworkUniqueId::exportTo(void* destination, u32 size) const {
  if (!isInitialized()) return error("NetworkUniqueId::exportTo: this is not initialized.\n"), false;
  if (!destination) return error("NetworkUniqueIdExportTo: arg->data is null.\n"), false;
  // The imported size is not stored. After importing 8 bytes, asking for 12 returns those 8 and
  // four zeros.
  if (size > kValueMax) return error("NetworkUniqueIdExportTo: this->len < arg->size\n"), false;
  std::memcpy(destination, mArray + 4, size);
  return true;
}

bool NetworkUniqueId::equals(const NetworkUniqueId* other) const {
  if (!isInitialized()) return error("NetworkUniqueId::equals: this is not initialized.\n"), false;
  if (!other) return error("NetworkUniqueId::equals: arg is null.\n"), false;
  if (!other->isInitialized()) return error("NetworkUniqueId::equals: arg is not initialized.\n"), false;
  // The whole 64 bytes are compared, padding included. A kind outside 1 to 4 makes the result
  // false even for identical bytes.
  return mArray[0] == other->mArray[0] && mArray[0] >= 1 && mArray[0] <= 4 &&
         std::memcmp(mArray, other->mArray, kBytes) == 0;
}
