// The belt line's test world: the set pieces' world with a running stage of
// the belt line's class whose collision slot 0 holds two parts keyed 10 and
// 11 (the demo belt's plates), its own update switched off so that a case
// steps the belts, plates and the stage's carrying itself.
#pragma once

#include <cstring>
#include <memory>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/flow/stage/aS307.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tools/collision/SbcTestMeshes.h"

class tBeltHost : public cArea {
  ZE_DTI_DECLARE(tBeltHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};

class tBeltStage : public aS307 {
  ZE_DTI_DECLARE(tBeltStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { mCollisionSlot[0] = -1; }
  ZeDTI* getHostArea() override { return &tBeltHost::DTI; }
};

namespace belttest {

class World : public setpiece::Fixture {
protected:
  static constexpr u32 kKeyA = 10, kKeyB = 11;

  void SetUp() override {
    Fixture::SetUp();
    sArea* areas = sArea::get();
    ASSERT_NE(areas, nullptr);
    areas->requestJump(&tBeltStage::DTI);
    areas->move();
    mStage = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<tBeltStage>() : nullptr;
    ASSERT_NE(mStage, nullptr);
    SbcBuilder::Mesh mesh = SbcTestMeshes::twoParts();
    mesh.mParts[0].mKey = kKeyA;
    mesh.mParts[1].mKey = kKeyB;
    for (u32 n = 0; n < 2; ++n)
      for (SbcBuilder::Triangle& tri : mesh.mParts[n].mTriangles) tri.mAttr = n ? kKeyB : kKeyA;
    mMesh = std::make_unique<rCollision>();
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mMesh));
    std::strcpy(mMesh->mPath, "stage\\s307\\scr\\s307_scr");
    mStage->dispatchResource(mMesh.get());
    ASSERT_NE(mStage->getCollisionSlot(0), -1);
  }
  void TearDown() override {
    for (uObjModel* unit : mUnits) unit->mMaterialNum = 0, unit->mpMaterial = nullptr;
    // The stage leaves its entry registered: gone before the mesh it reads.
    sNoxCollision::get()->clearEntries();
    mMesh.reset();
    Fixture::TearDown();
  }

  // The demo belt, its plates made.
  uOm090a_BeltConvoyer& demoBelt(f32 speed) {
    auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(-900, 0, -800));
    belt.mSetGroup = 0;
    belt.mSetNo = aS307::kBelts[0].mBeltSet;
    const aS307::BeltRow& row = aS307::kBelts[0];
    EXPECT_TRUE(belt.setupPlates(row.mFirstKey, row.mLastKey, row.mStart, row.mPitch, row.mType));
    belt.mSpeed = belt.mSpeedAim = speed;
    for (u32 n = 0; n < belt.getPlateCount(); ++n) belt.getPlate(n)->setState(cUnit::kStateActive);
    return belt;
  }
  // One frame of the belt and then its plates, as their move lines run.
  void step(uOm090a_BeltConvoyer& belt) {
    belt.move();
    for (u32 n = 0; n < belt.getPlateCount(); ++n) belt.getPlate(n)->move();
  }
  // Where the part of the key sits (its matrix's row 3).
  ZeVector3 partAt(u32 key) const {
    ZeMatrix m;
    sNoxCollision::get()->getPartMatrixByKey(u32(mStage->getCollisionSlot(0)), key, &m);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  bool partOn(u32 key) const { return mStage->getCollisionPartEnable(0, key) == 1; }

  tBeltStage* mStage = nullptr;
  std::unique_ptr<rCollision> mMesh;
};

}  // namespace belttest
