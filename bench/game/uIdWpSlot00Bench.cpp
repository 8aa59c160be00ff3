// The weapon-slot ring's frame with both panels open (two partnered players,
// full slots, the cursor, a command list and the partner panel sliding), its
// fade, layout and own sprites moved and drawn, beside a plain loop over the
// ring's index table that hides every sprite and writes the same shown set
// (parent, frame, colour, place, scale, priority, image) and computes and
// draws it. Both sides record the same quads (checked before timing) into the
// primitive batcher's arena: the render backend is none, no device is made.
// The ring's ease curve is one table built once, so a frame calls no exp,
// sin or cos (counted through the linker's wrap of them); the frame must not
// allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchMathCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/sound/sNoxSound.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tools/interface/CockpitLayout.h"
#include "tools/interface/OverlayLayouts.h"

class tuRingBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuRingBenchPlayer)
public:
  tuRingBenchPlayer() {
    mpOpeWepSlot = new cOpeWepSlot;
    mpOpeEmotion = new cOpeEmotion;
  }
};
ZE_DTI_DEFINE(tuRingBenchPlayer, uPlayer, 0, 0x0103F500)

namespace {

constexpr u32 kRingArenaBytes = 8u << 20;

struct RingShown {
  cSprite* mpSprite;
  cSprite* mpParent;
  f32 mFrame;
  u32 mColor, mPri;
  ZeVector3 mPos, mScale;
  ZeRect mImage;
  rTexture* mpTexture;
  const void* mpOwner;
  bool mbShown;
  bool mbFrameSet;  // the ring set its frame (a frame reapplies its parents' tracks)
};

struct RingBenchWorld {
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
  rLayoutSpr* ringLayout = nullptr;
  rLayoutSpr* cockpitLayout = nullptr;
  uPlayer* player[2] = {};
  uIdCockpit00* hud[2] = {};
  std::unique_ptr<uIdWpSlot00> ring;
  std::vector<RingShown> shown;
  u32 frameNo = 0;

