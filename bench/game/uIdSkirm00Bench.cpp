// The match HUD's frame in split screen: both panels with every notice
// running (the score rolling, the combo counter in its colour, the combo
// total, the time bonus, the bonus time and the bonus, restarted every 64
// frames), moved and drawn (its two slots' layouts), beside a hand-written
// loop over a std::vector<cSprite*> of the same nodes that hides them all
// and writes the same shown set, computes their matrices and draws them.
// Both sides record the same quads (checked before timing) into the
// primitive batcher's arena: the render backend is none, no device is made.
// The HUD frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchShownSprites.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/view/sound/sNoxSound.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tools/interface/SkirmLayouts.h"

namespace {

constexpr u32 kArenaBytes = 8u << 20;
constexpr f32 kFrameSeconds = 1.0f / 60.0f;

u32& frameCounter() {
  static u32 n = 0;
  return n;
}

// The match as the feed tells it: running, the score climbing, a combo of
// 20-27 for 48 frames in 64 and then its total, a time bonus and a new bonus
// count at each cycle's start, bonus time throughout.
void readBusyMatch(const uIdSkirm00&, uIdSkirm00::Feed& feed) {
  const u32 n = frameCounter();
  feed.mMatchPhase = 1;
  feed.mScore[0] = s32(n * 137u % 900000u);
  feed.mComboOn = (n & 63) < 48 ? 1 : 0;
  feed.mCombo = 20 + s32((n & 63) / 8);
  feed.mComboPoints = 500 + s32(n & 63);
  feed.mTimeBonus = (n & 63) == 0 ? 1 : 0;
  feed.mTimeBonusValue = 10;
  feed.mBonusTime = 1;
  feed.mBonus = 1 + s32(n / 64 % 9);  // a new bonus count each cycle
}

struct SkirmHudBenchWorld {
  std::unique_ptr<cGameSys> session = std::make_unique<cGameSys>();
  std::unique_ptr<sUnit> units;
  std::unique_ptr<sInfoMan> info;
  std::unique_ptr<sLayoutSpr> layouts;
  std::unique_ptr<sNoxSound> sound;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rLayoutSpr* resource = nullptr;
  std::unique_ptr<uIdSkirm00> hud;
  std::vector<cSprite*> nodes;
  std::vector<benchhud::ShownSprite> shown;

  SkirmHudBenchWorld() {
    sInfoMan::env().mpGameSys = session.get();
    session->mPlayMode = cGameSys::kModeSkirm;
    session->mPlayKind = 0;
    session->mActiveMask = 3;
    session->setSceneState(1, false);  // split screen: two panels
    units = std::make_unique<sUnit>();
    info = std::make_unique<sInfoMan>();
    layouts = std::make_unique<sLayoutSpr>();
    sound = std::make_unique<sNoxSound>();
    arena.resize(kArenaBytes + 16);
    resource = new rLayoutSpr;
    layoutWriter::fill(resource, skirmLayouts::rows(skirmLayouts::kHudPage));
    uIdSkirm00::setFeedReader(&readBusyMatch);
    hud = std::make_unique<uIdSkirm00>();
    hud->init();
    hud->bindLayouts(resource);
    for (s32 p = 0; p < uIdSkirm00::kPanelMax; ++p) {
      const s32 slot = s32(uIdSkirm00::kPanelSlot[p]);
      layouts->getSlotUnit(slot)->setState(cUnit::kStateActive);
      cLayoutSprite* layout = layouts->getSlotLayout(slot);
      for (u32 i = 0; layout && i < layout->getSpriteNum(); ++i) nodes.push_back(layout->getSprite(s32(i)));
    }
  }
  ~SkirmHudBenchWorld() {
    hud.reset();
    resource->release();
    uIdSkirm00::setFeedReader(nullptr);
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    layouts->resetMatrixFlags();
    ++frameCounter();
  }
  void drawSlots() {
    for (u32 slot : uIdSkirm00::kPanelSlot) layouts->getSlotUnit(s32(slot))->draw(&trans);
  }
  void oursFrame() {
    beginFrame();
    hud->stepFrame(kFrameSeconds);
    drawSlots();
  }
  void captureShown() {
    shown.clear();
    for (u32 slot : uIdSkirm00::kPanelSlot)
      benchhud::captureLayout(&shown, layouts->getSlotLayout(s32(slot)), layouts->getSlotUnit(s32(slot)));
  }
  void referenceFrame() {
    beginFrame();
    benchhud::replayShown(&trans, nodes, shown);
  }
};

SkirmHudBenchWorld& world() {
  static SkirmHudBenchWorld* w = new SkirmHudBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_TwoPanelSkirmHudFrames(benchmark::State& state) {
  SkirmHudBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_TwoPanelSkirmHudFrames);

void BM_HandWrittenSkirmSpriteLoop(benchmark::State& state) {
  SkirmHudBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenSkirmSpriteLoop);

// Both sides must record the same quads of a frame with the notices
// running: the combo and its colour, the bonus time, the bonus, the time
// bonus (its latch lasts past frame 40 of a cycle).
bool sameWork() {
  SkirmHudBenchWorld& w = world();
  for (u32 i = 0; i < 64 * 3 + 20; ++i) w.oursFrame();
  std::vector<u8> ours, reference;
  const u32 ourItems = benchhud::recordedQuads(w.prim, &ours);
  w.captureShown();
  w.referenceFrame();
  const u32 referenceItems = benchhud::recordedQuads(w.prim, &reference);
  const uIdSkirm00& h = *w.hud;
  const bool running = h.panelCount() == 2 && h.mComboRunning && h.mBonusTime.on && h.mBonus.on && h.mTimeBonus.on;
  if (!running || ourItems < 40 || ourItems != referenceItems || ours != reference) {
    std::fprintf(stderr, "quads differ or the notices stand: ours %u, hand-written %u, running %d\n", ourItems,
                 referenceItems, int(running));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_TwoPanelSkirmHudFrames", "BM_HandWrittenSkirmSpriteLoop", 0.8, "two match HUD panels moved and drawn"}},
      {{"BM_TwoPanelSkirmHudFrames", "allocs/frame", 0, "heap allocations per match HUD frame"}});
}
