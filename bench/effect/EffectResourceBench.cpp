// The effect resources shared with the effect units:
// - 64 KiB strip (efs), texture pattern animation (efa) and animation data
//   (ean) images loaded from memory beside fread of the same bytes and a
//   memcpy into the place they are kept; each load makes exactly two heap
//   allocations (the file image and the data block);
// - 1,000 skinned strip points of four influences beside the same weighted
//   sums of (inverse bind x joint world) products in GLM, equal within 1e-4
//   first;
// - a 6-key Hermite float curve beside boost's cubic_hermite on the same
//   knots with the curve's forward-difference slopes, equal within 1e-5
//   first.
// The evaluations count their heap allocations: none is allowed.
#include <benchmark/benchmark.h>

#include <boost/math/interpolators/cubic_hermite.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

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
#include "effect/resource/rEffectAnim.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/twod/EffectCurve.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tools/effect/EffectKit.h"

namespace {

// Ends the process with status 1 and does not return, so a caller can use what it has just tested
// without another branch.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// ---- the loads ----

constexpr u32 kFileSize = 64 * 1024;

// Two parts of 1,000 points, with 100 and 85 triangles: 32 + 8 + 2 x 8 +
// 2,000 x 32 + 185 x 8 bytes.
std::vector<u8> stripFile() {
  effectkit::Strip s;
  s.parts.resize(2);
  for (u32 p = 0; p < 2; ++p) {
    for (u32 i = 0; i < 1000; ++i) {
      effectkit::StripPoint q;
      q.pos[0] = f32(i), q.pos[1] = f32(p), q.dir[1] = 1;
      s.parts[p].points.push_back(q);
    }
    // Uses 185 triangles over both parts, eight bytes each. The highest index is 99 + 2 = 101,
    // well inside a part's 1,000 points.
    for (u16 t = 0; t < (p == 0 ? 100 : 85); ++t) s.parts[p].triangles.push_back({t, u16(t + 1), u16(t + 2)});
  }
  return effectkit::buildStrip(s);
}

// 4,000 patterns, 4 sequences, 376 entries: 16 + 64,000 + 16 + 1,504 bytes.
std::vector<u8> animationFile() {
  effectkit::Animation a;
  a.patterns.resize(4000);
  for (u32 i = 0; i < 4000; ++i) a.patterns[i].left = s16(i % 256), a.patterns[i].width = 16;
  // First entries of the sequences: 376 entries split into four runs of 94.
  a.sequences = {0, 94, 188, 282};
  for (u32 i = 0; i < 376; ++i) {
    effectkit::SeqEntry e;
    // The largest product is 375 * 7 = 2625, so each entry names a different pattern and stays
    // below the 4,000 that exist.
    e.pattern = u16(i * 7 % 4000);
    e.frames = 2;
    a.entries.push_back(e);
  }
  return effectkit::buildAnimation(a);
}

std::vector<u8> animFile() {
  // The header's size is taken off first so that the built image, header included, comes to
  // kFileSize, which checkLoads() insists on.
  std::vector<u8> block(kFileSize - rEffectAnim::kHeaderSize);
  // The product wraps at 32 bits and its top byte is kept: i = 1 gives 0x9E, i = 2 gives 0x3C. The
  // block is the same on every run.
  for (u32 i = 0; i < block.size(); ++i) block[i] = u8(i * 2654435761u >> 24);
  return effectkit::buildAnim(block, 0x1234u);
}

// The values index the tables in file() and checkLoads() and are the benchmark arguments, so they
// also form the "/0", "/1" and "/2" in the names main() pairs up. Reordering them means changing
// all of these.
enum Format : u32 { kStrip, kAnimation, kAnim, kFormatNum };

// Builds all three images on the first call and hands out references afterwards. checkLoads()
// makes that first call, which keeps the building out of the timings and the allocation counts.
const std::vector<u8>& file(u32 format) {
  static const std::vector<u8> files[kFormatNum] = {stripFile(), animationFile(), animFile()};
  return files[format];
}

// One resource of the format, loaded from memory.
struct Loaded {
  rEffectStrip mStrip;
  rEffectAnimation mAnimation;
  rEffectAnim mAnim;
  // Chooses the member by format and loads it through the common base. The casts give the
  // conditional one type, since pointers to the separate resource classes do not convert to each
  // other.
  bool load(u32 format) {
    const std::vector<u8>& bytes = file(format);
    // The stream takes a non-const pointer, hence the cast on the shared image; it is opened for
    // reading only.
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    cResource* r = format == kStrip ? static_cast<cResource*>(&mStrip)
                   : format == kAnimation ? static_cast<cResource*>(&mAnimation)
                                          : &mAnim;
    return r->load(&stream);
  }
  // Must be given the format that load() was given, as the other two members hold nothing loaded.
  const u8* data(u32 format) const {
    return format == kStrip ? mStrip.getData() : format == kAnimation ? mAnimation.getData() : mAnim.getData();
  }
};

// Each image is 64 KiB, loads, keeps the bytes after its header and makes
// exactly its two allocations.
void checkLoads() {
  // In the order of Format.
  const u32 headers[kFormatNum] = {rEffectStrip::kHeaderSize, rEffectAnimation::kHeaderSize,
                                   rEffectAnim::kHeaderSize};
  for (u32 f = 0; f < kFormatNum; ++f) {
    // Takes the reference bytes through the same helper the fread benchmark times, so its result
    // is checked here too.
    const std::vector<u8> bytes = freadAndCopy(file(f));
    if (bytes.size() != kFileSize) fail("an effect resource image is not 64 KiB");
    // Constructed before the counter is read, so only the load itself is counted. The shared image
    // was also built by then, through the file() call above.
    Loaded loaded;
    const u64 before = benchHeapAllocations();
    const bool ok = loaded.load(f);
    const u64 allocations = benchHeapAllocations() - before;
    // A failed load stops at the first operand, so data() is not asked for a block that was not
    // loaded.
    if (!ok || std::memcmp(loaded.data(f), bytes.data() + headers[f], kFileSize - headers[f]) != 0)
      fail("a loaded effect resource differs from its file's bytes");
    if (allocations != 2) {
      std::fprintf(stderr, "format %u: %llu allocations a load, not 2 (image, block)\n", f,
                   static_cast<unsigned long long>(allocations));
      std::exit(1);
    }
  }
}

// The resource lives inside the lambda, so an iteration covers construction, load and release, and
// no loaded data carries over to the next one.
void BM_Load64K(benchmark::State& state) {
  const u32 format = u32(state.range(0));
  runFramesCountingAllocations(
      state,
      [&] {
        Loaded loaded;
        benchmark::DoNotOptimize(loaded.load(format));
      },
      "allocs/load");
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Load64K)->Arg(kStrip)->Arg(kAnimation)->Arg(kAnim)->Unit(benchmark::kMicrosecond);

void BM_Load64KFread(benchmark::State& state) {
  // Fetched ahead of the loop, which leaves only the read and copy to be timed.
  const std::vector<u8>& bytes = file(u32(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(freadAndCopy(bytes));
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Load64KFread)->Arg(kStrip)->Arg(kAnimation)->Arg(kAnim)->Unit(benchmark::kMicrosecond);

// ---- the skinned points ----

constexpr u32 kPoints = 1000;
constexpr u32 kJoints = 16;

// A model of 16 joints (numbers mapped to indices in reverse) with turned
// and moved world matrices and inverse binds, and a strip of 1,000 points
// on four joints each.
struct SkinScene {
  rModel mResource;
  // mUnit points into this vector, mMap and mResource, so the vector must not be resized, nor the
  // scene copied or moved, once the constructor has run.
  std::vector<uModel::Joint> mJoint = std::vector<uModel::Joint>(kJoints);
  u8 mMap[256];
  uModel mUnit;
  rEffectStrip mStrip;
  // The source points, kept so that glmSums() works from the original values and not from what
  // mStrip read back.
  std::vector<effectkit::StripPoint> mPoints;
  std::vector<ZeVector3> mOut = std::vector<ZeVector3>(kPoints);
  std::vector<glm::vec3> mGlmOut = std::vector<glm::vec3>(kPoints);
  std::vector<glm::mat4> mGlmWorld, mGlmInverseBind;
  ZeVector3 mScale{1.5f, 0.5f, 2.0f};

  SkinScene() {
    // The fixed seed repeats the same scene from run to run.
    std::mt19937 random(169);
    std::uniform_real_distribution<f32> angle(-3.0f, 3.0f), place(-50.0f, 50.0f);
    std::uniform_int_distribution<u32> joint(0, kJoints - 1), share(1, 120);
    // 255 marks a joint number without an index; the loop below fills in the first 16.
    for (u8& e : mMap) e = 255;
    mResource.mJointNum = kJoints;
    for (u32 j = 0; j < kJoints; ++j) {
      // Number 0 maps to index 15 and number 15 to index 0. Code that used a joint number directly
      // as an index would pick another matrix and fail the comparison.
      mMap[j] = u8(kJoints - 1 - j);
      // The draws are separate statements because the evaluation order of function arguments is
      // unspecified; the sequence of random values would otherwise depend on the compiler.
      const f32 a = angle(random);
      const f32 b = angle(random);
      const f32 x = place(random);
      const f32 y = place(random);
      const f32 z = place(random);
      mJoint[j].mWorldMat = ZeMatrix::rotationZ(a) * ZeMatrix::rotationY(b);
      // Row 3 holds the translation, as row vectors need, and is set after the rotation product
      // has filled the matrix.
      mJoint[j].mWorldMat[3] = ZeVector4(x, y, z, 1);
      ZeMatrix bind = ZeMatrix::rotationX(b);
      bind[3] = ZeVector4(-z, x * 0.5f, y, 1);
      mResource.mJointBase.push_back(bind);
      // Row-major rows read as GLM's columns: the transpose, as GLM's
      // column vectors want.
      mGlmWorld.push_back(glm::make_mat4(&mJoint[j].mWorldMat.m[0].x));
      mGlmInverseBind.push_back(glm::make_mat4(&bind.m[0].x));
    }
    mUnit.mpModel = &mResource;
    mUnit.mJoint = mJoint.data();
    mUnit.mJointNum = kJoints;
    mUnit.mpJointNoMap = mMap;
    effectkit::Strip s;
    s.jointNum = kJoints;
    s.parts.resize(1);
    for (u32 i = 0; i < kPoints; ++i) {
      effectkit::StripPoint p;
      const f32 x = place(random);
      const f32 y = place(random);
      const f32 z = place(random);
      p.pos[0] = x, p.pos[1] = y, p.pos[2] = z;
      p.dir[2] = 1;
      // What remains to be shared out; the four weights sum to exactly 255, which is a total of
      // 1.0 after the division in glmSums().
      u32 left = 255;
      for (u32 k = 0; k < 4; ++k) {
        const u32 j = joint(random);
        const u32 w = share(random);
        p.joints[k] = u8(j);
        // The cap leaves at least 1 for each later influence, and the last takes the rest. Draws
        // of 120, 120 and 50 give 120, 120, min(50, 15 - 1) = 14 and then 1. No weight is zero, so
        // all four influences are really evaluated.
        p.weights[k] = u8(k == 3 ? left : std::min(w, left - (3 - k)));
        left -= p.weights[k];
      }
      s.parts[0].points.push_back(p);
    }
    mPoints = s.parts[0].points;
    const std::vector<u8> bytes = effectkit::buildStrip(s);
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!mStrip.load(&stream)) fail("the skinned strip does not load");
  }
  ~SkinScene() {
    // Detaches what the unit only borrows, so that uModel's own destructor finds no pointer to the
    // scene's members.
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }

  // Writes into the preallocated mOut, which checkSameSkin() reads afterwards. A false result
  // means the points are not in world space.
  bool ours() { return mStrip.getPartPositions(0, mScale, &mUnit, 0, mOut.data(), kPoints); }
  // Row vectors take (inverse bind x world); GLM's column vectors the
  // reverse product of the transposes.
  void glmSums() {
    const glm::vec3 scale(mScale.x, mScale.y, mScale.z);
    for (u32 i = 0; i < kPoints; ++i) {
      const effectkit::StripPoint& p = mPoints[i];
      glm::mat4 sum(0.0f);
      for (u32 k = 0; k < 4; ++k) {
        // The first influence counts whatever its weight; after it, a zero weight ends the list.
        if (k > 0 && p.weights[k] == 0) break;
        // Goes from joint number to matrix index through the same map the unit uses.
        const u32 index = mMap[p.joints[k]];
        sum += mGlmWorld[index] * mGlmInverseBind[index] * (f32(p.weights[k]) / 255.0f);
      }
      // The scale applies to the position before the blended matrix, and w = 1 lets the
      // translation take part.
      mGlmOut[i] = glm::vec3(sum * glm::vec4(glm::vec3(p.pos[0], p.pos[1], p.pos[2]) * scale, 1.0f));
    }
  }
};

// Built on first use, which is checkSameSkin() and so outside the timings, and kept until the
// process ends.
SkinScene& skinScene() {
  static SkinScene* scene = new SkinScene;
  return *scene;
}

void checkSameSkin() {
  SkinScene& s = skinScene();
  if (!s.ours()) fail("the skinned strip's points are not world points");
  s.glmSums();
  // The tolerance is relative above 1 and absolute below: a coordinate of 50 may differ by 0.005,
  // one of 0.2 by 0.0001.
  for (u32 i = 0; i < kPoints; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(s.mOut[i][c] - s.mGlmOut[i][c]) > 1e-4f * std::max(1.0f, std::fabs(s.mGlmOut[i][c]))) {
        std::fprintf(stderr, "skinned point %u axis %d: %.7g vs GLM %.7g\n", i, c, s.mOut[i][c], s.mGlmOut[i][c]);
        std::exit(1);
      }
}

void BM_SkinnedPoints(benchmark::State& state) {
  SkinScene& s = skinScene();
  runFramesCountingAllocations(
      state,
      [&] {
        benchmark::DoNotOptimize(s.ours());
        // The points land in mOut, which the returned bool does not cover; the clobber makes the
        // compiler treat those writes as observed.
        benchmark::ClobberMemory();
      },
      "allocs/eval", kPoints);
  state.SetItemsProcessed(s64(state.iterations()) * kPoints);
}
BENCHMARK(BM_SkinnedPoints)->Unit(benchmark::kMicrosecond);

void BM_SkinnedPointsGlm(benchmark::State& state) {
  SkinScene& s = skinScene();
  for (auto _ : state) {
    s.glmSums();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kPoints);
}
BENCHMARK(BM_SkinnedPointsGlm)->Unit(benchmark::kMicrosecond);

// ---- the Hermite curve ----

constexpr u32 kCurveKeys = 6;
constexpr u32 kKeySpacing = 16;
// 16 * 5 = 80, the frame of the last key.
constexpr u32 kLastFrame = kKeySpacing * (kCurveKeys - 1);
// Frames 0 to 80 are 81 inputs, so 4,096 evaluations run through them 50 times and then cover 0 to
// 45 once more.
constexpr u32 kCurveEvals = 4096;

struct CurveScene {
  std::vector<u8> mBlock;
  boost::math::interpolators::cubic_hermite<std::vector<f32>>* mpBoost = nullptr;

  CurveScene() {
    std::mt19937 random(186);
    std::uniform_real_distribution<f32> value(-20.0f, 20.0f);
    std::vector<effectkit::FloatKey> keys;
    std::vector<f32> x, y, slope;
    for (u32 k = 0; k < kCurveKeys; ++k) {
      const f32 v = value(random);
      keys.push_back({k * kKeySpacing, v, 0});
      x.push_back(f32(k * kKeySpacing));
      y.push_back(v);
    }
    // The curve's tangents are the forward differences per segment; its
    // last segment is linear, which the backward difference at the last
    // knot gives too.
    for (u32 k = 0; k < kCurveKeys; ++k) {
      // The last knot has no segment after it and reuses the one before: k = 5 takes a = 4. Equal
      // slopes at both ends make that segment straight; from 2 to 10 both are 0.5 and the midpoint
      // is 6.
      const u32 a = k + 1 < kCurveKeys ? k : k - 1;
      slope.push_back((y[a + 1] - y[a]) / f32(kKeySpacing));
    }
    mBlock = effectkit::buildFloatCurve(keys, EffectCurve::kHermite, false);
    // Comes last because the vectors are moved from here, and the slopes above still needed y.
    mpBoost = new boost::math::interpolators::cubic_hermite<std::vector<f32>>(std::move(x), std::move(y),
                                                                                std::move(slope));
  }
  // Wraps after the last key, so 80 stays 80 and 81 becomes 0. Boost's interpolator throws outside
  // its knots, so the inputs must stay within them.
  static u32 input(u32 e) { return e % (kLastFrame + 1); }
  f32 ours(u32 e) const { return EffectCurve::evalFloatBlock(mBlock.data(), input(e), 0.0f); }
  f32 boost(u32 e) const { return (*mpBoost)(f32(input(e))); }
};

const CurveScene& curveScene() {
  static const CurveScene* scene = new CurveScene;
  return *scene;
}

void checkSameCurve() {
  const CurveScene& s = curveScene();
  // Runs over the same inputs as the benchmarks, both end keys included.
  for (u32 e = 0; e < kCurveEvals; ++e) {
    const f32 a = s.ours(e), b = s.boost(e);
    if (std::fabs(a - b) > 1e-5f * std::max(1.0f, std::fabs(b))) {
      std::fprintf(stderr, "Hermite curve at %u: %.7g vs boost's %.7g\n", CurveScene::input(e), a, b);
      std::exit(1);
    }
  }
}

void BM_HermiteCurve(benchmark::State& state) {
  const CurveScene& s = curveScene();
  runFramesCountingAllocations(
      state,
      [&] {
        f32 sum = 0;
        // Summing makes each result count, with a single DoNotOptimize a frame instead of one per
        // evaluation. The boost loop does the same, so both sides carry equal overhead.
        for (u32 e = 0; e < kCurveEvals; ++e) sum += s.ours(e);
        benchmark::DoNotOptimize(sum);
      },
      "allocs/eval", kCurveEvals);
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
BENCHMARK(BM_HermiteCurve)->Unit(benchmark::kMicrosecond);

void BM_HermiteCurveBoost(benchmark::State& state) {
  const CurveScene& s = curveScene();
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 e = 0; e < kCurveEvals; ++e) sum += s.boost(e);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kCurveEvals);
}
BENCHMARK(BM_HermiteCurveBoost)->Unit(benchmark::kMicrosecond);

}  // namespace

