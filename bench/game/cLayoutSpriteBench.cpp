// Interface layouts: one layout pass (frame applied, world priorities and
// colours, world matrices) over 597 sprites three levels deep with all six
// tracks keyed, beside a hand-written loop over a std::vector of plain sprite
// records doing the same lerps and GLM matrix products; and the name lookup of
// the 300th of 600 sprites beside std::find over a std::vector<std::string>.
// Both sides of each pair give the same results (checked before timing); the
// layout pass computes one matrix per sprite and does not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/interface/base/cLayoutSprite.h"

namespace {

constexpr u32 kPanelNum = 4;
constexpr u32 kItemsPerPanel = 148;
constexpr u32 kSpriteNum = 1 + kPanelNum + kItemsPerPanel * kPanelNum;  // 597
constexpr u32 kKeyFrames[3] = {0, 30, 60};
constexpr f32 kFrameStep = 0.37f;
constexpr f32 kFrameEnd = 150.0f;  // past the keys: the loop wraps
constexpr u32 kModeLinear = 3;
constexpr u32 kModeCubic = 5;
constexpr f32 kDegToRad = 0.017453292f;

// ---- The hand-written side: plain records, the same key values

enum RefTrack : u32 { kPos, kRot, kScale, kSprRect, kImageRect, kColor, kTrackNum };

struct RefSprite {
  s32 mParent;
  u32 mPri;
  u32 mKeyFrames[kTrackNum][3];  // each track's key frames, searched per track
  glm::vec3 mPos[3], mRot[3], mScale[3];
  u32 mColor[3];
  ZeRect mSprRect[3], mImageRect[3];
  // Results of a pass.
  glm::vec3 mCurPos, mCurRot, mCurScale;
  u32 mCurColor;
  ZeRect mCurSprRect, mCurImageRect;
  glm::mat4 mWorld;  // column i = row i of the engine's matrix
  s32 mWPri;
  u32 mWColor;
};

// Key values of sprite i, key k: varied so that every track moves.
glm::vec3 posKey(u32 i, u32 k) {
  return {f32(i % 37) * 3.0f + f32(k) * 11.0f, f32(i % 23) * 2.0f - f32(k) * 7.0f, 0};
}
glm::vec3 rotKey(u32 i, u32 k) { return {0, 0, f32((i * 7 + k * 40) % 360)}; }
glm::vec3 scaleKey(u32 i, u32 k) {
  return {1.0f + f32((i + k) % 5) * 0.125f, 1.0f + f32((i + 2 * k) % 3) * 0.25f, 1};
}
u32 colorKey(u32 i, u32 k) {
  return (0x40u + ((i * 13 + k * 90) % 0xC0u)) << 24 | (i * 2654435761u >> 8 & 0xFFFFFFu);
}
ZeRect sprKey(u32 i, u32 k) {
  const s32 w = s32(16 + (i + k * 5) % 48);
  return {0, 0, w, w / 2 + 8};
}
ZeRect imageKey(u32 i, u32 k) {
  const s32 x = s32((i * 16 + k * 32) % 256);
  return {x, 0, x + 32, 32};
}

s32 refParent(u32 i) {
  if (i == 0) return -1;
  if (i <= kPanelNum) return 0;
  return s32(1 + (i - 1 - kPanelNum) / kItemsPerPanel);
}

struct LayoutWorld {
  LayoutWorld() {
    for (u32 i = 0; i < kSpriteNum; ++i) {
      auto* s = new cSprite;
      s->mName = i == 0 ? cLayoutSprite::kSysRootName : nameOf(i).c_str();
      s->mPri = i % 3;
      const s32 parent = refParent(i);
      if (parent >= 0) s->mpParent = layout.getSprite(parent);
      RefSprite r{};
      r.mParent = parent;
      r.mPri = s->mPri;
      for (u32 k = 0; k < 3; ++k) {
        const u32 f = kKeyFrames[k];
        for (u32 t = 0; t < kTrackNum; ++t) r.mKeyFrames[t][k] = f;
        r.mPos[k] = posKey(i, k);
        r.mRot[k] = rotKey(i, k);
        r.mScale[k] = scaleKey(i, k);
        r.mColor[k] = colorKey(i, k);
        r.mSprRect[k] = sprKey(i, k);
        r.mImageRect[k] = imageKey(i, k);
        s->mAnimPos.setKey(ZeVector3(r.mPos[k].x, r.mPos[k].y, r.mPos[k].z), f, kModeLinear);
        s->mAnimRot.setKey(ZeVector3(r.mRot[k].x, r.mRot[k].y, r.mRot[k].z), f, kModeLinear);
        s->mAnimScale.setKey(ZeVector3(r.mScale[k].x, r.mScale[k].y, r.mScale[k].z), f, kModeCubic);
        s->mAnimColor.setKey(r.mColor[k], f, kModeLinear);
        s->mAnimSprRect.setKey(r.mSprRect[k], f, kModeLinear);
        s->mAnimImageRect.setKey(r.mImageRect[k], f, kModeLinear);
      }
      layout.addSprite(s);
      refs.push_back(r);
    }
  }
  static std::string nameOf(u32 i) {
    char name[16];
    std::snprintf(name, sizeof name, "item_%03u", i);
    return name;
  }
  cLayoutSprite layout;
  std::vector<RefSprite> refs;
};

LayoutWorld& layoutWorld() {
  static LayoutWorld* w = new LayoutWorld;  // lives to the end of the program
  return *w;
}

// One pass as the layout unit runs it; answers the matrices it computed.
u32 oursPass(cLayoutSprite& layout, f32 frame) {
  layout.setMatrixDone(0);
  layout.setFrame(frame);
  layout.calcWorldPriColors();
  u32 matrices = layout.calcWorldMatrices();
  // Each sprite the frame reached computed its matrix once.
  for (u32 i = 0; i < layout.getSpriteNum(); ++i) matrices += layout.getSprite(s32(i))->mFrameApplied;
  return matrices;
}

// The keys a looping track blends at a frame: the key at or before the
// wrapped frame, the next (the first after the last), the one before and the
// one after the next.
struct RefBlend {
  u32 k, n, p, m;
  f32 t;
};

RefBlend refBlend(const u32 (&frames)[3], f32 frame) {
  constexpr u32 count = 3;
  const u32 period = frames[count - 1] + 1;
  const u32 wrapped = u32(s64(frame)) % period;
  RefBlend b{};
  while (b.k + 1 < count && frames[b.k + 1] <= wrapped) ++b.k;
  b.n = (b.k + 1) % count;
  b.p = b.k > 0 ? b.k - 1 : b.k;
  b.m = (b.n + 1) % count;
  const f32 kf = f32(frames[b.k]);
  b.t = (std::fmod(frame, f32(period)) - kf) / (f32(frames[b.n]) - kf);
  return b;
}

f32 lerp(f32 k, f32 n, f32 t) { return k + (n - k) * t; }

f32 cubic(f32 p, f32 k, f32 n, f32 m, f32 t) {
  const f32 t2 = t * t, t3 = t2 * t;
  const f32 wk = 2.0f * t3 - 3.0f * t2 + 1.0f, wa = t3 - 2.0f * t2 + t, wn = 3.0f * t2 - 2.0f * t3,
            wb = t3 - t2;
  return wk * k + wa * ((n - p) * 0.5f) + wn * n + wb * ((m - k) * 0.5f);
}

s32 rectMix(s32 k, s32 n, f32 t) { return s32((1.0f - t) * f32(k) + t * f32(n)); }

ZeRect rectLerp(const ZeRect& k, const ZeRect& n, f32 t) {
  return {rectMix(k.left, n.left, t), rectMix(k.top, n.top, t), rectMix(k.right, n.right, t),
          rectMix(k.bottom, n.bottom, t)};
}

u32 colorLerp(u32 k, u32 n, f32 t) {
  u32 out = 0;
  for (u32 s = 0; s < 32; s += 8)
    out |= (u32(s32(lerp(f32(k >> s & 0xFF), f32(n >> s & 0xFF), t))) & 0xFF) << s;
  return out;
}

glm::vec3 vecLerp(const glm::vec3* v, const RefBlend& b) {
  return {lerp(v[b.k].x, v[b.n].x, b.t), lerp(v[b.k].y, v[b.n].y, b.t), lerp(v[b.k].z, v[b.n].z, b.t)};
}

void refPass(std::vector<RefSprite>& refs, f32 frame) {
  for (RefSprite& r : refs) {
    r.mCurPos = vecLerp(r.mPos, refBlend(r.mKeyFrames[kPos], frame));
    r.mCurRot = vecLerp(r.mRot, refBlend(r.mKeyFrames[kRot], frame));
    const RefBlend b = refBlend(r.mKeyFrames[kScale], frame);
    const glm::vec3* sc = r.mScale;
    r.mCurScale = {cubic(sc[b.p].x, sc[b.k].x, sc[b.n].x, sc[b.m].x, b.t),
                   cubic(sc[b.p].y, sc[b.k].y, sc[b.n].y, sc[b.m].y, b.t),
                   cubic(sc[b.p].z, sc[b.k].z, sc[b.n].z, sc[b.m].z, b.t)};
    const RefBlend bs = refBlend(r.mKeyFrames[kSprRect], frame);
    r.mCurSprRect = rectLerp(r.mSprRect[bs.k], r.mSprRect[bs.n], bs.t);
    const RefBlend bi = refBlend(r.mKeyFrames[kImageRect], frame);
    r.mCurImageRect = rectLerp(r.mImageRect[bi.k], r.mImageRect[bi.n], bi.t);
    const RefBlend bc = refBlend(r.mKeyFrames[kColor], frame);
    r.mCurColor = colorLerp(r.mColor[bc.k], r.mColor[bc.n], bc.t);
    const f32 theta = r.mCurRot.z * kDegToRad;
    const f32 s = std::sin(theta), c = std::cos(theta);
    const glm::mat4 local(r.mCurScale.x * c, r.mCurScale.x * s, 0, 0, -r.mCurScale.y * s, r.mCurScale.y * c,
                          0, 0, 0, 0, 1, 0, r.mCurPos.x, r.mCurPos.y, r.mCurPos.z, 1);
    // Parents come first in the list.
    if (r.mParent < 0) {
      r.mWorld = local;
      r.mWPri = s32(r.mPri);
      r.mWColor = r.mCurColor;
    } else {
      const RefSprite& p = refs[size_t(r.mParent)];
      r.mWorld = p.mWorld * local;
      r.mWPri = s32(u32(p.mWPri) + r.mPri);
      r.mWColor = (r.mCurColor & 0xFFFFFFu) | ((p.mWColor >> 24) * (r.mCurColor >> 24) / 255) << 24;
    }
  }
}

bool sameResults(const cLayoutSprite& layout, const std::vector<RefSprite>& refs, f32 frame) {
  for (u32 i = 0; i < kSpriteNum; ++i) {
    const cSprite& s = *layout.getSprite(s32(i));
    const RefSprite& r = refs[i];
    bool same = s.mWPri == r.mWPri && s.mWColor == r.mWColor && s.mColor == r.mCurColor &&
                s.mSprRect == r.mCurSprRect && s.mImageRect == r.mCurImageRect;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) same = same && s.mWMat.m[row][col] == r.mWorld[row][col];
    if (!same) {
      std::fprintf(stderr, "layout pass differs at frame %g, sprite %u\n", double(frame), i);
      return false;
    }
  }
  return true;
}

