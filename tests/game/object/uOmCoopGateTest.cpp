// The co-op gate (zones, stand rows, the host's per-side count, the opening
// through to the open gate, its navigation marks, the set-up states) and the
// co-op jump point (its zone and take prompt, the host's grants, bracing,
// the jump of slots 0 and 1).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/object/NavMarkTestSupport.h"
#include "tests/game/object/ShutLeafTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/stage/StageEnemyTreeTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

// A player of character 0 in costume 1: a class with a parameter row.
class tCoopGateRecordPlayer : public tPlainPlayer {
  ZE_DTI_DECLARE(tCoopGateRecordPlayer)
};
ZE_DTI_DEFINE(tCoopGateRecordPlayer, tPlainPlayer, 0, 0x7F000001)

namespace {

constexpr f32 kPi = 3.14159265f;

class CoopPlayers : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    cNoxMainState::get()->mSystemFlag = 0;
    cNoxMainState::get()->mStatusFlag = 0;
    sPlayer::get()->mbCoopReady = false;
    setStage(0, 0);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    return p;
  }
  static void setStage(s32 stage, s32 progress) {
    auto& live = sInfoMan::get()->getLiveGameInfo().mProgress;
    live.mStage = stage;
    live.mProgress = progress;
  }
  // Every player's frame, then the object's, n times.
  template <class Object> void frames(Object* object, s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      object->stepActionHook();
    }
  }
  template <class Object> std::unique_ptr<Object> make() {
    auto object = std::make_unique<Object>();
    object->setState(cUnit::kStateActive);
    object->buildActionTable(object->getActionTable(), object->getActionCount());
    return object;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

// ---- The gate

class CoopGate : public CoopPlayers {
protected:
  void TearDown() override {
    if (mpGate) sObjModel::get()->releaseUnitIds(mpGate.get());
    mpGate.reset();
    if (mpFinder) mpFinder->releaseGraph();
    CoopPlayers::TearDown();
  }
  uOm0893* setUp() {
    mpGate = make<uOm0893>();
    setUpWithNavShape(*mpGate);
    mpGate->stepAction();
    return mpGate.get();
  }
  // Sets the gate up over a fresh row of navigation cells, its push-out
  // node 0 a box 50 above cells 2 (faces 4 and 5): what the gate marks is
  // read back from the mesh.
  void setUpWithNavShape(uOm0893& gate) {
    mpFinder = navmarktest::navFinderWithRow();
    gate.setupObject();
    ASSERT_TRUE(gate.mObjAdj.setup(&gate, 1));
    cObjAdj::Node* node = gate.mObjAdj.addNode(cObjAdj::Node::kTypeFixed, 5, cNoxTree::kShapeBox);
    ASSERT_NE(node, nullptr);
    node->setOffset(0, ZeVector3(210, 40, 10));
    node->setOffset(1, ZeVector3(290, 60, 90));
    node->mEntry = true;
    node->update();
  }
  std::vector<u32> blockedFaces() const { return navmarktest::facesEnteredWith(*mpFinder, 0); }
  std::vector<u32> openFaces() const { return navmarktest::facesEnteredWith(*mpFinder, 1); }
  bool runs(s32 slot, const ZeDTI& action) { return sPlayer::get()->getPlayer(slot)->isEventActionOf(&action); }

  std::unique_ptr<uOm0893> mpGate;
  cAIPathFinding* mpFinder = nullptr;
};

TEST_F(CoopGate, PushZonesAndOpenPromptsOnTheSidesOfItsMask) {
  player(0);
  player(1);
  const uOm0893* gate = setUp();
  EXPECT_EQ(gate->mHalfSize, ZeVector3(180, 250, 35));
  const f32 expectedZ[2] = {85.0f, -85.0f};
  const f32 expectedYaw[2] = {-kPi, 0.0f};
  for (s32 n = 0; n < 2; ++n)
    for (s32 s = 0; s < 2; ++s) {
      const cAreaHit* zone = gate->mSideZone[n][s];
      ASSERT_NE(zone, nullptr) << n << s;
      EXPECT_EQ(zone->mFlags, (1u << n) | 0x0b200010u);
      const auto* box = zone->getShape()->castTo<AHShapeBoxRotate>();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->getPos(), ZeVector3(0, 0, expectedZ[s]));
      EXPECT_EQ(std::fabs(box->getCorner(0).x), 180.0f) << "width 360";
      EXPECT_EQ(std::fabs(box->getCorner(0).z), 50.0f) << "depth 100";
      EXPECT_EQ(box->mHeight, 250.0f);
      EXPECT_NEAR(box->getAngle().y, expectedYaw[s], 1e-5f);
      const cActionButton* prompt = gate->mOpenPrompt[n][s];
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->mPlayer, n);
      EXPECT_EQ(prompt->mKindNo, 33);
      EXPECT_EQ(prompt->mMode, 1);
      EXPECT_EQ(prompt->mCheckCode, 260);
      EXPECT_EQ(prompt->mMessage, 89);
      EXPECT_EQ(prompt->mEnable, 1);
    }
  EXPECT_EQ(gate->mSideZone[2][0], nullptr) << "no player in slot 2";
  // A mask of 2 offers the back only; a used gate offers nothing.
  mpGate->mSideMask = 2;
  mpGate->buildPrompts();
  EXPECT_EQ(gate->mOpenPrompt[0][0], nullptr);
  EXPECT_NE(gate->mOpenPrompt[0][1], nullptr);
  mpGate->mbBrokenByte = 1;
  mpGate->buildPrompts();
  EXPECT_EQ(gate->mOpenPrompt[0][1], nullptr);
}

