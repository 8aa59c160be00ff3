// The in-game HUD's frame: two HUDs (two partnered players) with every panel
// animation running, each moved (visibility, element machines, composition,
// matrices) and drawn (its layout's shown sprites and its icon copies), beside
// a hand-written loop over a std::vector<cSprite*> of the same nodes that
// hides them all and writes the same shown set (frame, colour, place,
// rotation, scale), computes their matrices and draws them. Both sides record
// the same quads (checked before timing) into the primitive batcher's arena:
// the render backend is none, no device is made. The HUD frame must not
// allocate, nor must it with a split-view pause screen open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchShownSprites.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tools/interface/CockpitLayout.h"
#include "tests/game/view/camera/tCameraViews.h"

class tuCockpitBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuCockpitBenchPlayer)
public:
  tuCockpitBenchPlayer() {
    mpOpeWepSlot = new cOpeWepSlot;
    mpOpeEmotion = new cOpeEmotion;
  }
};
ZE_DTI_DEFINE(tuCockpitBenchPlayer, uPlayer, 0, 0x0103F400)

namespace {

constexpr u32 kArenaBytes = 8u << 20;
constexpr s32 kHudNum = 2;

// What a HUD frame left on one shown node.
struct CockpitBenchWorld {
  std::unique_ptr<cGameSys> session = std::make_unique<cGameSys>();
  std::unique_ptr<sUnit> units;
  std::unique_ptr<sInfoMan> info;
  std::unique_ptr<sPlayer> players;
  std::unique_ptr<sLayoutSpr> layouts;
  std::unique_ptr<sNoxCamera> cameras;
  std::unique_ptr<sNoxSound> sound;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rLayoutSpr* resource = nullptr;
  uPlayer* player[kHudNum] = {};
  uIdCockpit00* hud[kHudNum] = {};
  // The hand-written side: every node of both layouts, and the shown set of
  // one frame in draw order.
  std::vector<cSprite*> nodes;
  std::vector<benchhud::ShownSprite> shown;
  u32 frameNo = 0;

  CockpitBenchWorld() {
    sInfoMan::env().mpGameSys = session.get();
    units = std::make_unique<sUnit>();
    info = std::make_unique<sInfoMan>();
    players = std::make_unique<sPlayer>();
    layouts = std::make_unique<sLayoutSpr>();
    cameras = std::make_unique<sNoxCamera>();
    sound = std::make_unique<sNoxSound>();
    arena.resize(kArenaBytes + 16);
    resource = new rLayoutSpr;
    layoutWriter::fill(resource, cockpitLayout::rows());
    for (s32 i = 0; i < kHudNum; ++i) makePlayerAndHud(i);
    player[0]->mpPartner[1] = player[1];
    player[1]->mpPartner[1] = player[0];
    startAnimations();
    for (s32 i = 0; i < kHudNum; ++i)
      for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
        if (cSprite* s = hud[i]->getNode(n)) nodes.push_back(s);
  }
  ~CockpitBenchWorld() {
    for (uIdCockpit00* h : hud) delete h;
    resource->release();
  }
  void makePlayerAndHud(s32 i) {
    uPlayer* p = players->createPlayer(&tuCockpitBenchPlayer::DTI, i);
    if (p) tcameraviews::showOwnCamera(*cameras, *p, true);
    p->mLife = p->mLifeMax = 1000;
    p->mControlKind = cGameSys::kControlLocal;
    p->mSideFlag = u8(i);
    auto* h = new uIdCockpit00;
    h->mPlayerSlot = u8(i);
    h->mRightSide = u8(i);
    h->setPlayers(p);
    h->init();
    h->bindLayout(resource);
    layouts->getSlotUnit(h->mLayoutSlot)->setState(cUnit::kStateActive);
    player[i] = p;
    hud[i] = h;
  }
  // Every panel animation runs: the panel up, danger and ready on player 0,
  // dying on player 1, the partner's item request, the command panel, and a
  // hit and a heal in turn (flash, accent, heal).
  void startAnimations() {
    player[0]->mLife = 250;
    player[0]->mStatus = uPlayer::kStatusReady;
    player[1]->mLife = 1;
    player[1]->mpOpeWepSlot->mItemRequest = 1;
    player[0]->mpOpeWepSlot->mItemRequest = 1;
    for (uPlayer* p : player) {
      p->mActionNo = 0;
      p->mpOpeEmotion->mTimerDisp = 1;
    }
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    layouts->resetMatrixFlags();
    const u32 change = (++frameNo & 31) == 0 ? uPlayer::kLifeFell : (frameNo & 31) == 16 ? uPlayer::kLifeRose : 0;
    for (uPlayer* p : player) p->mLifeChange = change;
  }
  void oursFrame() {
    beginFrame();
    for (uIdCockpit00* h : hud) h->move();
    for (uIdCockpit00* h : hud) {
      layouts->getSlotUnit(h->mLayoutSlot)->draw(&trans);
      h->draw(&trans);
    }
  }
  // The shown set the HUDs left, in the order they draw.
  void captureShown() {
    shown.clear();
    for (uIdCockpit00* h : hud) {
      benchhud::captureLayout(&shown, layouts->getSlotLayout(h->mLayoutSlot), layouts->getSlotUnit(h->mLayoutSlot));
      if (h->mPanelVisible)
        for (s32 n : {uIdCockpit00::kIconCopy0, uIdCockpit00::kIconCopy1})
          if (cSprite* s = h->getNode(n); s && s->mIsDisp) benchhud::captureSprite(&shown, s, h);
    }
  }

