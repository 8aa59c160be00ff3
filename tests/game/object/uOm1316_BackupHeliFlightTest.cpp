// The free helicopter at work: its helpers, the flight to a flagged area,
// the turn to the shooting heading, the gunner's shot and the wait after;
// the first flagged area first; a flag cleared in flight sends it back; the
// second kind appears on its flag and moves between its points.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm1316_BackupHeli.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/uOmHeli_Opt.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWpShell.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"

namespace {

constexpr f32 kHeliFlightPi = 3.14159265358979f;

class HeliFlight : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps* fps = sFps::get() ? sFps::get() : &mFps;
    fps->mDeltaSec = 1.0f / 60.0f;
  }
  void TearDown() override {
    for (u32 flag : {kFlagA, kFlagB, uOm1316_BackupHeli2::kAppearFlag}) cNoxMainState::get()->clearGameFlag(flag);
    CoopModelWorld::TearDown();
  }
  template <class Heli> Heli* makeHeli() {
    uNoxModel* made = sObjModel::get()->create(&Heli::DTI, sObjModel::kMoveLine, true, 1);
    Heli* heli = made ? made->castTo<Heli>() : nullptr;
    if (!heli) return nullptr;
    heli->init();
    // The test tree has no helicopter files, and a unit without its model is
    // refused: this one is kept in play to run its actions.
    heli->setState(cUnit::kStateActive);
    return heli;
  }
  static void addArea(uOm1316_BackupHeli& heli, ZeVector3 hover, ZeVector3 target, u32 flag, f32 angleDeg) {
    auto* area = new uOm1316_BackupHeli::Area;
    area->mHeliPos = hover;
    area->mTargetPos = target;
    area->mRSF = flag;
    area->mShootAngle = angleDeg;
    heli.mAreaList.push(area);
  }
  // Points 0 and 1 of the second kind, 1000 apart, flagged B and A.
  static void addPoints(uOm1316_BackupHeli2& heli) {
    for (u8 n = 0; n < 2; ++n) {
      auto* point = new uOm1316_BackupHeli2::Point;
      point->mPointNo = n;
      point->mTargetPos = ZeVector3(0, 0, 1000.0f * n);
      point->mRSF = n == 1 ? kFlagA : kFlagB;
      heli.mPointList.push(point);
    }
  }
  // The gunner steps before the helicopter.
  static void step(uOmBackupHeliBase& heli) {
    if (uOmHeli_Opt* gunner = heli.getGunner()) gunner->stepAction();
    heli.stepAction();
  }
  // Frames until the helicopter runs `action` (fresh), -1 past `limit`.
  static s32 stepUntil(uOmBackupHeliBase& heli, s32 action, s32 limit) {
    for (s32 frame = 1; frame <= limit; ++frame) {
      step(heli);
      if (heli.mActionNo == action) return frame;
    }
    return -1;
  }
  static constexpr u32 kFlagA = 40, kFlagB = 41;
  sFps mFps;
};

TEST_F(HeliFlight, InitMakesTheGunnerInTheDoorAndItsGun) {
  uOm1316_BackupHeli* heli = makeHeli<uOm1316_BackupHeli>();
  ASSERT_NE(heli, nullptr);
  uOmHeli_Opt* gunner = heli->getGunner();
  uOmHeli_Opt* gun = heli->getGun();
  ASSERT_NE(gunner, nullptr);
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(gunner->isFix());
  EXPECT_TRUE(gun->isFix());
  EXPECT_EQ(gunner->getMoveLine(), 12u);
  EXPECT_EQ(gun->getMoveLine(), 13u);
  EXPECT_EQ(gunner->getParent(), heli);
  EXPECT_EQ(gun->getParent(), gunner);
  EXPECT_EQ(gunner->mPos, ZeVector3(100, -375, 105));
  EXPECT_FLOAT_EQ(gunner->getAngleY(), kHeliFlightPi / 2);
  gunner->stepAction();
  EXPECT_EQ(gunner->mbShootFlag, 1) << "the gunner waits ready";
  EXPECT_EQ(heli->mActionNo, uOm1316_BackupHeli::kActWait);
  // Gone with the helicopter.
  heli->destroyHeli();
  EXPECT_FALSE(gunner->isFix());
  EXPECT_EQ(heli->getGunner(), nullptr);
}

