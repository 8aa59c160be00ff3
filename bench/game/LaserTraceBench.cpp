// The laser trace: one emitter's beam through 4 mirrors among 200 active
// objects of 8 hit shapes each (spheres, capsules and boxes beside the
// beam's path), traced once a frame; beside it a plain hand loop over the
// same shapes as value records (std::vector) with the same contact tests and
// the same reflections. The end points of every segment are compared first
// (within 1e-3). Goal: at least 0.7 of the plain loop's speed.
// The whole frame of the pieces (capsules, effects, trace) runs in steady
// state without heap allocations, effect spawns or hit-set rebuilds
// (counted); the worst chain, two mirrors facing each other down to depth
// 128, stays within 0.2 ms a frame (its own budget).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// Pieces without files for the bench.
class bLaserMirror : public uOmLaserMirror {
  ZE_DTI_DECLARE(bLaserMirror)
};
class bLaserBlock : public uObjModel {
  ZE_DTI_DECLARE(bLaserBlock)
};
ZE_DTI_DEFINE(bLaserMirror, uOmLaserMirror, 0, 0x7E092D00u)
ZE_DTI_DEFINE(bLaserBlock, uObjModel, 0, 0x7E094700u)

namespace {

constexpr u32 kBlocks = 200, kShapesPerBlock = 8;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kMirrorRadius = 20.0f;

// The plain loop's shapes: one value record per shape and the owner's index.
struct RefShape {
  u32 mKind;
  ZeSphere mSphere;
  ZeCapsule mCapsule;
  ZeAABB mBox;
  s32 mOwner;
};
struct RefSegment {
  ZeVector3 mStart, mEnd;
};
struct RefMirror {
  ZeVector3 mNormal;
  std::vector<RefSegment> mSegments;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uOmLaserIllume* mEmitter = nullptr;
  std::vector<uOmLaserMirror*> mMirrors;
  std::vector<uObjModel*> mBlocks;
  // The plain loop's copy: shapes, mirrors (owners 0-3) and the emitter's segments.
  std::vector<RefShape> mShapes;
  std::vector<RefMirror> mRefMirrors;
  std::vector<RefSegment> mRefRoot;

