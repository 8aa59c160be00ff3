// The enemies' timed charges and shields under fire: 100 timed charges (half
// of them lit at placing: their 6.5-s fuse runs) and 50 shields (25 of each
// kind), each frame given seeded damage records: a charge now and then takes
// a player's blow of a drawn flag word (some words cannot set it off); a
// shield takes, most frames, a hit of drawn points, flag word (0x1000,
// 0x2000, 0x800, 0x4 or none), strong-strike bits, node (parts 1-9, or none)
// and attacker (one of four players at their own distances). A charge that
// went off is made fresh in the frame its blast asks to be erased; a shield
// that fell is made fresh in the frame it asks the same, so the mix of live,
// blasting and fallen units holds steady. Beside it, a hand-written loop over
// a std::vector of plain records keeps the same state by the same rules.
// Before timing, both run the same frames and must agree on every unit's
// state, life, parts, break count, timers, flags and frame counter, frame by
// frame. One frame an iteration. Goals: at least 0.8x the loop; no heap
// allocation a frame after warm-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyShield.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

using enemybench::nextRandom;

constexpr u32 kChargeNum = 100, kShieldNum = 50, kPlayerNum = 4;
constexpr u32 kFrames = 1200;
constexpr f32 kDelta = 1.0f / 30.0f;
constexpr u32 kSeed = 0x5eed61u;
constexpr u32 kShieldNodes = 10;
constexpr s32 kPartTable[kShieldNodes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The charges' states and their frames after going off.
constexpr u8 kChargeLive = 0, kChargeExploded = 1, kChargeBlast = 2;
constexpr u32 kBlastFrame = 2, kEraseFrame = 30;
constexpr f32 kFuse = 6.5f;
constexpr u8 kShieldLive = 0, kShieldFallen = 1;

ZeVector3 playerPos(u32 n) {
  static constexpr f32 kAway[kPlayerNum] = {-180.0f, -420.0f, -760.0f, -1400.0f};
  return {f32(n) * 40.0f, 0.0f, kAway[n]};
}
ZeVector3 chargePos(u32 i) { return {f32(i % 10) * 60.0f, 0.0f, 400.0f + f32(i / 10) * 60.0f}; }
ZeVector3 shieldPos(u32 i) { return {f32(i % 10) * 25.0f - 100.0f, 0.0f, f32(i / 10) * 30.0f}; }
bool litAtPlacing(u32 i) { return i % 2 == 0; }
bool isKind60(u32 i) { return i % 2 == 0; }
s32 shieldLife(u32 i) { return isKind60(i) ? 5500 : 7000; }
s32 partPoints(u32 i) { return isKind60(i) ? 300 : 450; }

void place(uCoord* unit, const ZeVector3& p) {
  unit->mPos = p;
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

// ---- The seeded records, drawn the same on both sides.

// A blow on a charge: one in 160 charges a frame, by a player, with a flag
// word of which four in six keep it from setting the charge off.
struct ChargeDraw {
  bool mbStrike;
  u32 mFlags;
  u32 mPlayer;
};
ChargeDraw drawCharge(u32& seed) {
  static constexpr u32 kFlags[] = {0, 0x800, 0x1000000, 0x2000000, 0x200, 0x100};
  const u32 strike = nextRandom(seed) % 160;
  const u32 flags = nextRandom(seed) % 6;
  const u32 player = nextRandom(seed) % kPlayerNum;
  return {strike == 0, kFlags[flags], player};
}

// A hit on a shield: two frames in three; the flag words weighted so that
// most hits are plain or piercing and few crush.
struct ShieldDraw {
  bool mbHit;
  s32 mPoints;
  u32 mFlags1, mFlags2;
  u8 mNode;
  u32 mPlayer;
  f32 mLength;
};
ShieldDraw drawShield(u32& seed) {
  static constexpr u32 kFlags2[48] = {0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000, 0x2000, 0x2000,
                                      0x800,  0x800,  0x800,  0x800,  0x4};  // the rest plain
  const u32 hit = nextRandom(seed) % 3;
  const u32 points = nextRandom(seed) % 120;
  const u32 kind = nextRandom(seed) % (sizeof(kFlags2) / sizeof(kFlags2[0]));
  const u32 strong = nextRandom(seed) % 8;
  const u32 node = nextRandom(seed) % (kShieldNodes + 1);  // 0 and 10 strike no part
  const u32 player = nextRandom(seed) % kPlayerNum;
  const u32 length = nextRandom(seed) % 600;
  return {hit != 0, s32(points), strong == 0 ? 0x40u : 0u, kFlags2[kind], u8(node), player, f32(length)};
}

// What both sides keep of a unit, compared before timing.
struct ChargeState {
  u8 mState = kChargeLive;
  f32 mTimer = kFuse;
  u8 mbExploded = 0, mbStruck = 0, mbStarted = 0, mbEffectOn = 0, mRequest = 0, mbErase = 0;
  u32 mFrame = 0;
  bool operator==(const ChargeState&) const = default;
};
struct ShieldState {
  u8 mState = kShieldLive;
  s32 mLife = 0;
  u32 mMask = wp_enemy::kShieldPartMask, mBreakCount = 0, mSetUpBroken = 0;
  f32 mFallTimer = 0;
  u8 mbWeak = 0, mRequest = 0, mbErase = 0;
  s32 mPoints[wp_enemy::kShieldPartNum] = {};
  bool operator==(const ShieldState&) const = default;
};

// ---- The engine side.

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mPlayers[kPlayerNum] = {};
  std::vector<std::unique_ptr<uWp54>> mCharges;
  std::vector<std::unique_ptr<uWp60>> mShields60;
  std::vector<std::unique_ptr<uWp63>> mShields63;
  u32 mSeed = kSeed;
  u32 mResets = 0;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDelta;
    sFps::get()->mDeltaFrame = 1.0f;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      if (!p) continue;
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 100;
      place(p, playerPos(n));
      mPlayers[n] = p;
    }
    for (u32 i = 0; i < kChargeNum; ++i) {
      mCharges.push_back(std::make_unique<uWp54>());
      uWp54& c = *mCharges.back();
      c.setState(cUnit::kStateActive);
      c.buildActionTable(c.getActionTable(), c.getActionCount());
      c.mHit.createTable(3, true);
      freshCharge(c, i);
    }
    for (u32 i = 0; i < kShieldNum; ++i) {
      if (isKind60(i)) {
        mShields60.push_back(std::make_unique<uWp60>());
        setUpShield(*mShields60.back(), i);
      } else {
        mShields63.push_back(std::make_unique<uWp63>());
        setUpShield(*mShields63.back(), i);
      }
    }
  }
  bool ready() const {
    for (uPlayer* p : mPlayers)
      if (!p) return false;
    return true;
  }
  template <class Shield>
  void setUpShield(Shield& s, u32 i) {
    s.setState(cUnit::kStateActive);
    s.buildActionTable(s.getActionTable(), s.getActionCount());
    s.mHit.createTable(kShieldNodes, true);
    s.mHit.setPartTable(kPartTable, kShieldNodes);
    freshShield(s, i);
  }

  void freshCharge(uWp54& c, u32 i) {
    c.mRno = 0;
    c.mTimer = kFuse;
    c.mbEffectOn = c.mbStruck = c.mbExploded = c.mbStarted = 0;
    c.mbStartRequest = litAtPlacing(i) ? 1 : 0;
    c.mEffect = 0;
    c.mFrame = 0;
    c.mRequestByte = 0;
    c.mbEraseRequest = 0;
    c.setDrawEnable(true);
    // Placed again: the drop its explosion began ends (it would fall, and
    // probe the stage, every frame).
    c.cancelAction();
    c.mHit.enableAttackNode(0, false, 0, 0);
    c.resetWorldTransform();
    place(&c, chargePos(i));
  }
  template <class Shield>
  void freshShield(Shield& s, u32 i) {
    s.mRno = 0;
    s.mLife = s.mLifeMax;
    s.mParts = wp_enemy::ShieldParts(partPoints(i));
    s.mSetUpBroken = 0;
    s.mFallTimer = 0;
    s.mbWeak = 0;
    s.mRequestByte = 0;
    s.mbEraseRequest = 0;
    s.setDrawEnable(true);
    place(&s, shieldPos(i));
  }

  template <class Shield>
  void hitShield(Shield& s, u32 i) {
    const ShieldDraw d = drawShield(mSeed);
    DmgInfo* record = s.mHit.getDmgInfo();
    record->Flag = d.mbHit;
    if (d.mbHit) {
      record->mpAttacker = mPlayers[d.mPlayer];
      record->DmgPoint = d.mPoints;
      record->Attribute1 = d.mFlags1;
      record->Attribute2 = d.mFlags2;
      record->NodeNo = d.mNode;
      record->mAttackLength = d.mLength;
    }
    s.moveActive();
    if (s.mbEraseRequest) {
      freshShield(s, i);
      ++mResets;
    }
  }

  void frame() {
    for (u32 i = 0; i < kChargeNum; ++i) {
      uWp54& c = *mCharges[i];
      const ChargeDraw d = drawCharge(mSeed);
      DmgInfo* record = c.mHit.getDmgInfo();
      record->Flag = d.mbStrike;
      if (d.mbStrike) {
        record->mpAttacker = mPlayers[d.mPlayer];
        record->Attribute1 = d.mFlags;
      }
      // A blow or the explosion drops it; the stage has no mesh, so its fall
      // ends in its first frame as the floor under it would end it.
      if (c.mActionNo == uItem::kActDrop && c.mParabola.mRno == cParabola::kRnoFly)
        c.mParabola.mFlyTime = cParabola::kTimeOut;
      c.moveActive();
      if (c.mbEraseRequest) {
        freshCharge(c, i);
        ++mResets;
      }
    }
    for (u32 i = 0; i < kShieldNum; ++i) {
      if (isKind60(i))
        hitShield(*mShields60[i / 2], i);
      else
        hitShield(*mShields63[i / 2], i);
    }
  }

  ChargeState chargeState(u32 i) const {
    const uWp54& c = *mCharges[i];
    return {u8(c.mRno >> 16), c.mTimer,      c.mbExploded,          c.mbStruck, c.mbStarted,
            c.mbEffectOn,     c.mRequestByte, u8(c.mbEraseRequest), c.mFrame};
  }
  template <class Shield>
  static ShieldState shieldStateOf(const Shield& s) {
    ShieldState out;
    out.mState = u8(s.mRno >> 16);
    out.mLife = s.mLife;
    out.mMask = s.mParts.mMask;
    out.mBreakCount = s.mParts.mBreakCount;
    out.mSetUpBroken = s.mSetUpBroken;
    out.mFallTimer = s.mFallTimer;
    out.mbWeak = s.mbWeak;
    out.mRequest = s.mRequestByte;
    out.mbErase = u8(s.mbEraseRequest);
    for (u32 p = 0; p < wp_enemy::kShieldPartNum; ++p) out.mPoints[p] = s.mParts.mPoints[p];
    return out;
  }
  ShieldState shieldState(u32 i) const {
    return isKind60(i) ? shieldStateOf(*mShields60[i / 2]) : shieldStateOf(*mShields63[i / 2]);
  }
};

