// A view on a byte buffer with a capacity and a used length, the base of the
// packet buffers of the reliable protocols; and NetworkUniqueId, the 64-byte
// tagged identity of sessions, hosts and members. Neither owns outside memory.
#pragma once

#include "core/ZeTypes.h"

class NetworkBuffer {
public:
  NetworkBuffer() = default;
  virtual ~NetworkBuffer() = default;
  virtual void flush() { onFlush(mpBuf, mLen); }
  virtual void onFlush(u8* buffer, u32 length) {}
  virtual void attach(u8* buffer, u32 capacity);
  virtual void init();
  virtual void assign(u8* buffer, u32 length);
  virtual s32 serialize(u8* destination, u32 destinationSize) const;
  virtual s32 deserialize(const u8* source, u32 size);
  virtual s32 duplicate(const NetworkBuffer* other);
  virtual bool equals(const NetworkBuffer* other) const;
  // The packet format's chained XOR over [offset, offset + length).
  virtual void scramble(u8 key, u32 offset, u32 length);
  virtual void descramble(u8 key, u32 offset, u32 length);
  // CRC-16/CCITT-FALSE of the first `length` bytes (at most the capacity).
  virtual u16 crc16(u32 length) const;

  u8* getBuffer() const { return mpBuf; }
  u32 getMax() const { return mMax; }
  u32 getLength() const { return mLen; }
  void setLength(u32 length) { mLen = length <= mMax ? length : mMax; }

protected:
  u8* mpBuf = nullptr;
  u32 mMax = 0;
  u32 mLen = 0;
};

// The plain routines behind the packet buffers, for callers that hold bytes.
namespace netbytes {
// Big-endian fields of the wire formats.
inline void put16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}
inline void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (24 - 8 * i));
}
inline u16 get16(const u8* p) { return u16(p[0] << 8 | p[1]); }
inline u32 get32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u16 crc16(const u8* data, u32 size, u16 crc = 0xFFFF);
void scramble(u8* data, u32 size, u8 key);
void descramble(u8* data, u32 size, u8 key);
}  // namespace netbytes

class NetworkUniqueId : public NetworkBuffer {
public:
  static constexpr u32 kBytes = 64;
  static constexpr u32 kValueMax = 60;
  NetworkUniqueId() = default;
  NetworkUniqueId(const NetworkUniqueId& other) { *this = other; }
  NetworkUniqueId& operator=(const NetworkUniqueId& other);

  // Kind 1-4 and 1-60 bytes of value; a failure leaves the id zero-filled.
  bool importFrom(u8 kind, const void* value, u32 size);
  bool exportTo(void* destination, u32 size) const;
  using NetworkBuffer::equals;
  bool equals(const NetworkUniqueId* other) const;
  bool isInitialized() const { return mpBuf != nullptr; }
  const u8* bytes() const { return mArray; }
  // Takes 64 bytes as they came over the wire (no check of the kind: equality checks it).
  void setBytes(const u8* bytes);

private:
  u8 mArray[kBytes] = {};
};
