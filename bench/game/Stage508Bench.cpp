// The stage 508 pieces: 10^6 containment tests of the pieces' zones (four
// pieces' waits, three box zones each, at seeded points) through the zones
// themselves, beside a plain hand loop of the same four-edge box tests over
// value records (std::vector); both sides' answers are compared first. Goal:
// at least 0.8 of the plain loop's speed. The five pieces, the kick's event
// (a push phase that never ends) and the trap (a network player hanging
// with his prompt open) run their whole frame without heap allocations
// (counted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/s508/uOm095a_Jump.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/object/uOm08e3_RuinTrap.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// The pieces without their files.
class bS508Break : public uOm095c_Break {
  ZE_DTI_DECLARE(bS508Break)
public:
  // With no resources to ask for, the piece gets its zone shapes from World::giveZones instead.
  u32 getResourceCount() override { return 0; }
};
class bS508Jump : public uOm095a_Jump {
  // World::make creates a unit through T::DTI. Without its own declaration the name would resolve
  // to the base class' DTI, and the base would be created in place of this class.
  ZE_DTI_DECLARE(bS508Jump)
public:
  u32 getResourceCount() override { return 0; }
};
class bS508Cliff : public uOm095b_Cliff {
  ZE_DTI_DECLARE(bS508Cliff)
public:
  u32 getResourceCount() override { return 0; }
};
class bS508Stampede : public uOm095d_Stampede {
  ZE_DTI_DECLARE(bS508Stampede)
public:
  u32 getResourceCount() override { return 0; }
};
class bS508Kick : public uOm095e_Kick {
  ZE_DTI_DECLARE(bS508Kick)
public:
  u32 getResourceCount() override { return 0; }
};
class bRuinTrap : public uOm08e3_RuinTrap {
  ZE_DTI_DECLARE(bRuinTrap)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(bS508Break, uOm095c_Break, 0, 0x7E095A02u)
ZE_DTI_DEFINE(bS508Jump, uOm095a_Jump, 0, 0x7E095A00u)
ZE_DTI_DEFINE(bS508Cliff, uOm095b_Cliff, 0, 0x7E095A01u)
ZE_DTI_DEFINE(bS508Stampede, uOm095d_Stampede, 0, 0x7E095A03u)
ZE_DTI_DEFINE(bS508Kick, uOm095e_Kick, 0, 0x7E095A04u)
ZE_DTI_DEFINE(bRuinTrap, uOm08e3_RuinTrap, 0, 0x7E08E300u)

namespace {

// 1000000 / 12 truncates to 83333; the added point brings the total to 83334 * 12 = 1000008 tests,
// just over the million.
constexpr u32 kZonesPerPiece = 3, kPointNum = 1000000 / (4 * kZonesPerPiece) + 1;
constexpr u32 kSeed = 508;

// The plain loop's box: its four corners on the ground plane and its height band.
struct RefBox {
  // Corners in the same order as the zone's shape; insideRef's signs depend on it.
  f32 mX[4], mZ[4];
  f32 mY, mHeight;
};

// The sign tells on which side of direction a the vector b lies.
f32 crossXZ(f32 ax, f32 az, f32 bx, f32 bz) { return ax * bz - az * bx; }

// Tests the height band, then the two edges at corner 0 and the two at corner 2, borders included.
// For a 200 square and its centre, the edge from corner 0 to corner 1 is (200, 0) and the point
// lies at (100, -100) from corner 0, so the cross product is -20000 and passes the <= 0 test.
bool insideRef(const RefBox& b, const ZeVector3& p) {
  if (!(p.y >= b.mY && p.y <= b.mY + b.mHeight)) return false;
  return crossXZ(b.mX[1] - b.mX[0], b.mZ[1] - b.mZ[0], p.x - b.mX[0], p.z - b.mZ[0]) <= 0.0f &&
         crossXZ(b.mX[3] - b.mX[0], b.mZ[3] - b.mZ[0], p.x - b.mX[0], p.z - b.mZ[0]) >= 0.0f &&
         crossXZ(b.mX[1] - b.mX[2], b.mZ[1] - b.mZ[2], p.x - b.mX[2], p.z - b.mZ[2]) >= 0.0f &&
         crossXZ(b.mX[3] - b.mX[2], b.mZ[3] - b.mZ[2], p.x - b.mX[2], p.z - b.mZ[2]) <= 0.0f;
}

struct World {
  // Member order matters: the clock and its scope are built before the main system and destroyed
  // after it, and the destructor's body still finds all of them alive.
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<uObjModel*> mPieces;
  std::vector<uOmS508_Break*> mZoned;
  std::vector<const cAreaHit*> mZones;
  std::vector<RefBox> mRefBoxes;
  std::vector<ZeVector3> mPoints;
  uPlayer* mPlayers[2] = {};

