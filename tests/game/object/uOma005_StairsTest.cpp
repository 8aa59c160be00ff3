// The colour stairs of stage 301: a step's start (progress, switches,
// collision layout, path costs written only where they change, the pieces'
// poses and the zones of the pieces that move), the wait for its switch and
// the script's advance, a missing switch's stall, and the pieces booted
// after their delays with their dust.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOma005_Stairs.h"
#include "game/pawn/enemy/uEnemy.h"
#include "resource/rMotionList.h"
#include "tests/game/object/NavMarkTestSupport.h"
#include "tests/game/object/setpiece/StagePartsFixture.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

class tStairPiece : public uObjModel {
  ZE_DTI_DECLARE(tStairPiece)
};
ZE_DTI_DEFINE(tStairPiece, uObjModel, 0, 0)
// Something for a moving piece's zone to clear.
class tStairsEnemy : public uEnemy {
  ZE_DTI_DECLARE(tStairsEnemy)
};
ZE_DTI_DEFINE(tStairsEnemy, uEnemy, 0, 0x0300e9f7)

namespace {

using Stairs = uOma005_Stairs;

class StairsWorld : public setpiece::StagePartsFixture {
protected:
  void SetUp() override {
    StagePartsFixture::SetUp();
    // Slot 0 gets 20 parts and slot 1 gets 22, the counts that the partsOn calls pass.
    loadParts(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    loadParts(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    // Box b over navigation cell b, so that its cost shows on two faces.
    for (s32 b = 0; b < Stairs::kBoxNum; ++b) {
      // sBox is static and shared by every controller, so TearDown has to restore it or later
      // tests would run with these boxes.
      mSavedBox[b] = Stairs::sBox[b];
      // The inset of 10 keeps a box off its neighbours' cells: box 2 covers x 210 to 290, while
      // its cell starts at 200 and the next at 300.
      Stairs::sBox[b] = ZeAABB(ZeVector3(100.0f * b + 10, -10, 10), ZeVector3(100.0f * b + 90, 10, 90));
    }
    mFinder = navmarktest::navFinderWithRow();
    std::vector<std::pair<f32, f32>> cells;
    for (s32 b = 0; b < Stairs::kBoxNum; ++b) cells.push_back({100.0f * b, 0.0f});
    rNavigationMesh* mesh = pathtestworld::makeCells(cells);
    mFinder->setNavigationMesh(mesh);
    // The local reference is given back once the finder has the mesh; from here on the test
    // reaches the faces only through mFinder.
    mesh->release();
    std::vector<std::optional<motionWriter::Motion>> motions;
    for (u32 m = 0; m < 10; ++m) {
      motionWriter::Motion motion;
      // Giving every motion its own length makes its last frame tell which motion is shown: motion
      // 9 has 19 frames, so it ends at frame 18.
      motion.frameNum = 10 + m;
      motions.push_back(motion);
    }
    mList = new rMotionList;
    ASSERT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
    for (u32 n = 0; n < 5; ++n) effecttest::addListUnderRoot(dust(kDust[n]));
  }
  void TearDown() override {
    for (s32 b = 0; b < Stairs::kBoxNum; ++b) Stairs::sBox[b] = mSavedBox[b];
    for (tStairsEnemy* e : mEnemies) e->kill();
    if (mList) mList->release();
    StagePartsFixture::TearDown();
  }
  static sNoxEffect::EffectKey dust(u32 n) { return effecttest::keyOf(1, 0, 301, n); }
  static constexpr u32 kDust[5] = {13, 18, 20, 12, 9};

  // Group and number are the pair by which the kSwitch and sPiece tables name a unit, so they are
  // stamped on before any frame runs.
  template <class T> T& placed(u8 group, u16 no, const ZeVector3& at, const char* name) {
    T& unit = make<T>(at, 0.0f, name);
    unit.mSetGroup = group;
    unit.mSetNo = no;
    return unit;
  }
  // The controller, its six switches, five pieces and five zones (zone n a
  // square of 200 about (1000 n, 0, 0)).
  void build() {
    mStairs = &placed<Stairs>(79, 1, ZeVector3(0, 0, 0), "stairs");
    mStairs->mpMotionList[0] = mList;
    // The list is written straight into the controller's slot, so its reference is counted by
    // hand. The fixture keeps its own and drops it in TearDown.
    mList->addRef();
    auto* shapes = new rAreaHitShape;
    for (s32 n = 0; n < Stairs::kZoneNum; ++n) {
      auto* box = new AHShapeBoxRotate;
      const ZeVector3 c(1000.0f * n, 0, 0);
      // The corners are offsets from the position set below and run round the square in order;
      // zone 2, for example, covers x 1900 to 2100.
      box->setCorner(ZeVector3(-100, 0, -100), 0);
      box->setCorner(ZeVector3(-100, 0, 100), 1);
      box->setCorner(ZeVector3(100, 0, 100), 2);
      box->setCorner(ZeVector3(100, 0, -100), 3);
      box->setPos(c);
      box->mHeight = 300.0f;
      shapes->addShape(box);
    }
    mStairs->mAreaHitShapeResource.set(shapes);
    shapes->release();
    // The zones are made from the shapes, so the resource must be set first.
    mStairs->createZones();
    const char* switchNames[6] = {"switch0", "switch1", "switch2", "switch3", "switch4", "switch5"};
    // The switches stand at x -2000 down to -3500, clear of the zones, which lie between -100 and
    // 4100.
    for (s32 i = 0; i < Stairs::kSwitchNum; ++i)
      mSwitch[i] = &placed<uOm0939>(Stairs::kSwitch[i].mGroup, Stairs::kSwitch[i].mNo,
                                               ZeVector3(-2000.0f - 300.0f * i, 0, 0), switchNames[i]);
    const char* pieceNames[5] = {"ENTRY", "WEST", "NORTH", "EAST", "SOUTH"};
    for (s32 p = 0; p < Stairs::kPieceNum; ++p)
      mPiece[p] = &placed<tStairPiece>(Stairs::sPiece[p].mGroup, Stairs::sPiece[p].mNo,
                                       ZeVector3(1000.0f * p, 0, 2000), pieceNames[p]);
  }
  // An enemy standing in zone n.
  tStairsEnemy* enemyInZone(s32 n) {
    auto* e = static_cast<tStairsEnemy*>(sEnemy::get()->create(&tStairsEnemy::DTI, sEnemy::kMoveLine, true, 0));
    sEnemy::get()->update();
    e->setState(cUnit::kStateActive);
    e->mPos = ZeVector3(1000.0f * n, 0, 0);
    // Setting mPos does not refresh the matrices, so both are updated here, local before world
    // because the world matrix builds on it.
    e->updateLocalMatrix();
    e->updateWorldMatrix();
    mEnemies.push_back(e);
    return e;
  }
  // The 26 faces are the 13 boxes at two faces a box.
  std::vector<u32> facesWith(u8 value) const { return navmarktest::facesEnteredWith(*mFinder, value, 26); }
  // Box b owns faces 2b and 2b + 1, so {2, 12} gives 4, 5, 24, 25. Pass the boxes in ascending
  // order, because the lists are compared element by element.
  static std::vector<u32> facesOf(std::initializer_list<u32> boxes) {
    std::vector<u32> out;
    for (u32 b : boxes) out.insert(out.end(), {2 * b, 2 * b + 1});
    return out;
  }
  std::vector<u32> partsOn(s32 slot, u32 count) const {
    std::vector<u32> out;
    for (u32 n = 0; n < count; ++n)
      if (partOn(n, slot)) out.push_back(n);
    return out;
  }
  // The stage script's part: the advance asked for, a frame played.
  void advance() {
    // The request is only a flag: a stalled step leaves it set, so it can still be pending when a
    // later call sets it again.
    mStairs->mbAdvance = 1;
    frame();
    frame();
  }

  Stairs* mStairs = nullptr;
  uOmCoopSwitch_S301* mSwitch[6] = {};
  tStairPiece* mPiece[5] = {};
  std::vector<tStairsEnemy*> mEnemies;
  cAIPathFinding* mFinder = nullptr;
  rMotionList* mList = nullptr;
  ZeAABB mSavedBox[Stairs::kBoxNum];
};

TEST_F(StairsWorld, EachStepSwitchesPartsRewritesChangedCostsAndPosesThePieces) {
  build();
  frame();
  ASSERT_EQ(mStairs->mActionNo, 0);
  EXPECT_EQ(facesWith(0).size(), 26u) << "step 0 writes every box (the cache starts at 1)";
  for (u8 c : mStairs->mCostCache) EXPECT_EQ(c, 0);
  for (s32 p = 0; p < Stairs::kPieceNum; ++p) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(mPiece[p]->isEventActionOf(&Stairs::cActEvWait::DTI));
    const u32 m = Stairs::sPiece[p].mMotion[0];
    EXPECT_EQ(mPiece[p]->mMotion[0].mMotionNo, m);
    EXPECT_EQ(mPiece[p]->mMotion[0].mFrame, f32(9 + m)) << "shown at its last frame (10 + m frames)";
  }

  advance();
  ASSERT_EQ(mStairs->mActionNo, 1);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 6220);
  // Switch 0 was never opened or activated: the request alone ends step 0, finishes its switch and
  // leaves switch 1 waiting.
  EXPECT_EQ(mSwitch[0]->mActionNo, uOmCoopSwitch_S301::kActFinish);
  EXPECT_EQ(mSwitch[1]->mActionNo, uOmCoopSwitch_S301::kActWait);
  EXPECT_EQ(partsOn(0, 20), (std::vector<u32>{4, 13, 15}));

