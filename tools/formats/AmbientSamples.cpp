// Stage 100's ambient light data.
#include "tools/formats/AmbientSamples.h"

#include <cmath>

#include "tools/formats/LgeWriter.h"
#include "tools/formats/TexWriter.h"

namespace ambientSamples {

namespace {

constexpr f32 kBounceBelow[3] = {0.55f, 0.33f, 0.14f};
constexpr f32 kBounceAbove[3] = {0.28f, 0.17f, 0.08f};
// The radiance of a constant probe times this is its band-0 coefficient
// (the band-0 basis 1 / (2 sqrt(pi)) integrated over the sphere).
constexpr f32 kBand0OfConstant = 3.5449077f;

// The nine basis values at unit direction d.
void basisAt(const f64 d[3], f64 y[9]) {
  const f64 x = d[0], v = d[1], z = d[2];
  y[0] = 0.28209479;
  y[1] = -0.48860251 * v;
  y[2] = 0.48860251 * z;
  y[3] = -0.48860251 * x;
  y[4] = 1.09254843 * x * v;
  y[5] = -1.09254843 * v * z;
  y[6] = 0.31539157 * (3 * z * z - 1);
  y[7] = -1.09254843 * x * z;
  y[8] = 0.54627422 * (x * x - v * v);
}

// The direction through face f's point (u, v) in [-1, 1], faces in the
// order +x, -x, +y, -y, +z, -z, v growing downwards on the side faces.
void faceDirection(u32 f, f64 u, f64 v, f64 d[3]) {
  const f64 dirs[6][3] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
  const f64 n = std::sqrt(dirs[f][0] * dirs[f][0] + dirs[f][1] * dirs[f][1] + dirs[f][2] * dirs[f][2]);
  for (u32 k = 0; k < 3; ++k) d[k] = dirs[f][k] / n;
}

u8 toByte(f32 v) {
  const f32 c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return u8(std::lround(c * 255.0f));
}

// Face f's texel (i, j): its direction, its solid angle and its colour bytes.
struct Texel {
  f64 dir[3];
  f64 solidAngle;
  u8 rgb[3];
};
Texel texelOf(u32 f, u32 i, u32 j) {
  Texel t;
  const f64 step = 2.0 / kBounceEdge;
  const f64 u = -1.0 + step * (i + 0.5), v = -1.0 + step * (j + 0.5);
  faceDirection(f, u, v, t.dir);
  t.solidAngle = step * step / std::pow(1.0 + u * u + v * v, 1.5);
  const f32 d[3] = {f32(t.dir[0]), f32(t.dir[1]), f32(t.dir[2])};
  f32 radiance[3];
  bounceRadiance(d, radiance);
  for (u32 c = 0; c < 3; ++c) t.rgb[c] = toByte(radiance[c]);
  return t;
}

}  // namespace

void bounceRadiance(const f32 d[3], f32 out[3]) {
  const f32 up = (d[1] + 1.0f) * 0.5f;
  for (u32 c = 0; c < 3; ++c) out[c] = kBounceBelow[c] + (kBounceAbove[c] - kBounceBelow[c]) * up;
}

void bounceCoefficients(f32 out[27]) {
  f64 sum[27] = {};
  for (u32 f = 0; f < 6; ++f)
    for (u32 j = 0; j < kBounceEdge; ++j)
      for (u32 i = 0; i < kBounceEdge; ++i) {
        const Texel t = texelOf(f, i, j);
        f64 y[9];
        basisAt(t.dir, y);
        for (u32 c = 0; c < 3; ++c)
          for (u32 k = 0; k < 9; ++k) sum[c * 9 + k] += t.rgb[c] / 255.0 * y[k] * t.solidAngle;
      }
  for (u32 k = 0; k < 27; ++k) out[k] = f32(sum[k]);
}

std::vector<u8> bounceCube() {
  texWriter::Texture t;
  t.kind = 3;
  t.images = 6;
  t.width = t.height = kBounceEdge;
  bounceCoefficients(t.cubeBlock);
  t.runs.assign(6, {});
  for (u32 f = 0; f < 6; ++f) {
    std::vector<u8>& run = t.runs[f];
    run.reserve(kBounceEdge * kBounceEdge * 4);
    for (u32 j = 0; j < kBounceEdge; ++j)
      for (u32 i = 0; i < kBounceEdge; ++i) {
        const Texel texel = texelOf(f, i, j);
        run.insert(run.end(), {texel.rgb[0], texel.rgb[1], texel.rgb[2], 255});
      }
  }
  return texWriter::build(t);
}

std::vector<u8> courtyardGrid() {
  LgeWriter w;
  const f32 reach[3] = {1.05f, 1.05f, 1.05f};
  const u32 n[3] = {2, 2, 2};
  LgeWriter::Volume v = LgeWriter::box(kGridCentre, kGridHalf, 0.0f, reach, n);
  // Probe (ix, iy, iz) at ((iz * 2 + iy) * 2 + ix) * 27, coefficient k of
  // channel c at 3k + c: only band 0, a constant radiance.
  for (u32 probe = 0; probe < 8; ++probe) {
    const f32* colour = probe & 1 ? kGridCool : kGridWarm;
    for (u32 c = 0; c < 3; ++c) v.probes[probe * 27 + c] = colour[c] * kBand0OfConstant;
  }
  w.volumes.push_back(v);
  for (u32 k = 0; k < 3; ++k) {
    w.min[k] = kGridCentre[k] - kGridHalf[k] * reach[k];
    w.max[k] = kGridCentre[k] + kGridHalf[k] * reach[k];
  }
  w.grid[0] = w.grid[1] = w.grid[2] = 2;
  w.fillGrid();
  return w.build();
}

}  // namespace ambientSamples
