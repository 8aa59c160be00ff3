// The player's action commands: the preparation table, melee targets and
// their joints, the avoid commands with and without an active enemy, the
// co-op moves offline and their buttons online (message 21, no local move),
// the button conditions and the traversal rules.
#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace playercommandtest {

// Sets up two living players: a in slot 0, driven by the pad, and b in slot 1, driven by the
// computer and linked as a's partner. The commands are static and take a slot number, so a test
// passes 0 or 1 and then reads the outcome from a and b. An action number of 0 means that nothing
// was requested.
struct PlayerCommand : ::testing::Test {
  void SetUp() override {
    savedGameSys = sInfoMan::env().mpGameSys;
    // The environment is shared by the whole test program, so its game system is saved and
    // replaced before the players are created, and put back in TearDown.
    sInfoMan::env().mpGameSys = &gameSys;
    a = world.create(0, uPlayer::kControlPad);
    b = world.create(1, uPlayer::kControlComputer);
    // A fatal failure here makes the test framework skip the test body, which uses both pointers
    // without checking them.
    ASSERT_TRUE(a && b);
    for (uPlayer* p : {static_cast<uPlayer*>(a), static_cast<uPlayer*>(b)}) {
      p->mLifeMax = 100;
      p->mLife = 100;
      p->mActionNo = 0;
    }
    // Puts b away from a, which makes a target taken from b recognisable by x = 100.
    b->mPos = ZeVector3(100, 0, 0);
    // Both partner entries name b. The link goes one way: a test in which b acts on a has to set
    // b's entry itself.
    a->mpPartner[0] = b;
    a->mpPartner[1] = b;
  }
  // Undoes what single tests change outside the fixture: status flag 0x2, the network session and
  // the game system. It runs after a failed test too, so either singleton may be absent. The
  // players themselves go later, with the fixture's members.
  void TearDown() override {
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(0x2);
    if (sNoxNetwork* network = sNoxNetwork::get()) network->clearSessionState();
    sInfoMan::env().mpGameSys = savedGameSys;
  }
  static cItem* equip(uPlayer* p, u32 id, s32 num) { return playerrig::equipItem(p, id, num); }
  static ZeVector3 joint(uPawn* unit, s32 n) {
    ZeVector3 out;
    unit->getJointPos(&out, n, 0.0f);
    return out;
  }
  // Declared before world and so destroyed after it; the players do not outlive the game system
  // they were created with.
  cGameSys gameSys;
  cGameSys* savedGameSys = nullptr;
  playerrig::PlayerWorld world;
  playerrig::tPlayer* a = nullptr;
  playerrig::tPlayer* b = nullptr;
};

// Runs the commands one after another on the same player. Where a field is checked, it was first
// given another value or is fed from the pad or the argument, so the check shows the preparation
// and not a leftover.
TEST_F(PlayerCommand, PlainCommandsRequestTheirActionAfterThePreparation) {
  cPadEx* pad = a->getPlIntel();
  ASSERT_NE(pad, nullptr);
  pad->mBackStepValue = 0.75f;
  pad->mTurnValue = 0.4f;
  uPlayer::runCommand(6, 0, nullptr, 0);
  EXPECT_EQ(a->mActionNo, 6);
  EXPECT_FLOAT_EQ(a->mBackStepValue, 0.75f);
  uPlayer::runCommand(7, 0, nullptr, 0);
  EXPECT_FLOAT_EQ(a->mTurnAmount, 0.4f);
  // The pad still holds a turn value of 0.4, yet with this flag set command 8 must leave 1.1.
  cNoxMainState::get()->setStatusFlag(0x2);
  uPlayer::runCommand(8, 0, nullptr, 0);
  EXPECT_EQ(a->mActionNo, 8);
  EXPECT_FLOAT_EQ(a->mTurnAmount, 1.1f);
  // The last argument is command-specific data; command 105 stores it as the wait value.
  uPlayer::runCommand(105, 0, nullptr, 42);
  EXPECT_EQ(a->mWaitValue, 42);
  // A nonzero value is planted so that the reset by command 106 can be seen. The emotion word for
  // command 129 is handled the same way.
  a->mCoopPose[1] = 3.0f;
  uPlayer::runCommand(106, 0, nullptr, 0);
  EXPECT_EQ(a->mCoopPose[1], 0.0f);
  a->mEmotionWord = 5;
  uPlayer::runCommand(129, 0, nullptr, 0);
  EXPECT_EQ(a->mEmotionWord, 0);
  // The word was just cleared by command 129, so the 3 found afterwards must come from the pad's
  // request.
  pad->EmotionNoRequest = 3;
  uPlayer::runEmotionFromPad(0);
  EXPECT_EQ(a->mEmotionWord, 3);
  uPlayer::runCommand(98, 0, nullptr, 0);
  EXPECT_EQ(a->mPartnerNo, 1);
  EXPECT_EQ(a->mbPartnerRequest, 1);
  for (s32 lieDir : {0, 1}) {
    a->mLieDir = lieDir;
    uPlayer::runCommand(151, 0, nullptr, 0);
    // The command number is 151 both times; the lie direction turns it into action 152 when it is
    // 1.
    EXPECT_EQ(a->mActionNo, lieDir ? 152 : 151);
  }
  // An empty slot and a number no command knows do nothing.
  a->mActionNo = 0;
  // Slot 2 holds no player, and commands 10 and 17 are unknown. The action number is set to 0
  // beforehand because 152 would otherwise still be there.
  uPlayer::runCommand(1, 2, nullptr, 0);
  uPlayer::runCommand(10, 0, nullptr, 0);
  uPlayer::runCommand(17, 0, nullptr, 0);
  EXPECT_EQ(a->mActionNo, 0);
}

