// The ground of the AI toolkit benchmarks: 100 x 100 quads of 100 units, each
// cut into two triangles (20,000), their corners jittered by the engine's
// seeded generator so that no two ways cost the same, with the triangles
// across each side.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

struct BenchTriangle : ZeObject {
  ZeVector3 mCorner[3];
  ZeVector3 mCentre;
  u32 mIndex = 0;
  s32 mNeighbour[3] = {-1, -1, -1};  // across side k (corner k to k + 1)
};

struct BenchAIGrid {
  static constexpr u32 kSide = 100;
  static constexpr f32 kQuad = 100.0f;
  static constexpr f32 kJitter = 20.0f;

  explicit BenchAIGrid(u32 seed) {
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(seed);
    const u32 row = kSide + 1;
    std::vector<ZeVector3> vertex(row * row);
    for (u32 z = 0; z <= kSide; ++z)
      for (u32 x = 0; x <= kSide; ++x) {
        const f32 dx = (ZeRandom::nextFloat() * 2.0f - 1.0f) * kJitter;
        const f32 dz = (ZeRandom::nextFloat() * 2.0f - 1.0f) * kJitter;
        vertex[z * row + x] = ZeVector3(f32(x) * kQuad + dx, 0.0f, f32(z) * kQuad + dz);
      }
    mTriangle.resize(kSide * kSide * 2);
    std::vector<u32> corners(mTriangle.size() * 3);
    for (u32 z = 0; z < kSide; ++z)
      for (u32 x = 0; x < kSide; ++x) {
        const u32 a = z * row + x, b = a + 1, c = a + row + 1, d = a + row;
        const u32 t = (z * kSide + x) * 2;
        const u32 quad[2][3] = {{a, b, c}, {a, c, d}};
        for (u32 k = 0; k < 2; ++k)
          for (u32 i = 0; i < 3; ++i) corners[(t + k) * 3 + i] = quad[k][i];
      }
    // Triangles across a side share its two corners.
    std::map<u64, std::vector<std::pair<u32, u32>>> sides;
    for (u32 t = 0; t < mTriangle.size(); ++t) {
      BenchTriangle& triangle = mTriangle[t];
      triangle.mIndex = t;
      for (u32 i = 0; i < 3; ++i) triangle.mCorner[i] = vertex[corners[t * 3 + i]];
      triangle.mCentre = (triangle.mCorner[0] + triangle.mCorner[1] + triangle.mCorner[2]) * (1.0f / 3.0f);
      for (u32 k = 0; k < 3; ++k) {
        const u32 p = corners[t * 3 + k], q = corners[t * 3 + (k + 1) % 3];
        sides[u64(std::min(p, q)) << 32 | std::max(p, q)].push_back({t, k});
      }
    }
    for (const auto& side : sides)
      if (side.second.size() == 2) {
        mTriangle[side.second[0].first].mNeighbour[side.second[0].second] = s32(side.second[1].first);
        mTriangle[side.second[1].first].mNeighbour[side.second[1].second] = s32(side.second[0].first);
      }
    for (const ZeVector3& v : vertex) {
      mMin = ZeVector3(std::min(mMin.x, v.x), std::min(mMin.y, v.y), std::min(mMin.z, v.z));
      mMax = ZeVector3(std::max(mMax.x, v.x), std::max(mMax.y, v.y), std::max(mMax.z, v.z));
    }
    mMax.y += 10.0f;  // some height, so the boxes are not flat
  }

  // Link costs and estimates alike: 0.01 x the distance of the centres.
  static f32 distanceCost(const BenchTriangle& a, const BenchTriangle& b) {
    const f32 dx = a.mCentre.x - b.mCentre.x, dz = a.mCentre.z - b.mCentre.z;
    return 0.01f * std::sqrt(dx * dx + dz * dz);
  }

  std::vector<BenchTriangle> mTriangle;
  ZeVector3 mMin{1e30f, 1e30f, 1e30f};
  ZeVector3 mMax{-1e30f, -1e30f, -1e30f};
};
