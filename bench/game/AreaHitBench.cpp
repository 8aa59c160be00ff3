// The area-hit system's frame: 2,048 zones of all six kinds (a quarter
// following owners, a quarter asking for the stage's line of sight) tested
// against 4 players on 4 job threads, beside a plain loop over a std::vector
// that calls the same point tests and the stage collision's line query. Both
// sides' results are checked equal before timing; a frame must allocate
// nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "tests/game/flow/manager/AreaHitMixedZonesTestSupport.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/collision/SbcTestMeshes.h"

class areaHitBenchMain : public sMain {
  ZE_DTI_DECLARE(areaHitBenchMain)
};
ZE_DTI_DEFINE(areaHitBenchMain, sMain, 0, 0)

namespace {

constexpr u32 kZoneNum = 2048;
constexpr u32 kThreads = 4;

uCoord gPlayers[cAreaHit::kPlayerSlotNum];
cUnit* benchPlayer(s32 slot) { return slot >= 0 && slot < cAreaHit::kPlayerSlotNum ? &gPlayers[slot] : nullptr; }

// The stage: a floor 500 each way, the wall at x = 100 and the ceiling at
// 300, their triangles under the filter bit the sight mask selects.
struct Stage {
  static constexpr u32 kFilter = 0x100, kEntryType = 3;
  std::vector<std::unique_ptr<rCollision>> meshes;
  std::unique_ptr<sNoxCollision> system{new sNoxCollision()};  // goes first: it holds the meshes
  Stage() {
    for (SbcBuilder::Mesh mesh : {SbcTestMeshes::floor(500.0f, 0.0f), SbcTestMeshes::wall(100.0f, 500.0f, 400.0f),
                                  SbcTestMeshes::ceiling(300.0f, 500.0f)}) {
      for (SbcBuilder::Part& part : mesh.mParts)
        for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kFilter;
      auto collision = std::make_unique<rCollision>();
      if (!SbcBuilder::buildInto(mesh, *collision)) std::fprintf(stderr, "AreaHitBench: a stage mesh does not build\n");
      system->registerSbc(collision.get(), kEntryType, true, 0);
      meshes.push_back(std::move(collision));
    }
  }
};

// What the plain loop keeps of a zone: its shape (the zone's own), its
// flags and its owner.
struct PlainZone {
  const AreaHitShape* mpShape;
  u32 mFlags;
  const uCoord* mpOwner;
  u32 mResult = 0;
};

struct Scene {
  Stage stage;
  sAreaHit areaHit;
  areahittest::MixedZones mixed;
  std::vector<PlainZone> plain;

  Scene() {
    cAreaHit::setPlayerFunc(&benchPlayer);
    areahittest::scatterMixedZones(areaHit, gPlayers, 0x2468ACE1u, kZoneNum, false, &mixed);
    for (cAreaHit* zone : mixed.mZones) {
      cUnit* owner = zone->getOwner();
      plain.push_back(PlainZone{zone->getShape(), zone->mFlags, owner ? owner->castTo<uCoord>() : nullptr});
    }
  }
  ~Scene() {
    areaHit.cleanup();
    cAreaHit::setPlayerFunc(nullptr);
  }
};

// The reference frame: each zone in turn, each player's raised point tested
// against the shape less the owner's position, then the stage line from the
// point to the zone's centre where the zone asks for it.
void plainFrame(Scene& scene) {
  sNoxCollision& stage = *scene.stage.system;
  for (PlainZone& zone : scene.plain) {
    const ZeVector3 offset = zone.mpOwner ? zone.mpOwner->mPos : ZeVector3(0, 0, 0);
    u32 result = 0;
    for (s32 n = 0; n < cAreaHit::kPlayerSlotNum; ++n) {
      ZeVector3 point = gPlayers[n].mPos;
      point.y += cAreaHit::kUnitPointLift;
      if (!zone.mpShape->isInside(point - offset)) continue;
      if (zone.mFlags & cAreaHit::kFlagSightStage) {
        ZeVector3 hit;
        ZePlane plane;
        sNoxCollision::HitPolygon polygon;
        if (stage.checkLine(ZeSegment(point, zone.mpShape->getPos() + offset), &hit, &plane, &polygon,
                            cAreaHit::kSightKind, cAreaHit::kSightMask, 1))
          continue;
      }
      result |= 1u << n;
    }
    zone.mResult = result ? result | cAreaHit::kResultPlayer : 0;
  }
}

std::unique_ptr<areaHitBenchMain> makeMain() {
  auto main = std::make_unique<areaHitBenchMain>();
  main->mCPULogicalProcessorNum = sMain::kJobThreadMax;
  main->setJobThreadNum(kThreads);
  main->move();
  return main;
}

bool sameResults() {
  std::unique_ptr<areaHitBenchMain> main = makeMain();
  Scene scene;
  scene.areaHit.move();
  plainFrame(scene);
  u32 inside = 0, sight = 0;
  for (u32 i = 0; i < kZoneNum; ++i) {
    if (scene.mixed.mZones[i]->mResult != scene.plain[i].mResult) {
      std::fprintf(stderr, "AreaHitBench: zone %u: %#x beside the plain loop's %#x\n", i, scene.mixed.mZones[i]->mResult,
                   scene.plain[i].mResult);
      return false;
    }
    inside += scene.plain[i].mResult != 0;
    sight += scene.plain[i].mResult != 0 && (scene.plain[i].mFlags & cAreaHit::kFlagSightStage);
  }
  std::printf("AreaHitBench: %u of %u zones hold a player (%u with a clear line of sight), on %u job threads\n", inside,
              kZoneNum, sight, main->getJobThreadNum());
  // The zones' centres lie on the floor, so most lines of sight end on it:
  // the queries run all the same.
  return inside > 0 && inside < kZoneNum;
}

void BM_AreaHitFrame(benchmark::State& state) {
  std::unique_ptr<areaHitBenchMain> main = makeMain();
  Scene scene;
  for (u32 f = 0; f < 4; ++f) scene.areaHit.move();  // the job list reaches its size
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    scene.areaHit.move();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(benchHeapAllocations() - before) / double(state.iterations());
  state.counters["threads"] = double(main->getJobThreadNum());
}
BENCHMARK(BM_AreaHitFrame)->UseRealTime();

void BM_AreaHitFramePlainLoop(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    plainFrame(scene);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AreaHitFramePlainLoop)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameResults()) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_AreaHitFrame/real_time", "BM_AreaHitFramePlainLoop/real_time", 0.8,
           "area-hit frame of 2,048 zones x 4 players on 4 job threads vs a plain loop over a vector"},
      },
      {
          {"BM_AreaHitFrame/real_time", "allocs/frame", 0, "an area-hit frame allocates nothing"},
      });
}
