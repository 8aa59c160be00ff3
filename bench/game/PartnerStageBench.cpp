// The partner stage object's nearest arena entry over 64 entries of
// scenario area-hit list 2 beside a hand loop over a std::vector of the
// same centres with the same keep margin (same answers checked first), with
// the heap allocations of 600 frames of the query counted; and every stage
// routine's frame over the routines' table scene, 600 frames each, with its
// time and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlIntel.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/ai/partner/PartnerStageScene.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// Compares two nearest-entry searches with a keep margin on one ring of centres, and measures 32
// stage routines in a second scene. main first builds the routine engine and registers one
// benchmark per stage number, then builds the ring, and lets nothing run until both searches have
// given the same answers. The benchmarks reach their scenes through two globals that main fills
// beforehand. Both scenes work through scenario list 2, so a routine run swaps its own list in and
// puts the former one back afterwards.
constexpr s32 kEntries = 64;
// Sets both the length of the probe's walk and the fixed iteration counts. The benchmark names in
// main spell it out as "iterations:600", so the two must change together.
constexpr u32 kFrames = 600;
// Compared with a difference of squared distances, so it is in squared units and is not a distance
// of 900.
constexpr f32 kMargin = 900.0f;

// Entry 0 is at (0, 0, 3000), entry 16 at about (3000, 0, 0); neighbours are about 294 apart.
ZeVector3 centreOf(s32 n) {
  const f32 a = 2.0f * 3.14159265f * f32(n) / f32(kEntries);
  return ZeVector3(std::sin(a) * 3000.0f, 0.0f, std::cos(a) * 3000.0f);
}
// A probe walking round inside the ring, by frame.
ZeVector3 probeAt(u32 f) {
  // Frame 599 reaches about 7.79 radians, roughly one and a quarter turns, so every entry gets its
  // turn as the nearest and the wrap past the start is covered too.
  const f32 a = f32(f) * 0.013f;
  return ZeVector3(std::sin(a) * 2500.0f, 0.0f, std::cos(a) * 2500.0f);
}

struct Scene {
  Scene() {
    auto* list = new SCE_AH_LIST;
    for (s32 n = 0; n < kEntries; ++n) {
      auto* shape = new AHShapeSphere;
      shape->setPos(centreOf(n));
      cScenario* t = mScenario.createTrigger(0);
      t->setShape(shape);
      list->appendEntry(t);
      // Pushed in the same order as the list entries, so an index means the same centre on both
      // sides and the answers can be compared directly.
      mCentres.push_back(centreOf(n));
    }
    mScenario.mAccessList[2] = list;
  }
  // Returns the current entry unless the nearest beats it by the margin. With the current 60 away
  // and the nearest 50 away, 3600 - 2500 = 1100 reaches 900 and it switches; at 55 away, 3025 -
  // 2500 = 525 keeps the current.
  s32 reference(s32 current, const ZeVector3& p) const {
    s32 nearest = -1;
    f32 best = std::numeric_limits<f32>::infinity();
    for (s32 n = 0; n < s32(mCentres.size()); ++n) {
      const f32 dx = mCentres[n].x - p.x, dz = mCentres[n].z - p.z, d = dx * dx + dz * dz;
      // The strict comparison leaves a tie with the lower index.
      if (d < best) best = d, nearest = n;
    }
    // Without a valid current entry there is nothing to keep, so the nearest wins outright; with
    // no centres that is -1.
    if (current < 0 || current >= s32(mCentres.size())) return nearest;
    const f32 dx = mCentres[current].x - p.x, dz = mCentres[current].z - p.z;
    return dx * dx + dz * dz - best >= kMargin ? nearest : current;
  }
  sScenario mScenario;
  std::vector<ZeVector3> mCentres;
};

// Each side feeds its own last answer back in, because the margin makes an answer depend on the
// one before. Both start from entry 0.
bool sameAnswers(const Scene& scene) {
  s32 ours = 0, ref = 0;
  for (u32 f = 0; f < kFrames; ++f) {
    ours = cPlIntelNpcStage::nearestArea(ours, probeAt(f), 0, kEntries - 1);
    ref = scene.reference(ref, probeAt(f));
    if (ours != ref) return false;
  }
  return true;
}

Scene* gScene = nullptr;

void BM_StageNearestArea(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  for (auto _ : state) {
    // The last two arguments are the first and last index, inclusive: 0 to 63.
    current = cPlIntelNpcStage::nearestArea(current, probeAt(f++ % kFrames), 0, kEntries - 1);
    benchmark::DoNotOptimize(current);
  }
}
BENCHMARK(BM_StageNearestArea)->Repetitions(3);

void BM_VectorNearestArea(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  for (auto _ : state) {
    current = gScene->reference(current, probeAt(f++ % kFrames));
    benchmark::DoNotOptimize(current);
  }
}
BENCHMARK(BM_VectorNearestArea)->Repetitions(3);

void BM_StageNearestAreaFrames(benchmark::State& state) {
  s32 current = 0;
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    current = cPlIntelNpcStage::nearestArea(current, probeAt(f++ % kFrames), 0, kEntries - 1);
    benchmark::DoNotOptimize(current);
  }, "allocs_per_frame");
}
BENCHMARK(BM_StageNearestAreaFrames)->Iterations(kFrames)->Repetitions(3);

// ---- The stage routines over the table scene