  // Creates a unit and brings it up by hand. Position and matrices are set before init, so that
  // init already finds the piece in its place.
  template <class T> T* make(const ZeVector3& at) {
    sObjModel* objects = sObjModel::get();
    T* unit = static_cast<T*>(objects->create(&T::DTI, sObjModel::kMoveLine, true, 1));
    objects->update();
    unit->mPos = at;
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    unit->init();
    unit->setState(cUnit::kStateActive);
    mPieces.push_back(unit);
    return unit;
  }
  // Three boxes of the piece side by side, 200 square and 200 high.
  void giveZones(uOmS508_Break& piece, f32 x) {
    auto* shapes = new rAreaHitShape;
    for (u32 k = 0; k < kZonesPerPiece; ++k) {
      auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
      // A step of 250 leaves a gap of 50 between boxes, so a piece's row covers 700 along x: for x
      // = -2000, from -2000 to -1300.
      const f32 x0 = x + f32(k) * 250.0f, z0 = -100.0f;
      box->mPos[0] = ZeVector3(x0, 0, z0 + 200);
      box->mPos[1] = ZeVector3(x0 + 200, 0, z0 + 200);
      box->mPos[2] = ZeVector3(x0 + 200, 0, z0);
      box->mPos[3] = ZeVector3(x0, 0, z0);
      box->mPosY = 0.0f;
      box->mHeight = 200.0f;
      shapes->addShape(box);
      // The record is added in step with the zones: entry z of mRefBoxes and entry z of mZones
      // must describe the same box, since sameAnswers pairs them by index.
      RefBox ref{{x0, x0 + 200, x0 + 200, x0}, {z0 + 200, z0 + 200, z0, z0}, 0.0f, 200.0f};
      mRefBoxes.push_back(ref);
    }
    piece.mAreaHitShapeResource.set(shapes);
    // The local reference is given up only after the piece's resource has been set to the shapes.
    shapes->release();
    piece.createZones();
    piece.enableZones(true);
    // Plain pointers to zones that belong to the piece; they are used only while the pieces live.
    for (u32 k = 0; k < kZonesPerPiece; ++k) mZones.push_back(piece.getZone(k));
    mZoned.push_back(&piece);
  }