// Each player's push zones are as deep and as wide a window as its own
// record's push-zone pair (a door reads the side pair): a deeper pair moves
// the zones out from the gate.
TEST_F(CoopGate, APlayersRecordSetsItsPushZones) {
  uPlayer* first = sPlayer::get()->createPlayer(&tCoopGateRecordPlayer::DTI, 0);
  ASSERT_NE(first, nullptr);
  player(0);
  player(1);
  const sParameter::PLAYER_INFO_STRUCT* found = coopobject::playerRecordOf(*first);
  ASSERT_NE(found, nullptr) << "the test player has a record";
  // The tables are the tools' to edit; the test edits its row and puts it back.
  auto* row = const_cast<sParameter::PLAYER_INFO_STRUCT*>(found);
  const sParameter::PLAYER_INFO_STRUCT saved = *row;
  row->mPushZoneDepth = 200.0f;
  row->mPushZoneAngle = 30.0f;
  row->mSideZoneDepth = 70.0f;
  EXPECT_EQ(coopobject::zonePairOf(*first, true).mDepth, 200.0f);
  EXPECT_EQ(coopobject::zonePairOf(*first, true).mAngleDeg, 30.0f);
  EXPECT_EQ(coopobject::zonePairOf(*first, false).mDepth, 70.0f);
  const uOm0893* gate = setUp();
  *row = saved;
  ASSERT_FALSE(HasFatalFailure());
  // Player 1 has no record (the defaults: 85 out, 100 deep); player 0's
  // zones are 35 of half depth plus half the pair's depth out from the gate.
  EXPECT_EQ(gate->mSideZone[1][0]->getShape()->castTo<AHShapeBoxRotate>()->getPos(), ZeVector3(0, 0, 85));
  for (s32 n = 0; n < 1; ++n)
    for (s32 s = 0; s < 2; ++s) {
      const cAreaHit* zone = gate->mSideZone[n][s];
      ASSERT_NE(zone, nullptr) << n << s;
      const auto* box = zone->getShape()->castTo<AHShapeBoxRotate>();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->getPos(), ZeVector3(0, 0, s == 0 ? 135.0f : -135.0f)) << n << s;
      EXPECT_EQ(std::fabs(box->getCorner(0).z), 100.0f) << "depth 200";
      EXPECT_EQ(std::fabs(box->getCorner(0).x), 180.0f) << "width unchanged";
      EXPECT_NEAR(box->CheckRange, 2 * 30.0f * kPi / 180.0f, 1e-5f) << "30 degrees either way";
    }
}

