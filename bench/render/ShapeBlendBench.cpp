// Shape weights: 10,000 weight updates of a shape blender with four weight
// nodes over 64 targets, beside a plain loop over std::vectors doing the
// same (the node shares of each target's key curve found by
// std::upper_bound, a zero weight made 0.01, then the frames advanced and
// wrapped). The weights are checked equal before timing; the update makes
// no heap allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "render/device/sRender.h"
#include "render/model/cShape.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"

namespace {

constexpr u32 kShapeBenchTargets = 64;
constexpr u32 kShapeBenchNodes = 4;
constexpr u32 kShapeBenchUpdates = 10000;
constexpr u32 kShapeBenchKeys = 8;
constexpr u32 kShapeBenchFrames = 90;

// The keys stand in rising frame order, which the std::upper_bound in curveAt needs; rest is the
// weight before the first key.
struct PlainCurve {
  f32 rest;
  std::vector<cWeightKey> keys;
};
struct PlainNode {
  std::vector<PlainCurve> curves;  // per target
  f32 frame = 0, frameMax = 0, speed = 1, rate = 1;
};

// Builds an R from packed bytes and aborts the run when it does not load. The caller gets the
// reference that came with new and has to release it once the blender has been given the object.
template <class R>
R* loadShapeBench(const std::vector<u8>& bytes) {
  auto* r = new R;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!r->load(&stream)) std::abort();
  return r;
}

struct ShapeBenchScene {
  sRender* mpRender = nullptr;
  cShape mShape;
  std::vector<PlainNode> mPlain;
  std::vector<f32> mPlainWeights;

  ShapeBenchScene() {
    mpRender = sRender::newInstance();
    shapeWriter::Shape s;
    s.targets.push_back({0, 8, 8, kShapeBenchTargets});
    for (u32 k = 0; k < kShapeBenchTargets; ++k) {
      shapeWriter::Key key;
      key.data.assign(64, u8(k));
      s.keys.push_back(key);
    }
    rShape* shape = loadShapeBench<rShape>(shapeWriter::build(s));
    mShape.setShape(shape);
    shape->release();
    u32 seed = 0x5A17E;
    // A linear congruential generator with a fixed seed, wrapping modulo 2^32, so each run gets
    // the same curves. The shift drops the low 8 bits, which repeat with a short period in such a
    // generator.
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    for (u32 n = 0; n < kShapeBenchNodes; ++n) {
      shapeWeightWriter::Weights w;
      w.frameNum = kShapeBenchFrames;
      w.firstId = 0;
      w.lastId = kShapeBenchTargets - 1;
      PlainNode plain;
      for (u32 t = 0; t < kShapeBenchTargets; ++t) {
        w.ids.push_back(s32(t));
        shapeWeightWriter::Track track;
        const f32 rest = f32(next() % 1000) / 1000.0f;
        track.rest = rest;
        s32 frame = s32(next() % 10);
        PlainCurve curve{rest, {}};
        for (u32 i = 0; i < kShapeBenchKeys; ++i) {
          shapeWeightWriter::Key key;
          const f32 value = f32(next() % 1000) / 1000.0f;
          key.frame = frame;
          key.interpolation = cWeightKey::kLinear;
          key.value = value;
          track.keys.push_back(key);
          curve.keys.push_back({frame, cWeightKey::kLinear, value, 0, 0, 0, 0, 0, 0});
          // A step of 1 to 12 keeps the frames strictly rising. The first key lies at 0 to 9 and
          // the eighth at 7 to 93, so playback can meet the rest value, the spans between keys and
          // the held last value.
          frame += 1 + s32(next() % 12);
        }
        w.tracks.push_back(track);
        plain.curves.push_back(curve);
      }
      rShapeWeight* weight = loadShapeBench<rShapeWeight>(shapeWeightWriter::build(w));
      mShape.setWeight(n, weight);
      weight->release();
      cShape::WeightNode& node = mShape.getNode(n);
      // Speeds run 0.5, 0.75, 1, 1.25 and rates 1, 2, 3, 4; the rates sum to 10, so the nodes'
      // shares are 0.1 to 0.4.
      node.mSpeed = 0.5f + 0.25f * f32(n);
      node.mInterRate = 1.0f + f32(n);
      // Read back from the node after setWeight, so both sides wrap at the same frame.
      plain.frameMax = node.mFrameMax;
      plain.speed = node.mSpeed;
      plain.rate = node.mInterRate;
      mPlain.push_back(plain);
    }
    mPlainWeights.assign(kShapeBenchTargets, 0.0f);
  }
  ~ShapeBenchScene() {
    mShape.setShape(nullptr);
    for (u32 n = 0; n < kShapeBenchNodes; ++n) mShape.setWeight(n, nullptr);
    delete mpRender;
  }

