// Display pieces: the 119 per-id classes and their rows, the family's
// init (push-out, life, action, yaw hold, the full-lighting variant), hits
// that only take life, the montage's variation, the rotor's spin and the
// bollard's stage collision.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ZeDTI.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDisp.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/collision/sNoxCollision.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

// The low byte is zero, so or-ing in a variant from 0 to 255 gives the id of that variant's class.
constexpr u32 kDispKind = 0x06f00200u;

// A null path marks a row the piece does not use and an empty path marks the end, so the null test
// has to come first, both to tell them apart and to avoid reading through null.
bool isEndRow(const uWork::ResourceRow& row) { return row.mpPath && row.mpPath[0] == '\0'; }

TEST(OmDispTable, EveryVariantIsOnePerIdClassWithItsRows) {
  u32 classes = 0, modelOnly = 0;
  std::vector<u32> noEnd, yawHold;
  for (u32 v = 0; v < 256; ++v) {
    const ZeDTI* record = ZeDTI::findById(kDispKind | v);
    // Variants without a class are passed over, and the total at the end catches a class that has
    // gone missing.
    if (!record) continue;
    SCOPED_TRACE(record->getName());
    ++classes;
    ASSERT_TRUE(record->isKindOf(&uOmDisp::DTI));
    std::unique_ptr<ZeObject> made(const_cast<ZeDTI*>(record)->newInstance());
    auto* piece = made ? made->castTo<uOmDisp>() : nullptr;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getVariant(), v);
    if (piece->mbYawHold) yawHold.push_back(v);
    const uWork::ResourceRow* rows = piece->getResourceTable();
    const u32 count = piece->getResourceCount();
    ASSERT_GE(count, 1u);
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI) << "the model comes first";
    // Some tables have no end row, so the count returned by the piece is what bounds a table, and
    // a reader must not walk on until it meets an end.
    if (!isEndRow(rows[count - 1])) noEnd.push_back(v);
    // Writing the bound as i + 1 < count leaves out the last row, which may be the end.
    for (u32 i = 0; i + 1 < count; ++i) EXPECT_FALSE(isEndRow(rows[i])) << "only the last row ends the table";
    if (count == 2 && isEndRow(rows[1])) ++modelOnly;
  }
  // These totals and lists pin the whole family, so adding or removing a class, or changing its
  // rows or yaw hold, means updating them. The lists are in rising order because the variants are
  // visited that way.
  EXPECT_EQ(classes, 119u);
  EXPECT_EQ(modelOnly, 83u);
  EXPECT_EQ(noEnd, (std::vector<u32>{0x60, 0x91, 0x92}));
  EXPECT_EQ(yawHold, (std::vector<u32>{0x05, 0x06, 0x07, 0x0c, 0x0d, 0x0e, 0x46}));
}