TEST_F(CoopGate, StandRowsByIndexSideAndBuild) {
  struct Case {
    s32 index;
    u32 side;
    u8 sex;
    f32 x, z, yaw;
  };
  const Case cases[] = {{0, 0, 0, 20.5f, 83.0f, kPi},
                        {1, 0, 0, 70.1f, 67.6f, 4.363323f},
                        {2, 1, 0, -32.4f, -66.3f, 0.0f},
                        {1, 1, 1, 56.2f, -48.6f, -1.0471976f},
                        {0, 0, 1, -43.5f, 93.9f, kPi}};
  for (const Case& c : cases) {
    ZeVector3 local;
    f32 yaw = 0;
    ASSERT_TRUE(uOmCoopGate::getStandPoint(c.index, c.side, c.sex, &local, &yaw)) << c.index << c.side;
    EXPECT_EQ(local, ZeVector3(c.x, 0, c.z)) << c.index << " " << c.side << " " << int(c.sex);
    EXPECT_FLOAT_EQ(yaw, c.yaw);
  }
  ZeVector3 local;
  f32 yaw = 0;
  EXPECT_FALSE(uOmCoopGate::getStandPoint(0, 2, 0, &local, &yaw)) << "a state above 1 never reaches the rows";
  EXPECT_FALSE(uOmCoopGate::getStandPoint(3, 0, 0, &local, &yaw));
  // Placed: row 10 of a gate turned a quarter at (100, 0, 200).
  uPlayer* a = player(0);
  a->mSex = 1;
  setUp();
  mpGate->mPos = ZeVector3(100, 0, 200);
  mpGate->setAngleY(kPi / 2);
  mpGate->setPlayerState(0, 1);
  ASSERT_TRUE(mpGate->placeAtGate(a, 1, false));
  EXPECT_NEAR(a->mPos.x, 100 - 48.6f, 1e-3f);
  EXPECT_NEAR(a->mPos.z, 200 - 56.2f, 1e-3f);
  EXPECT_NEAR(a->getAngleY(), kPi / 2 - 1.0471976f, 1e-5f);
  mpGate->setPlayerState(0, 3);
  const ZeVector3 kept = a->mPos;
  EXPECT_FALSE(mpGate->placeAtGate(a, 1, false));
  EXPECT_EQ(a->mPos, kept);
}

// The demo gate's push-out box is placed by the gate itself (its set skips
// every shape, so nothing else places it): once its model is posed, the
// waiting gate blocks the faces under its leaves, here the whole row across
// which it stands, and not those of a box left at the world's origin.
TEST_F(CoopGate, TheDemoGateBlocksTheMeshUnderItsShutLeaves) {
  ASSERT_TRUE(gametest::writeCoopGateFiles(mRoot.string()));
  mpFinder = navmarktest::navFinderWithRow();
  mpGate = std::make_unique<uOm0893>();
  mpGate->setState(cUnit::kStateActive);
  mpGate->mPos = ZeVector3(200, 0, 50);
  mpGate->init();
  ASSERT_NE(mpGate->getJoint(0), nullptr) << "the gate's model did not load";
  ASSERT_NE(mpGate->mObjAdj.getNode(0), nullptr) << "the gate's push-out file did not load";
  mpGate->setupObject();
  for (s32 i = 0; i < 3; ++i) {
    mpGate->move();
    mpGate->moveAfter();
    mpGate->moveLast();
  }
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActWait);
  EXPECT_EQ(blockedFaces(), (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(CoopGate, TwoBracingOnOneSideOpenItAndItStaysOpen) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  setUp();
  EXPECT_EQ(blockedFaces(), (std::vector<u32>{4, 5})) << "the closed gate blocks the mesh under it";
  uOmCoopGate::onOpenPrompt(mpGate.get(), 0, 1, 0, 0.0f);
  EXPECT_EQ(mpGate->mPlayerMask & 0xf, 0x1);
  EXPECT_EQ(mpGate->getPlayerState(0), 1u);
  frames(mpGate.get(), 3);
  EXPECT_TRUE(runs(0, cOmCoopGateAction_pl_act_ready::DTI));
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActReady) << "one of two is not enough";
  EXPECT_TRUE(a->mStatus & cOmCoopGateAction_pl_act_ready::kStatusSet);
  EXPECT_EQ(a->mSituationCode, 4);
  EXPECT_TRUE(a->mPlayerMask & 0x4);
  // The second's 240 goes out as it starts bracing; the opening starts at once.
  uOmCoopGate::onOpenPrompt(mpGate.get(), 1, 1, 0, 0.0f);
  frames(mpGate.get(), 1);
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActOpening);
  EXPECT_EQ(mpGate->getOpenSide(), 1) << "the side both pushed from";
  EXPECT_EQ(mpGate->mOpenPrompt[0][0], nullptr) << "the opening removes the prompts";
  EXPECT_TRUE(runs(0, cOmCoopGateAction_pl_act_opening::DTI));
  EXPECT_TRUE(runs(1, cOmCoopGateAction_pl_act_opening::DTI));
  for (s32 i = 0; i < 20 && !mpGate->getOmFlag(); ++i) frames(mpGate.get(), 1);
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActOpened);
  EXPECT_EQ(openFaces().size(), 8u) << "the opening frees the mesh";
  EXPECT_TRUE(mpGate->getOmFlag());
  EXPECT_TRUE(mpGate->isBrokenFlag());
  EXPECT_EQ(mpGate->mPlayerMask, 0x80 | 0x10) << "nobody engaged, opened from side 1";
  frames(mpGate.get(), 2);
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_FALSE(cNoxMainState::get()->getStatusFlag() & cOmCoopGateAction_pl_act_opening::kMainStatusOpening);
  EXPECT_FALSE(a->mObjAdj.isAllSkip()) << "the player's push-out is back";
}