// The same command is tried twice. It is refused while neither player holds an item, and accepted
// once a has item 309 with count 0 and b has item 529 with count 1, the pairing that
// kCondCoopItemLoad tests as well.
TEST_F(PlayerCommand, CoopLoadCommandOnlyWhileItsConditionHolds) {
  uPlayer::runCommand(119, 0, nullptr, 0);
  EXPECT_EQ(a->mActionNo, 0);
  equip(a, 309, 0);
  equip(b, 529, 1);
  uPlayer::runCommand(119, 0, nullptr, 0);
  EXPECT_EQ(a->mActionNo, 119);
}

TEST_F(PlayerCommand, MeleeStoresTheTargetAndItsJoint) {
  uPlayer::runCommand(50, 0, nullptr, 3);
  EXPECT_EQ(a->mActionNo, 0) << "null target";
  EXPECT_EQ(a->mActionTarget.mpUnit.get(), nullptr);
  // SetUp placed b by writing mPos directly, so its matrix is brought up to date before joint
  // positions are read.
  b->updateWorldMatrix();
  uPlayer::runCommand(50, 0, b, 2);
  EXPECT_EQ(a->mActionNo, 50);
  EXPECT_EQ(a->mActionTarget.mpUnit.get(), b);
  // The expected point comes from the target itself, joint 2 being the last argument of the
  // command, so the test does not depend on the skeleton's dimensions.
  const ZeVector3 j2 = joint(b, 2);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.x, j2.x);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.y, j2.y);
  // Action 56 takes character 0's joint 3 whatever the argument.
  uPlayer::runCommand(56, 0, b, 2);
  const ZeVector3 j3 = joint(b, 3);
  EXPECT_EQ(a->mActionNo, 56);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.y, j3.y);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.x, j3.x);
}

// Here b is the unit passed in but not an enemy. The crouch refuses such a unit, while the four
// directional moves still start and aim at a point in front of the player.
TEST_F(PlayerCommand, AvoidsAimAheadWithoutAnActiveEnemy) {
  a->mPos = ZeVector3(10, 0, 20);
  // A quarter turn about y (pi / 2), so that an aim computed without the player's rotation would
  // miss the expected point.
  a->setAngle(ZeVector3(0, 1.5707964f, 0));
  a->updateWorldMatrix();
  uPlayer::requestAvoidCrouch(0, b, 0);
  EXPECT_EQ(a->mActionNo, 0) << "not an enemy: no crouch";
  struct Case {
    void (*command)(s32, cUnit*, s32);
    s32 action;
  };
  const Case cases[] = {{&uPlayer::requestAvoidFront, 81},
                        {&uPlayer::requestAvoidBack, 82},
                        {&uPlayer::requestAvoidLeft, 83},
                        {&uPlayer::requestAvoidRight, 84}};
  for (const Case& c : cases) {
    // All four commands expect the same point, so without this reset the result of the previous
    // pass would satisfy the check.
    a->mActionTarget.mPos = ZeVector3(0, 0, 0);
    c.command(0, b, 0);
    EXPECT_EQ(a->mActionNo, c.action);
    // Row 2 of the world matrix is the player's z axis, and the aim is the position plus 100 times
    // that axis. With an axis of (1, 0, 0) the target would be x = 110, z = 20.
    const ZeVector4& z = a->mWorldMat.m[2];
    EXPECT_NEAR(a->mActionTarget.mPos.x, 10 + 100 * z.x, 1e-3f) << c.action;
    EXPECT_NEAR(a->mActionTarget.mPos.z, 20 + 100 * z.z, 1e-3f) << c.action;
  }
}