// ---- The hand-written loop.

struct Loop {
  struct Charge {
    ChargeState mS;
    u8 mbStartRequest = 0, mbLit = 0, mbDrawn = 1;
  };
  struct Shield {
    ShieldState mS;
    ZeVector3 mPos;
    s32 mLifeMax = 0, mPartPoints = 0;
    u8 mbDrawn = 1;
  };
  std::vector<Charge> mCharges;
  std::vector<Shield> mShields;
  ZeVector3 mPlayers[kPlayerNum];
  u32 mSeed = kSeed;
  u32 mResets = 0;

  Loop() {
    for (u32 n = 0; n < kPlayerNum; ++n) mPlayers[n] = playerPos(n);
    mCharges.resize(kChargeNum);
    for (u32 i = 0; i < kChargeNum; ++i) {
      mCharges[i].mbLit = litAtPlacing(i);
      freshCharge(mCharges[i]);
    }
    mShields.resize(kShieldNum);
    for (u32 i = 0; i < kShieldNum; ++i) {
      Shield& s = mShields[i];
      s.mPos = shieldPos(i);
      s.mLifeMax = shieldLife(i);
      s.mPartPoints = partPoints(i);
      freshShield(s);
    }
  }
  static void freshCharge(Charge& c) {
    c.mS = ChargeState{};
    c.mbStartRequest = c.mbLit;
    c.mbDrawn = 1;
  }
  static void freshShield(Shield& s) {
    s.mS = ShieldState{};
    s.mS.mLife = s.mLifeMax;
    for (s32& p : s.mS.mPoints) p = s.mPartPoints;
    s.mbDrawn = 1;
  }