void BM_LayoutPass(benchmark::State& state) {
  LayoutWorld& w = layoutWorld();
  f32 frame = 0;
  u32 matrices = oursPass(w.layout, frame);  // warm
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    frame = frame + kFrameStep < kFrameEnd ? frame + kFrameStep : 0.0f;
    matrices = oursPass(w.layout, frame);
  }
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["matrices"] = double(matrices);
  state.SetItemsProcessed(state.iterations() * int64_t(kSpriteNum));
}

void BM_HandLayoutPass(benchmark::State& state) {
  LayoutWorld& w = layoutWorld();
  f32 frame = 0;
  for (auto _ : state) {
    frame = frame + kFrameStep < kFrameEnd ? frame + kFrameStep : 0.0f;
    refPass(w.refs, frame);
    benchmark::DoNotOptimize(w.refs.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSpriteNum));
}

BENCHMARK(BM_LayoutPass)->Repetitions(5);
BENCHMARK(BM_HandLayoutPass)->Repetitions(5);

// ---- Name lookup

constexpr u32 kNameNum = 600;
constexpr u32 kWanted = 299;  // the 300th

struct NameWorld {
  NameWorld() {
    for (u32 i = 0; i < kNameNum; ++i) {
      auto* s = new cSprite;
      s->mName = LayoutWorld::nameOf(i).c_str();
      layout.addSprite(s);
      names.push_back(LayoutWorld::nameOf(i));
    }
    // Screens keep the name they look up: it shares the sprite's body.
    wanted = layout.getSprite(kWanted)->mName;
  }
  cLayoutSprite layout;
  std::vector<std::string> names;
  ZeString wanted;
};