  RingBenchWorld() {
    sInfoMan::env().mpGameSys = session.get();
    units = std::make_unique<sUnit>();
    info = std::make_unique<sInfoMan>();
    players = std::make_unique<sPlayer>();
    layouts = std::make_unique<sLayoutSpr>();
    cameras = std::make_unique<sNoxCamera>();
    sound = std::make_unique<sNoxSound>();
    info->getLiveGameInfo().mProgress.mStage = 114;
    arena.resize(kRingArenaBytes + 16);
    ringLayout = new rLayoutSpr;
    layoutWriter::fill(ringLayout, overlayLayouts::ring());
    cockpitLayout = new rLayoutSpr;
    layoutWriter::fill(cockpitLayout, cockpitLayout::rows());
    for (s32 i = 0; i < 2; ++i) {
      uPlayer* p = players->createPlayer(&tuRingBenchPlayer::DTI, i);
      tcameraviews::showOwnCamera(*cameras, *p, true);
      p->mLife = p->mLifeMax = 1000;
      p->mControlKind = cGameSys::kControlLocal;
      // Nine slots: weapons, rounds and recovery items, counts of 1-3 digits.
      const u32 ids[9] = {0x102, 0x201, 0x103, 0x202, 0x105, 0x204, 0x306, 0x101, 0x203};
      for (s32 s = 0; s < 9; ++s) {
        cItem* e = p->mItemManager.getEntry(s);
        e->Alive = true, e->Id = ids[s], e->Num = 7 + s * 37, e->Max = 300, e->SlotNo = u32(s);
        e->EquipType = s == 0 ? 1 : 0;
      }
      auto* h = new uIdCockpit00;
      h->mPlayerSlot = u8(i);
      h->setPlayers(p);
      h->init();
      h->bindLayout(cockpitLayout);
      p->mpIdCockpit = h;
      hud[i] = h;
      player[i] = p;
    }
    player[0]->mpPartner[1] = player[1];
    player[1]->mpPartner[1] = player[0];
    player[0]->mShowPartnerGrid = 1;
    ring = std::make_unique<uIdWpSlot00>();
    ring->mPlayerNo = 0;
    ring->mpOwner = player[0];
    ring->init();
    layouts->bindSlot(ringLayout, ring->mSlot, nullptr);
    ring->bindLayout(layouts->getSlotLayout(ring->mSlot));
    layouts->getSlotUnit(ring->mSlot)->setState(cUnit::kStateActive);
    ring->setState(cUnit::kStateActive);
    cOpeWepSlot& ope = *player[0]->mpOpeWepSlot;
    ope.mRingOpen = 1;
    ope.mOpenTime = cOpeWepSlot::kOpenTime;
    ope.mRno = cOpeWepSlot::kMenu;
    ope.mMenuCount = 5;
    ope.mMenuCursor = 2;
    ope.mCursor = 3;
    ope.mItemRequest = 1, ope.mRequestSlot = 1, ope.mRequestItemId = 0x201;
  }
  ~RingBenchWorld() {
    ring.reset();
    for (uIdCockpit00* h : hud) delete h;
    ringLayout->release();
    cockpitLayout->release();
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kRingArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    layouts->resetMatrixFlags();
    // The partner's panel slides back and forth.
    cOpeWepSlot& ope = *player[0]->mpOpeWepSlot;
    ++frameNo;
    ope.mFlipping = 1;
    ope.mFlipDir = (frameNo & 16) ? 1 : -1;
    ope.mFlipTime = f32(frameNo % 8) * 0.75f;
  }
  void oursFrame() {
    beginFrame();
    ring->move();
    layouts->getSlotUnit(ring->mSlot)->draw(&trans);
    ring->draw(&trans);
  }
  // Every sprite of the layout (the hidden ones too: the ring moves and
  // scales frame nodes that draw nothing themselves), then the ring's own
  // shown copies.
  void captureShown() {
    shown.clear();
    cLayoutSprite* layout = layouts->getSlotLayout(ring->mSlot);
    const void* unit = layouts->getSlotUnit(ring->mSlot);
    for (u32 i = 0; i < layout->getSpriteNum(); ++i)
      if (cSprite* s = layout->getSprite(s32(i))) capture(s, unit);
    for (cSprite& s : ring->mInfinite)
      if (s.mIsDisp) capture(&s, ring.get());
    for (cSprite& s : ring->mEquipMark)
      if (s.mIsDisp) capture(&s, ring.get());
  }
  void capture(cSprite* s, const void* owner) {
    shown.push_back({s, s->mpParent, s->mFrame, s->mColor, s->mPri, s->mPos, s->mScale, s->mImageRect,
                     s->mprTexture, owner, s->mIsDisp, s->mFrameApplied != 0});
  }
  // Hides the whole index table, writes every sprite's place, parent and
  // look, sets the frames the ring set and draws the shown set.
  void referenceFrame() {
    beginFrame();
    for (cSprite* s : ring->mpSprite)
      if (s) s->mIsDisp = false;
    auto write = [&](const RingShown& n) {
      cSprite* s = n.mpSprite;
      s->mIsDisp = n.mbShown;
      s->mpParent = n.mpParent;
      s->mColor = n.mColor;
      s->mPri = n.mPri;
      s->mPos = n.mPos;
      s->mScale = n.mScale;
      s->mImageRect = n.mImage;
      if (s->mprTexture != n.mpTexture) s->setTexture(n.mpTexture);
    };
    for (const RingShown& n : shown) write(n);
    for (const RingShown& n : shown)
      if (n.mbShown && n.mbFrameSet) {
        n.mpSprite->mFrameApplied = 0;
        n.mpSprite->setFrame(n.mFrame);
      }
    for (const RingShown& n : shown)
      if (n.mbShown) n.mpSprite->mMatrixDone = 0;
    for (const RingShown& n : shown)
      if (n.mbShown) {
        n.mpSprite->calcWorldPriColor();
        n.mpSprite->calcWorldMatrix();
      }
    for (const RingShown& n : shown)
      if (n.mbShown) n.mpSprite->draw(&trans, n.mpOwner);
  }
};

RingBenchWorld& ringWorld() {
  static RingBenchWorld* w = new RingBenchWorld;  // lives to the end of the program
  return *w;
}

u32 ringRecorded(const sPrim& prim, std::vector<u8>* out) {
  out->clear();
  const sPrim::Context* c = prim.getContext(0);
  for (u32 i = 0; i < c->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
    const auto* bytes = reinterpret_cast<const u8*>(r->vertices());
    out->insert(out->end(), bytes, bytes + 4 * sizeof(sPrim::Vertex));
  }
  return c->mItemNum;
}

void BM_RingFrameBothPanels(benchmark::State& state) {
  RingBenchWorld& w = ringWorld();
  u64 mathCalls = 0;
  runFramesCountingAllocations(state, [&] {
    const u64 before = benchMathCalls();
    w.oursFrame();
    mathCalls += benchMathCalls() - before;
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
  state.counters["exp/sin/cos per frame"] = double(mathCalls) / double(state.iterations());
}
BENCHMARK(BM_RingFrameBothPanels);

void BM_PlainIndexTableLoop(benchmark::State& state) {
  RingBenchWorld& w = ringWorld();
  u64 mathCalls = 0;
  for (auto _ : state) {
    const u64 before = benchMathCalls();
    w.referenceFrame();
    mathCalls += benchMathCalls() - before;
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
  state.counters["exp/sin/cos per frame"] = double(mathCalls) / double(state.iterations());
}
BENCHMARK(BM_PlainIndexTableLoop);

// Both sides must record the same quads, with both panels filled.
bool ringSameWork() {
  RingBenchWorld& w = ringWorld();
  for (u32 i = 0; i < 10; ++i) w.oursFrame();
  std::vector<u8> ours, reference;
  const u32 ourItems = ringRecorded(w.prim, &ours);
  w.captureShown();
  const bool both = w.ring->mShown && w.ring->getSprite(uIdWpSlot00::slotAnchor(9))->mIsDisp &&
                    w.ring->getSprite(uIdWpSlot00::slotAnchor(0))->mIsDisp;
  w.frameNo -= 1;  // the reference frame repeats the last frame's slide
  w.referenceFrame();
  const u32 referenceItems = ringRecorded(w.prim, &reference);
  if (!both || ourItems < 100 || ourItems != referenceItems || ours != reference) {
    std::fprintf(stderr, "quads differ or a panel is empty: ours %u, plain %u, both panels %d\n", ourItems,
                 referenceItems, int(both));
    return false;
  }
  return true;
}

}  // namespace

// The wrap counts: a call made here is seen.
bool mathCallsCounted() {
  volatile double x = 0.5;
  const u64 before = benchMathCalls();
  benchmark::DoNotOptimize(std::exp(x) + std::sin(x) + std::cos(x));
  if (benchMathCalls() - before == 3) return true;
  std::fprintf(stderr, "exp, sin and cos calls are not counted (%llu of 3)\n",
               static_cast<unsigned long long>(benchMathCalls() - before));
  return false;
}

int main(int argc, char** argv) {
  if (!mathCallsCounted() || !ringSameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_RingFrameBothPanels", "BM_PlainIndexTableLoop", 0.8, "ring frame, both panels, vs a plain index loop"}},
      {{"BM_RingFrameBothPanels", "allocs/frame", 0, "heap allocations per ring frame"},
       {"BM_RingFrameBothPanels", "exp/sin/cos per frame", 0, "exp, sin and cos calls per ring frame"}});
}
