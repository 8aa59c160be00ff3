// The effect lists' and effect maths' per-particle work:
// - 8-key integer and scaled random-vector curves, linear and Hermite,
//   beside a plain hand loop over the same keys (the same segment search and
//   blend written out); both answer alike for every input first;
// - a 64 KiB effect list loaded from memory beside fread of its bytes and a
//   memcpy into the place they are kept;
// - 100,000 particle matrices with and without facing beside the same
//   products in GLM (glm::eulerAngleXYZ, quaternion to matrix, glm::scale),
//   equal within 1e-5 first;
// - draws from the effect random table beside std::mt19937.
// The evaluations and draws count their heap allocations: none is allowed.
#include <benchmark/benchmark.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchFreadCopy.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "tools/effect/EflBuilder.h"

namespace {

// ---- the curves ----

constexpr u32 kCurveKeys = 8;
// Keys fall on frames 0, 10 and so on up to 70. With kInputSpan at 85 the inputs run from 0 to 84:
// input 0 takes the first key outright, and 70 to 84 take the last.
constexpr u32 kKeySpacing = 10;
// Inputs run from before the first key to past the last.
constexpr u32 kInputSpan = kKeySpacing * kCurveKeys + 5;
// 4096 evaluations go through the 85 inputs 48 times, with 16 left over, so each input meets many
// different random words.
constexpr u32 kCurveEvals = 4096;

// The file layouts of the two key kinds, as the hand loop reads them.
struct IntKey {
  u32 mFrame;
  u16 mBase, mRange;
};
// The key arrays are passed to EffectCurve as they lie in memory, so a size that differed from its
// own would make it step to the wrong key.
static_assert(sizeof(IntKey) == EffectCurve::kIntKeySize);
struct ScaledVectorKey {
  u32 mFrame;
  f32 mBase[3][2];  // base and scale of x, y, z
};
static_assert(sizeof(ScaledVectorKey) == EffectCurve::kScaledVectorKeySize);

struct CurveKeys {
  IntKey mInt[kCurveKeys];
  ScaledVectorKey mVector[kCurveKeys];
};

// Built once on first use from a fixed seed, so the check and the timed runs read the same keys.
// Both key kinds share the same frames, 0 to 70.
const CurveKeys& curveKeys() {
  static const CurveKeys keys = [] {
    CurveKeys k{};
    std::mt19937 random(170);
    std::uniform_int_distribution<u32> base(0, 4000), range(0, 300);
    std::uniform_real_distribution<f32> value(-50.0f, 50.0f), scale(0.0f, 4.0f);
    for (u32 i = 0; i < kCurveKeys; ++i) {
      const u32 b = base(random);
      const u32 r = range(random);
      k.mInt[i] = {i * kKeySpacing, u16(b), u16(r)};
      k.mVector[i].mFrame = i * kKeySpacing;
      for (u32 a = 0; a < 3; ++a) {
        const f32 v = value(random);
        const f32 s = scale(random);
        k.mVector[i].mBase[a][0] = v;
        k.mVector[i].mBase[a][1] = s;
      }
    }
    return k;
  }();
  return keys;
}

// The plain loop's segment: the key at or before the input and the weight,
// or the single key that answers (no loop).
struct HandSegment {
  // When mbExact is set, mKey alone gives the value and mWeight is 0. Otherwise the value lies
  // between mKey and mKey + 1, with mWeight strictly between 0 and 1.
  u32 mKey;
  f32 mWeight;
  bool mbExact;
};
// Needs at least one key and rising frames. With this bench's keys, input 34 stops at key 4 (frame
// 40) and returns key 3 with weight (34 - 30) / 10 = 0.4; input 40 returns key 4 as exact.
template <class Key>
HandSegment handSegment(const Key* keys, u32 n, u32 input) {
  if (input <= keys[0].mFrame) return {0, 0, true};
  if (input >= keys[n - 1].mFrame) return {n - 1, 0, true};
  // Key 0 is already ruled out, so the search starts at 1. It needs no bound check: the input is
  // below the last key's frame here, so the loop stops at that key at the latest.
  u32 k = 1;
  while (keys[k].mFrame < input) ++k;
  if (keys[k].mFrame == input) return {k, 0, true};
  // The input lies strictly between the two frames here, so neither unsigned difference wraps and
  // the divisor is not zero.
  return {k - 1, f32(input - keys[k - 1].mFrame) / f32(keys[k].mFrame - keys[k - 1].mFrame), false};
}

// Linear, or Hermite through the next two keys (linear in the last span).
f32 handBlend(f32 p0, f32 p1, f32 p2, bool hermite, f32 t) {
  if (!hermite) return p0 * (1.0f - t) + p1 * t;
  // The slope at p1 is p2 - p1, which is also the starting slope of the next cubic span, so evenly
  // spaced keys join without a kink. For values 0, 10, 10 at t = 0.5 the weights are 0.5, 0.125,
  // 0.5 and -0.125, giving 6.25 where the linear blend gives 5.
  const f32 t2 = t * t, t3 = t2 * t;
  const f32 m0 = p1 - p0, m1 = p2 - p1;
  return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (3 * t2 - 2 * t3) * p1 + (t3 - t2) * m1;
}

u32 handInt(const IntKey* keys, u32 n, bool hermite, u32 input, u32 random) {
  // One random word serves all keys of an evaluation, reduced by each key's own range. Base 100,
  // range 4 and word 13 give 100 + 13 % 5 = 103. The + 1 makes the range's top reachable and keeps
  // a range of 0 from dividing by zero; widening to u32 first keeps a range of 65535 from
  // wrapping.
  auto value = [&](u32 k) { return u32(keys[k].mBase) + random % (u32(keys[k].mRange) + 1); };
  const HandSegment s = handSegment(keys, n, input);
  if (s.mbExact) return value(s.mKey);
  const u32 i = s.mKey;
  // The cubic needs key i + 2. With 8 keys the span from key 6 to key 7 has none, so it falls back
  // to linear, and the 0.0f passed in its place is not used by handBlend.
  const bool cubic = hermite && i + 2 < n;
  const f32 v = handBlend(f32(value(i)), f32(value(i + 1)), cubic ? f32(value(i + 2)) : 0.0f, cubic, s.mWeight);
  // A Hermite curve can dip below zero between keys, and converting a negative float to u32 is
  // undefined, so such values become 0. Positive ones lose their fraction: 103.9 gives 103.
  return v > 0.0f ? u32(v) : 0;
}

// Each axis has one random factor, shared by all keys, so a particle keeps its place within the
// spread along the whole curve. Base 10, scale 2 and factor 0.25 give 10.5.
ZeVector3 handVector(const ScaledVectorKey* keys, u32 n, bool hermite, u32 input, const f32 r[3]) {
  auto value = [&](u32 k, u32 a) { return keys[k].mBase[a][0] + keys[k].mBase[a][1] * r[a]; };
  const HandSegment s = handSegment(keys, n, input);
  f32 out[3];
  // On an exact answer i may be the last key. That is fine because the conditional below then
  // evaluates value(i, a) alone and does not touch key i + 1.
  const u32 i = s.mKey;
  const bool cubic = hermite && i + 2 < n;
  for (u32 a = 0; a < 3; ++a)
    out[a] = s.mbExact ? value(i, a)
                       : handBlend(value(i, a), value(i + 1, a), cubic ? value(i + 2, a) : 0.0f, cubic, s.mWeight);
  return ZeVector3(out[0], out[1], out[2]);
}

// Evaluation e's input, random word and random factors.
u32 curveInput(u32 e) { return e % kInputSpan; }
u32 curveWord(u32 e) { return EffectRandTable::kWords[e & EffectRandTable::kMask]; }
void curveUnits(u32 e, f32 r[3]) {
  // Three table entries in a row per evaluation: e = 2 takes entries 6, 7 and 8. The mask wraps
  // the index back to the table's start.
  for (u32 a = 0; a < 3; ++a) r[a] = EffectRandTable::kUnits[(3 * e + a) & EffectRandTable::kMask];
}

// Takes its input and random word from the same helpers as the hand loop's callers, so evaluation
// e means the same work on both sides.
u32 oursInt(u32 kind, u32 e) {
  return EffectCurve::evalInt(curveKeys().mInt, curveInput(e), kCurveKeys, false, kind, curveWord(e));
}
ZeVector3 oursVector(u32 kind, u32 e) {
  f32 r[3];
  curveUnits(e, r);
  ZeVector3 out;
  EffectCurve::evalRandomVector(r, curveKeys().mVector, &out, kCurveKeys, false, kind, curveInput(e), nullptr);
  return out;
}

void checkSameCurves() {
  const CurveKeys& keys = curveKeys();
  for (u32 kind : {u32(EffectCurve::kLinear), u32(EffectCurve::kHermite)}) {
    const bool hermite = kind == EffectCurve::kHermite;
    for (u32 e = 0; e < kCurveEvals; ++e) {
      const u32 a = oursInt(kind, e), b = handInt(keys.mInt, kCurveKeys, hermite, curveInput(e), curveWord(e));
      f32 r[3];
      curveUnits(e, r);
      const ZeVector3 v = oursVector(kind, e), w = handVector(keys.mVector, kCurveKeys, hermite, curveInput(e), r);
      // The integers must match exactly, including how the fraction is dropped; the vectors may
      // differ by 1e-5 per axis, as the two sides may round in a different order.
      if (a != b || std::fabs(v.x - w.x) > 1e-5f || std::fabs(v.y - w.y) > 1e-5f || std::fabs(v.z - w.z) > 1e-5f) {
        std::fprintf(stderr, "curve kind %u, input %u: %u (%.7g, %.7g, %.7g) vs the hand loop's %u (%.7g, %.7g, %.7g)\n",
                     kind, curveInput(e), a, v.x, v.y, v.z, b, w.x, w.y, w.z);
        std::exit(1);
      }
    }
  }
}

void BM_IntCurve(benchmark::State& state) {
  const u32 kind = u32(state.range(0));
  runFramesCountingAllocations(
      state,
      [&] {
        u32 sum = 0;
        for (u32 e = 0; e < kCurveEvals; ++e) sum += oursInt(kind, e);
        // Without this use of the sum the compiler could drop the whole loop. The sum may wrap,
        // which is harmless for u32.
        benchmark::DoNotOptimize(sum);
      },
      "allocs/eval", kCurveEvals);
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
// The argument becomes part of the run's name, and main asks for BM_IntCurve/0 as linear and /1 as
// Hermite, so those names rest on the values of kLinear and kHermite.
BENCHMARK(BM_IntCurve)->Arg(EffectCurve::kLinear)->Arg(EffectCurve::kHermite)->Unit(benchmark::kMicrosecond);

void BM_IntCurveHand(benchmark::State& state) {
  const bool hermite = state.range(0) == EffectCurve::kHermite;
  const CurveKeys& keys = curveKeys();
  for (auto _ : state) {
    u32 sum = 0;
    for (u32 e = 0; e < kCurveEvals; ++e) sum += handInt(keys.mInt, kCurveKeys, hermite, curveInput(e), curveWord(e));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
BENCHMARK(BM_IntCurveHand)->Arg(EffectCurve::kLinear)->Arg(EffectCurve::kHermite)->Unit(benchmark::kMicrosecond);

void BM_VectorCurve(benchmark::State& state) {
  const u32 kind = u32(state.range(0));
  runFramesCountingAllocations(
      state,
      [&] {
        f32 sum = 0;
        for (u32 e = 0; e < kCurveEvals; ++e) {
          const ZeVector3 v = oursVector(kind, e);
          sum += v.x + v.y + v.z;
        }
        benchmark::DoNotOptimize(sum);
      },
      "allocs/eval", kCurveEvals);
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
BENCHMARK(BM_VectorCurve)->Arg(EffectCurve::kLinear)->Arg(EffectCurve::kHermite)->Unit(benchmark::kMicrosecond);

void BM_VectorCurveHand(benchmark::State& state) {
  const bool hermite = state.range(0) == EffectCurve::kHermite;
  const CurveKeys& keys = curveKeys();
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 e = 0; e < kCurveEvals; ++e) {
      f32 r[3];
      curveUnits(e, r);
      const ZeVector3 v = handVector(keys.mVector, kCurveKeys, hermite, curveInput(e), r);
      sum += v.x + v.y + v.z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
BENCHMARK(BM_VectorCurveHand)->Arg(EffectCurve::kLinear)->Arg(EffectCurve::kHermite)->Unit(benchmark::kMicrosecond);

// ---- the list load ----

constexpr u32 kListFileSize = 64 * 1024;
constexpr u32 kListEntries = 64;

// 64 entries, each with its own generator, particle (type 0, no paths) and
// move blocks, and one block that fills the file to 64 KiB.
const std::vector<u8>& benchListFile() {
  static const std::vector<u8> file = [] {
    effectkit::EflBuilder b(kListEntries);
    for (u32 e = 0; e < kListEntries; ++e) {
      // Blocks are added before setEntry because the entry is made from the offsets addBlock
      // returns.
      const u32 generator = b.addBlock(448);
      b.putU32(generator, 0x100 + e);
      const u32 particle = b.addBlock(372);
      b.putF32(particle + rEffectList::Field::kPartTexParam, 0.5f + f32(e));
      const u32 move = b.addBlock(32);
      b.setEntry(e, effectkit::EflBuilder::typed(generator, 1), effectkit::EflBuilder::typed(particle, 0), 0,
                 effectkit::EflBuilder::typed(move, 1));
    }
    const u32 dataSize = kListFileSize - rEffectList::kHeaderSize;
    // This block takes up whatever the entries left. The data so far must stay below dataSize, or
    // the unsigned subtraction wraps; the entries' blocks alone take 64 * (448 + 372 + 32) =
    // 54,528 bytes, so raising their number or sizes soon reaches the limit.
    const u32 fill = b.addBlock(dataSize - u32(b.data().size()));
    // Each word depends on its own offset, and the odd multiplier gives different offsets
    // different words, so data copied to the wrong place fails the memcmp in checkSameListLoad.
    for (u32 at = fill; at + 4 <= dataSize; at += 4) b.putU32(at, at * 2654435761u);
    return b.build();
  }();
  return file;
}

bool loadList(rEffectList& list, const std::vector<u8>& file) {
  ZeMemoryStream stream(const_cast<u8*>(file.data()), u32(file.size()), ZeMemoryStream::kReadable);
  return list.load(&stream);
}

// The loaded list holds what the read bytes say.
void checkSameListLoad() {
  const std::vector<u8>& file = benchListFile();
  const std::vector<u8> bytes = freadAndCopy(file);
  rEffectList list;
  u32 listNum = 0, dataSize = 0;
  // The header fields are read only from a full-length file. After a short read both stay 0 and
  // the comparison below fails on the size.
  if (bytes.size() == kListFileSize) {
    std::memcpy(&dataSize, bytes.data() + 8, 4);
    std::memcpy(&listNum, bytes.data() + 12, 4);
  }
  // The order matters: the list is loaded before its getters are asked, and memcmp runs only once
  // the list's data size equals the one in the header, so it does not read past the list's data.
  const bool same = bytes.size() == kListFileSize && loadList(list, file) && list.getListNum() == listNum &&
                    list.getDataSize() == dataSize && listNum == kListEntries &&
                    std::memcmp(list.getData(), bytes.data() + rEffectList::kHeaderSize, dataSize) == 0 &&
                    list.getRecordNum() >= kListEntries;
  if (!same) {
    std::fprintf(stderr, "the loaded effect list differs from the file's bytes\n");
    std::exit(1);
  }
}

void BM_ListLoad64K(benchmark::State& state) {
  const std::vector<u8>& file = benchListFile();
  for (auto _ : state) {
    // The list is made and destroyed inside the timed loop, so its memory work is part of the load
    // time. Main sets no allocation limit for this run.
    rEffectList list;
    benchmark::DoNotOptimize(loadList(list, file));
  }
  state.SetBytesProcessed(s64(state.iterations()) * s64(file.size()));
}
BENCHMARK(BM_ListLoad64K)->Unit(benchmark::kMicrosecond);

void BM_ListLoad64KFread(benchmark::State& state) {
  const std::vector<u8>& file = benchListFile();
  for (auto _ : state) benchmark::DoNotOptimize(freadAndCopy(file));
  state.SetBytesProcessed(s64(state.iterations()) * s64(file.size()));
}
BENCHMARK(BM_ListLoad64KFread)->Unit(benchmark::kMicrosecond);

// ---- the particle matrices ----

constexpr u32 kParticles = 100000;
// Order 5 (Rz, then Ry, then Rx on row vectors) is GLM's X * Y * Z on
// column vectors: the same matrix in memory.
constexpr u32 kMatrixOrder = 5;
// glmMatrices writes the same axis out as its vector (0, 0, 1); change both together.
constexpr u32 kFacingAxis = 4;  // +Z
constexpr u32 kDirFlags = uEffectVFR::kDirValid;  // in emitter space

struct ParticleInputs {
  std::vector<ZeVector3> mAngles, mScale, mDirection;
};

struct MatrixScene {
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  ParticleInputs mIn;
  std::vector<ZeMatrix> mOut;
  std::vector<glm::mat4> mGlmOut;
  glm::mat4 mGlmEmitter{1.0f}, mGlmParticle{1.0f};
  glm::vec3 mGlmFacingScale{1.0f};

  MatrixScene() : mOut(kParticles), mGlmOut(kParticles) {
    // These scales are written out again for mGlmFacingScale, which comes to (1.2, 0.8, 0.4).
    // Changing one side alone makes checkSameMatrices fail.
    mUnit.mParticle3DScale = ZeVector3(1.5f, 1.0f, 0.5f);
    mGroup.mParticleScale = 0.8f;
    ZeMatrix::makeEulerOrder(mGroup.mMatrix, 0, ZeVector3(0.4f, -0.3f, 1.2f));
    ZeMatrix::makeEulerOrder(mGroup.mParticleMatrix, 2, ZeVector3(-0.7f, 0.2f, 0.5f));
    const f32 axisScale[3] = {1.25f, 0.75f, 2.0f};
    for (int r = 0; r < 3; ++r) {
      mGroup.mParticleMatrix.m[r].x *= axisScale[r];
      mGroup.mParticleMatrix.m[r].y *= axisScale[r];
      mGroup.mParticleMatrix.m[r].z *= axisScale[r];
    }
    mGroup.mParticleMatrix.m[3] = ZeVector4(3, -4, 5, 1);
    // Row-major rows read as GLM's columns: the transpose, as GLM's column
    // vectors want.
    mGlmEmitter = glm::make_mat4(&mGroup.mMatrix.m[0].x);
    mGlmParticle = glm::make_mat4(&mGroup.mParticleMatrix.m[0].x);
    mGlmFacingScale = glm::vec3(1.5f, 1.0f, 0.5f) * 0.8f;

    std::mt19937 random(17217);
    std::uniform_real_distribution<f32> angle(-3.1415926f, 3.1415926f), scale(0.5f, 2.0f), unit(-1.0f, 1.0f);
    for (u32 p = 0; p < kParticles; ++p) {
      // Drawn into named values one by one, since the order in which function arguments are
      // evaluated is not fixed and the particles would then depend on the compiler.
      const f32 ax = angle(random);
      const f32 ay = angle(random);
      const f32 az = angle(random);
      const f32 sx = scale(random);
      const f32 sy = scale(random);
      const f32 sz = scale(random);
      mIn.mAngles.emplace_back(ax, ay, az);
      mIn.mScale.emplace_back(sx, sy, sz);
      // A unit direction whose world image is not nearly against +Z (the
      // half-turn branch, which GLM's quaternion arc answers differently).
      glm::vec3 d(0.0f);
      // The length test comes first, so a vector near zero is drawn again before it is normalized.
      // The -0.9 limit keeps the divisor k in glmMatrices at about sqrt(0.2) = 0.447 or more.
      do {
        const f32 dx = unit(random);
        const f32 dy = unit(random);
        const f32 dz = unit(random);
        d = glm::vec3(dx, dy, dz);
      } while (glm::length(d) < 0.1f || (glm::mat3(mGlmEmitter) * glm::normalize(d)).z < -0.9f);
      d = glm::normalize(d);
      mIn.mDirection.emplace_back(d.x, d.y, d.z);
    }
  }

  void ours(bool facing) {
    const u32 axis = facing ? kFacingAxis : uEffectVFR::kFacingNone;
    for (u32 p = 0; p < kParticles; ++p)
      mUnit.calcParticleMatrix(&mOut[p], mGroup, mIn.mScale[p], kMatrixOrder, mIn.mAngles[p], axis,
                               mIn.mDirection[p], kDirFlags);
  }
  // M = scale x rotation x (facing turn x 3D scale, or the group's particle
  // matrix) on row vectors: the reverse product on GLM's column vectors.
  void glmMatrices(bool facing) {
    const glm::vec3 a(0, 0, 1);
    for (u32 p = 0; p < kParticles; ++p) {
      const ZeVector3& e = mIn.mAngles[p];
      const ZeVector3& s = mIn.mScale[p];
      // glm::scale multiplies on the right, so the particle's scale acts before its rotation.
      const glm::mat4 rotated = glm::scale(glm::eulerAngleXYZ(e.x, e.y, e.z), glm::vec3(s.x, s.y, s.z));
      glm::mat4 m;
      if (facing) {
        const ZeVector3& dir = mIn.mDirection[p];
        const glm::vec3 d = glm::mat3(mGlmEmitter) * glm::vec3(dir.x, dir.y, dir.z);
        // The shortest turn from a to d, without trigonometry: for unit vectors k is twice the
        // cosine of the half angle. For d = (1, 0, 0), k = 1.414, v = (0, 0.707, 0) and w = 0.707,
        // a quarter turn about y that takes +Z to +X.
        const f32 k = std::sqrt((glm::dot(a, d) + 1.0f) * 2.0f);
        const glm::vec3 v = glm::cross(a, d) / k;
        // This constructor takes w first.
        const glm::quat q(k * 0.5f, v.x, v.y, v.z);
        m = glm::scale(glm::mat4(1.0f), mGlmFacingScale) * glm::mat4_cast(q) * rotated;
      } else {
        m = mGlmParticle * rotated;
      }
      // The check compares all 16 values, so calcParticleMatrix is expected to leave its last row
      // zero, even though the group's particle matrix carries the translation (3, -4, 5).
      m[3] = glm::vec4(0.0f);
      mGlmOut[p] = m;
    }
  }
};

MatrixScene& matrixScene() {
  // Built once, as filling 100,000 particles is slow, and kept until the process ends, so the
  // reference stays valid for the check and the benchmarks.
  static MatrixScene* scene = new MatrixScene;
  return *scene;
}

void checkSameMatrices() {
  MatrixScene& s = matrixScene();
  for (bool facing : {false, true}) {
    s.ours(facing);
    s.glmMatrices(facing);
    for (u32 p = 0; p < kParticles; ++p)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          // Row r here stands beside GLM's column r because the two hold the same values in the
          // same memory order.
          const f32 a = (&s.mOut[p].m[r].x)[c], b = s.mGlmOut[p][r][c];
          if (std::fabs(a - b) > 1e-5f) {
            std::fprintf(stderr, "particle %u (facing %d) row %d column %d: %.7g vs GLM %.7g\n", p, int(facing), r, c,
                         a, b);
            std::exit(1);
          }
        }
  }
}

void BM_ParticleMatrices(benchmark::State& state) {
  MatrixScene& s = matrixScene();
  const bool facing = state.range(0) != 0;
  runFramesCountingAllocations(state, [&] {
    s.ours(facing);
    // The results stay in the scene's vectors and are not read here; this makes the compiler treat
    // them as read, so the writes are kept.
    benchmark::ClobberMemory();
  }, "allocs/eval", kParticles);
  state.SetItemsProcessed(s64(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticleMatrices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParticleMatricesGlm(benchmark::State& state) {
  MatrixScene& s = matrixScene();
  const bool facing = state.range(0) != 0;
  for (auto _ : state) {
    s.glmMatrices(facing);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticleMatricesGlm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- the random table ----

constexpr u32 kDraws = 100000;

// The effect units' draw: the next entry of the fixed table by a running
// counter's low 12 bits.
void BM_TableDraws(benchmark::State& state) {
  // The counter carries on between iterations: 100,000 draws are 24 passes of 4096 and 1,696 more,
  // so the second iteration starts at entry 1696. Wrapping at 2^32 does not break the sequence, as
  // that is a multiple of 4096.
  u32 counter = 0;
  runFramesCountingAllocations(
      state,
      [&] {
        u32 sum = 0;
        for (u32 i = 0; i < kDraws; ++i) sum += EffectRandTable::kWords[counter++ & EffectRandTable::kMask];
        benchmark::DoNotOptimize(sum);
      },
      "allocs/eval", kDraws);
  state.SetItemsProcessed(s64(state.iterations()) * kDraws);
}
BENCHMARK(BM_TableDraws)->Unit(benchmark::kMicrosecond);

void BM_TableDrawsMt19937(benchmark::State& state) {
  // Seeded once outside the loop, so only drawing is timed.
  std::mt19937 random(1);
  for (auto _ : state) {
    u32 sum = 0;
    for (u32 i = 0; i < kDraws; ++i) sum += u32(random());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kDraws);
}
BENCHMARK(BM_TableDrawsMt19937)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The checks exit with 1 on the first difference, so no times are printed for sides that
  // disagree. They also build the shared keys, file and scene, which keeps that work and its
  // allocations out of the measured runs.
  checkSameCurves();
  checkSameListLoad();
  checkSameMatrices();
  // The first table pairs each run with its reference and a ratio limit; the second names the
  // counters that must be 0. Both go by name, so a renamed benchmark, argument or counter must be
  // changed here too.
  return runBenchmarksWithRatios(
      {{"BM_IntCurve/0", "BM_IntCurveHand/0", 0.8, "8-key integer curve, linear, vs a hand loop"},
       {"BM_IntCurve/1", "BM_IntCurveHand/1", 0.8, "8-key integer curve, Hermite, vs a hand loop"},
       {"BM_VectorCurve/0", "BM_VectorCurveHand/0", 0.8, "8-key random-vector curve, linear, vs a hand loop"},
       {"BM_VectorCurve/1", "BM_VectorCurveHand/1", 0.8, "8-key random-vector curve, Hermite, vs a hand loop"},
       {"BM_ListLoad64K", "BM_ListLoad64KFread", 0.6, "64 KiB effect list load vs fread + memcpy"},
       {"BM_ParticleMatrices/0", "BM_ParticleMatricesGlm/0", 0.8, "100,000 particle matrices vs GLM"},
       {"BM_ParticleMatrices/1", "BM_ParticleMatricesGlm/1", 0.8,
        "100,000 particle matrices with facing vs GLM"},
       {"BM_TableDraws", "BM_TableDrawsMt19937", 1.0, "100,000 random-table draws vs std::mt19937"}},
      {{"BM_IntCurve/0", "allocs/eval", 0, "integer curve evaluations allocate nothing"},
       {"BM_IntCurve/1", "allocs/eval", 0, "integer curve evaluations allocate nothing"},
       {"BM_VectorCurve/0", "allocs/eval", 0, "random-vector curve evaluations allocate nothing"},
       {"BM_VectorCurve/1", "allocs/eval", 0, "random-vector curve evaluations allocate nothing"},
       {"BM_ParticleMatrices/0", "allocs/eval", 0, "particle matrices allocate nothing"},
       {"BM_ParticleMatrices/1", "allocs/eval", 0, "particle matrices with facing allocate nothing"},
       {"BM_TableDraws", "allocs/eval", 0, "table draws allocate nothing"}});
}