// The second build's players (0xF14-0xF16), the gate answering the
// partner's build (2) and the side it opens from (5 and 6 for side 0); the
// opening's main status is set while the gate opens.
TEST_F(CoopGate, MotionsFollowTheBuildAndTheSideItOpensFrom) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  a->mSex = 1;
  b->mSex = 1;
  setUp();
  uOmCoopGate::onOpenPrompt(mpGate.get(), 0, 0, 0, 0.0f);
  for (s32 i = 0; i < 20 && !(a->mStatus & cOmCoopGateAction_pl_act_ready::kStatusSet); ++i) frames(mpGate.get(), 1);
  EXPECT_EQ(a->mMotion[0].mMotionNo, 0xF15) << "bracing";
  frames(mpGate.get(), 2);
  EXPECT_EQ(mpGate->mMotion[0].mMotionNo, 2) << "the partner's build";
  uOmCoopGate::onOpenPrompt(mpGate.get(), 1, 0, 0, 0.0f);
  // Through the opening, frame by frame, what was seen on the way.
  bool statusWhileOpening = false, bothOpenMotions = false, gateOpening = false;
  for (s32 i = 0; i < 30 && mpGate->mActionNo != uOmCoopGate::kActOpened; ++i) {
    frames(mpGate.get(), 1);
    if (mpGate->mActionNo != uOmCoopGate::kActOpening) continue;
    statusWhileOpening |=
        (cNoxMainState::get()->getStatusFlag() & cOmCoopGateAction_pl_act_opening::kMainStatusOpening) != 0;
    bothOpenMotions |= a->mMotion[0].mMotionNo == 0xF16 && b->mMotion[0].mMotionNo == 0xF16;
    gateOpening |= mpGate->mMotion[0].mMotionNo == 5;
  }
  EXPECT_EQ(mpGate->getOpenSide(), 0);
  EXPECT_TRUE(statusWhileOpening) << "the opening's main status while it opens";
  EXPECT_TRUE(bothOpenMotions) << "both push in the second build's motion";
  EXPECT_TRUE(gateOpening) << "opening from side 0";
  frames(mpGate.get(), 1);
  ASSERT_EQ(mpGate->mActionNo, uOmCoopGate::kActOpened);
  EXPECT_EQ(mpGate->mMotion[0].mMotionNo, 6) << "opened from side 0";
  EXPECT_EQ(mpGate->mPlayerMask, 0x80) << "side bit clear";
}

// A player brought down to life 1 leaves the bracing stance.
TEST_F(CoopGate, APlayerAtLifeOneStopsBracing) {
  uPlayer* a = player(0);
  player(1);
  setUp();
  uOmCoopGate::onOpenPrompt(mpGate.get(), 0, 1, 0, 0.0f);
  frames(mpGate.get(), 2);
  ASSERT_TRUE(runs(0, cOmCoopGateAction_pl_act_ready::DTI));
  const s16 life = a->mLife;
  a->mLife = 1;
  frames(mpGate.get(), 2);
  EXPECT_FALSE(runs(0, cOmCoopGateAction_pl_act_ready::DTI));
  EXPECT_FALSE(a->mPlayerMask & 0x4) << "no longer busy at the gate";
  a->mLife = life;
}

TEST_F(CoopGate, OppositeSidesNeverOpenItAndOneIsEnoughAlone) {
  player(0);
  player(1);
  setUp();
  uOmCoopGate::onOpenPrompt(mpGate.get(), 0, 0, 0, 0.0f);
  uOmCoopGate::onOpenPrompt(mpGate.get(), 1, 1, 0, 0.0f);
  frames(mpGate.get(), 4);
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActReady);
  // A side above 1, from the prompt or a peer, is dropped.
  mpGate->onRequest(0, uOmCoopGate::kCodeLetGo, 0);
  mpGate->onRequest(0, uOmCoopGate::kCodeEngage, 2);
  mpGate->onNetEvent(0, uOmCoopGate::kCodeEngage, 5);
  EXPECT_EQ(mpGate->mPlayerMask & 0xf, 0x2);
  mpGate->onRequest(1, uOmCoopGate::kCodeLetGo, 0);
  EXPECT_EQ(mpGate->mPlayerMask & 0xf, 0x0);
  frames(mpGate.get(), 2);
  EXPECT_EQ(mpGate->mActionNo, uOmCoopGate::kActWait) << "none left: back to the wait";
  // With bit 0x80000 one player opens it; a let-go while it opens is dropped.
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  uOmCoopGate::onOpenPrompt(mpGate.get(), 0, 0, 0, 0.0f);
  frames(mpGate.get(), 1);
  ASSERT_EQ(mpGate->mActionNo, uOmCoopGate::kActOpening);
  EXPECT_EQ(mpGate->getOpenSide(), 0);
  mpGate->onRequest(0, uOmCoopGate::kCodeLetGo, 0);
  uOmCoopGate::onReleasePrompt(mpGate.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(mpGate->mPlayerMask & 0xf, 0x1);
}