  static void stepCharge(Charge& c, const ChargeDraw& d) {
    ChargeState& s = c.mS;
    if (d.mbStrike && !(d.mFlags & (0x1000000u | 0x2000000u | 0x800u | 0x200u))) s.mbExploded = s.mbStruck = 1;
    if (c.mbStartRequest && !s.mbStarted) {
      s.mbEffectOn = 1;
      s.mTimer = kFuse;
      s.mbStarted = 1;
    }
    c.mbStartRequest = 0;
    if (s.mRequest & 0xE) s.mbExploded = 1;
    if (s.mbExploded) s.mRequest |= 1;
    if (s.mState == kChargeLive) {
      if (s.mbStarted && !s.mbExploded) {
        s.mTimer -= kDelta;
        if (s.mTimer <= 0.0f) s.mRequest |= 0x4;
      }
      if (!(s.mRequest & 1)) return;
      s.mbEffectOn = 0;
      s.mTimer = 0.0f;
      s.mFrame = 0;
      s.mState = kChargeExploded;
      return;
    }
    ++s.mFrame;
    if (s.mState == kChargeExploded) {
      if (s.mFrame < kBlastFrame) return;
      c.mbDrawn = 0;
      s.mState = kChargeBlast;
    } else if (s.mFrame >= kEraseFrame) {
      s.mbErase = 1;
    }
  }

