// Bytes of the model writers' skinned and rigid vertices.
#include "tools/model/SceneVertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sceneVertex {

namespace {

void putU16(std::vector<u8>* out, u16 v) {
  out->push_back(u8(v));
  out->push_back(u8(v >> 8));
}

// Normal and tangent bytes (w 0), then the two coordinate pairs.
void putSurface(std::vector<u8>* out, const Vertex& v) {
  for (const f32* unit : {v.normal, v.tangent}) {
    for (u32 a = 0; a < 3; ++a) out->push_back(unitByte(unit[a]));
    out->push_back(0);
  }
  putU16(out, halfOf(v.uv[0]));
  putU16(out, halfOf(v.uv[1]));
  putU16(out, 0);
  putU16(out, 0);
}

}  // namespace

// Clamping first keeps a position outside the box on its nearest face, and a flat axis skips the
// division by zero. The middle of an extent gives 16383.5, stored as 16384.
u16 quantise(f32 p, f32 lo, f32 size) {
  return size > 0 ? u16(std::lround(std::clamp((p - lo) / size, 0.0f, 1.0f) * 32767.0f)) : 0;
}

u16 halfOf(f32 v) {
  // Written as a negated test so that NaN gives 0 too.
  if (!(v > 0.0f)) return 0;
  s32 e = 0;
  const f32 m = std::frexp(std::min(v, kHalfMax), &e);  // v = m x 2^e, m in [0.5, 1)
  if (e < -13) return 0;
  // The sum lets a mantissa that rounds up to 1024 carry into the exponent. For 1.0, m is 0.5 and
  // e is 1, so the result is 15 << 10, 0x3C00.
  return u16((u32(e + 14) << 10) + u32(std::lround((2.0f * m - 1.0f) * 1024.0f)));
}

// Zero has no exact byte: it comes to 127.5 and is stored as 128.
u8 unitByte(f32 n) { return u8(std::lround((std::clamp(n, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f)); }

void putSkinned(std::vector<u8>* out, const Vertex& v, const f32 lo[3], const f32 size[3]) {
  for (u32 a = 0; a < 3; ++a) putU16(out, quantise(v.position[a], lo[a], size[a]));
  putU16(out, 0);
  out->insert(out->end(), std::begin(v.joints), std::end(v.joints));
  out->insert(out->end(), std::begin(v.weights), std::end(v.weights));
  putSurface(out, v);
}

void putRigid(std::vector<u8>* out, const Vertex& v) {
  u8 position[12];
  std::memcpy(position, v.position, sizeof position);
  // The floats go out in the host's byte order, unlike putU16, which fixes low byte first.
  out->insert(out->end(), std::begin(position), std::end(position));
  putSurface(out, v);
  out->insert(out->end(), {255, 255, 255, 255});
}

}  // namespace sceneVertex