TEST_F(PlayerCommand, CoopMovesOffline) {
  // A life of 1 and a running down timer make b the downed partner that the treatment needs.
  b->mLife = 1;
  b->mDownTimer = 10.0f;
  uPlayer::onCoopTreatButton(b, 0, 0, 0, 0.0f);
  EXPECT_EQ(a->mActionNo, 112);
  // The treated partner's half runs as an event action, so its number is the general kEventAction,
  // while the helper gets 112.
  EXPECT_EQ(b->mActionNo, uPawn::kEventAction);
  EXPECT_TRUE(a->mState & 0x80000) << "hit cancelled";
  EXPECT_EQ(sPlayer::get()->mFlag & 0x2, 0x2u);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.x, 100.0f);

  // A new place and yaw, so the targets stored by the rescue cannot be mistaken for those of the
  // treatment.
  b->mPos = ZeVector3(40, 5, 0);
  b->mWorldAngle.y = 0.5f;
  uPlayer::onCoopClimbRescueButton(b, 0, 0, 0, 0.0f);
  EXPECT_EQ(b->mActionNo, 126);
  EXPECT_EQ(a->mActionNo, 127);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.x, 40.0f);
  EXPECT_FLOAT_EQ(b->mActionTarget.mPos.y, 5.0f);
  // The yaw is the partner's turned by half a circle: 0.5 + 3.1415927 = 3.6415927, not wrapped
  // back below pi.
  EXPECT_FLOAT_EQ(a->mActionTarget.mYaw, 0.5f + 3.1415927f);

  uPlayer::onCoopItemLoadButton(b, 0, 0, 0, 0.0f);
  EXPECT_EQ(a->mActionNo, 121);
  EXPECT_EQ(b->mActionNo, 120);

  // Jump pairs: body type 0 leads.
  b->mActionTarget.mPos = ZeVector3(7, 8, 9);
  // Position and word are planted on b, and the checks after the jump expect them on a: the
  // partner's target is the source for the pair.
  b->mActionTarget.mWord = 4;
  uPlayer::runCoopJump(0, b, 114);
  EXPECT_EQ(a->mActionNo, 114);
  EXPECT_EQ(b->mActionNo, 115);
  EXPECT_FLOAT_EQ(a->mActionTarget.mPos.z, 9.0f);
  EXPECT_EQ(a->mActionTarget.mWord, 4);
  // With body type 0, a took the requested 114 and b the following 115. With body type 1 the roles
  // swap: b takes 117 and a takes 118.
  a->mBodyType = 1;
  uPlayer::runCoopJump(0, b, 117);
  EXPECT_EQ(b->mActionNo, 117);
  EXPECT_EQ(a->mActionNo, 118);
  // Without a partner the treatment does nothing.
  a->mActionNo = 0;
  // Entry 0 still names b, so this also shows that the treatment finds its partner through entry
  // 1. The action number is cleared first because 118 from the jump would remain.
  a->mpPartner[1].clear();
  uPlayer::runCoopTreat(0);
  EXPECT_EQ(a->mActionNo, 0);
}

TEST_F(PlayerCommand, CoopButtonsOnlineAskThePeerAndStartNoMove) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  // The session is opened on the recording log, so the tests can read back what was sent.
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  gameSys.mOnline = 1;
  gameSys.mOnlineSession = 1;
  b->mControlKind = uPlayer::kControlNetwork;  // the peer drives the partner
  b->mPos = ZeVector3(2.0f, 0.0f, -1.0f);
  b->setAngleY(0.0f);
  // Drops whatever opening the session may have logged, leaving the records caused by the button.
  nettest::sentLog().forget();
  uPlayer::onCoopItemLoadButton(b, 0, 0, 0, 0.0f);
  // The asking player goes into an event action while the partner must not begin its half, since
  // the other machine has yet to answer.
  EXPECT_EQ(a->mActionNo, uPawn::kEventAction);
  EXPECT_NE(b->mActionNo, 120);
  u32 found = 0;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord& r = *nettest::sentLog().get(i);
    // Other traffic may be in the log; just player records of type 21 are examined.
    if (r.mChannel != cNetRecord::kChannelPlayer || r.mType != 21) continue;
    ++found;
    // 4 bytes of header and 20 of payload: four single bytes, three floats for the position and
    // one for the yaw.
    ASSERT_EQ(r.mSize, 24u);
    // Slot 0 (the target) asks: kind 1, phase 0 (request), partner slot 1,
    // a zero byte, then the partner's position (2, 0, -1) and yaw 0.
    EXPECT_EQ(cNetRecord::Header::read(r.mBytes).mTarget, 0);
    // The floats are little-endian: 2.0 is 0x40000000 and appears as 00 00 00 40, and -1.0 is
    // 0xbf800000 and appears as 00 00 80 bf. Both are exact in binary, so the bytes can be
    // compared directly.
    const u8 payload[20] = {1, 0, 1, 0, 0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0xbf, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r.mBytes + 4, payload, 20), 0);
  }
  // One press must produce exactly one request; a repeated message would fail here.
  EXPECT_EQ(found, 1u);
}

