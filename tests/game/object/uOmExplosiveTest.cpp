// The explosives: the hits each kind refuses, the set-up by variant (radii,
// destroyed placements), the explosion's nodes, blast sphere and wreck time,
// the trip charge's contact, the broken piece that stays, the navigation
// block, and the venting tank and burning object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/system/sFps.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Builds a weapon's kind id: the class in the top byte, the weapon number from bit 8 up. Weapon
// 263 is 0x107, which gives 0x07010700. Numbers above 0xFFFF would run into the class byte.
constexpr u32 weaponKind(u32 id) { return 0x07000000u | id << 8; }

// Runs explosives without a game loop. Tests write a damage record with hit(), call onDamage()
// themselves and step the unit by hand, so nothing happens between two lines that the test did not
// ask for.
class Explosives : public testing::Test {
protected:
  void SetUp() override {
    // The resource and frame-rate managers are created only if none exists yet. When one does, the
    // matching pointer stays null and the fixture merely borrows it.
    if (!sResource::get()) mpResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!sFps::get()) mpFps = std::make_unique<sFps>();
    // One step is 1/30 s, so every time limit below converts at 30 frames a second: 2 s is 60
    // steps.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  // The resource manager may outlive this fixture, and mRoot does not, so the old root directory
  // must be put back while both still exist.
  void TearDown() override { sResource::get()->setRootDirectory(mSavedRoot.c_str()); }

  // An explosive as its init makes it (without files), with six sphere
  // attack nodes of radius 50 (the hit file's) and a damage record.
  template <class T>
  std::unique_ptr<T> make(const ZeVector3& at = {100, 0, 200}, bool nodes = true) {
    std::unique_ptr<T> unit = std::make_unique<Bare<T>>();
    unit->mPos = at;
    unit->setState(cUnit::kStateActive);
    // The nodes must be there before init(), because init() writes the blast radii into nodes 0 to
    // 3 for the variants that use them. With nodes false the unit has none, which the test of a
    // blast without node 3 relies on.
    if (nodes) {
      EXPECT_TRUE(unit->mHit.setup(unit.get(), 6, true));
      for (u32 i = 0; i < 6; ++i) {
        cHit::Node* node = unit->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere);
        EXPECT_NE(node, nullptr);
        // This helper returns a value, so a fatal assertion cannot be used in it. The failure is
        // recorded above and the null node skipped.
        if (!node) continue;
        node->setUnit(unit.get());
        node->mpHit = &unit->mHit;
        // Also serves as a marker: a node that still reads 50 after init() was left alone by the
        // set-up.
        node->mRadius = 50.0f;
      }
    }
    // init() sets life and radii, then one step lets the first action start. Anything init()
    // reads, such as mbUsed, has to be set earlier, so tests of those values build the unit
    // themselves.
    unit->init();
    unit->stepAction();
    return unit;
  }
  // Fills the record as a collision would, but applies nothing: the damage takes effect when
  // onDamage() is called. The default of one point is enough to finish a unit with the standard
  // life of 1.
  static void hit(uOmExplosive& unit, u32 kind, u32 flags = 0, s32 points = 1, cUnit* by = nullptr) {
    DmgInfo* record = unit.mHit.getDmgInfo();
    record->Flag = true;
    record->mAttackerKindId = kind;
    record->Attribute1 = flags;
    record->DmgPoint = points;
    record->MutekiTimer = 0.0f;
    record->mpAttacker = by;
  }
  // Steps the action n frames.
  static void frames(uOmExplosive& unit, u32 n) {
    // Stops as soon as the unit is killed, so n is an upper limit and a dead unit is not stepped
    // again. Tests can therefore ask for a few frames too many.
    for (u32 i = 0; i < n && unit.getState() != cUnit::kStateKill; ++i) unit.stepAction();
  }

  // Declared before the world and the scene, so the managers are destroyed after them.
  std::unique_ptr<sResource> mpResources;
  std::unique_ptr<sFps> mpFps;
  pawntest::TestWorld mWorld;  // the hit trees
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  noxphys::Scene mScene;
};