TEST_F(CoopGate, TheSetUpStateAndTheNavigationMarkOfTheWait) {
  struct Case {
    u8 mask;
    u8 broken;
    s32 stage;
    s32 expectedAction;
    u8 expectedMask;
  };
  const Case cases[] = {{0x40, 0, 0, uOmCoopGate::kActClosed, 0x40},
                        {0x80, 0, 0, uOmCoopGate::kActOpened, 0x80},
                        {0x03, 0, 0, uOmCoopGate::kActOpening, 0x03},
                        {0x02, 0, 0, uOmCoopGate::kActReady, 0x02},
                        {0x00, 1, 104, uOmCoopGate::kActOpened, 0x90},
                        {0x01, 1, 105, uOmCoopGate::kActReady, 0x01}};
  player(0);
  player(1);
  for (const Case& c : cases) {
    setStage(c.stage, 0);
    auto gate = make<uOm0893>();
    gate->mPlayerMask = c.mask;
    gate->mbBrokenByte = c.broken;
    gate->setupObject();
    gate->stepAction();
    EXPECT_EQ(gate->mActionNo, c.expectedAction) << int(c.mask) << " " << c.stage;
    EXPECT_EQ(gate->mPlayerMask & 0xF0, c.expectedMask & 0xF0) << int(c.mask) << " " << c.stage;
    sObjModel::get()->releaseUnitIds(gate.get());
    for (s32 slot = 0; slot < 2; ++slot) sPlayer::get()->getPlayer(slot)->clearActions();
    player(0);
    player(1);
  }
  // The wait blocks the mesh except on stage 104 from progress 2219 and on 800-899.
  struct NavCase {
    s32 stage, progress;
    bool blocked;
  };
  const NavCase navCases[] = {{104, 2218, 1}, {104, 2219, 0}, {799, 0, 1}, {800, 0, 0}, {899, 9999, 0}, {900, 0, 1}};
  for (const NavCase& c : navCases) {
    setStage(c.stage, c.progress);
    auto gate = make<uOm0893>();
    setUpWithNavShape(*gate);
    gate->stepAction();
    gate->stepAction();
    EXPECT_EQ(blockedFaces(), (c.blocked ? std::vector<u32>{4, 5} : std::vector<u32>{})) << c.stage << " " << c.progress;
    sObjModel::get()->releaseUnitIds(gate.get());
  }
  // The closed gate takes its saved start pose.
  setStage(0, 0);
  auto gate = make<uOm0893>();
  gate->mStartPos = ZeVector3(10, 20, 30);
  gate->mStartAngle = ZeVector3(0, 1.0f, 0);
  gate->mPos = ZeVector3(0, 0, 0);
  gate->requestAction(uOmCoopGate::kActClosed, uPawn::kNetFlagLocal);
  gate->stepAction();
  EXPECT_EQ(gate->mPos, ZeVector3(10, 20, 30));
  EXPECT_FLOAT_EQ(gate->getAngleY(), 1.0f);
  sObjModel::get()->releaseUnitIds(gate.get());
}

// A demo-like gate at x = -300 in the given action: push-out shape 0 the
// demo gate's box over both shut leaves (360 x 250 x 12), and every push-out
// shape skipped, as the set-up leaves them, so that only the gate itself
// places the box.
void setUpShutGate(uOm0893& gate, s32 action) {
  gate.mPos = gate.mStartPos = ZeVector3(-300, 0, 0);
  gate.updateLocalMatrix();
  gate.updateWorldMatrix();
  gate.buildActionTable(gate.getActionTable(), gate.getActionCount());
  ASSERT_TRUE(shutleaftest::addBoxShape0(gate.mObjAdj, &gate, ZeVector3(-180, 0, -6), ZeVector3(180, 250, 6)));
  gate.mObjAdj.setAllSkip(true);
  gate.requestAction(action, uPawn::kNetFlagLocal);
  gate.stepAction();
}

