// The stage 504 creature arena: the flesh scroll of its 11 creature units
// (the escape director's six actors, the creature group and its four
// tentacles, six standard materials each) beside a plain hand loop of the
// same sums over flat arrays, the offsets and material scrolls of 1,000
// steps checked equal first. And a frame of the escape in a motion step:
// the director, both players and its six actors in their event actions,
// which must stay under 0.1 ms and not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/object/vex/uOma00c_VexAction.h"
#include "platform/os/Clock.h"
#include "render/material/cMaterialStandard.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/ai/partner/PartnerStageScene.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/formats/MotionWriter.h"

// The director and the group without their files (the benchmark's root has none).
class uBenchVexDirector : public uOma00c_VexAction {
  ZE_DTI_DECLARE(uBenchVexDirector)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(uBenchVexDirector, uOma00c_VexAction, 0, 0x7Eb00C00u)
class uBenchVexGroup : public uOma013_Vex2B {
  ZE_DTI_DECLARE(uBenchVexGroup)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(uBenchVexGroup, uOma013_Vex2B, 0, 0x7Eb01300u)

namespace {

using Vex = uOma00c_VexAction;

constexpr u32 kMaterials = 6;
constexpr u32 kScrollUnits = Vex::kActorNum + 1 + uOma013_Vex2B::kExtraNum;
constexpr u32 kCheckSteps = 1000;
constexpr f32 kDt = 1.0f / 30.0f;
// A motion step of the escape whose actors all play a motion.
constexpr s32 kFrameStep = 2;
// Motions long enough that no lead-in of a run ends: the step holds.
constexpr u32 kMotionFrames = 1000000;

struct Scene {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpPlayer[2] = {};
  uBenchVexDirector* mpDirector = nullptr;
  uBenchVexGroup* mpGroup = nullptr;
  uOmVex_S504* mpScroll[kScrollUnits] = {};
  // Each scrolled unit's six standard materials, as its model would hold them.
  cMaterialStandard mMaterial[kScrollUnits][kMaterials];
  cMaterial* mpTable[kScrollUnits][kMaterials] = {};
  rMotionList* mpMotions = new rMotionList;
  f64 mStartAllocations = 0;  // what the prompt step's start allocated
  bool mbReady = false;

  Scene() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    sFps::get()->mTimeSpeed = 1.0f;
    if (!loadMotions()) return;
    for (s32 n = 0; n < 2; ++n) {
      mpPlayer[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, n);
      if (!mpPlayer[n]) return;
      mpPlayer[n]->mControlKind = uPlayer::kControlPad;
      mpPlayer[n]->buildActionTable(mpPlayer[n]->getActionTable(), mpPlayer[n]->getActionCount());
      mpPlayer[n]->setState(cUnit::kStateActive);
      mpPlayer[n]->mLife = mpPlayer[n]->mLifeMax = 1000;
    }
    partnerstagescene::placePawn(mpPlayer[1], ZeVector3(1200, 0, 300), 0.0f);
    mpDirector = partnerstagescene::placeObject<uBenchVexDirector>(0, 1, ZeVector3(0, 0, 0));
    mpGroup = partnerstagescene::placeObject<uBenchVexGroup>(0, 2, ZeVector3(100, 20, 300));
    if (!mpDirector || !mpGroup) return;
    mpDirector->init();
    mpGroup->init();
    for (u32 slot = 0; slot < Vex::kSlotNum; ++slot) mpDirector->setMotionList(mpMotions, slot);
    for (s32 k = 0; k < Vex::kActorNum; ++k) mpScroll[k] = mpDirector->getActor(k);
    mpScroll[Vex::kActorNum] = mpGroup;
    for (s32 k = 0; k < uOma013_Vex2B::kExtraNum; ++k)
      mpScroll[Vex::kActorNum + 1 + k] = mpGroup->getExtra(k);
    for (u32 u = 0; u < kScrollUnits; ++u) {
      if (!mpScroll[u]) return;
      for (u32 m = 0; m < kMaterials; ++m) mpTable[u][m] = &mMaterial[u][m];
      mpScroll[u]->mpMaterial = mpTable[u];
      mpScroll[u]->mMaterialNum = kMaterials;
    }
    // Straight into the motion step: both players and the six actors in
    // its event actions.
    frame();
    mpDirector->requestAction(kFrameStep, uPawn::kNetFlagLocal);
    for (u32 f = 0; f < 3; ++f) frame();
    if (mpDirector->mActionNo != kFrameStep || !inStepActions()) return;
    mbReady = true;
  }
  ~Scene() {
    for (uPlayer* p : mpPlayer)
      if (p) {
        p->clearActions();
        p->setMotionList(nullptr, Vex::kPlayerList);
      }
    for (uOmVex_S504* u : mpScroll)
      if (u) {
        u->clearActions();
        u->setMotionList(nullptr, Vex::kPlayerList);
        u->mpMaterial = nullptr;
        u->mMaterialNum = 0;
      }
    if (mpDirector) {
      mpDirector->preDelete();
      for (u32 slot = 0; slot < Vex::kSlotNum; ++slot) mpDirector->setMotionList(nullptr, slot);
    }
    if (mpGroup) mpGroup->preDelete();
    mpMotions->release();
  }
  bool loadMotions() {
    std::vector<std::optional<motionWriter::Motion>> entries;
    for (u32 i = 0; i < 0x100; ++i) {
      motionWriter::Motion m;
      m.frameNum = kMotionFrames;
      entries.push_back(m);
    }
    std::vector<u8> bytes = motionWriter::buildLmt(entries);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    return mpMotions->load(&stream);
  }
  bool inStepActions() const {
    for (s32 slot = 0; slot < Vex::kSlotNum; ++slot) {
      const uPawn* actor = mpDirector->getSlotActor(slot);
      if (!actor || actor->mActionNo != uPawn::kEventAction) return false;
    }
    return true;
  }
  // A frame of the escape: the players' actions, the director's step, the
  // six actors' event actions and flesh scroll.
  void frame() {
    for (uPlayer* p : mpPlayer) p->stepAction();
    mpDirector->move();
    for (s32 k = 0; k < Vex::kActorNum; ++k)
      if (uOmVex_S504* a = mpDirector->getActor(k)) a->move();
  }
};
std::unique_ptr<Scene> gScene;

// ---- Ours: every unit's own scroll.

void oursScroll(Scene& s) {
  for (uOmVex_S504* u : s.mpScroll) u->scrollUV();
}

// ---- The reference: the same sums over flat arrays, materials known standard.

struct PlainScroll {
  struct Unit {
    f32 mOffset[kMaterials];
    f32 mSpeed[kMaterials];
    u32 mMask;
    f32 mTimeScale;
    cMaterialStandard* mpMaterial[kMaterials];
  };
  Unit mUnit[kScrollUnits];
  cMaterialStandard mMaterial[kScrollUnits][kMaterials];

