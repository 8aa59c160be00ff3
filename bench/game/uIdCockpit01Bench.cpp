// The vehicle HUD's frame: the two seats' HUDs of one jeep with every
// element running (the panel up, the gauge with its damage arc, the danger
// ripple and the accent restarted every 64 frames, the weapon icon, the
// aiming point), each moved and drawn (its slot's layout), beside a
// hand-written loop over a std::vector<cSprite*> of the same layouts' nodes
// that hides them all and writes the same shown set, computes their matrices
// and draws them. Both sides record the same quads (checked before timing)
// into the primitive batcher's arena: the render backend is none, no device
// is made. The HUD frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchShownSprites.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/sound/sNoxSound.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tools/interface/CockpitLayout.h"

class tuVehicleBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuVehicleBenchPlayer)
};
ZE_DTI_DEFINE(tuVehicleBenchPlayer, uPlayer, 0, 0x0103F500)

namespace {

constexpr u32 kArenaBytes = 8u << 20;
constexpr s32 kSeatNum = 2;

struct VehicleBenchWorld {
  std::unique_ptr<cGameSys> session = std::make_unique<cGameSys>();
  std::unique_ptr<sUnit> units;
  std::unique_ptr<sInfoMan> info;
  std::unique_ptr<sPlayer> players;
  std::unique_ptr<sLayoutSpr> layouts;
  std::unique_ptr<sNoxCamera> cameras;
  std::unique_ptr<sNoxSound> sound;
  std::unique_ptr<sObjModel> objects;
  std::unique_ptr<aGame> game;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rLayoutSpr* resource = nullptr;
  uOmJeep* jeep = nullptr;
  uIdCockpit01* hud[kSeatNum] = {};
  std::vector<cSprite*> nodes;
  std::vector<benchhud::ShownSprite> shown;
  u32 frameNo = 0;

  VehicleBenchWorld() {
    sInfoMan::env().mpGameSys = session.get();
    session->mActiveMask = 3;
    units = std::make_unique<sUnit>();
    info = std::make_unique<sInfoMan>();
    players = std::make_unique<sPlayer>();
    layouts = std::make_unique<sLayoutSpr>();
    cameras = std::make_unique<sNoxCamera>();
    sound = std::make_unique<sNoxSound>();
    objects = std::make_unique<sObjModel>();
    game = std::make_unique<aGame>();
    game->mInit = true;
    game->setState(aGame::kStatePlay);
    arena.resize(kArenaBytes + 16);
    resource = new rLayoutSpr;
    layoutWriter::fill(resource, cockpitLayout::rows());
    jeep = static_cast<uOmJeep*>(objects->create(&uOm1304::DTI, sObjModel::kMoveLine, true, 1));
    jeep->setState(cUnit::kStateActive);
    objects->update();
    jeep->mLife = jeep->mLifeMax = 1200;
    for (s32 seat = 0; seat < kSeatNum; ++seat) makePlayerAndHud(seat);
    tcameraviews::keyViewsInOrder(*cameras);
    for (uIdCockpit01* h : hud) {
      cLayoutSprite* layout = layouts->getSlotLayout(h->mLayoutSlot);
      for (u32 i = 0; i < layout->getSpriteNum(); ++i) nodes.push_back(layout->getSprite(s32(i)));
    }
  }
  ~VehicleBenchWorld() { resource->release(); }
  void makePlayerAndHud(s32 seat) {
    uPlayer* p = players->createPlayer(&tuVehicleBenchPlayer::DTI, seat);
    tcameraviews::showOwnCamera(*cameras, *p, true);
    p->mLife = p->mLifeMax = 1000;
    p->mControlKind = cGameSys::kControlLocal;
    p->mStatus |= 0x4;  // aiming
    // A handgun in hand (no unit: the entry's counts, never empty), its
    // magazine out: the white icon.
    for (cItem& e : p->mItemManager.mItem)
      if (e.EquipType == 1) e.EquipType = 0;
    cItem* hand = p->mItemManager.getEntry(cItemManager::kItemNum - 1);
    hand->Alive = true, hand->Id = 0x102, hand->Num = 0, hand->Max = 10, hand->SlotNo = 0, hand->EquipType = 1;
    auto* h = new uIdCockpit01;
    h->setVehicle(jeep);
    h->setPlayer(p);
    h->mSeat = u8(seat);
    h->init();
    h->bindLayout(resource);
    h->relayout();
    layouts->getSlotUnit(h->mLayoutSlot)->setState(cUnit::kStateActive);
    hud[seat] = h;
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    layouts->resetMatrixFlags();
    // Out of danger and back every 64 frames: the ripple, its cues and the
    // accent start again; the shown life lags behind in the damage arc.
    jeep->mLife = (++frameNo & 63) < 8 ? 900 : 250;
  }
  void oursFrame() {
    beginFrame();
    for (uIdCockpit01* h : hud) h->move();
    // The slots draw everything the HUDs show.
    for (uIdCockpit01* h : hud) layouts->getSlotUnit(h->mLayoutSlot)->draw(&trans);
  }
  void captureShown() {
    shown.clear();
    for (uIdCockpit01* h : hud)
      benchhud::captureLayout(&shown, layouts->getSlotLayout(h->mLayoutSlot), layouts->getSlotUnit(h->mLayoutSlot));
  }

  void referenceFrame() {
    beginFrame();
    benchhud::replayShown(&trans, nodes, shown);
  }

};

VehicleBenchWorld& world() {
  static VehicleBenchWorld* w = new VehicleBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_TwoVehicleHudFrames(benchmark::State& state) {
  VehicleBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_TwoVehicleHudFrames);

void BM_HandWrittenVehicleSpriteLoop(benchmark::State& state) {
  VehicleBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenVehicleSpriteLoop);

// Both sides must record the same quads of a frame with everything running
// (a frame in the danger state, the shown life still above the life).
bool sameWork() {
  VehicleBenchWorld& w = world();
  for (u32 i = 0; i < 74; ++i) w.oursFrame();
  std::vector<u8> ours, reference;
  const u32 ourItems = benchhud::recordedQuads(w.prim, &ours);
  w.captureShown();
  w.referenceFrame();
  const u32 referenceItems = benchhud::recordedQuads(w.prim, &reference);
  const uIdCockpit01& h = *w.hud[0];
  const bool running = h.mPanelVisible && w.hud[1]->mPanelVisible && h.mDanger.mStep && h.mAccent.mStep &&
                       h.mIconNode >= 0 && h.mPlug.mRecord.mShownLife > h.mPlug.mRecord.mLife;
  if (!running || ourItems < 20 || ourItems != referenceItems || ours != reference) {
    std::fprintf(stderr, "quads differ or the elements stand: ours %u, hand-written %u, running %d\n", ourItems,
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
      {{"BM_TwoVehicleHudFrames", "BM_HandWrittenVehicleSpriteLoop", 0.8, "two vehicle HUDs moved, composed and drawn"}},
      {{"BM_TwoVehicleHudFrames", "allocs/frame", 0, "heap allocations per vehicle HUD frame"}});
}