// Online, with both players driven on this machine (the computer took the
// slot of a member who left): nobody else answers for the partner, so the
// pair starts here at once, as offline, and nothing goes to the network.
// The computer's treat of the downed player, and a load of the computer's
// launcher.
TEST_F(PlayerCommand, CoopButtonsOnlineStartAtOnceWhenThisMachineDrivesThePartner) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  gameSys.mOnline = 1;
  gameSys.mOnlineSession = 1;
  nettest::sentLog().forget();
  // The roles are reversed: a is the downed player and slot 1, the computer, gives the treatment.
  a->mLife = 1;
  a->mDownTimer = 10.0f;
  // Needed because SetUp links a to b but not b to a. The button passes no unit, so the player to
  // treat has to come from this entry.
  b->mpPartner[1] = a;
  uPlayer::onCoopTreatButton(nullptr, 1, 0, 0, 0.0f);
  EXPECT_EQ(b->mActionNo, 112) << "the computer's treat";
  EXPECT_TRUE(a->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI)) << "the downed player's half";
  EXPECT_FALSE(b->isEventActionOf(&cOmEventPL_ActPre::DTI)) << "no wait for an answer";
  // Life and action numbers are restored so that the load starts from a fresh state and 121 and
  // 120 cannot be left over from the treatment.
  a->mLife = a->mLifeMax;
  a->mActionNo = b->mActionNo = 0;
  uPlayer::onCoopItemLoadButton(b, 0, 0, 0, 0.0f);
  EXPECT_EQ(a->mActionNo, 121);
  EXPECT_EQ(b->mActionNo, 120);
  // The log was cleared before the first button, so this scan covers both the treatment and the
  // load.
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord& r = *nettest::sentLog().get(i);
    EXPECT_FALSE(r.mChannel == cNetRecord::kChannelPlayer && r.mType == 21) << "a partner request went out";
  }
}

// Each condition is tested on both sides of its change, with one fact altered at a time; the item
// is kept as a pointer so that its id and count can be edited in place.
TEST_F(PlayerCommand, ButtonConditions) {
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondStatus800, 0), 0);
  a->mStatus = 0x800;
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondStatus800, 0), 1);
  // The button adds 0x400 to the status word and starts its timer at 0.5.
  uPlayer::onStatus800Button(nullptr, 0, 0, 0, 0.0f);
  EXPECT_TRUE(a->mStatus & 0x400);
  EXPECT_FLOAT_EQ(a->mStatus800Timer, 0.5f);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondNever, 0), 0);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondStatus800, 3), 0) << "empty slot";

  cItem* e = equip(a, 309, 0);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondNotEmpty309, 0), 0);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondCoopItemLoad, 0), 0) << "partner holds nothing";
  equip(b, 529, 1);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondCoopItemLoad, 0), 1);
  // Going from 0 to 1 flips both conditions: the co-op load wants item 309 with nothing in it, the
  // other wants it filled.
  e->Num = 1;
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondCoopItemLoad, 0), 0);
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondNotEmpty309, 0), 1);
  // Turns the same item into 529 while its count stays 1, so the loaded condition holds until the
  // count drops to 0.
  e->Id = 529;
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondItem529Loaded, 0), 1);
  e->Num = 0;
  EXPECT_EQ(uPlayer::testButtonCondition(uPlayer::kCondItem529Loaded, 0), 0);
}