  // Takes part `part`'s fall: its points, its bit, one more break.
  static void takePart(ShieldState& s, u32 part) {
    s.mPoints[part - 1] = 0;
    s.mMask &= ~(1u << (part - 1));
    ++s.mBreakCount;
  }
  static bool stands(const ShieldState& s, u32 part) { return part >= 1 && part <= 9 && ((s.mMask >> (part - 1)) & 1); }

  void stepShield(Shield& sh, const ShieldDraw& d) {
    ShieldState& s = sh.mS;
    s.mbWeak = 0;
    if (s.mState == kShieldFallen) {
      s.mFallTimer += kDelta;
      if (s.mFallTimer >= 1.0f) s.mbErase = 1;
      return;
    }
    if (d.mbHit) {
      const ZeVector3 from = mPlayers[d.mPlayer];
      const f32 dx = from.x - sh.mPos.x, dy = from.y - sh.mPos.y, dz = from.z - sh.mPos.z;
      const f32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      s32 damage = d.mPoints;
      if (d.mFlags2 & 0x1000)
        damage = s32(f32(d.mPoints) * 0.8f);
      else if (d.mFlags2 & 0x2000)
        damage = distance <= 300.0f ? 10000 : d.mPoints;
      else if (d.mFlags2 & 0x800)
        damage = distance <= 260.0f ? 10000 : s32(f32(d.mPoints) * (distance >= 600.0f ? 0.5f : 0.8f));
      if (d.mFlags2 & 0x80004) damage = 10000;
      s.mLife = s.mLife - damage < 0 ? 0 : s.mLife - damage;
      if (((d.mFlags1 & 0xC0) && d.mLength <= 300.0f) || (d.mFlags2 & 0x2000)) s.mbWeak = 1;
      const u32 part = d.mNode < kShieldNodes ? d.mNode : 0;
      if (stands(s, part)) {
        s.mPoints[part - 1] -= damage;
        if (s.mPoints[part - 1] <= 0) {
          takePart(s, part);
          if (stands(s, 1) && !(s.mMask & 0xE)) takePart(s, 1);
          if (!(s.mMask & 0x70))
            for (u32 p = 8; p <= 9; ++p)
              if (stands(s, p)) takePart(s, p);
          s.mSetUpBroken = ~s.mMask & wp_enemy::kShieldPartMask;
        }
      }
    }
    if (!(s.mRequest & 1))
      for (u32 p = 1; p <= 9; ++p)
        if (((s.mSetUpBroken >> (p - 1)) & 1) && stands(s, p)) takePart(s, p);
    if (s.mLife <= 0 || s.mBreakCount >= wp_enemy::kShieldBreakFall) {
      s.mRequest |= 1;
      s.mLife = 0;
      s.mMask = 0;
      sh.mbDrawn = 0;
      s.mState = kShieldFallen;
      s.mFallTimer = 0.0f;
      s.mbWeak = 1;
    }
  }

  void frame() {
    for (Charge& c : mCharges) {
      const ChargeDraw d = drawCharge(mSeed);
      stepCharge(c, d);
      if (c.mS.mbErase) {
        freshCharge(c);
        ++mResets;
      }
    }
    for (Shield& s : mShields) {
      const ShieldDraw d = drawShield(mSeed);
      stepShield(s, d);
      if (s.mS.mbErase) {
        freshShield(s);
        ++mResets;
      }
    }
  }
};

std::unique_ptr<Engine> gEngine;
std::unique_ptr<Loop> gLoop;

