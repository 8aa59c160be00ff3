// The item's following of moving floors with a running stage's moving parts:
// the ±50 segment, attaching to the unit and joint that carry the part under
// it (identity for a singular joint), getting off at the world pose on a
// fixed part, and an unparented item taking the part's displacement.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "core/unit/uCoord.h"
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/view/collision/sNoxCollision.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

// A stage that holds only its collision slot 0, under a host that does nothing.
class tuItemFloorHost : public cArea {
  ZE_DTI_DECLARE(tuItemFloorHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tuItemFloorHost, cArea, 0, 0)

class tuItemFloorStage : public aStageBase {
  ZE_DTI_DECLARE(tuItemFloorStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { mCollisionSlot[0] = -1; }
  ZeDTI* getHostArea() override { return &tuItemFloorHost::DTI; }
  void setSlotZero(u32 handle) { mCollisionSlot[0] = s32(handle); }
};
ZE_DTI_DEFINE(tuItemFloorStage, aStageBase, 0, 0)

namespace {

using itemunittest::ItemWorld;

// The stage's zone, away from the pawn test world's meshes.
constexpr f32 kZoneZ = 9000.0f;
constexpr u32 kFixedPart = 0, kCarriedPart = 1;
// The stage finds a carrier by the attribute of the polygon under the item:
// the platform's polygons bear the carried attribute, the floor's the fixed
// one (so polygon 1, the floor's second, names no carrier: a part number
// taken for a polygon number finds none on the platform).
constexpr u32 kFixedAttr = 0x100, kCarriedAttr = 0x200;

class ItemFloor : public ItemWorld {
protected:
  void SetUp() override {
    ItemWorld::SetUp();
    // Part 0 a floor from x = -500 to 0; part 1 a 100-wide platform at x = 200.
    SbcBuilder::Mesh mesh;
    mesh.mParts.resize(1);
    mesh.mParts[0] = pawntest::shifted(SbcTestMeshes::floor(250.0f, 0.0f), {-250.0f, 0, kZoneZ}).mParts[0];
    mesh.mParts.push_back(SbcTestMeshes::platform(50.0f, 20.0f).mParts[0]);
    for (u32 n = 0; n < mesh.mParts.size(); ++n)
      for (SbcBuilder::Triangle& tri : mesh.mParts[n].mTriangles)
        tri.mAttr = n == kCarriedPart ? kCarriedAttr : kFixedAttr;
    ASSERT_GE(mesh.mParts[kFixedPart].mTriangles.size(), 2u);
    mMesh = std::make_unique<rCollision>();
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mMesh));
    mHandle = mWorld->registerSbc(mMesh.get(), pawntest::kStageType, true, 0);
    movePlatform({200.0f, 0, kZoneZ}, true);
    mAreas = std::make_unique<sArea>();
    mAreas->requestJump(&tuItemFloorStage::DTI);
    mAreas->move();
    mStage = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<tuItemFloorStage>() : nullptr;
    ASSERT_NE(mStage, nullptr);
    mStage->setSlotZero(mHandle);
  }
  void TearDown() override {
    for (uItem* item : mItems) item->setParent(nullptr, -1);
    mAreas.reset();
    mWorld->releaseSbc(mHandle & 0xFFFFu);
    ItemWorld::TearDown();
    mMesh.reset();
  }
  void movePlatform(const ZeVector3& at, bool reset) {
    ZeMatrix m;
    m.m[3] = ZeVector4{at.x, at.y, at.z, 1};
    mWorld->setPartMatrix(&m, mWorld->getEntry(mHandle), kCarriedPart, reset);
  }
  // A carrier unit of the unit manager at `at` (its own world matrix).
  uCoord* carrierAt(const ZeVector3& at) {
    auto* carrier = new uCoord;
    EXPECT_TRUE(mUnits->addUnit(1, carrier));
    carrier->setState(cUnit::kStateActive);
    carrier->mPos = at;
    carrier->updateLocalMatrix();
    carrier->updateWorldMatrix();
    return carrier;
  }
  uItem* itemAt(const ZeVector3& at) {
    uItem* item = make(0x201, at);
    item->mbFollowFloor = true;
    return item;
  }
  static ZeVector3 worldOf(uItem* item) {
    item->updateLocalMatrix();
    item->updateWorldMatrix();
    ZeVector3 world;
    item->getWorldPos(&world, u32(-1));
    return world;
  }

