// The set pieces' world with a running stage (of the belt line's class, its
// own update switched off so that a case steps the stage's work itself)
// whose collision slots hold parts of the keys a case asks for: for pieces
// that move, switch or carry keyed parts of the stage collision.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/flow/stage/aS307.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tools/collision/SbcTestMeshes.h"

class tStagePartsHost : public cArea {
  ZE_DTI_DECLARE(tStagePartsHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};

class tStagePartsStage : public aS307 {
  ZE_DTI_DECLARE(tStagePartsStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override { mCollisionSlot[0] = -1; }
  ZeDTI* getHostArea() override { return &tStagePartsHost::DTI; }
};

namespace setpiece {

class StagePartsFixture : public Fixture {
protected:
  void SetUp() override {
    Fixture::SetUp();
    sArea* areas = sArea::get();
    ASSERT_NE(areas, nullptr);
    areas->requestJump(&tStagePartsStage::DTI);
    areas->move();
    mStage = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<tStagePartsStage>() : nullptr;
    ASSERT_NE(mStage, nullptr);
  }
  // Collision slot 0 ("scr") or 1 ("eff") made of one small box per key, its
  // polygons bearing the key as their attribute.
  void loadParts(s32 slot, std::initializer_list<u32> keys) {
    SbcBuilder::Mesh mesh;
    f32 x = 0.0f;
    for (u32 key : keys) {
      SbcBuilder::Part part;
      SbcTestMeshes::addBox(part, ZeVector3(x, -10, -50), ZeVector3(x + 100, 0, 50), key);
      part.mKey = key;
      mesh.mParts.push_back(part);
      x += 200.0f;
    }
    std::unique_ptr<rCollision>& held = mMesh[slot ? 1 : 0];
    held = std::make_unique<rCollision>();
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *held));
    std::strcpy(held->mPath, slot ? "stage\\s307\\scr\\s307_eff" : "stage\\s307\\scr\\s307_scr");
    mStage->dispatchResource(held.get());
    ASSERT_NE(mStage->getCollisionSlot(slot), -1);
  }
  void TearDown() override {
    // The stage leaves its entry registered: gone before the mesh it reads.
    sNoxCollision::get()->clearEntries();
    for (auto& mesh : mMesh) mesh.reset();
    Fixture::TearDown();
  }

  // Where the part of the key in the slot sits (its matrix's row 3).
  ZeVector3 partAt(u32 key, s32 slot = 0) const {
    ZeMatrix m;
    sNoxCollision::get()->getPartMatrixByKey(u32(mStage->getCollisionSlot(slot)), key, &m);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  bool partOn(u32 key, s32 slot = 0) const { return mStage->getCollisionPartEnable(slot, key) == 1; }

  tStagePartsStage* mStage = nullptr;
  std::unique_ptr<rCollision> mMesh[2];
};

}  // namespace setpiece