constexpr u32 kWarmUp = 300;

void BM_ChargesAndShields(benchmark::State& state) {
  if (!gEngine) {
    gEngine = std::make_unique<Engine>();
    for (u32 f = 0; f < kWarmUp; ++f) gEngine->frame();
  }
  runFramesCountingAllocations(state, [] { gEngine->frame(); }, "allocs_per_frame");
  benchmark::DoNotOptimize(gEngine->mResets);
}
BENCHMARK(BM_ChargesAndShields)->Unit(benchmark::kMicrosecond);

void BM_ChargesAndShieldsHandLoop(benchmark::State& state) {
  if (!gLoop) {
    gLoop = std::make_unique<Loop>();
    for (u32 f = 0; f < kWarmUp; ++f) gLoop->frame();
  }
  for (auto _ : state) {
    gLoop->frame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(gLoop->mResets);
}
BENCHMARK(BM_ChargesAndShieldsHandLoop)->Unit(benchmark::kMicrosecond);

// The same frames on both sides, every unit's kept state equal each frame;
// the run must see charges struck, fuses burn out, shields lose parts and
// fall, and units made fresh.
bool sidesAgree() {
  Engine engine;
  if (!engine.ready()) {
    std::printf("the players could not be made\n");
    return false;
  }
  Loop loop;
  u32 struck = 0, fused = 0, partsLost = 0, falls = 0;
  for (u32 f = 0; f < kFrames; ++f) {
    engine.frame();
    loop.frame();
    for (u32 i = 0; i < kChargeNum; ++i) {
      const ChargeState a = engine.chargeState(i), b = loop.mCharges[i].mS;
      if (!(a == b)) {
        std::printf(
            "frame %u charge %u: engine state %u timer %g exploded %u struck %u started %u effect %u request %u "
            "erase %u frame %u; loop %u %g %u %u %u %u %u %u %u\n",
            f, i, a.mState, a.mTimer, a.mbExploded, a.mbStruck, a.mbStarted, a.mbEffectOn, a.mRequest, a.mbErase,
            a.mFrame, b.mState, b.mTimer, b.mbExploded, b.mbStruck, b.mbStarted, b.mbEffectOn, b.mRequest,
            b.mbErase, b.mFrame);
        return false;
      }
      if (engine.mCharges[i]->isDraw() != (loop.mCharges[i].mbDrawn != 0)) {
        std::printf("frame %u charge %u: drawn %d (engine), %u (loop)\n", f, i, engine.mCharges[i]->isDraw(),
                    loop.mCharges[i].mbDrawn);
        return false;
      }
      if (b.mState == kChargeExploded && b.mFrame == 0) ++(b.mbStruck ? struck : fused);
    }
    for (u32 i = 0; i < kShieldNum; ++i) {
      const ShieldState a = engine.shieldState(i), b = loop.mShields[i].mS;
      if (!(a == b)) {
        std::printf(
            "frame %u shield %u: engine state %u life %d mask %x breaks %u set-up %x fall %g weak %u request %u "
            "erase %u; loop %u %d %x %u %x %g %u %u %u\n",
            f, i, a.mState, a.mLife, a.mMask, a.mBreakCount, a.mSetUpBroken, a.mFallTimer, a.mbWeak, a.mRequest,
            a.mbErase, b.mState, b.mLife, b.mMask, b.mBreakCount, b.mSetUpBroken, b.mFallTimer, b.mbWeak,
            b.mRequest, b.mbErase);
        return false;
      }
      if (b.mState == kShieldFallen && b.mFallTimer == 0.0f) ++falls;
      if (b.mState == kShieldLive && b.mMask != wp_enemy::kShieldPartMask) ++partsLost;
    }
  }
  std::printf("%u frames: %u charges struck, %u fuses burnt out, %u shield falls, %u fresh units (engine %u)\n",
              kFrames, struck, fused, falls, loop.mResets, engine.mResets);
  return engine.mResets == loop.mResets && struck > 0 && fused > 0 && falls > 0 && partsLost > 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the charges and shields and the hand-written loop disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_ChargesAndShields", "BM_ChargesAndShieldsHandLoop", 0.8,
        "100 charges and 50 shields under seeded damage records vs a hand-written vector loop"}},
      {{"BM_ChargesAndShields", "allocs_per_frame", 0, "heap allocations per frame after warm-up"}});
  gEngine.reset();
  gLoop.reset();
  return result;
}