TEST(OmDispTable, RowsByHandForTheOddPaths) {
  const struct {
    std::unique_ptr<uOmDisp> mUnit;
    std::vector<std::pair<const char*, const ZeDTI*>> mRows;  // a null path: a row the piece does not use
  } cases[] = {
      {std::make_unique<uOm086a>(), {{"pawn\\om\\om086A\\model\\om086A", &rModel::DTI}, {"", &ZeObject::DTI}}},
      {std::make_unique<uOm0915>(),
       {{"pawn\\om\\om0915\\model\\om0915", &rModel::DTI},
        {"pawn\\om\\om0914\\soft\\om0914", &rObjAdj::DTI},
        {"pawn\\om\\om0914\\soft\\om0914", &rHit::DTI},
        {"effect\\cef\\om\\om0915", nullptr},
        {"pawn\\om\\om0915\\havok\\om0915", &rHkCollision::DTI},
        {"sound\\se\\om\\se_om0915", &rSoundRequest::DTI},
        {"sound\\se\\om\\se_om0915", nullptr},
        {"", &ZeObject::DTI}}},
      {std::make_unique<uOm0888>(),
       {{"pawn\\om\\om0888\\model\\om0888", &rModel::DTI},
        {nullptr, &rHit::DTI},
        {nullptr, &rObjAdj::DTI},
        {"sound\\se\\om\\se_om0888", &rSoundRequest::DTI},
        {"", &ZeObject::DTI}}},
      {std::make_unique<uOm1307>(),
       {{"pawn\\om\\om1307\\model\\om1307", &rModel::DTI}, {"pawn\\om\\om1307\\model\\om1307", &rModelMontage::DTI},
        {"", &ZeObject::DTI}}},
      {std::make_unique<uOm0034DspB>(), {{"pawn\\om\\om0034\\model\\om0034_01", &rModel::DTI}}},
      {std::make_unique<uOm0036>(), {{"pawn\\om\\om001E\\model\\om001E", &rModel::DTI}, {"", &ZeObject::DTI}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    // A wrong count stops the test here, before the loop could index past the piece's table.
    ASSERT_EQ(c.mUnit->getResourceCount(), c.mRows.size());
    const uWork::ResourceRow* rows = c.mUnit->getResourceTable();
    for (u32 i = 0; i < c.mRows.size(); ++i) {
      if (c.mRows[i].first) {
        EXPECT_STREQ(rows[i].mpPath, c.mRows[i].first) << i;
      } else {
        EXPECT_EQ(rows[i].mpPath, nullptr) << i;
      }
      // A null class in the expected rows means that the class is not compared, as for the effect
      // row of uOm0915. A null path, by contrast, is checked to be null.
      if (c.mRows[i].second) {
        EXPECT_EQ(rows[i].mpClass, c.mRows[i].second) << i;
      }
    }
  }
  EXPECT_TRUE(uOm1307::DTI.isKindOf(&uOmDispMtg::DTI));
  EXPECT_TRUE(uOm0915::DTI.isKindOf(&uOmDispHvk::DTI));
  EXPECT_TRUE(uOm08e8::DTI.isKindOf(&uOmDispHvk::DTI));
  // The parent is compared directly because isKindOf would also accept a class further down, such
  // as one derived from the montage or physics variants.
  EXPECT_EQ(uOm1316::DTI.getParent(), &uOmDisp::DTI);
}

class OmDispPieces : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    // The base comes first because the lines after it use the resource manager and the frame clock
    // without checking for them.
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
  }
  void TearDown() override {
    // Each piece gets its preDelete and is destroyed while the world is still up, so the base's
    // teardown comes last.
    for (auto& piece : mPieces) {
      piece->preDelete();
      piece.reset();
    }
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A piece set up by its own init without files.
  template <class T>
  T& make(f32 yaw = 0.0f) {
    auto piece = std::make_unique<Bare<T>>();
    T& o = *piece;
    o.setState(cUnit::kStateActive);
    // The yaw has to be set before init, which is where a yaw-hold piece records the angle it will
    // keep.
    o.setAngle(ZeVector3(0.0f, yaw, 0.0f));
    o.init();
    // The list owns the piece from here on. The returned reference stays good when the list grows,
    // since only the pointers move and not the pieces.
    mPieces.push_back(std::move(piece));
    return o;
  }
  // A fresh hit for this frame.
  static void hit(uOmDisp& target, cUnit* attacker, s32 points, f32 invincible) {
    // The hit record is set up only if the piece has none, so later hits in the same test reuse
    // it.
    if (!target.mHit.getDmgInfo()) target.mHit.setup(&target, 1, true);
    DmgInfo* record = target.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = points;
    record->MutekiTimer = invincible;
    record->setAttacker(attacker);
  }
  // Lowering the flag after an update keeps the same hit from being offered again in the next one.
  static void endHit(uOmDisp& target) {
    if (DmgInfo* record = target.mHit.getDmgInfo()) record->Flag = false;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<uOmDisp>> mPieces;
};

TEST_F(OmDispPieces, InitSetsLifeActionPushOutAndTheFullLightingVariant) {
  uOm086a& plain = make<uOm086a>();
  EXPECT_EQ(plain.mLife, 1);
  EXPECT_EQ(plain.mLifeMax, 1);
  EXPECT_EQ(plain.mHitSetGroup[0], 0u);
  EXPECT_EQ(plain.mHitSetGroup[1], 32u);
  EXPECT_FALSE(plain.mObjAdj.isAllSkip());
  EXPECT_EQ(plain.mFullLighting, 0);
  plain.stepAction();
  EXPECT_EQ(plain.mActionNo, 0);
  EXPECT_EQ(make<uOm130a>().mFullLighting, 1) << "variant 0x21 takes four lights of both kinds";
}

TEST_F(OmDispPieces, AHitFromAnotherTakesLifeOnlyAndTheInvincibilityCountsDown) {
  uOm1302& bench = make<uOm1302>();
  uOm086a& other = make<uOm086a>();
  hit(bench, &bench, 5, 0.0f);
  bench.update();
  endHit(bench);
  EXPECT_EQ(bench.mLife, 1) << "a hit by the piece itself does nothing";

  // Three points against a life of 1 have to stop at 0. The timer still reads the full 0.5 after
  // this update, so the countdown starts only with the next one.
  hit(bench, &other, 3, 0.5f);
  bench.update();
  endHit(bench);
  EXPECT_EQ(bench.mLife, 0) << "kept between 0 and the maximum";
  EXPECT_FLOAT_EQ(bench.mMutekiTimer, 0.5f);
  EXPECT_EQ(bench.getState(), cUnit::kStateActive) << "the piece stays";
  bench.mTimeScale = 2.0f;
  bench.update();
  // One frame of 1/60 s at twice the speed takes off about 0.033 s, leaving roughly 0.467.
  EXPECT_NEAR(bench.mMutekiTimer, 0.5f - 2.0f / 60.0f, 1e-6f) << "frame seconds x the time factor";

  // While invincible a new hit is not taken.
  bench.mLife = 1;
  // Life was put back to 1 first because at 0 a hit that got through would not show.
  hit(bench, &other, 1, 0.5f);
  bench.update();
  endHit(bench);
  EXPECT_EQ(bench.mLife, 1);
}

TEST_F(OmDispPieces, AYawHoldPieceUndoesAScriptsTurn) {
  uOm0869& held = make<uOm0869>(0.75f);
  uOm086a& free = make<uOm086a>(0.75f);
  EXPECT_FLOAT_EQ(held.mHeldYaw, 0.75f);
  // Both pieces are turned alike, and the one without a yaw hold shows that update itself does not
  // undo the turn.
  held.setAngleY(2.0f);
  free.setAngleY(2.0f);
  held.update();
  free.update();
  EXPECT_FLOAT_EQ(held.getAngleY(), 0.75f);
  EXPECT_FLOAT_EQ(free.getAngleY(), 2.0f);
}

TEST_F(OmDispPieces, TheRotorSpinsJointsOneAndTwoAndSkipsAMissingJoint) {
  uOm1316& rotor = make<uOm1316>();
  // Joints 1 and 2 lent to the piece; 2 is missing in the second run.
  for (const bool both : {true, false}) {
    SCOPED_TRACE(both ? "joints 1 and 2" : "joint 1 only");
    std::vector<uModel::Joint> joints(2);
    u8 map[256];
    // The value 255 means that the joint number has no joint. The entries set below give the index
    // into the joint array, so joint 1 is found at index 0.
    for (u8& e : map) e = 255;
    joints[0].mNo = 1;
    joints[1].mNo = 2;
    joints[0].mTrans = ZeVector3(10, 20, 30);
    joints[1].mTrans = ZeVector3(-4, 5, 6);
    map[1] = 0;
    if (both) map[2] = 1;
    rotor.mJoint = joints.data();
    rotor.mJointNum = 2;
    rotor.mpJointNoMap = map;
    rotor.mSpinAngle = 0.0f;
    for (s32 f = 0; f < 9; ++f) rotor.moveObject();
    // Nine steps of 0.448799 add up to about 4.039. That is past half a turn, so a full turn is
    // taken off and about -2.244 is left.
    EXPECT_NEAR(rotor.mSpinAngle, 9 * 0.4487990f - 2.0f * 3.14159265f, 1e-4f);
    ZeMatrix m;
    joints[0].getLocalMat(&m);
    EXPECT_NEAR(ZeMatrix::toEulerXMiddle(m).y, rotor.mSpinAngle, 1e-4f);
    EXPECT_NEAR(m[3].x, 10.0f, 1e-5f);
    EXPECT_NEAR(m[3].z, 30.0f, 1e-5f);
    EXPECT_NEAR(m[1].y, 1.0f, 1e-5f) << "about Y only";
    joints[1].getLocalMat(&m);
    if (both) {
      EXPECT_NEAR(ZeMatrix::toEulerXMiddle(m).y, rotor.mSpinAngle, 1e-4f);
    } else {
      EXPECT_NEAR(m[0].x, 1.0f, 1e-6f) << "an unmapped joint is left alone";
    }
    EXPECT_NEAR(m[3].y, 5.0f, 1e-5f);
    // The joints and the map are locals of this pass while the rotor lives on until teardown, so
    // they have to be taken back before they go out of scope.
    rotor.mJoint = nullptr;
    rotor.mJointNum = 0;
    rotor.mpJointNoMap = uModel::sNoJointMap;
  }
}

// A montage that records the variation numbers it is asked to apply.
class tLoggedMontage : public rModelMontage {
public:
  // Only the number is noted and the model is left alone, as the pieces here have no files loaded.
  // The list is mutable because apply is const.
  void apply(uModel*, u32 montageNo) const override { mApplied.push_back(montageNo); }
  mutable std::vector<u32> mApplied;
};

TEST_F(OmDispPieces, TheMontageAppliesTheModeWordAndANegativeOneChangesNothing) {
  // The test goes on reading the montage after each piece is gone, so it keeps its own hold on it
  // and lets go only at the very end.
  auto* montage = new tLoggedMontage;
  for (const s32 mode : {1, 0, -1}) {
    SCOPED_TRACE(mode);
    montage->mApplied.clear();
    Bare<uOm1307> piece;
    piece.setState(cUnit::kStateActive);
    EXPECT_TRUE(piece.setResource(montage, 0));
    EXPECT_EQ(piece.getMontage(), montage);
    // The mode has to be set before init, which is what applies the montage. Zero is a real
    // variation and is applied; only a negative number applies none.
    piece.mSetArg = mode;
    piece.init();
    EXPECT_EQ(montage->mApplied, mode < 0 ? std::vector<u32>{} : std::vector<u32>{u32(mode)});
    piece.preDelete();
  }
  Bare<uOm1307> bare;
  bare.setState(cUnit::kStateActive);
  bare.init();  // no montage: nothing to apply
  bare.preDelete();
  montage->release();
}

// The bollard's push-out shape (a capsule of radius 40 from the ground to
// 180 up at (-300, 0, 0)) stops the stage queries every frame, unless the
// push-out is skipped.
TEST(OmDispBollard, ItsPushOutShapeIsStageCollisionEveryFrameUnlessSkipped) {
  gametest::ModelRoot root;
  sResource resources;
  resources.setRootDirectory(root.string().c_str());
  pawntest::TestWorld world;
  auto stops = [&] {
    // The line runs along z at x -300 and a height of 100, straight through the middle of the
    // capsule, so it is blocked exactly when the shape is in the stage collision.
    ZeVector3 hitPoint;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    return world->checkLine(ZeSegment({-300, 100, 200}, {-300, 100, -200}), &hitPoint, &plane, &polygon, 1,
                            0x3fffff00, 1) != 0;
  };
  Bare<uOm08e8> bollard;
  bollard.setState(cUnit::kStateActive);
  bollard.mPos = ZeVector3(-300, 0, 0);
  // No manager moves this piece, so its matrices are brought up to date by hand. The shape's ends
  // are placed from them, and without this they would not lie at x -300.
  bollard.updateLocalMatrix();
  bollard.updateWorldMatrix();
  bollard.init();
  // The shape a push-out tree would give, built by hand.
  ASSERT_TRUE(bollard.mObjAdj.setup(&bollard, 1));
  cObjAdj::Node* node =
      bollard.mObjAdj.addNode(cObjAdj::Node::kTypeFixed, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeCapsule);
  ASSERT_NE(node, nullptr);
  node->mEntry = true;
  node->setJnt0(cNoxTree::Node::kJointWorld);
  node->setJnt1(cNoxTree::Node::kJointWorld);
  node->setOffset(0, {0, 0, 0});
  node->setOffset(1, {0, 180, 0});
  node->mRadius = 40.0f;
  node->update();
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "on");
    // The skipped pass comes second, after the shape has already been stopping the line, so it
    // also shows that an entered shape goes away again.
    bollard.mObjAdj.setAllSkip(skip);
    for (int frame = 0; frame < 2; ++frame) {
      // The order matters: the frame is opened, the bollard enters its shape, the world takes it
      // up, and only then is the line tried. The second frame shows that the shape is entered anew
      // and neither lost nor left behind.
      world->beginFrame();
      bollard.moveObject();
      world->move();
      EXPECT_EQ(stops(), !skip) << "frame " << frame;
    }
  }
  EXPECT_EQ(bollard.mbCollInUse, 1);
  // The piece is taken down while the world it entered its collision into still exists.
  bollard.preDelete();
}

}  // namespace