  // The search finds the first key later than the frame. With keys at 4 and 10, frame 3 gives the
  // rest value, frame 4 interpolates from the first key, and frame 10 finds no later key and gives
  // the last one's value.
  static f32 curveAt(const PlainCurve& c, f32 frame) {
    const auto next = std::upper_bound(c.keys.begin(), c.keys.end(), frame,
                                       [](f32 f, const cWeightKey& k) { return f < f32(k.mFrame); });
    if (next == c.keys.begin()) return c.rest;
    if (next == c.keys.end()) return c.keys.back().mValue;
    return cWeightKey::interpolate(next[-1], next[0], c.rest, frame);
  }
  void plainUpdate(f32 delta) {
    // Weights are taken at the current frames and the frames move on afterwards, so the first
    // update samples frame 0. Nodes are summed in index order because float addition can round
    // differently in another order, and the check is exact.
    f32 sum = 0;
    for (const PlainNode& n : mPlain) sum += n.rate;
    std::fill(mPlainWeights.begin(), mPlainWeights.end(), 0.0f);
    for (const PlainNode& n : mPlain) {
      const f32 share = n.rate / sum;
      for (u32 t = 0; t < kShapeBenchTargets; ++t) mPlainWeights[t] += curveAt(n.curves[t], n.frame) * share;
    }
    // Tested on the finished sum: a node that gives 0 is left alone as long as another one adds
    // something.
    for (f32& w : mPlainWeights)
      if (w == 0.0f) w = cShape::kZeroWeight;
    for (PlainNode& n : mPlain) {
      n.frame += n.speed * delta;
      // The overshoot is dropped: with a frameMax of 90, a node at 90 with speed 1.25 goes to 0,
      // not 1.25, while landing on 90 exactly keeps that frame.
      if (n.frame > n.frameMax) n.frame = 0.0f;
    }
  }
};

std::unique_ptr<ShapeBenchScene> gShapeBench;
ShapeBenchScene& shapeBench() {
  if (!gShapeBench) gShapeBench = std::make_unique<ShapeBenchScene>();
  return *gShapeBench;
}

void checkSameShapeWeights() {
  ShapeBenchScene& s = shapeBench();
  // Both sides advance by the same delta in lockstep. In 400 updates the slowest node covers 200
  // frames.
  for (u32 i = 0; i < 400; ++i) {
    s.mShape.updateWeights(1.0f);
    s.plainUpdate(1.0f);
    for (u32 t = 0; t < kShapeBenchTargets; ++t)
      if (s.mShape.getWeights()[t] != s.mPlainWeights[t]) {
        std::fprintf(stderr, "shape weights differ from the plain loop: update %u target %u (%g, %g)\n", i, t,
                     s.mShape.getWeights()[t], s.mPlainWeights[t]);
        std::exit(1);
      }
  }
}

void BM_ShapeWeightUpdates(benchmark::State& state) {
  ShapeBenchScene& s = shapeBench();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (u32 i = 0; i < kShapeBenchUpdates; ++i) s.mShape.updateWeights(1.0f);
    benchmark::DoNotOptimize(s.mShape.getWeights()[0]);
  }
  state.counters["heap_allocs"] = double(benchHeapAllocations() - before);
  state.SetItemsProcessed(state.iterations() * kShapeBenchUpdates);
}
BENCHMARK(BM_ShapeWeightUpdates);

void BM_ShapeWeightUpdatesPlain(benchmark::State& state) {
  ShapeBenchScene& s = shapeBench();
  for (auto _ : state) {
    for (u32 i = 0; i < kShapeBenchUpdates; ++i) s.plainUpdate(1.0f);
    benchmark::DoNotOptimize(s.mPlainWeights[0]);
  }
  state.SetItemsProcessed(state.iterations() * kShapeBenchUpdates);
}
BENCHMARK(BM_ShapeWeightUpdatesPlain);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameShapeWeights();
  const int code = runBenchmarksWithRatios(
      {{"BM_ShapeWeightUpdates", "BM_ShapeWeightUpdatesPlain", 0.8,
        "10,000 weight updates, 4 nodes x 64 targets, vs a plain std::vector loop"}},
      {{"BM_ShapeWeightUpdates", "heap_allocs", 0, "weight updates allocate nothing"}});
  // Frees the scene, renderer included, before static destruction begins.
  gShapeBench.reset();
  return code;
}