// The game's systems, a leader (slot 0) and its computer partner (slot 1)
// with the partner's control unit, think and stage object, and the table
// scene in a list 2 of its own.
struct RoutineEngine {
  gametest::ModelRoot mRoot;
  // Declared before the scoped clock that refers to it and before the game's systems, so it is
  // destroyed after both.
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpLeader = nullptr;
  uPlayer* mpPartner = nullptr;
  uPlIntel* mpIntel = nullptr;
  SCE_AH_LIST* mpList = nullptr;
  bool mbReady = false;

  RoutineEngine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpLeader = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 0);
    mpPartner = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 1);
    sScenario* scenario = sScenario::get();
    // An early return leaves mbReady false, which main turns into exit code 2.
    if (!mpLeader || !mpPartner || !scenario) return;
    mpLeader->mControlKind = uPlayer::kControlPad;
    mpPartner->mControlKind = uPlayer::kControlComputer;
    for (uPlayer* p : {mpLeader, mpPartner}) p->setState(cUnit::kStateActive);
    mpPartner->mpPartner[1] = mpLeader;
    mpLeader->mpPartner[1] = mpPartner;
    mpIntel = uPlIntel::create(mpPartner);
    if (!mpIntel) return;
    mpPartner->mpPlIntel = mpIntel;
    mpIntel->mpNpcThink = new cPlIntelNpcThink;
    mpIntel->mpNpcStage = new cPlIntelNpcStage;
    mpIntel->mpNpcThink->init(mpPartner, mpIntel, &mpIntel->mPadEx);
    // Set after init, so nothing init writes to the flags can undo it.
    mpIntel->mpNpcThink->mThinkFlags |= 1u << 29;  // free to act
    mpList = new SCE_AH_LIST;
    mbReady = partnerstagescene::placeTableScene(*scenario, *mpList, ZeVector3(0, 0, 0)).mbReady;
  }
  ~RoutineEngine() { delete mpList; }
  RoutineEngine(const RoutineEngine&) = delete;
  RoutineEngine& operator=(const RoutineEngine&) = delete;
  cPlIntelNpcStage& stage() { return *mpIntel->mpNpcStage; }
};
std::unique_ptr<RoutineEngine> gRoutines;

// The stages with a routine; the owner stands in entry 2, the leader
// walks along the row, one entry every 30 frames.
constexpr s32 kRoutineStages[] = {102, 103, 104, 105, 107, 108, 109, 111, 114, 115, 200, 201, 202, 204, 205, 207,
                                  300, 301, 302, 304, 307, 308, 309, 311, 314, 315, 316, 500, 505, 506, 508, 511};

// Stage number and list 2 are in place before init, so init and each move see the same scene.
void routineFrames(benchmark::State& state, s32 stageNo) {
  RoutineEngine& e = *gRoutines;
  sScenario* scenario = sScenario::get();
  SCE_AH_LIST* const saved = scenario->mAccessList[2];
  scenario->mAccessList[2] = e.mpList;
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stageNo;
  cPlIntelNpcStage& stage = e.stage();
  stage.init(e.mpPartner, e.mpIntel);
  partnerstagescene::placePawn(e.mpPartner, partnerstagescene::TableScene::areaOf(ZeVector3(0, 0, 0), 2), 0.0f);
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    // Frames 0 to 29 give entry 0, frames 30 to 59 entry 1; after entry 17 it starts over, so 600
    // frames end on entry 1.
    const s32 n = s32(f++ / 30 % 18);
    // Placing the leader is part of the counted frame, so an allocation here would count against
    // the routine.
    partnerstagescene::placePawn(e.mpLeader, partnerstagescene::TableScene::areaOf(ZeVector3(0, 0, 0), n), 0.0f);
    stage.move();
    benchmark::DoNotOptimize(stage.mCheckCount);
  }, "allocs_per_frame");
  scenario->mAccessList[2] = saved;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gRoutines = std::make_unique<RoutineEngine>();
  if (!gRoutines->mbReady) {
    std::fprintf(stderr, "the routines' table scene could not be made\n");
    return 2;
  }
  std::vector<BenchCounterLimit> limits = {{"BM_StageNearestAreaFrames/iterations:600/repeats:3", "allocs_per_frame", 0,
                                            "heap allocations per query, 600 frames"}};
  for (s32 stageNo : kRoutineStages) {
    const std::string name = "BM_StageRoutine/" + std::to_string(stageNo);
    benchmark::RegisterBenchmark(name.c_str(), routineFrames, stageNo)->Iterations(kFrames)->Repetitions(3);
    // Must match the registered name plus its iteration and repeat suffixes, as in
    // "BM_StageRoutine/102/iterations:600/repeats:3".
    limits.push_back({name + "/iterations:600/repeats:3", "allocs_per_frame", 0,
                      "stage " + std::to_string(stageNo) + " routine: heap allocations per frame, 600 frames"});
  }
  Scene scene;
  // The vector benchmark dereferences this without a check; the scene is local to main and
  // outlives the run.
  gScene = &scene;
  if (!sameAnswers(scene)) {
    std::fprintf(stderr, "the stage object's nearest entry and the vector loop disagree\n");
    return 2;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_StageNearestArea/repeats:3", "BM_VectorNearestArea/repeats:3", 0.9,
        "nearest of 64 list-2 entries with the 900 keep margin vs the same over a std::vector"}},
      limits);
  // Takes the game's systems down while main is still running, not during static destruction.
  gRoutines.reset();
  return result;
}