// Two flagged areas: the first in the list is flown to, the heading turned
// to its shooting angle and the shot fired, its flag cleared; the second,
// within 100 of the first, is served after without a flight.
TEST_F(HeliFlight, FliesToTheFirstFlaggedAreaTurnsFiresThenServesTheNext) {
  uOm1316_BackupHeli* heli = makeHeli<uOm1316_BackupHeli>();
  ASSERT_NE(heli, nullptr);
  addArea(*heli, ZeVector3(3000, 500, 0), ZeVector3(3000, 0, 800), kFlagA, 90.0f);
  addArea(*heli, ZeVector3(3050, 500, 0), ZeVector3(2500, 0, 800), kFlagB, -90.0f);
  cNoxMainState::get()->setGameFlag(kFlagB);
  cNoxMainState::get()->setGameFlag(kFlagA);
  ASSERT_EQ(stepUntil(*heli, uOm1316_BackupHeli::kActMove, 3), 1);
  EXPECT_EQ(heli->mAreaNo, 0);
  const s32 flight = stepUntil(*heli, uOm1316_BackupHeli::kActAttack, 60 * 60);
  ASSERT_GT(flight, 0);
  EXPECT_LE((heli->mPos - ZeVector3(3000, 500, 0)).length(), 10.0f);
  EXPECT_NEAR(heli->getAngleY(), kHeliFlightPi / 2, 1e-5f) << "the shooting heading";
  step(*heli);  // the attack starts: the flag goes
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(kFlagA));
  EXPECT_TRUE(cNoxMainState::get()->checkGameFlag(kFlagB));
  // The gunner aims, fires (the helicopter's flag), recovers and waits.
  bool fired = false;
  s32 frames = 0;
  for (; frames < 400 && heli->mActionNo == uOm1316_BackupHeli::kActAttack; ++frames) {
    step(*heli);
    if (heli->mbShootFlag) fired = true;
  }
  EXPECT_TRUE(fired);
  EXPECT_NEAR(frames, 180, 8) << "the 3 s wait after the shot";
  // The next area, no flight: straight to its attack.
  const ZeVector3 before = heli->mPos;
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli::kActMove, 3), 0);
  EXPECT_EQ(heli->mAreaNo, 1);
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli::kActAttack, 3), 0);
  EXPECT_EQ(heli->mPos, before);
}

TEST_F(HeliFlight, AFlagClearedInFlightSendsItBackToWaiting) {
  uOm1316_BackupHeli* heli = makeHeli<uOm1316_BackupHeli>();
  ASSERT_NE(heli, nullptr);
  addArea(*heli, ZeVector3(0, 0, 2000), ZeVector3(0, 0, 2500), kFlagA, 0.0f);
  cNoxMainState::get()->setGameFlag(kFlagA);
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli::kActMove, 3), 0);
  for (s32 i = 0; i < 30; ++i) step(*heli);
  EXPECT_GT(heli->mPos.z, 0.0f) << "under way";
  cNoxMainState::get()->clearGameFlag(kFlagA);
  EXPECT_GT(stepUntil(*heli, uOm1316_BackupHeli::kActWait, 60 * 60), 0);
  for (s32 i = 0; i < 10; ++i) step(*heli);
  EXPECT_EQ(heli->mActionNo, uOm1316_BackupHeli::kActWait) << "no attack";
}

TEST_F(HeliFlight, TheShellLeavesTowardItsTarget) {
  const struct {
    ZeVector3 mFrom, mTarget;
    f32 mYaw, mPitch;
  } cases[] = {{{0, 0, 0}, {0, 0, 100}, 0.0f, 0.0f},
               {{0, 100, 0}, {100, 0, 0}, kHeliFlightPi / 2, -kHeliFlightPi / 4}};
  for (const auto& c : cases) {
    const ZeVector3 a = uOmBackupHeliBase::shellAngle(c.mFrom, c.mTarget);
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_NEAR(a.y, c.mYaw + kHeliFlightPi / 2, 1e-5f);
    EXPECT_NEAR(a.z, -c.mPitch, 1e-5f);
  }
}

// The attack's shell is the rocket shell class (kind id 0x07014400, life
// 10 s) made at the muzzle, the helicopter's own place while its gun has no
// joint 1; its angles put its nose (local -x) on the target.
TEST_F(HeliFlight, TheShellIsTheRocketShellWithItsNoseOnTheTarget) {
  uOm1316_BackupHeli* heli = makeHeli<uOm1316_BackupHeli>();
  ASSERT_NE(heli, nullptr);
  heli->mPos = ZeVector3(300, 900, -200);
  const ZeVector3 targets[] = {{300, 0, 800}, {-700, 100, -200}, {1300, 1400, 300}};
  for (const ZeVector3& target : targets) {
    uItem* item = heli->fireShell(target);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getKindId(), 0x07014400u);
    auto* shell = item->castTo<uWpShell>();
    ASSERT_NE(shell, nullptr);
    EXPECT_FLOAT_EQ(shell->mLifeTime, 10.0f);
    EXPECT_EQ(shell->mPos, heli->mPos);
    shell->updateLocalMatrix();
    const ZeMatrix& m = shell->mLocalMat;
    const ZeVector3 nose(-m.m[0].x, -m.m[0].y, -m.m[0].z);
    ZeVector3 want = target - heli->mPos;
    want = want * (1.0f / want.length());
    EXPECT_NEAR(nose.x, want.x, 1e-4f) << target.x;
    EXPECT_NEAR(nose.y, want.y, 1e-4f) << target.x;
    EXPECT_NEAR(nose.z, want.z, 1e-4f) << target.x;
    shell->kill();
  }
}