// Checks what the constructors alone set up; no unit here has been through init() or has hit
// nodes.
TEST_F(Explosives, ClassesCarryTheirVariantsTablesAndHitWords) {
  const struct {
    std::unique_ptr<uOmExplosive> mUnit;
    u32 mKind;
    u32 mActions;
    s32 mPoseJoint;
  } cases[] = {
      {std::make_unique<uOm0886>(), 0x06001802, 2, -1},  {std::make_unique<uOm0017>(), 0x06001804, 2, 1},
      {std::make_unique<uOm0933>(), 0x06001805, 4, -1},  {std::make_unique<uOm0934>(), 0x06001806, 3, -1},
      {std::make_unique<uOm08ba_Fix>(), 0x06001808, 2, -1}, {std::make_unique<uOm0957>(), 0x06001809, 2, -1},
      {std::make_unique<uOm08c8>(), 0x0600180a, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    EXPECT_EQ(c.mUnit->getKindId(), c.mKind);
    EXPECT_EQ(c.mUnit->getActionCount(), c.mActions);
    EXPECT_EQ(c.mUnit->getPoseJoint(), c.mPoseJoint);
    EXPECT_EQ(c.mUnit->mHitSetGroup[0], 31u);
    EXPECT_EQ(c.mUnit->mHitSetGroup[1], 64u);
    // Kind 0x06001805, the venting tank uOm0933, has one resource row more than the others in this
    // table.
    EXPECT_EQ(c.mUnit->getResourceCount(), c.mKind == 0x06001805 ? 9u : 8u);
  }
  // This class replaces the shared wait action with its own, so action 0 must point at that
  // record.
  EXPECT_EQ(uOm08c8().getActionTable()[0].mpClass, &uOm08c8_cActWait2::DTI);
}

TEST_F(Explosives, SetUpGivesLifeOneRadiiByVariantAndTheUsedPlacementsDestroyedState) {
  auto barrel = make<uOm0886>();
  EXPECT_EQ(barrel->mLife, 1);
  EXPECT_EQ(barrel->mLifeMax, 1);
  EXPECT_EQ(barrel->mActionNo, uOmExplosive::kActWait);
  // Nodes 0 to 3 take their radii from the blast table. Node 4 keeps the 50 from make(), which
  // shows that the set-up stops after the fourth.
  for (u32 n = 0; n < 4; ++n) EXPECT_EQ(barrel->mHit.getNode(n)->getRadius(), uOmExplosive::kBlastRadius[n]) << n;
  EXPECT_EQ(barrel->mHit.getNode(4)->getRadius(), 50.0f);
  auto charge = make<uOm0017>();
  EXPECT_EQ(charge->mHit.getNode(0)->getRadius(), 50.0f) << "variant 4 keeps its file's radii";
  EXPECT_EQ(charge->mRenderInfo.mVFCullLevel & 0xFFu, 0u);

  // A placement recorded as used: kept, broken or killed by variant.
  const struct {
    std::unique_ptr<uOmExplosive> mUnit;
    bool mKilled;
  } used[] = {
      {std::make_unique<Bare<uOm0886>>(), true}, {std::make_unique<Bare<uOm0017>>(), true}, {std::make_unique<Bare<uOm0957>>(), false},
      {std::make_unique<Bare<uOm08c8>>(), false}, {std::make_unique<Bare<uOm0934>>(), false},
  };
  // make() is no use here because it runs init() before the flag could be set. The first two kinds
  // vanish when already used; the other three stay in the world in their destroyed look.
  for (const auto& c : used) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    c.mUnit->setState(cUnit::kStateActive);
    c.mUnit->mbUsed = 1;
    c.mUnit->init();
    EXPECT_EQ(c.mUnit->getState() == cUnit::kStateKill, c.mKilled);
  }
  std::unique_ptr<uOm0934> burnt = std::make_unique<Bare<uOm0934>>();
  burnt->setState(cUnit::kStateActive);
  // Has to be set before init(), which reads it to choose the starting state. The burnt action is
  // then the running one after the first step.
  burnt->mSetArg = 8;  // mode 8 starts destroyed too
  burnt->init();
  burnt->stepAction();
  EXPECT_EQ(burnt->mActionNo, uOm0934::kActBurnt);
}