// A player walks straight at the middle of the shut gate, 150 units: as
// sixteen frames of a walk, or as the one step of a frame clamped to sixteen
// frames' time, from its front (+z) or its back. The shut gate enters its
// push-out box into the stage collision every frame, and the player's stage
// push-out sweeps against it along the whole step. A player let go within
// his sphere's reach of a face is put out against it; one at the pushing
// pose of the second build (48.6 before the gate's middle, his hands on the
// leaf) stays where he stands. From the opening on, the gate holds nobody.
TEST(CoopGateCollision, TheShutGateHoldsAPlayerAgainstOneLongStepAsAgainstShortOnes) {
  pawntest::TestWorld world;
  constexpr f32 kGateX = -300.0f, kFace = 6.0f, kRadius = 40.0f;
  struct Row {
    s32 mAction, mFrames;
    f32 mStartZ, mWalk;
    bool mbHeld;
  };
  const Row rows[] = {{uOmCoopGate::kActWait, 16, 100, 150, true},    {uOmCoopGate::kActWait, 1, 100, 150, true},
                      {uOmCoopGate::kActWait, 1, -100, -150, true},   {uOmCoopGate::kActClosed, 1, 100, 150, true},
                      {uOmCoopGate::kActWait, 2, 30, 0, true},        {uOmCoopGate::kActWait, 2, 48.6f, 0, false},
                      {uOmCoopGate::kActOpened, 1, 100, 150, false},  {uOmCoopGate::kActOpened, 16, -100, -150, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "action " << row.mAction << ", " << row.mFrames << " frames from "
                                    << row.mStartZ);
    uOm0893 gate;
    setUpShutGate(gate, row.mAction);
    const ZeVector3 p =
        shutleaftest::walkAlongMinusZ(world, gate, ZeVector3(kGateX, 0, row.mStartZ), row.mWalk, row.mFrames);
    EXPECT_NEAR(p.x, kGateX, 0.5f);
    if (!row.mbHeld) {
      EXPECT_NEAR(p.z, row.mStartZ - row.mWalk, 0.5f) << "out of the shut leaves' reach, or the gate open";
      continue;
    }
    const f32 side = row.mStartZ > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(p.z, side * (kFace + kRadius), 1.0f) << "against the face on his own side";
  }
}

// A stage line test across the gateway at chest height stops at the shut
// gate's face and passes once it is open.
TEST(CoopGateCollision, ALineAcrossTheGatewayStopsAtTheShutGate) {
  pawntest::TestWorld world;
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    uOm0893 gate;
    setUpShutGate(gate, open ? uOmCoopGate::kActOpened : uOmCoopGate::kActWait);
    world->beginFrame();
    gate.moveObject();
    world->move();
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    const u32 result =
        world->checkLine(ZeSegment({-250, 120, 200}, {-250, 120, -200}), &hit, &plane, &polygon, 1, 0x3fffff00, 1);
    if (open) {
      EXPECT_EQ(result, 0u);
      continue;
    }
    EXPECT_NE(result, 0u);
    EXPECT_NEAR(hit.z, 6.0f, 0.5f);
  }
}

// ---- The jump point

class CoopJump : public CoopPlayers {
protected:
  void TearDown() override {
    if (mpJump) sObjModel::get()->releaseUnitIds(mpJump.get());
    mpJump.reset();
    CoopPlayers::TearDown();
  }
  // A spot with a code-built shape (angle flag as given) and a work id, so
  // its reservation entry exists.
  template <class Spot> Spot* setUp(bool withShape, bool angleFlag) {
    auto spot = make<Spot>();
    sObjModel::get()->entryWorkId(spot.get(), 0, 1);
    if (withShape) {
      AHShapeBoxRotate box;
      box.setPos(ZeVector3(0, 0, 50));
      box.AngleFlag = angleFlag;
      spot->setJumpShape(&box);
    }
    spot->requestAction(uOmCoopJumpBroad::kActWait, uPawn::kNetFlagLocal);
    spot->stepAction();
    Spot* raw = spot.get();
    mpJump = std::move(spot);
    return raw;
  }
  cActionButton* findPrompt(s32 category, s32 slot) {
    sActionButton* buttons = sActionButton::get();
    for (u32 i = 0; i < buttons->getRequestCount(); ++i) {
      cActionButton* b = buttons->getRequest(i);
      if (b->mOwner.get() == mpJump.get() && b->mKindNo == category && b->mPlayer == slot) return b;
    }
    return nullptr;
  }
  bool runs(s32 slot, const ZeDTI& action) { return sPlayer::get()->getPlayer(slot)->isEventActionOf(&action); }

  std::unique_ptr<uOmCoopJumpBroad> mpJump;
};