  template <class T> T* make(const ZeVector3& at, f32 yaw) {
    sObjModel* objects = sObjModel::get();
    T* unit = static_cast<T*>(objects->create(&T::DTI, sObjModel::kMoveLine, true, 1));
    objects->update();
    unit->mPos = at;
    unit->setAngleY(yaw);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    unit->init();
    unit->setState(cUnit::kStateActive);
    return unit;
  }
  static cHit::Node* node(uObjModel& unit, u32 shape) {
    if (!unit.mHit.mppNode) unit.mHit.setup(&unit, kShapesPerBlock, true);
    cHit::Node* n = unit.mHit.addNode(cHit::Node::kTypeDamage, shape);
    n->mEntry = true;
    n->mpHit = &unit.mHit;
    return n;
  }
  void addSphere(uObjModel& unit, s32 owner, const ZeVector3& c, f32 r) {
    node(unit, cNoxTree::kShapeSphere)->setShapeFromPoints(r, &c, nullptr);
    RefShape s{};
    s.mKind = cNoxTree::kShapeSphere;
    s.mSphere = ZeSphere(c, r);
    s.mOwner = owner;
    mShapes.push_back(s);
  }

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sObjModel::get()->mbActive = 1;
    // +x to the first mirror, -z, -x, -z, and out along +x.
    mEmitter = make<uOmLaserIllume_Ins>(ZeVector3(-500, 100, 0), kPi / 2);
    const ZeVector3 at[4] = {{1000, 100, 0}, {1000, 100, -1000}, {0, 100, -1000}, {0, 100, -2000}};
    const f32 yaw[4] = {kPi / 4, 3 * kPi / 4, -kPi / 4, -3 * kPi / 4};
    for (u32 i = 0; i < 4; ++i) {
      uOmLaserMirror* m = make<bLaserMirror>(at[i], yaw[i]);
      m->mObjAdj.mbOff = 1;
      addSphere(*m, s32(i), at[i], kMirrorRadius);
      mMirrors.push_back(m);
      mRefMirrors.push_back({m->getMirrorNormal(), {}});
    }
    // The blocks stand in rows above the beam's plane: every shape is
    // tested, none is struck.
    for (u32 b = 0; b < kBlocks; ++b) {
      const f32 x = -1000.0f + f32(b % 20) * 150.0f, z = 500.0f - f32(b / 20) * 350.0f;
      uObjModel* block = make<bLaserBlock>(ZeVector3(x, 400, z), 0.0f);
      const s32 owner = s32(4 + b);
      for (u32 k = 0; k < kShapesPerBlock; ++k) {
        const ZeVector3 c(x, 400.0f + f32(k) * 60.0f, z);
        RefShape s{};
        s.mOwner = owner;
        if (k % 3 == 0) {
          addSphere(*block, owner, c, 40.0f);
          continue;
        }
        if (k % 3 == 1) {
          const ZeVector3 p0 = c - ZeVector3(60, 0, 0), p1 = c + ZeVector3(60, 0, 0);
          node(*block, cNoxTree::kShapeCapsule)->setShapeFromPoints(25.0f, &p0, &p1);
          s.mKind = cNoxTree::kShapeCapsule;
          s.mCapsule = ZeCapsule(p0, p1, 25.0f);
        } else {
          const ZeVector3 lo = c - ZeVector3(40, 20, 40), hi = c + ZeVector3(40, 20, 40);
          node(*block, cNoxTree::kShapeBox)->setShapeFromPoints(0.0f, &lo, &hi);
          s.mKind = cNoxTree::kShapeBox;
          s.mBox.min = lo;
          s.mBox.max = hi;
        }
        mShapes.push_back(s);
      }
      mBlocks.push_back(block);
    }
  }
  ~World() {
    for (uOmLaserMirror* m : mMirrors) m->clearActions();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Ours: the emitter's hit pass, then each beam's update empties it.
  void traceOurs() {
    mEmitter->emit();
  }
  void emptyOurs() {
    mEmitter->mLaser.updateEffects();
    for (uOmLaserMirror* m : mMirrors) m->mLaser.updateEffects();
  }
  // The whole frame of the pieces: capsules, effects, then the trace. The
  // mirrors here have shapes made by code and no hit file, which a capsule
  // rebuild would clear: only the emitter's beam builds capsules.
  void frameOurs() {
    mEmitter->mLaser.updateHits();
    emptyOurs();
    traceOurs();
  }

  // The plain loop: nearest contact over every shape but the owner's; a
  // mirror's face reflects into that mirror's list.
  void traceRef(const ZeVector3& origin, const ZeVector3& direction, s32 exclude, u32 depth,
                std::vector<RefSegment>& into) {
    ZeVector3 d = direction;
    const f32 length = d.length();
    for (const ZeVector3& axis : {ZeVector3(1, 0, 0), ZeVector3(0, 0, 1), ZeVector3(-1, 0, 0), ZeVector3(0, 0, -1)})
      if ((d * (1.0f / length)).dot(axis) > cLaser::kAxisSnapDot) {
        d = axis * length;
        break;
      }
    const ZeVector3 u = d * (1.0f / d.length());
    const ZeSegment full(origin, origin + u * cLaser::kLength);
    f32 best = cLaser::kLength;
    ZeVector3 end = full.b;
    s32 nearest = -1;
    for (const RefShape& s : mShapes) {
      if (s.mOwner == exclude) continue;
      ZeContact c;
      bool hit = false;
      switch (s.mKind) {
        case cNoxTree::kShapeSphere: hit = ZeGeom::contactSegmentSphere(full, s.mSphere, nullptr, &c, nullptr); break;
        case cNoxTree::kShapeCapsule:
          hit = ZeGeom::contactSegmentCapsule(full, s.mCapsule, nullptr, &c, nullptr);
          break;
        default: hit = ZeGeom::contactSegmentAABB(full, s.mBox, nullptr, &c, nullptr); break;
      }
      if (!hit) continue;
      const f32 distance = (c.point - origin).length();
      if (distance < best) {
        best = distance;
        end = c.point;
        nearest = s.mOwner;
      }
    }
    if (depth >= cLaser::kDepthMax) return;
    if (nearest >= 0 && nearest < 4) {
      const ZeVector3 n = mRefMirrors[size_t(nearest)].mNormal;
      const f32 nd = n.dot(d);
      if (!(nd > 0.0f)) traceRef(end, d - n * (2.0f * nd), nearest, depth + 1, mRefMirrors[size_t(nearest)].mSegments);
    }
    if (into.size() < cLaser::kSegmentMax) into.push_back({origin, end});
  }
  void frameRef() {
    mRefRoot.clear();
    for (RefMirror& m : mRefMirrors) m.mSegments.clear();
    traceRef(mEmitter->mPos, ZeVector3(1, 0, 0), -1, 0, mRefRoot);
  }

  static bool same(const cLaser& beam, const std::vector<RefSegment>& ref) {
    if (beam.getSegmentNum() != ref.size()) {
      std::fprintf(stderr, "segments: %u, the plain loop's %zu\n", beam.getSegmentNum(), ref.size());
      return false;
    }
    for (u32 i = 0; i < beam.getSegmentNum(); ++i)
      if ((beam.getSegment(i).mEnd - ref[i].mEnd).length() > 1e-3f ||
          (beam.getSegment(i).mStart - ref[i].mStart).length() > 1e-3f) {
        const ZeVector3& e = beam.getSegment(i).mEnd;
        std::fprintf(stderr, "segment %u ends at (%g %g %g), the plain loop's at (%g %g %g)\n", i, e.x, e.y, e.z,
                     ref[i].mEnd.x, ref[i].mEnd.y, ref[i].mEnd.z);
        return false;
      }
    return true;
  }
  bool sameEnds() {
    traceOurs();
    frameRef();
    bool ok = same(mEmitter->mLaser, mRefRoot);
    for (u32 i = 0; i < 4; ++i) ok = ok && same(mMirrors[i]->mLaser, mRefMirrors[i].mSegments);
    const u32 through = mMirrors[3]->mLaser.getSegmentNum();
    emptyOurs();
    return ok && through == 1;
  }
};

World* gWorld = nullptr;

void BM_LaserTrace(benchmark::State& state) {
  for (auto _ : state) {
    gWorld->traceOurs();
    state.PauseTiming();
    gWorld->emptyOurs();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaserTrace)->Unit(benchmark::kMicrosecond);

void BM_LaserTracePlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    gWorld->frameRef();
    benchmark::DoNotOptimize(gWorld->mRefRoot.data());
  }
}
BENCHMARK(BM_LaserTracePlainLoop)->Unit(benchmark::kMicrosecond);