// The checks run before any timing: they stop the program on a mismatch, and they build the shared
// images and scenes that the benchmarks then reuse.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkLoads();
  checkSameSkin();
  checkSameCurve();
  // The names must match the registered ones exactly, with the "/N" suffix where Arg() is used,
  // and the counter names must match the labels passed to runFramesCountingAllocations().
  return runBenchmarksWithRatios(
      {{"BM_Load64K/0", "BM_Load64KFread/0", 0.7, "64 KiB strip (efs) load vs fread + memcpy"},
       {"BM_Load64K/1", "BM_Load64KFread/1", 0.7, "64 KiB pattern animation (efa) load vs fread + memcpy"},
       {"BM_Load64K/2", "BM_Load64KFread/2", 0.7, "64 KiB animation data (ean) load vs fread + memcpy"},
       {"BM_SkinnedPoints", "BM_SkinnedPointsGlm", 1.0, "1,000 skinned strip points of 4 influences vs GLM"},
       {"BM_HermiteCurve", "BM_HermiteCurveBoost", 1.0, "6-key Hermite float curve vs boost cubic_hermite"}},
      {{"BM_Load64K/0", "allocs/load", 2, "a strip load allocates its image and block"},
       {"BM_Load64K/1", "allocs/load", 2, "a pattern animation load allocates its image and block"},
       {"BM_Load64K/2", "allocs/load", 2, "an animation data load allocates its image and block"},
       {"BM_SkinnedPoints", "allocs/eval", 0, "skinned strip points allocate nothing"},
       {"BM_HermiteCurve", "allocs/eval", 0, "Hermite curve evaluations allocate nothing"}});
}