TEST_F(CoopJump, TheZoneAndTakePromptComeFromThePlacementShape) {
  player(0);
  setUp<uOmf111>(false, false);
  EXPECT_EQ(mpJump->mJumpZone, nullptr);
  EXPECT_EQ(findPrompt(33, 4), nullptr) << "no shape, no prompt";
  sObjModel::get()->releaseUnitIds(mpJump.get());
  struct Case {
    bool second, angle;
    u32 flags;
    s32 caption;
  };
  const Case cases[] = {{false, true, 0x0B200C10u, 49}, {true, false, 0x0B000C10u, 50}};
  for (const Case& c : cases) {
    if (c.second)
      setUp<uOmf112>(true, c.angle);
    else
      setUp<uOmf111>(true, c.angle);
    ASSERT_NE(mpJump->mJumpZone, nullptr);
    EXPECT_EQ(mpJump->mJumpZone->mFlags, c.flags);
    const cActionButton* take = findPrompt(33, 4);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mMode, 3);
    EXPECT_EQ(take->mCheckCode, 260);
    EXPECT_EQ(take->mMessage, c.caption);
    EXPECT_EQ(take->mEnable, 1);
    EXPECT_EQ(uOmCoopJumpBroad::alwaysTrue(nullptr, 0, 0), 1);
    sObjModel::get()->releaseUnitIds(mpJump.get());
  }
}

TEST_F(CoopJump, OneBracesTheOtherJumpsAndSlotZeroAlwaysBoosts) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  a->mpPartner[0] = b;
  b->mpPartner[0] = a;
  a->setAngleY(0.25f);
  setUp<uOmf111>(true, false);
  // Player 1 takes the spot and braces.
  uOmCoopJumpBroad::onTakePrompt(mpJump.get(), 1, 0, 0, 0.0f);
  EXPECT_NE(mpJump->getSharedBits(), 0);
  frames(mpJump.get(), 1);
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWaitJumpReady);
  // A second take while it is reserved is refused: that player goes back.
  uOmCoopJumpBroad::onTakePrompt(mpJump.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWaitJumpReady);
  frames(mpJump.get(), 4);
  EXPECT_TRUE(runs(1, uOmCoopJumpBroad::cActPlJumpReady::DTI));
  EXPECT_FALSE(runs(0, uOmCoopJumpBroad::cActPlJumpReady::DTI));
  EXPECT_NEAR(b->mPos.x, -16.905f, 1e-3f) << "the ready point";
  EXPECT_NEAR(b->mPos.z, 103.637f, 1e-3f);
  EXPECT_NEAR(std::fabs(b->getAngleY()), kPi, 1e-4f) << "facing back at the spot";
  EXPECT_TRUE(b->mPlayerMask & 0x4);
  // Player 0 gets a jump zone around the bracing player and its prompt.
  const auto* ready = static_cast<const uOmCoopJumpBroad::cActPlJumpReady*>(b->getRunningAction());
  const cAreaHit* zone = ready->mpJumpZone[0];
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(ready->mpJumpZone[1], nullptr) << "none for the bracing player itself";
  EXPECT_EQ(zone->mFlags, 0x1u | 0x0B000110u);
  const auto* cylinder = zone->getShape() ? zone->getShape()->castTo<AHShapeCylinder>() : nullptr;
  ASSERT_NE(cylinder, nullptr);
  EXPECT_FLOAT_EQ(cylinder->mRadius, 120.0f) << "the player record's boost zone size";
  EXPECT_FLOAT_EQ(cylinder->mHeight, 100.0f);
  const cActionButton* jumpPrompt = findPrompt(41, 0);
  ASSERT_NE(jumpPrompt, nullptr);
  EXPECT_EQ(jumpPrompt->mCheckCode, 260);
  EXPECT_EQ(jumpPrompt->mMessage, 49);
  // The step-away prompt becomes usable only after half a second.
  const cActionButton* release = findPrompt(2, 1);
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->mEnable, 0);
  frames(mpJump.get(), 16);
  EXPECT_EQ(release->mEnable, 1);
  // Player 0 jumps: its partner braces, so the host grants it.
  uOmCoopJumpBroad::onJumpPrompt(mpJump.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(mpJump->getSharedBits(), 0) << "the entry is free again";
  mpJump->stepAction();
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActJump);
  a->stepAction();
  b->stepAction();
  EXPECT_TRUE(runs(0, uOmCoopJumpBroad::cActPlJumpSecond::DTI)) << "slot 0 boosts though slot 1 braced";
  EXPECT_TRUE(runs(1, uOmCoopJumpBroad::cActPlJump::DTI));
  EXPECT_FLOAT_EQ(a->mActionTarget.mYaw, 0.25f);
  EXPECT_FLOAT_EQ(b->mActionTarget.mYaw, 0.25f) << "both anchored with player 0's yaw";
  EXPECT_NEAR(std::hypot(a->mPos.x, a->mPos.z), 100.0f, 1e-3f) << "the booster stands the jump offset out";
  EXPECT_TRUE(a->mStatus2 & 0x1);
  // The jump holds until the player system's state comes up: both halves
  // mark their paired motion held, which the player system counts.
  frames(mpJump.get(), 3);
  EXPECT_TRUE(runs(0, uOmCoopJumpBroad::cActPlJumpSecond::DTI));
  EXPECT_TRUE(a->mMotion[0].mAttr & uOmCoopJumpBroad::cActPlJumpBase::kLayerHold);
  EXPECT_TRUE(a->mbPairReady && b->mbPairReady) << "a jumping half does not mark its held motion";
  EXPECT_TRUE(sPlayer::get()->updateCoopReady(2));
  frames(mpJump.get(), 3);
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_TRUE(a->mbHitEnable && b->mbHitEnable) << "a jumper stays out of reach of damage";
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWait);
  EXPECT_NE(findPrompt(33, 4), nullptr) << "the take prompt again";
}