TEST_F(Explosives, DamageRefusalsByWeaponFlagsAndState) {
  // Each row changes one condition against the plain shot. The last row has weapon 263's number
  // under another class byte, 0x06010700 instead of 0x07010700, so the refusal must compare the
  // whole kind id and not the number alone.
  const struct {
    const char* mName;
    bool mTrip;  // the trip charge (variant 4) instead of the barrel
    u32 mKind;
    u32 mFlags;
    f32 mMuteki;
    bool mTaken;
  } cases[] = {
      {"a plain shot", false, weaponKind(100), 0, 0.0f, true},
      {"an enemy's hit", false, 0x0210ab00u, 0, 0.0f, true},
      {"invincible", false, weaponKind(100), 0, 0.5f, false},
      {"flag 0x800", false, weaponKind(100), 0x800, 0.0f, false},
      {"flag 0x800 on the trip charge", true, weaponKind(100), 0x800, 0.0f, true},
      {"weapon 263", false, weaponKind(263), 0, 0.0f, false},
      {"weapon 264", false, weaponKind(264), 0, 0.0f, false},
      {"weapon 310", false, weaponKind(310), 0, 0.0f, false},
      {"weapon 316", false, weaponKind(316), 0, 0.0f, false},
      {"weapon 317", false, weaponKind(317), 0, 0.0f, false},
      {"weapon 318", false, weaponKind(318), 0, 0.0f, false},
      {"weapon 366", false, weaponKind(366), 0, 0.0f, false},
      {"weapon 334", false, weaponKind(334), 0, 0.0f, false},
      {"weapon 334 with 0x80000", false, weaponKind(334), 0x80000, 0.0f, true},
      {"id 263 of a non-weapon", false, 0x06010700u, 0, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    std::unique_ptr<uOmExplosive> unit;
    // A conditional expression would not compile here: the two unique_ptr types are siblings with
    // no common type, so each is converted to the base by assignment.
    if (c.mTrip)
      unit = make<uOm0017>();
    else
      unit = make<uOm0886>();
    // This is the unit's own invincibility timer, not the one in the damage record, which hit()
    // sets to 0.
    unit->mMutekiTimer = c.mMuteki;
    hit(*unit, c.mKind, c.mFlags);
    EXPECT_EQ(unit->onDamage(), c.mTaken);
    // The explosion is requested inside onDamage(), so the action number is checked without a step
    // in between.
    EXPECT_EQ(unit->mActionNo, c.mTaken ? uOmExplosive::kActExplode : uOmExplosive::kActWait);
  }
  // No fresh record; and while the explosion runs nothing is taken again.
  auto barrel = make<uOm0886>();
  // Nobody called hit(), so the record's Flag is not set and there is nothing to take.
  EXPECT_FALSE(barrel->onDamage());
  hit(*barrel, weaponKind(100));
  ASSERT_TRUE(barrel->onDamage());
  barrel->stepAction();
  // The record is fresh and valid again, so the refusal comes from the running explosion and not
  // from a missing hit.
  hit(*barrel, weaponKind(100));
  EXPECT_FALSE(barrel->onDamage()) << "it cannot explode twice";
  // More life than the hit takes: taken, no explosion.
  auto tough = make<uOm0886>();
  // Raised after make(), since init() sets the life to 1. Two points then leave 3 of 5, and the
  // unit goes on waiting.
  tough->mLife = tough->mLifeMax = 5;
  hit(*tough, weaponKind(100), 0, 2);
  EXPECT_TRUE(tough->onDamage());
  EXPECT_EQ(tough->mLife, 3);
  EXPECT_EQ(tough->mActionNo, uOmExplosive::kActWait);
}

TEST_F(Explosives, TheBlastArmsItsNodesPushesBodiesAndTheWreckGoesAfterTwoSeconds) {
  auto barrel = make<uOm0886>({1500, 0, 600});
  ASSERT_TRUE(barrel->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal));
  // Counted after the request and before the step: the blast belongs to the explosion's first
  // step. The old count is also the index of the new query.
  const u32 queries = mScene.mHavok.getQueryCount();
  barrel->stepAction();
  for (u32 n = 0; n < 4; ++n) {
    const cHit::Node* node = barrel->mHit.getNode(n);
    EXPECT_TRUE(node->mEntry) << n;
    EXPECT_EQ(node->getHitParamId(), uOmExplosive::kBlastEntry[n]) << n;
    EXPECT_EQ(node->mAttackMask, uOmExplosive::kBlastValue[n]) << n;
    EXPECT_EQ(node->mAttr1 & uOmExplosive::kNodeFlagMode9, 0u) << n;
  }
  EXPECT_FALSE(barrel->mHit.getNode(4)->mEntry);
  // One sphere of node 3's radius (5 m) at the position in metres.
  ASSERT_EQ(mScene.mHavok.getQueryCount(), queries + 1);
  const sHavok::QueryEntry* blast = mScene.mHavok.getQuery(queries);
  // Unit positions are in centimetres and the physics in metres, so x 1500 becomes 15 and z 600
  // becomes 6.
  EXPECT_FLOAT_EQ(blast->mPosition.x, 15.0f);
  EXPECT_FLOAT_EQ(blast->mPosition.z, 6.0f);
  EXPECT_EQ(blast->mOwner.get(), barrel.get());
  EXPECT_EQ(phys::shapeKind(blast->mpShape), phys::ShapeKind::kSphere);
  EXPECT_EQ(barrel->mbExploded, 1);
  EXPECT_TRUE(barrel->getOmFlag());
  // The unit lives on for two seconds as an invisible wreck, so its parts are hidden and its
  // collision skipped at once instead of waiting for the kill.
  EXPECT_FALSE(barrel->getPartDisp(0)) << "every part hidden";
  EXPECT_TRUE(barrel->mObjAdj.isAllSkip());
  frames(*barrel, 2);
  // Node 3 starts with its entry from the value table and changes to the late value while the
  // explosion runs, so its mask depends on the step in which it is read.
  EXPECT_EQ(barrel->mHit.getNode(3)->mAttackMask, uOmExplosive::kBlastLateValue) << "node 3 at step 2";
  // 2.0 s of frames: killed at the last.
  frames(*barrel, 58);
  // 61 steps so far, counting the first one. The kill has to come within the next four, close to
  // the 60 frames of two seconds.
  EXPECT_NE(barrel->getState(), cUnit::kStateKill);
  frames(*barrel, 4);
  EXPECT_EQ(barrel->getState(), cUnit::kStateKill);

  // Mode 9 marks the nodes; without node 3 (or with radius 0) no blast.
  auto marked = make<uOm0886>();
  // Set after init(), which shows that the explosion reads the mode when it starts and does not
  // depend on the set-up for it.
  marked->mSetArg = 9;
  marked->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal);
  marked->stepAction();
  EXPECT_EQ(marked->mHit.getNode(2)->mAttr1 & uOmExplosive::kNodeFlagMode9, uOmExplosive::kNodeFlagMode9);
  auto bare = make<uOm0886>({0, 0, 0}, false);
  auto flat = make<uOm0017>();
  flat->mHit.getNode(3)->mRadius = 0.0f;
  const u32 before = mScene.mHavok.getQueryCount();
  // One unit has no nodes at all, the other a node 3 of radius 0. Both must still count as
  // exploded; just the physics query is left out.
  for (uOmExplosive* unit : {static_cast<uOmExplosive*>(bare.get()), static_cast<uOmExplosive*>(flat.get())}) {
    unit->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal);
    unit->stepAction();
    EXPECT_EQ(unit->mbExploded, 1);
  }
  EXPECT_EQ(mScene.mHavok.getQueryCount(), before);
}