  // Sets up the players, the pieces and both events, lets them settle, and only then draws the
  // test points.
  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // A fixed frame time, so the run does not depend on how fast the machine is; the 60 settling
    // frames make two seconds.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sObjModel::get()->mbActive = 1;
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, slot);
      p->mControlKind = slot == 0 ? uPlayer::kControlPad : uPlayer::kControlNetwork;
      p->buildActionTable(p->getActionTable(), p->getActionCount());
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 1000;
      mPlayers[slot] = p;
    }
    // The pieces stand 1000 apart and their rows are 700 long, so no two zones overlap.
    giveZones(*make<bS508Break>(ZeVector3(-2000, 0, 0)), -2000.0f);
    giveZones(*make<bS508Cliff>(ZeVector3(-1000, 0, 0)), -1000.0f);
    giveZones(*make<bS508Stampede>(ZeVector3(0, 0, 0)), 0.0f);
    giveZones(*make<bS508Jump>(ZeVector3(1000, 0, 0)), 1000.0f);
    bS508Kick* kick = make<bS508Kick>(ZeVector3(2000, 0, 0));
    bRuinTrap* trap = make<bRuinTrap>(ZeVector3(3000, 0, 0));
    // The trap's scene first (both players fall; the network player's
    // result never comes), then the kick's push phase takes player 0.
    trap->requestAction(uOm08e3_RuinTrap::kActTrap, uPawn::kNetFlagLocal);
    for (u32 f = 0; f < 4; ++f) frame();
    // The points and the time limit are both put far out of reach before the phase is requested,
    // so the push still runs in the timed frames.
    kick->mABPoint_PushA = 1 << 30;
    kick->mLimitTimer_PushA = 1e9f;
    kick->requestAction(uOm095e_Kick::kPhasePushA, uPawn::kNetFlagLocal, mPlayers[0]);
    for (u32 f = 0; f < 60; ++f) frame();
    // The zones as their waits hold them (the ledge keeps its own off).
    for (uOmS508_Break* piece : mZoned) piece->enableZones(true);
    // The points fill the band of the zones, a third of them inside one.
    std::mt19937 random(kSeed);
    // The ranges go beyond the zones on every axis: 100 at either end in x, 200 to each side in z,
    // 50 above and below. Both answers therefore occur, and each of the edge and height tests gets
    // to reject points.
    std::uniform_real_distribution<f32> across(-2100.0f, 1800.0f), deep(-300.0f, 300.0f), up(-50.0f, 250.0f);
    mPoints.resize(kPointNum);
    for (ZeVector3& p : mPoints) {
      // Separate statements fix the order of the draws; as constructor arguments they could be
      // evaluated in any order, and the points would differ between compilers.
      const f32 x = across(random);
      const f32 y = up(random);
      const f32 z = deep(random);
      p = ZeVector3(x, y, z);
    }
  }
  // Actions are cleared on the players first and then on each piece before it is killed, so no
  // event is still running between a player and a piece that goes away.
  ~World() {
    for (uPlayer* p : mPlayers) p->clearActions();
    for (uObjModel* unit : mPieces) {
      unit->clearActions();
      unit->kill();
    }
  }
  // Drives the units directly, in three passes: every player's action, every piece's move, then
  // every moveAfter. A piece's moveAfter thus runs when all the others have moved.
  void frame() {
    for (uPlayer* p : mPlayers) p->stepAction();
    for (uObjModel* unit : mPieces) unit->move();
    for (uObjModel* unit : mPieces) unit->moveAfter();
  }
  // Returns the count so that the tests have a result the benchmark can keep. The loops are nested
  // as in countRef, which leaves the containment test itself as the difference.
  u32 countOurs() const {
    u32 inside = 0;
    for (const ZeVector3& p : mPoints)
      for (const cAreaHit* zone : mZones) inside += zone->isPointInside(p, 0.0f);
    return inside;
  }
  u32 countRef() const {
    u32 inside = 0;
    for (const ZeVector3& p : mPoints)
      for (const RefBox& box : mRefBoxes) inside += insideRef(box, p);
    return inside;
  }
  // Every point's answer the same on both sides.
  bool sameAnswers() const {
    // Stops at the first difference and prints both answers with the point.
    for (const ZeVector3& p : mPoints)
      for (size_t z = 0; z < mZones.size(); ++z)
        if (mZones[z]->isPointInside(p, 0.0f) != insideRef(mRefBoxes[z], p)) {
          std::fprintf(stderr, "zone %zu at (%.1f %.1f %.1f): %d, plain loop %d\n", z, p.x, p.y, p.z,
                       int(mZones[z]->isPointInside(p, 0.0f)), int(insideRef(mRefBoxes[z], p)));
          return false;
        }
    return true;
  }
};

// The benchmark functions receive only their state, so they reach main's World through this; it
// must be set before they run.
World* gWorld = nullptr;

void BM_S508ZoneTests(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gWorld->countOurs());
}
BENCHMARK(BM_S508ZoneTests)->Unit(benchmark::kMillisecond);

void BM_S508ZoneTestsPlainLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gWorld->countRef());
}
BENCHMARK(BM_S508ZoneTestsPlainLoop)->Unit(benchmark::kMillisecond);

// The count of this run is the "allocs/frame" figure that main holds to zero.
void BM_S508Frame(benchmark::State& state) { runFramesCountingAllocations(state, [&] { gWorld->frame(); }); }
BENCHMARK(BM_S508Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  // The size check comes first: sameAnswers walks mZones alone, and would pass with no zones at
  // all.
  if (world.mZones.size() != 4 * kZonesPerPiece || !world.sameAnswers()) {
    std::fprintf(stderr, "the zones and the plain loop answer differently\n");
    return 1;
  }
  // Both players must still be in their events after the settling frames; otherwise the allocation
  // count would cover idle pieces and prove nothing about the events.
  if (world.mPlayers[0]->mActionNo != uPawn::kEventAction || world.mPlayers[1]->mActionNo != uPawn::kEventAction) {
    std::fprintf(stderr, "the kick's and the trap's events do not run\n");
    return 1;
  }
  std::printf("inside: %u of %u tests\n", world.countOurs(), u32(world.mPoints.size() * world.mZones.size()));
  return runBenchmarksWithRatios(
      {{"BM_S508ZoneTests", "BM_S508ZoneTestsPlainLoop", 0.8,
        "10^6 tests of the pieces' box zones beside a plain loop"}},
      {{"BM_S508Frame", "allocs/frame", 0.0, "the pieces, the kick's event and the trap allocate nothing"}});
}
