// Lobby frames as the tests and the benchmark write them: a third writer,
// beside the client's builders and the scripted server's encoder.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace lyrtest {

using Bytes = std::vector<u8>;

// Body encoders of the tests and benchmarks (big-endian, as a server writes
// them) and the 8-byte frame around a body.
struct Body {
  Bytes b;
  Body& u8_(u32 v) {
    b.push_back(u8(v));
    return *this;
  }
  Body& u16_(u32 v) { return u8_(v >> 8).u8_(v); }
  Body& u32_(u32 v) { return u16_(v >> 16).u16_(v); }
  Body& str(const std::string& s) {
    u16_(u32(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Body& raw(const Bytes& r) {
    b.insert(b.end(), r.begin(), r.end());
    return *this;
  }
};

inline Bytes frame(u8 group, u8 number, u8 direction, const Bytes& body = {}, u16 seq = 1, u8 status = 0) {
  Bytes f = {u8(body.size() >> 8), u8(body.size()), u8(seq >> 8), u8(seq), group, number, direction, status};
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

}  // namespace lyrtest