NameWorld& nameWorld() {
  static NameWorld* w = new NameWorld;
  return *w;
}

void BM_FindSprite(benchmark::State& state) {
  NameWorld& w = nameWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.layout.findSprite(w.wanted));
}

void BM_StdFindName(benchmark::State& state) {
  NameWorld& w = nameWorld();
  const std::string wanted = w.names[kWanted];
  for (auto _ : state) benchmark::DoNotOptimize(std::find(w.names.begin(), w.names.end(), wanted));
}

BENCHMARK(BM_FindSprite)->Repetitions(5);
BENCHMARK(BM_StdFindName)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  LayoutWorld& w = layoutWorld();
  for (f32 frame = 0; frame < kFrameEnd; frame += kFrameStep) {
    const u32 matrices = oursPass(w.layout, frame);
    refPass(w.refs, frame);
    if (!sameResults(w.layout, w.refs, frame)) return 1;
    if (matrices != kSpriteNum) {
      std::fprintf(stderr, "layout pass computed %u matrices for %u sprites\n", matrices, kSpriteNum);
      return 1;
    }
  }
  NameWorld& n = nameWorld();
  const auto found = std::find(n.names.begin(), n.names.end(), n.names[kWanted]);
  if (n.layout.findSprite(n.wanted) != n.layout.getSprite(s32(found - n.names.begin()))) {
    std::fprintf(stderr, "name lookup differs\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_LayoutPass/repeats:5", "BM_HandLayoutPass/repeats:5", 0.8,
        "layout pass, 597 sprites three levels deep, six keyed tracks"},
       {"BM_FindSprite/repeats:5", "BM_StdFindName/repeats:5", 1.0, "sprite 300 of 600 found by name"}},
      {{"BM_LayoutPass/repeats:5", "heap_allocs", 0, "layout pass: heap allocations per frame"},
       {"BM_LayoutPass/repeats:5", "matrices", kSpriteNum, "layout pass: matrix computations per frame"}});
}