// A turned spot turns the bracing player's point with it, facing back.
TEST_F(CoopJump, TheReadyPointTurnsWithTheSpot) {
  setUp<uOmf111>(true, false);
  mpJump->mPos = ZeVector3(100, 0, 200);
  mpJump->setAngleY(kPi / 2);
  ZeVector3 pos, angles;
  mpJump->getReadyPoint(&pos, &angles);
  EXPECT_NEAR(pos.x, 100 + 103.637f, 1e-3f);
  EXPECT_NEAR(pos.z, 200 + 16.905f, 1e-3f);
  EXPECT_NEAR(std::remainder(angles.y - (kPi / 2 + kPi), 2 * kPi), 0.0f, 1e-4f);
}

TEST_F(CoopJump, TheHostsGrantsForJumpsAndSteppingAway) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  setUp<uOmf112>(true, false);
  a->mpPartner[0] = nullptr;
  // Without a partner the jump is granted at once.
  ASSERT_TRUE(mpJump->tryReserveShared(1));
  mpJump->onRequest(0, uOmCoopJumpBroad::kCodeJump, 0);
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActJump);
  // Stepping away is ignored once the jump has started.
  uOmCoopJumpBroad::onStepAwayPrompt(mpJump.get(), 1, 0, 0, 0.0f);
  EXPECT_FALSE(b->isEventActionOf(&cOmEventPL_ActPre::DTI));
  mpJump->stepAction();
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActJump);
  frames(mpJump.get(), 1);
  for (uPlayer* p : {a, b}) p->clearActions(), p->buildActionTable(p->getActionTable(), p->getActionCount());
  mpJump->requestAction(uOmCoopJumpBroad::kActWait, uPawn::kNetFlagLocal);
  mpJump->stepAction();
  // A partner that does not brace: refused, and the entry is freed.
  a->mpPartner[0] = b;
  ASSERT_TRUE(mpJump->tryReserveShared(1));
  mpJump->onRequest(0, uOmCoopJumpBroad::kCodeJump, 0);
  mpJump->stepAction();
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWait);
  EXPECT_EQ(mpJump->getSharedBits(), 0);
  // A take from a slot without a player (a peer's 4-7, an empty 3) reserves
  // nothing, so a real player's take still gets the spot.
  for (s32 ghost : {3, 5, 7}) {
    mpJump->onRequest(ghost, uOmCoopJumpBroad::kCodeTake, 0);
    EXPECT_EQ(mpJump->getSharedBits(), 0) << "slot " << ghost;
  }
  uOmCoopJumpBroad::onTakePrompt(mpJump.get(), 1, 0, 0, 0.0f);
  mpJump->stepAction();
  ASSERT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWaitJumpReady);
  // A step-away without a reservation is dropped (the spot stays taken);
  // with one it frees the spot.
  mpJump->returnSharedToHost();
  mpJump->onRequest(1, uOmCoopJumpBroad::kCodeStepAway, 0);
  mpJump->stepAction();
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWaitJumpReady);
  ASSERT_TRUE(mpJump->tryReserveShared(1));
  mpJump->onRequest(1, uOmCoopJumpBroad::kCodeStepAway, 0);
  mpJump->stepAction();
  EXPECT_EQ(mpJump->mActionNo, uOmCoopJumpBroad::kActWait);
  EXPECT_EQ(mpJump->getSharedBits(), 0);
}

}  // namespace