  // Enemies in every zone; marks on every face to see which boxes are written.
  tStairsEnemy* caught[5];
  // The enemies are placed only now, after step 1 has begun, so whatever is removed is removed by
  // the change to step 2.
  for (s32 n = 0; n < 5; ++n) caught[n] = enemyInZone(n);
  // 5 is neither of the costs a step writes here, so a face still holding it was not touched. The
  // marks go into the mesh and not into the cache, so they don't cause a rewrite themselves.
  for (u32 f = 0; f < 26; ++f) mFinder->setNodeLinkValue(mFinder->getGraphNode(f), 5);
  advance();
  ASSERT_EQ(mStairs->mActionNo, 2);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 6230);
  EXPECT_EQ(partsOn(0, 20), (std::vector<u32>{2, 4, 5, 7, 13}));
  EXPECT_EQ(partsOn(1, 22), (std::vector<u32>{0, 2, 4, 6, 10, 11, 13, 15, 17, 19, 21}));
  // Four boxes at two faces each are rewritten, which leaves 26 - 8 = 18 marks.
  EXPECT_EQ(facesWith(5).size(), 26u - 8u) << "only boxes 1, 2, 11 and 12 rewritten";
  EXPECT_EQ(facesWith(1), facesOf({2, 12}));
  EXPECT_EQ(facesWith(0), facesOf({1, 11}));
  // The pieces whose motion changes from step 1 to 2 clear their zones.
  const bool cleared[5] = {true, true, false, false, true};
  for (s32 n = 0; n < 5; ++n) EXPECT_EQ(caught[n]->mbWorkRemoveQueued, cleared[n]) << "zone " << n;
  EXPECT_EQ(mPiece[4]->mMotion[0].mMotionNo, 9u);
  EXPECT_EQ(mPiece[4]->mMotion[0].mFrame, 18.0f);
}