TEST_F(Explosives, TheBrokenPieceAndTheNavigationBarrelStay) {
  auto piece = make<uOm0957>();
  piece->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal);
  // Ten seconds, far past the two after which the barrel is killed, and past the 8.5 s of the last
  // sound.
  frames(*piece, 30 * 10);
  EXPECT_NE(piece->getState(), cUnit::kStateKill);
  EXPECT_TRUE(piece->getPartDisp(0)) << "the broken look shows";
  // The cast holds because the explode action is still running; the action belongs to the unit and
  // must not be kept beyond it.
  const uOmExplosive_cActExplode* act = static_cast<const uOmExplosive_cActExplode*>(piece->getRunningAction());
  EXPECT_EQ(act->mStep[0], 4) << "sound 9 after 8.5 s, then it stays";
  auto barrel = make<uOm08c8>();
  barrel->requestAction(uOmExplosive::kActExplode, uPawn::kNetFlagLocal);
  // This kind hides its parts like the barrel but is not killed, so five seconds later it still
  // exists with nothing to show.
  frames(*barrel, 30 * 5);
  EXPECT_NE(barrel->getState(), cUnit::kStateKill);
  EXPECT_FALSE(barrel->getPartDisp(0));
  EXPECT_FALSE(barrel->setNavBlock(true)) << "no navigation module";
  // A script's break: the broken look, no blast.
  auto forced = make<uOm0957>();
  const u32 queries = mScene.mHavok.getQueryCount();
  // Works at once, without a step or an action. mbExploded stays 0, which sets a scripted break
  // apart from a real explosion.
  forced->forceBreak();
  EXPECT_EQ(forced->mbSuspend, 1);
  EXPECT_TRUE(forced->mObjAdj.isAllSkip());
  EXPECT_EQ(mScene.mHavok.getQueryCount(), queries);
  EXPECT_EQ(forced->mbExploded, 0);
}