  void referenceFrame() {
    beginFrame();
    benchhud::replayShown(&trans, nodes, shown);
  }

};

CockpitBenchWorld& world() {
  static CockpitBenchWorld* w = new CockpitBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_TwoHudFrames(benchmark::State& state) {
  CockpitBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_TwoHudFrames);

// The same frames in split view with the pause screen open over both views
// (its menus opened as the area's quit notice opens them: no in-game area
// runs here), the screen moved and drawn for each view.
struct OpenPause {
  std::unique_ptr<uIdPause00> pause = std::make_unique<uIdPause00>();
  OpenPause() {
    CockpitBenchWorld& w = world();
    w.session->mSceneState = 1;
    w.session->setUserIndex(1, 1);
    w.session->setControlKind(1, cGameSys::kControlLocal);
    pause->mNotice = 1;
    pause->move();
  }
  ~OpenPause() { world().session->mSceneState = 0; }
  void frame() {
    CockpitBenchWorld& w = world();
    w.oursFrame();
    pause->move();
    for (s32 view = 0; view < kHudNum; ++view) {
      pause->mDrawnView = view;
      pause->draw(&w.trans);
    }
  }
};

void BM_TwoHudFramesOpenSplitPause(benchmark::State& state) {
  OpenPause open;
  if (!open.pause->isOpen()) {
    state.SkipWithError("the pause did not open");
    return;
  }
  runFramesCountingAllocations(state, [&] { open.frame(); });
}
BENCHMARK(BM_TwoHudFramesOpenSplitPause);

void BM_HandWrittenSpriteLoop(benchmark::State& state) {
  CockpitBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenSpriteLoop);

// Both sides must record the same quads of a frame with everything running.
bool sameWork() {
  CockpitBenchWorld& w = world();
  for (u32 i = 0; i < 40; ++i) w.oursFrame();
  std::vector<u8> ours, reference;
  const u32 ourItems = benchhud::recordedQuads(w.prim, &ours);
  w.captureShown();
  w.referenceFrame();
  const u32 referenceItems = benchhud::recordedQuads(w.prim, &reference);
  const bool panels = w.hud[0]->mPanelVisible && w.hud[1]->mPanelVisible && w.hud[0]->mRequest.mShown &&
                      w.hud[1]->mDyingAnim[0].mStep && w.hud[0]->mReadyAnim[0].mStep && w.hud[0]->mDanger[0].mStep;
  if (!panels || ourItems < 50 || ourItems != referenceItems || ours != reference) {
    std::fprintf(stderr, "quads differ or the animations stand: ours %u, hand-written %u, panels %d\n", ourItems,
                 referenceItems, int(panels));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_TwoHudFrames", "BM_HandWrittenSpriteLoop", 0.8, "two HUDs moved, composed and drawn"}},
      {{"BM_TwoHudFrames", "allocs/frame", 0, "heap allocations per HUD frame"},
       {"BM_TwoHudFramesOpenSplitPause", "allocs/frame", 0, "heap allocations per frame, split pause open"}});
}