  explicit PlainScroll(const Scene& s) {
    for (u32 u = 0; u < kScrollUnits; ++u) {
      const uOmVex_S504& unit = *s.mpScroll[u];
      Unit& r = mUnit[u];
      for (u32 m = 0; m < kMaterials; ++m) {
        r.mOffset[m] = unit.mUVOffset[m];
        r.mSpeed[m] = unit.mUVSpeed[m];
        r.mpMaterial[m] = &mMaterial[u][m];
      }
      r.mMask = unit.mUVMaterialNo;
      r.mTimeScale = unit.mTimeScale;
    }
  }
  // `checked`: each material's class looked up first, as a unit does (its
  // model's table may hold any kind of material).
  template <bool checked = false>
  void step(f32 dt) {
    for (Unit& r : mUnit) {
      const f32 step = r.mTimeScale * dt * 30.0f;
      for (u32 m = 0; m < kMaterials; ++m) {
        if (!(r.mMask >> m & 1u) || r.mSpeed[m] == 0.0f) continue;
        if constexpr (checked)
          if (!static_cast<cMaterial*>(r.mpMaterial[m])->castTo<cMaterialStandard>()) continue;
        cMaterialStandard& mat = *r.mpMaterial[m];
        f32& offset = r.mOffset[m];
        mat.mUVScroll.x = mat.mUVScroll2.x = offset;
        mat.mUVScroll.y = mat.mUVScroll2.y = 0.0f;
        offset += step * r.mSpeed[m];
        while (offset > 1.0f) offset -= 1.0f;
        while (offset < -1.0f) offset += 1.0f;
      }
    }
  }
};

bool sameScrolls() {
  Scene& s = *gScene;
  auto reference = std::make_unique<PlainScroll>(s);
  u32 moving = 0;
  for (u32 i = 0; i < kCheckSteps; ++i) {
    oursScroll(s);
    reference->step(kDt);
  }
  for (u32 u = 0; u < kScrollUnits; ++u)
    for (u32 m = 0; m < kMaterials; ++m) {
      const f32 a = s.mpScroll[u]->mUVOffset[m], b = reference->mUnit[u].mOffset[m];
      const cMaterialStandard &ma = s.mMaterial[u][m], &mb = reference->mMaterial[u][m];
      if (a != b || ma.mUVScroll.x != mb.mUVScroll.x || ma.mUVScroll2.x != mb.mUVScroll2.x ||
          ma.mUVScroll.y != mb.mUVScroll.y) {
        std::fprintf(stderr, "unit %u material %u: ours offset %g scroll %g, plain loop %g scroll %g\n", u, m,
                     a, ma.mUVScroll.x, b, mb.mUVScroll.x);
        return false;
      }
      if (a != 0.0f) ++moving;
    }
  // The arena's flesh: four of the six materials of every unit scroll.
  if (moving != kScrollUnits * 4) {
    std::fprintf(stderr, "%u materials scroll, not %u\n", moving, kScrollUnits * 4);
    return false;
  }
  return true;
}

void BM_VexScroll(benchmark::State& state) {
  Scene& s = *gScene;
  for (auto _ : state) {
    oursScroll(s);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VexScroll)->Repetitions(3);

void BM_PlainScroll(benchmark::State& state) {
  auto reference = std::make_unique<PlainScroll>(*gScene);
  const f32 dt = sFps::get()->mDeltaSec;
  for (auto _ : state) {
    reference->step(dt);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainScroll)->Repetitions(3);

void BM_PlainCheckedScroll(benchmark::State& state) {
  auto reference = std::make_unique<PlainScroll>(*gScene);
  const f32 dt = sFps::get()->mDeltaSec;
  for (auto _ : state) {
    reference->step<true>(dt);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCheckedScroll)->Repetitions(3);

// A frame of the motion step: the director, both players and six actors.
void BM_EscapeFrame(benchmark::State& state) {
  Scene& s = *gScene;
  runTimedFramesCountingAllocations(state, [&] { s.frame(); });
  if (s.mpDirector->mActionNo != kFrameStep || !s.inStepActions()) {
    std::fprintf(stderr, "the step ended: director in step %d\n", s.mpDirector->mActionNo);
    state.SkipWithError("the step ended");
  }
}
BENCHMARK(BM_EscapeFrame)->Unit(benchmark::kMicrosecond);

// A frame of the prompt step that follows (both prompts up, no one
// pressing, the lead-in never ending, so the step holds). Its start makes
// the prompts and the step's event actions: those allocations are counted
// apart ("allocs/start"), outside the timed frames.
constexpr s32 kPromptStep = 4;
void BM_PromptFrame(benchmark::State& state) {
  Scene& s = *gScene;
  if (s.mpDirector->mActionNo != kPromptStep) {
    const u64 before = benchHeapAllocations();
    s.mpDirector->requestAction(kPromptStep, uPawn::kNetFlagLocal);
    for (u32 f = 0; f < 3; ++f) s.frame();
    s.mStartAllocations = f64(benchHeapAllocations() - before);
  }
  runTimedFramesCountingAllocations(state, [&] { s.frame(); });
  state.counters["allocs/start"] = s.mStartAllocations;
  const auto* step =
      s.mpDirector->getRunningAction() ? s.mpDirector->getRunningAction()->castTo<Vex::cActAB>() : nullptr;
  if (!step || !step->mPrompt[0].get() || !step->mPrompt[1].get() || !s.inStepActions()) {
    std::fprintf(stderr, "the prompt step ended: director in step %d\n", s.mpDirector->mActionNo);
    state.SkipWithError("the prompt step ended");
  }
}
BENCHMARK(BM_PromptFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // No sound device: its search every 5 s would allocate beside the frames.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gScene = std::make_unique<Scene>();
  if (!gScene->mbReady) {
    std::fprintf(stderr, "the escape scene could not be set up\n");
    return 2;
  }
  if (!sameScrolls()) {
    std::fprintf(stderr, "the units' scroll and the plain loop disagree\n");
    return 2;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_VexScroll/repeats:3", "BM_PlainScroll/repeats:3", 0.8,
        "the flesh scroll of 11 units x 6 materials vs a plain loop of the same sums"},
       {"BM_VexScroll/repeats:3", "BM_PlainCheckedScroll/repeats:3", 0,
        "the same vs the plain loop with each material's class check"}},
      {{"BM_EscapeFrame", "ms/frame", 0.1, "ms per escape frame (director, two players, six actors)"},
       {"BM_EscapeFrame", "allocs/frame", 0, "heap allocations per escape frame"},
       {"BM_PromptFrame", "ms/frame", 0.1, "ms per prompt step frame (both prompts up)"},
       {"BM_PromptFrame", "allocs/frame", 0, "heap allocations per prompt step frame"}});
  gScene.reset();
  return result;
}
