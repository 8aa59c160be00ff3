// Bytes of an object document written out by hand, little-endian, with the
// object records the serializer reads: tests compare our writer against them
// and feed our reader what no writer of ours makes.
#pragma once

#include <cstring>
#include <vector>

#include "core/ZeTypes.h"

namespace handbytes {

struct Bytes {
  std::vector<u8> b;
  Bytes& u8v(u8 v) { b.push_back(v); return *this; }
  Bytes& u16v(u16 v) { return u8v(u8(v)).u8v(u8(v >> 8)); }
  Bytes& u32v(u32 v) { return u16v(u16(v)).u16v(u16(v >> 16)); }
  Bytes& text(const char* t) { b.insert(b.end(), t, t + std::strlen(t) + 1); return *this; }
  Bytes& zeros(u32 n) { b.insert(b.end(), n, 0); return *this; }
  Bytes& bytes(const Bytes& more) { b.insert(b.end(), more.b.begin(), more.b.end()); return *this; }
  // An object read here: the head (values follow, class entry, object number),
  // the length counting itself, then the values of the class's properties.
  Bytes& record(u32 classIndex, u32 object, const Bytes& values) {
    return u32v(1 | classIndex << 1 | object << 16).u32v(4 + u32(values.b.size())).bytes(values);
  }
  // An object read earlier, named again: the head without values.
  Bytes& reference(u32 classIndex, u32 object) { return u32v(classIndex << 1 | object << 16); }
  // An empty object value: the class entry all ones.
  Bytes& none() { return u32v(0x7FFF << 1); }
};

}  // namespace handbytes