  std::unique_ptr<rCollision> mMesh;
  u32 mHandle = 0;
  std::unique_ptr<sArea> mAreas;
  tuItemFloorStage* mStage = nullptr;
};

TEST_F(ItemFloor, AttachesToTheCarrierOfThePartAndGetsOffAtTheWorldPoseOnAFixedPart) {
  uCoord* carrier = carrierAt({150.0f, 0.0f, kZoneZ});
  mStage->addCollisionAttrParam(s32(kCarriedAttr), carrier, -1);
  uItem* item = itemAt({210.0f, 0.0f, kZoneZ + 5.0f});
  item->followGround();
  EXPECT_EQ(item->mGroundPart, s32(kCarriedPart));
  EXPECT_TRUE(item->mbOnMovingFloor);
  EXPECT_EQ(item->getParent(), carrier);
  EXPECT_EQ(item->mParentNo, -1);
  // Relative to the carrier, the same place in the world.
  EXPECT_NEAR(item->mPos.x, 60.0f, 1e-3f);
  EXPECT_NEAR(item->mPos.z, 5.0f, 1e-3f);
  const ZeVector3 world = worldOf(item);
  EXPECT_NEAR(world.x, 210.0f, 1e-3f);
  EXPECT_NEAR(world.z, kZoneZ + 5.0f, 1e-3f);

  // The same part again changes nothing.
  item->mPos = ZeVector3{61.0f, 0.0f, 5.0f};
  item->followGround();
  EXPECT_EQ(item->mPos.x, 61.0f);

  // Carried onto the fixed floor: off at the world pose.
  carrier->mPos = ZeVector3{-300.0f, 0.0f, kZoneZ};
  carrier->updateLocalMatrix();
  carrier->updateWorldMatrix();
  const ZeVector3 there = worldOf(item);
  item->followGround();
  EXPECT_EQ(item->mGroundPart, s32(kFixedPart));
  EXPECT_FALSE(item->mbOnMovingFloor);
  EXPECT_EQ(item->getParent(), nullptr);
  EXPECT_NEAR(item->mPos.x, there.x, 1e-3f);
  EXPECT_NEAR(item->mPos.z, there.z, 1e-3f);
}

// Characters ask by the ground their stage push-out found: the polygon hit
// under them (its triangle in slot 0's mesh), not one numbered as its part.
class tFloorProbe : public uEnemy {
public:
  using uCharacter::findFloorCarrier;
};

TEST_F(ItemFloor, ACharacterFindsTheCarrierOfThePolygonUnderIt) {
  uCoord* carrier = carrierAt({150.0f, 0.0f, kZoneZ});
  mStage->addCollisionAttrParam(s32(kCarriedAttr), carrier, 2);
  tFloorProbe probe;
  struct Case {
    const char* mWhere;
    f32 mX;
    bool mbCarried;
  } cases[] = {{"on the platform", 210.0f, true}, {"on the fixed floor", -100.0f, false}};
  for (const Case& c : cases) {
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon ground;
    ASSERT_NE(mWorld->checkLine(ZeSegment({c.mX, 50, kZoneZ + 5}, {c.mX, -50, kZoneZ + 5}), &hit, &plane, &ground, 1,
                                0x3fffff00, 0),
              0u)
        << c.mWhere;
    cUnit* unit = nullptr;
    s32 joint = -1;
    EXPECT_EQ(probe.findFloorCarrier(ground, &unit, &joint), c.mbCarried) << c.mWhere;
    EXPECT_EQ(unit, c.mbCarried ? carrier : nullptr) << c.mWhere;
    EXPECT_EQ(joint, c.mbCarried ? 2 : -1) << c.mWhere;
  }
}

TEST_F(ItemFloor, SingularCarrierJointGivesTheWorldPoseAsLocal) {
  uCoord* carrier = carrierAt({150.0f, 0.0f, kZoneZ});
  for (u32 i = 0; i < 4; ++i) carrier->mWorldMat.m[0][i] = 0.0f;  // determinant 0
  mStage->addCollisionAttrParam(s32(kCarriedAttr), carrier, -1);
  uItem* item = itemAt({210.0f, 0.0f, kZoneZ + 5.0f});
  item->followGround();
  EXPECT_EQ(item->getParent(), carrier);
  EXPECT_NEAR(item->mPos.x, 210.0f, 1e-3f);
  EXPECT_NEAR(item->mPos.z, kZoneZ + 5.0f, 1e-3f);
}

// Without a carrier unit the item rides the part by its displacement; the
// segment reaches 50 above and below the item.
TEST_F(ItemFloor, UnparentedItemTakesThePartsDisplacementWithinReach) {
  uItem* item = itemAt({210.0f, 0.0f, kZoneZ});
  movePlatform({203.0f, 0.0f, kZoneZ - 2.0f}, false);
  item->followGround();
  EXPECT_EQ(item->mGroundPart, s32(kCarriedPart));
  EXPECT_EQ(item->getParent(), nullptr);
  EXPECT_FALSE(item->mbOnMovingFloor);
  EXPECT_NEAR(item->mPos.x, 213.0f, 1e-3f);
  EXPECT_NEAR(item->mPos.z, kZoneZ - 2.0f, 1e-3f);

  struct Case {
    f32 mHeight;
    bool mbFound;
  } const cases[] = {{40.0f, true}, {-40.0f, true}, {60.0f, false}, {-60.0f, false}};
  for (const Case& c : cases) {
    uItem* other = itemAt({205.0f, c.mHeight, kZoneZ});
    other->followGround();
    EXPECT_EQ(other->mGroundPart, c.mbFound ? s32(kCarriedPart) : -1) << c.mHeight;
  }
}

}  // namespace