TEST_F(PlayerCommand, TraversalRules) {
  a->mPos = ZeVector3(0, 200, 0);
  uPlayer::Traversal& t = a->mTraversal;
  // 0x2000 is left out, which is why kTravFlag2000 fails even after the record becomes valid.
  t.mFlags = 0x400 | 0x200 | 0x800;
  t.mWord3 = t.mWord4 = 1;
  // The player stands at y = 200, so a height of 46 is a fall of 154 and counts as a drop. Raised
  // to 47, a fall of 153, the same record counts as a step.
  t.mHeight = 200.0f - 154.0f;
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravFlag800, 0)) << "not valid";
  t.mValid[0] = t.mValid[1] = 1;
  EXPECT_TRUE(uPlayer::testTraversal(uPlayer::kTravFlag800, 0));
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravFlag2000, 0));
  EXPECT_TRUE(uPlayer::testTraversal(uPlayer::kTravDrop, 0));
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravStep, 0));
  t.mHeight = 200.0f - 153.0f;
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravDrop, 0));
  EXPECT_TRUE(uPlayer::testTraversal(uPlayer::kTravStep, 0));
  // With the player at 200 these heights are 39 and 40 above: 239 is refused and 240 accepted, so
  // the limit itself belongs to the allowed range.
  t.mHeight = 239.0f;
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravFlag200, 0));
  t.mHeight = 240.0f;
  EXPECT_TRUE(uPlayer::testTraversal(uPlayer::kTravFlag200, 0));
  // The height still qualifies, so this refusal comes from the word alone.
  t.mWord4 = 0;
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravFlag200, 0));
  a->clearTraversalRecord();
  EXPECT_FALSE(uPlayer::testTraversal(uPlayer::kTravFlag800, 0));
}

// A computer partner bound by its think to area 0 of list 2 (a sphere of
// radius 100 at the origin) takes no traversal out of it; a human, an
// unbound think and a target inside pass.
TEST_F(PlayerCommand, TheBoundPartnerTakesNoTraversalOutOfItsArea) {
  sScenario scenario;
  auto* list = new SCE_AH_LIST;
  auto* sphere = new AHShapeSphere;
  sphere->mRadius = 100.0f;
  cScenario* area = scenario.createTrigger(0);
  area->setShape(sphere);
  list->appendEntry(area);
  scenario.mAccessList[2] = list;
  ASSERT_NE(b->mpPlIntel.get(), nullptr);
  // Without a think the partner would count as unbound and pass every case, so one is supplied
  // when it is absent.
  if (!b->getPartnerThink()) b->mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
  cPlIntelNpcThink* think = b->getPartnerThink();
  for (uPlayer* p : {static_cast<uPlayer*>(a), static_cast<uPlayer*>(b)}) {
    p->mPos = ZeVector3(0, -40, 0);  // raised by 50: inside
    p->mTraversal.mValid[0] = p->mTraversal.mValid[1] = 1;
    p->mTraversal.mFlags = 0x800;
    p->mTraversal.mTarget = ZeVector3(300, -40, 0);
    // Attach word 5 names the entry in the area list; the cases below also use -1 for none and 1
    // for an entry that does not exist.
    p->setAttachWord(5, 0);
  }
  // The last field is the expected answer for slot 1. Slot 0 gets the same data and has to pass in
  // every case.
  struct Case {
    u8 bound;
    s32 attach;
    ZeVector3 pos, target;
    bool partner;
  } cases[] = {
      {1, 0, {0, -40, 0}, {300, -40, 0}, false},  // inside to outside
      {1, 0, {0, -40, 0}, {60, -40, 0}, true},    // stays inside
      {1, 0, {0, 60, 0}, {300, -40, 0}, true},    // raised by 50 it is already outside
      {1, -1, {0, -40, 0}, {300, -40, 0}, true},  // no area named
      {1, 1, {0, -40, 0}, {300, -40, 0}, true},   // no such entry
      {0, 0, {0, -40, 0}, {300, -40, 0}, true},   // not bound
  };
  // Just the first case is refused: bound, entry 0 exists, the start lies inside and the target
  // outside. Raised by 50, y = -40 becomes 10, within the radius of 100, while y = 60 becomes 110
  // and is outside already. A target at x = 300 is clearly beyond the sphere.
  for (const Case& c : cases) {
    think->mbAreaBound = c.bound;
    for (uPlayer* p : {static_cast<uPlayer*>(a), static_cast<uPlayer*>(b)}) {
      p->setAttachWord(5, c.attach);
      p->mPos = c.pos;
      p->mTraversal.mTarget = c.target;
    }
    // If the human has a think too, it gets the same flag, so that it does not pass merely for
    // being unbound.
    if (a->getPartnerThink()) a->getPartnerThink()->mbAreaBound = c.bound;
    EXPECT_EQ(uPlayer::testTraversal(uPlayer::kTravFlag800, 1), c.partner) << int(c.bound) << " " << c.attach;
    EXPECT_TRUE(uPlayer::testTraversal(uPlayer::kTravFlag800, 0)) << "a human passes";
  }
}

}  // namespace playercommandtest
