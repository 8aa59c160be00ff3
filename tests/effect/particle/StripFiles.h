// Strip files made by hand for the spawn and path tests.
#pragma once

#include <array>
#include <vector>

#include "core/math/ZeVector.h"
#include "tests/effect/resource/EffectTestFiles.h"

namespace effecttest {

// A strip file of parts: each a list of points (positions, the direction
// +y) and triangles.
struct StripPart {
  std::vector<ZeVector3> mPoints;
  std::vector<std::array<u16, 3>> mTriangles;
};
inline std::vector<u8> stripFile(const std::vector<StripPart>& parts) {
  std::vector<u8> block;
  const u32 table = u32(parts.size()) * 4;
  std::vector<u32> offsets;
  std::vector<u8> body;
  u32 vertices = 0, indices = 0;
  for (const StripPart& p : parts) {
    offsets.push_back(table + u32(body.size()));
    putU32(body, u32(p.mPoints.size()));
    putU32(body, u32(p.mTriangles.size()));
    for (const ZeVector3& v : p.mPoints) {
      const f32 rec[8] = {v.x, v.y, v.z, 0, 0, 1, 0, 0};
      const u8* b = reinterpret_cast<const u8*>(rec);
      body.insert(body.end(), b, b + 32);
    }
    for (const auto& t : p.mTriangles) {
      const u16 rec[4] = {t[0], t[1], t[2], 0};
      const u8* b = reinterpret_cast<const u8*>(rec);
      body.insert(body.end(), b, b + 8);
    }
    vertices += u32(p.mPoints.size());
    indices += u32(p.mTriangles.size()) * 3;
  }
  std::vector<u8> f;
  for (u32 v : {0x00534645u, 0x20060725u, table + u32(body.size()), 0u, u32(parts.size()), 0u, vertices, indices})
    putU32(f, v);
  for (u32 o : offsets) putU32(f, o);
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

}  // namespace effecttest