// The pieces' whole frame in steady state: allocations, spawns and rebuilds.
void BM_LaserFrame(benchmark::State& state) {
  const u32 rebuilds = gWorld->mEmitter->mLaser.getRebuildCount();
  s32 handles[5];
  auto handleSum = [&] {
    s32 sum = 0;
    handles[0] = gWorld->mEmitter->mLaser.getBeamEffect(0);
    for (u32 i = 0; i < 4; ++i) handles[i + 1] = gWorld->mMirrors[i]->mLaser.getBeamEffect(0);
    for (s32 h : handles) sum += h;
    return sum;
  };
  const s32 before = handleSum();
  u64 frames = 0;
  runFramesCountingAllocations(state, [&] {
    gWorld->frameOurs();
    ++frames;
  });
  state.counters["rebuilds/frame"] = double(gWorld->mEmitter->mLaser.getRebuildCount() - rebuilds) / double(frames);
  state.counters["spawns/frame"] = handleSum() != before ? 1.0 : 0.0;
}
BENCHMARK(BM_LaserFrame)->Unit(benchmark::kMicrosecond);

// Two mirrors facing each other: the chain runs to depth 128.
void BM_LaserFacingMirrors(benchmark::State& state) {
  uOmLaserMirror* a = gWorld->mMirrors[0];
  uOmLaserMirror* b = gWorld->mMirrors[1];
  const ZeVector3 keepA = a->mPos, keepB = b->mPos;
  const f32 yawA = a->getAngleY(), yawB = b->getAngleY();
  // Mirror 0 faces -x at (1000, 100, 0); mirror 1 moves to (200, 100, 0) facing +x.
  a->setAngleY(kPi / 2);
  b->setAngleY(-kPi / 2);
  const ZeVector3 at(200, 100, 0), c(200, 100, 0);
  b->mHit.getNode(0)->setShapeFromPoints(kMirrorRadius, &c, nullptr);
  b->mPos = at;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    a->mLaser.trace(ZeVector3(600, 100, 0), ZeVector3(1, 0, 0), gWorld->mEmitter, 0, true);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    a->mLaser.updateEffects();
    b->mLaser.updateEffects();
    state.ResumeTiming();
  }
  state.counters["ms/frame"] = seconds * 1000.0 / double(state.iterations());
  a->setAngleY(yawA);
  b->setAngleY(yawB);
  b->mPos = keepB;
  b->mHit.getNode(0)->setShapeFromPoints(kMirrorRadius, &keepB, nullptr);
  (void)keepA;
}
BENCHMARK(BM_LaserFacingMirrors)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  for (u32 f = 0; f < 3; ++f) world.frameOurs();
  world.emptyOurs();
  if (!world.sameEnds()) {
    std::fprintf(stderr, "the trace and the plain loop end their segments in different places\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_LaserTrace", "BM_LaserTracePlainLoop", 0.7,
        "one emitter through 4 mirrors among 200 objects x 8 shapes beside a plain loop"}},
      {{"BM_LaserFrame", "allocs/frame", 0.0, "the pieces' frame allocates nothing"},
       {"BM_LaserFrame", "rebuilds/frame", 0.0, "the hit sets are rebuilt only once"},
       {"BM_LaserFrame", "spawns/frame", 0.0, "the effects are reused"},
       {"BM_LaserFacingMirrors", "ms/frame", 0.2, "two facing mirrors down to depth 128"}});
}