TEST_F(StairsWorld, TheSwitchOpensTheStepAndItsEndBootsThePiecesAfterTheirDelays) {
  build();
  frame();
  advance();  // to step 1
  ASSERT_EQ(mStairs->mActionNo, 1);
  // The watch starts once step 1 is reached, so dust from the steps before it stays out of the
  // journal.
  for (s32 n = 0; n < 5; ++n) watchEffect(dust(kDust[n]), std::to_string(kDust[n]).c_str());
  frame();
  EXPECT_EQ(mStairs->mbReady, 0);
  // The switch gives two separate cues: opened only raises mbReady, and activated is what boots
  // the pieces.
  mSwitch[1]->mbOpened = 1;
  frame();
  EXPECT_EQ(mStairs->mbReady, 1) << "the script's cue";
  mSwitch[1]->mbActivated = 1;
  frame();
  frame();
  EXPECT_TRUE(mPiece[1]->isEventActionOf(&Stairs::cActEvBoot::DTI));
  EXPECT_TRUE(mPiece[4]->isEventActionOf(&Stairs::cActEvBoot::DTI));
  EXPECT_TRUE(mPiece[0]->isEventActionOf(&Stairs::cActEvWait::DTI)) << "not in step 1's boot mask";
  const u32 booted = mFrame;
  // At 30 frames a second the 10 s delay is 300 frames; playing 310 covers it, and the tolerance
  // of 2 below allows for the boot falling within the two frames before the count was taken.
  play({}, 310);
  // WEST's motion 1 with effect 13 and SOUTH's motion 9 with effect 20, each
  // once 10 s have passed.
  EXPECT_EQ(journal("effect"), (std::vector<std::string>{"effect 13 1", "effect 20 1"}));
  EXPECT_NEAR(f32(frameOf("effect 13 1") - booted), 300.0f, 2.0f);
  EXPECT_EQ(mPiece[1]->mMotion[0].mMotionNo, 1u);
  EXPECT_EQ(mPiece[4]->mMotion[0].mMotionNo, 9u);
  EXPECT_EQ(mStairs->mActionNo, 1) << "no advance without the request";
}

TEST_F(StairsWorld, AMissingSwitchStallsTheStepAndWithoutAPathFinderTheCacheStays) {
  build();
  frame();
  advance();
  ASSERT_EQ(mStairs->mActionNo, 1);
  mSwitch[1]->kill();
  // Taken out of the active state, the switch no longer counts as present for the controller;
  // setting it active again further down is enough to end the stall.
  mSwitch[1]->setState(cUnit::kStateKill);
  mStairs->mbAdvance = 1;
  for (s32 i = 0; i < 5; ++i) frame();
  EXPECT_EQ(mStairs->mActionNo, 1) << "stalled with the request set";
  EXPECT_EQ(mStairs->mbAdvance, 1);

  // Step 1 to 2 with no path finder: nothing written, the cache as it was.
  mSwitch[1]->setState(cUnit::kStateActive);
  u8 before[Stairs::kBoxNum];
  for (s32 b = 0; b < Stairs::kBoxNum; ++b) before[b] = mStairs->mCostCache[b];
  // Going from step 1 to 2 normally changes boxes 1, 2, 11 and 12. With no finder to take the
  // costs the cache must keep its old values, or it would record costs that no mesh ever received
  // and a later step would skip those boxes.
  sAI::get()->removeModule(&cAIPathFinding::DTI);
  advance();
  ASSERT_EQ(mStairs->mActionNo, 2);
  for (s32 b = 0; b < Stairs::kBoxNum; ++b) EXPECT_EQ(mStairs->mCostCache[b], before[b]);
}

}  // namespace