TEST_F(Explosives, TheTripChargeGoesOffOnALiveContactButNotUnderAShieldedPlayer) {
  uEnemy enemy;
  enemy.setState(cUnit::kStateActive);
  enemy.mLife = 10;
  tPlainPlayer shielded;
  shielded.setState(cUnit::kStateActive);
  shielded.mLife = 10;
  // This bit keeps a player from setting off the charge. The second bit, given to the next player,
  // lifts that protection again, so both together fire it.
  shielded.mStatus = uOmExplosive::kStatusNoTrip;
  tPlainPlayer stumbling;
  stumbling.setState(cUnit::kStateActive);
  stumbling.mLife = 10;
  stumbling.mStatus = uOmExplosive::kStatusNoTrip | uOmExplosive::kStatusNoTripClear;
  uEnemy dead;
  // Active, but given no life, so the contact is refused for the missing life and not for the
  // unit's state.
  dead.setState(cUnit::kStateActive);
  const struct {
    const char* mName;
    cUnit* mContact;
    bool mFires;
  } cases[] = {{"an enemy", &enemy, true},
               {"a shielded player", &shielded, false},
               {"a player with bit 0x1", &stumbling, true},
               {"a dead enemy", &dead, false},
               {"nothing", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    auto charge = make<uOm0017>();
    charge->stepAction();
    // The waiting charge keeps its contact node entered and marked, unlike the barrel, whose nodes
    // are armed by the explosion.
    EXPECT_TRUE(charge->mHit.getNode(4)->mEntry);
    EXPECT_EQ(charge->mHit.getNode(4)->mFlagByte & uOmExplosive::kTripNodeFlag, uOmExplosive::kTripNodeFlag);
    EXPECT_EQ(charge->mHit.getNode(5)->getHitParamId(), 0x1E0003);
    // Stands in for the collision pass: the next step finds this unit as the contact node's
    // victim. Null is the case of no contact.
    charge->mHit.mpVictim = c.mContact;
    charge->stepAction();
    // A valid contact uses up the charge's own life and requests the explosion in the same step;
    // no damage record is involved.
    EXPECT_EQ(charge->mLife, c.mFires ? 0 : 1);
    EXPECT_EQ(charge->mActionNo, c.mFires ? uOmExplosive::kActExplode : uOmExplosive::kActWait);
  }
}

TEST_F(Explosives, TheVentingTankFallsWhenIntactAndTheBurningObjectTakesFire) {
  // The two kinds have their own refusal rules. Weapon 263 is refused by the tank and taken by the
  // burner, flag 0x800 the other way round, and both take weapon 334 without the extra flag the
  // barrel wants.
  const struct {
    const char* mName;
    u32 mKind;
    u32 mFlags;
    bool mTank, mBurner;
  } cases[] = {
      {"a plain shot", weaponKind(100), 0, true, true},
      {"weapon 263", weaponKind(263), 0, false, true},
      {"weapon 334", weaponKind(334), 0, true, true},
      {"weapon 264", weaponKind(264), 0, false, false},
      {"weapon 366", weaponKind(366), 0, false, false},
      {"flag 0x800", weaponKind(100), 0x800, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    auto tank = make<uOm0933>();
    hit(*tank, c.mKind, c.mFlags);
    EXPECT_EQ(tank->onDamage(), c.mTank);
    // An intact tank answers its first hit by falling, not by exploding.
    EXPECT_EQ(tank->mActionNo, c.mTank ? uOm0933::kActFall : uOm0933::kActWait);
    auto burner = make<uOm0934>();
    hit(*burner, c.mKind, c.mFlags);
    EXPECT_EQ(burner->onDamage(), c.mBurner);
    EXPECT_EQ(burner->mActionNo, c.mBurner ? uOm0934::kActBurning : uOm0934::kActWait);
  }
  // A tank that already fell explodes on the next hit; a falling one takes none.
  auto tank = make<uOm0933>();
  // Set by hand to skip the fall. With this state the next hit leads to the explosion instead of
  // another fall.
  tank->mState = uOm0933::kExploded;
  hit(*tank, weaponKind(100));
  ASSERT_TRUE(tank->onDamage());
  EXPECT_EQ(tank->mActionNo, uOm0933::kActExplode);
  tank->stepAction();
  EXPECT_EQ(tank->mbExploded, 1);
  auto falling = make<uOm0933>();
  falling->requestAction(uOm0933::kActFall, uPawn::kNetFlagLocal);
  falling->stepAction();
  hit(*falling, weaponKind(100));
  EXPECT_FALSE(falling->onDamage());

  // The burn: colour from 1 down to 0.4 over frames 20-400.
  EXPECT_FLOAT_EQ(uOm0934::burnColourAt(20), 1.0f);
  // The colour falls in a straight line. Frame 210 lies 190 of 380 frames in, so half of the 0.6
  // drop is gone: 1.0 - 0.3 = 0.7.
  EXPECT_FLOAT_EQ(uOm0934::burnColourAt(210), 0.7f);
  EXPECT_FLOAT_EQ(uOm0934::burnColourAt(400), 0.4f);
  auto burner = make<uOm0934>();
  burner->requestAction(uOm0934::kActBurning, uPawn::kNetFlagLocal);
  burner->stepAction();
  EXPECT_EQ(burner->mbExploded, 0);
  // The limit of 2000 steps, about 67 s, makes a burn that never ends fail the check below instead
  // of hanging the test.
  for (u32 i = 0; i < 2000 && burner->mActionNo == uOm0934::kActBurning; ++i) burner->stepAction();
  EXPECT_EQ(burner->mActionNo, uOm0934::kActBurnt);
  // The burner counts as exploded once it has burnt out, not when it catches fire: the flag was
  // still 0 after the first burning step.
  EXPECT_EQ(burner->mbExploded, 1);
  EXPECT_FALSE(burner->mHit.getNode(5)->mEntry) << "the fire nodes off again";
}

TEST_F(Explosives, TheHangingOneFallsLiesAndExplodesByItsAlternativeBit) {
  const struct {
    std::unique_ptr<uOmExplosive> mUnit;
    u32 mKind, mRows, mActions;
  } cases[] = {{std::make_unique<uOm08ba>(), 0x06001803, 10, 7},
               {std::make_unique<uOm08d8>(), 0x0600180b, 10, 7},
               {std::make_unique<uOm08db>(), 0x06001807, 11, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    EXPECT_EQ(c.mUnit->getKindId(), c.mKind);
    EXPECT_EQ(c.mUnit->getResourceCount(), c.mRows);
    EXPECT_EQ(c.mUnit->getActionCount(), c.mActions);
  }
  // Weapon 334 always counts; 263 never; the alternative bit picks action 6.
  auto hanging = make<uOm08ba>();
  EXPECT_EQ(hanging->mActionNo, uOmExplosive_Fell::kActWait);
  hit(*hanging, weaponKind(263));
  EXPECT_FALSE(hanging->onDamage());
  // hit() rewrites the whole record, so the refused weapon 263 leaves nothing behind that could
  // affect this one.
  hit(*hanging, weaponKind(334));
  ASSERT_TRUE(hanging->onDamage());
  EXPECT_EQ(hanging->mActionNo, uOmExplosive_Fell::kActExplode);
  auto alt = make<uOm08ba>();
  // The bit is read when the hit is taken and decides which explosion is requested, so it has to
  // be set before onDamage().
  alt->setAltExplode(true);
  EXPECT_TRUE(alt->testSubFlag(uOmExplosive_Fell::kBitAltExplode));
  hit(*alt, weaponKind(100));
  ASSERT_TRUE(alt->onDamage());
  EXPECT_EQ(alt->mActionNo, uOmExplosive_Fell::kActExplodeAlt);
  alt->stepAction();
  EXPECT_FALSE(alt->mHit.getNode(0)->mEntry) << "the alternative explosion arms nodes 1 and 3 only";
  EXPECT_TRUE(alt->mHit.getNode(3)->mEntry);
  // Re-created with its fallen bit: straight to the fallen action.
  std::unique_ptr<uOm08ba> fallen = std::make_unique<Bare<uOm08ba>>();
  fallen->setState(cUnit::kStateActive);
  // The fallen bit must be in place before init(), so make() cannot be used. The unit then skips
  // hanging and falling altogether.
  fallen->setSubFlag(uOmExplosive_Fell::kBitFallen, true);
  fallen->init();
  fallen->stepAction();
  EXPECT_EQ(fallen->mActionNo, uOmExplosive_Fell::kActFallen);
  // Let fall without the placement unit (0, 0): not mirrored.
  auto dropped = make<uOm08ba>();
  // Set by hand so that the check means something: the let-fall action has to work out the side
  // anew and clear the old bit.
  dropped->setSubFlag(uOmExplosive_Fell::kBitMirrored, true);
  dropped->requestAction(uOmExplosive_Fell::kActLetFall, uPawn::kNetFlagLocal);
  dropped->stepAction();
  EXPECT_FALSE(dropped->testSubFlag(uOmExplosive_Fell::kBitMirrored));
  // The spots in the object's frame: turned with the object.
  dropped->setAngle(ZeVector3(0, 3.14159265f / 2.0f, 0));
  ZeVector3 spot, angles;
  dropped->localToWorld(&spot, &angles, ZeVector3(0, 0, -100));
  // A turn keeps the length of the offset, so the spot stays 100 away from the unit. The returned
  // angle carries the object's own quarter turn.
  EXPECT_NEAR((spot - dropped->mPos).length(), 100.0f, 1e-3f);
  EXPECT_NEAR(angles.y, 3.14159265f / 2.0f, 1e-5f);
}

TEST_F(Explosives, TheKickedOneWithoutAPlayerFallsAtOnceAndItsBlastUsesItsOwnNodes) {
  auto kicked = make<uOm08db>();
  kicked->requestAction(uOm08db::kActFall, uPawn::kNetFlagLocal);
  kicked->stepAction();
  // There is no kicking player to wait for, so the kick is over within the first step. For this
  // kind mbExploded goes up with the fall, before the explosion itself is requested.
  EXPECT_EQ(kicked->mbKickDone, 1);
  EXPECT_EQ(kicked->mbExploded, 1);
  kicked->requestAction(uOm08db::kActExplode, uPawn::kNetFlagLocal);
  const u32 queries = mScene.mHavok.getQueryCount();
  kicked->stepAction();
  // This explosion uses nodes 0 and 1 with hit entries of its own and leaves node 2 out, but still
  // sends exactly one blast query.
  EXPECT_EQ(kicked->mHit.getNode(0)->getHitParamId(), 0x1E0005);
  EXPECT_EQ(kicked->mHit.getNode(1)->getHitParamId(), 0x1E0006);
  EXPECT_EQ(kicked->mHit.getNode(1)->mAttackMask, 0xFFFF09B0u);
  EXPECT_FALSE(kicked->mHit.getNode(2)->mEntry);
  EXPECT_EQ(mScene.mHavok.getQueryCount(), queries + 1);
  // Alive after 59 steps of the explosion and killed by the 65th, so the wreck lasts about two
  // seconds as with the barrel.
  frames(*kicked, 58);
  EXPECT_NE(kicked->getState(), cUnit::kStateKill);
  frames(*kicked, 6);
  EXPECT_EQ(kicked->getState(), cUnit::kStateKill);
}

}  // namespace