// The second kind: hidden until flag 20, then waits at point 0; a flagged
// point becomes the target (its transition plays), is attacked, and the
// helicopter waits there.
TEST_F(HeliFlight, TheSecondKindAppearsOnItsFlagAndServesAPoint) {
  auto* heli = makeHeli<uOm1316_BackupHeli2>();
  ASSERT_NE(heli, nullptr);
  addPoints(*heli);
  for (s32 i = 0; i < 5; ++i) step(*heli);
  EXPECT_EQ(heli->mActionNo, uOm1316_BackupHeli2::kActAppear);
  cNoxMainState::get()->setGameFlag(uOm1316_BackupHeli2::kAppearFlag);
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli2::kActWait, 5), 0);
  cNoxMainState::get()->setGameFlag(kFlagA);
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli2::kActPoint, 3), 0);
  EXPECT_EQ(heli->getTargetIndex(), 1);
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli2::kActAttack, 5), 0);
  step(*heli);
  EXPECT_EQ(heli->mOldPoint, 1) << "the point action's end";
  ASSERT_GT(stepUntil(*heli, uOm1316_BackupHeli2::kActWait, 400), 0);
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(kFlagA)) << "one flag, one shot";
  // The rotor turns on its own.
  heli->mRotorAngle = 0.0f;
  heli->stepRotor(1.0f / 60.0f);
  EXPECT_NEAR(heli->mRotorAngle, uOm1316_BackupHeli2::kRotorRate / 60.0f, 1e-4f);
}

// The attack through the session: on the host every record sent comes back
// before the next frame. The free one still flies, turns
// and fires once per flagged area; the second kind serves its point once
// and waits again: no echo restarts an action or fires a second shot.
class HeliEcho : public HeliFlight {
protected:
  void SetUp() override {
    HeliFlight::SetUp();
    openCoop(kHost);
  }
  void networked(uNoxModel& heli) {
    sObjModel::get()->entryWorkId(&heli, 0, 1);
    sObjModel::get()->getEntryOf(&heli)->mOwner = kHost;
  }
  size_t echo() {
    std::vector<cooptest::Bytes> sent;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      sent.emplace_back(r->mBytes, r->mBytes + r->mSize);
    }
    nettest::sentLog().forget();
    for (const cooptest::Bytes& b : sent) deliver(b);
    return sent.size();
  }
  // Frames with the echo; counts the attacks started.
  s32 run(uOmBackupHeliBase& heli, s32 attackAction, s32 frames, size_t* echoed) {
    s32 attacks = 0;
    for (s32 n = 0; n < frames; ++n) {
      const s32 before = heli.mActionNo;
      step(heli);
      if (heli.mActionNo == attackAction && before != attackAction) ++attacks;
      *echoed += echo();
    }
    return attacks;
  }
};

TEST_F(HeliEcho, TheFreeOneServesEachFlaggedAreaOnce) {
  uOm1316_BackupHeli* heli = makeHeli<uOm1316_BackupHeli>();
  ASSERT_NE(heli, nullptr);
  networked(*heli);
  addArea(*heli, ZeVector3(3000, 500, 0), ZeVector3(3000, 0, 800), kFlagA, 90.0f);
  addArea(*heli, ZeVector3(3050, 500, 0), ZeVector3(2500, 0, 800), kFlagB, -90.0f);
  cNoxMainState::get()->setGameFlag(kFlagA);
  cNoxMainState::get()->setGameFlag(kFlagB);
  size_t echoed = 0;
  const s32 attacks = run(*heli, uOm1316_BackupHeli::kActAttack, 60 * 40, &echoed);
  EXPECT_EQ(attacks, 2);
  EXPECT_GT(echoed, 0u) << "its action requests went out";
  EXPECT_EQ(heli->mActionNo, uOm1316_BackupHeli::kActWait);
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(kFlagA));
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(kFlagB));
  EXPECT_LE((heli->mPos - ZeVector3(3000, 500, 0)).length(), 10.0f) << "the second area needs no flight";
}

TEST_F(HeliEcho, TheSecondKindServesItsPointOnce) {
  auto* heli = makeHeli<uOm1316_BackupHeli2>();
  ASSERT_NE(heli, nullptr);
  networked(*heli);
  addPoints(*heli);
  cNoxMainState::get()->setGameFlag(uOm1316_BackupHeli2::kAppearFlag);
  cNoxMainState::get()->setGameFlag(kFlagA);
  size_t echoed = 0;
  const s32 attacks = run(*heli, uOm1316_BackupHeli2::kActAttack, 600, &echoed);
  EXPECT_EQ(attacks, 1);
  EXPECT_GT(echoed, 0u);
  EXPECT_EQ(heli->mActionNo, uOm1316_BackupHeli2::kActWait);
  EXPECT_EQ(heli->mOldPoint, 1);
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(kFlagA));
}

}  // namespace
