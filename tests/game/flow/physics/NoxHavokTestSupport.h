// Scenes for the game physics tests: the game's physics system under an
// injected frame, the effect system with a contact set that units can take
// (their contacts then list an effect on their joint), a stage floor both as
// physics statics and as stage collision, and objects whose body sets are
// built from the test packfiles.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/view/effect/JointRigTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysFixtures.h"

namespace noxphys {

constexpr u32 kStageType = 2;       // the stage kind the blast sight tests
constexpr u32 kFloorAttr = 0x100;   // a surface the ground probe and the sight both see

inline sNoxHavok::FrameState frameOf(void* user) { return *static_cast<sNoxHavok::FrameState*>(user); }

// One packfile of one box body named `name`, half extents `half` (metres).
inline cHkxPackfile boxFile(const char* name, f32 half, f32 mass) {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = half;
  file.mShapes.push_back(box);
  cHkxPackfile::Body body;
  body.mName = name;
  body.mNameOffset = 0;
  file.mNames.assign(body.mName.begin(), body.mName.end());
  file.mNames.push_back(0);
  body.mMass = mass;
  const f32 i = mass * (8.0f * half * half) / 12.0f;
  const f32 inertia[9] = {i, 0, 0, 0, i, 0, 0, 0, i};
  std::copy(inertia, inertia + 9, body.mInertia);
  file.mBodies.push_back(body);
  file.mSystems.push_back({0, 1, 0, 0});
  return file;
}

// One sphere body (a ball that rolls), radius in metres.
inline cHkxPackfile ballFile(f32 radius, f32 mass) {
  cHkxPackfile file = boxFile("ball_1", radius, mass);
  file.mShapes[0].mKind = cHkxPackfile::kSphere;
  file.mShapes[0].mValues[0] = radius;
  const f32 i = 0.4f * mass * radius * radius;
  const f32 inertia[9] = {i, 0, 0, 0, i, 0, 0, 0, i};
  std::copy(inertia, inertia + 9, file.mBodies[0].mInertia);
  return file;
}

class Scene {
public:
  Scene() {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mFrame.mDeltaSec = 1.0f / 30.0f;
    mHavok.setFrameSource(frameOf, &mFrame);
    mHavok.init();
    mpContactList = commoneffecttest::addEffectList(*mpContactEffects, 0, 0);
  }
  ~Scene() {
    mHavok.shutdown();
    mEffect.killAllEffects();
    mpContactEffects->release();
    for (rHkCollision* resource : mResources) resource->release();
    if (mpCollision) mpCollision->clearEntries();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  rHkCollision* resource(const cHkxPackfile& file) {
    auto* loaded = new rHkCollision;
    EXPECT_TRUE(physLoad(*loaded, file.write()));
    EXPECT_NE(loaded->getPackfile(), nullptr);
    mResources.push_back(loaded);
    return loaded;
  }

  // A floor at height 0 (cm), as physics statics and, unless physicsOnly,
  // as stage collision of the sight's kind.
  void addFloor(SbcBuilder::Mesh mesh = SbcTestMeshes::floor(), bool physicsOnly = false) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kFloorAttr;
    rHkCollision* statics = resource(physfixtures::statics(mesh));
    mHavok.addStageCollision(statics, statics->getPackfile());
    if (physicsOnly) return;
    if (!mpCollision) mpCollision = std::make_unique<sCollision>();
    auto stage = std::make_unique<rCollision>();
    EXPECT_TRUE(SbcBuilder::buildInto(mesh, *stage));
    mpCollision->registerSbc(stage.get(), kStageType, true, 0);
    mStageMeshes.push_back(std::move(stage));
  }

  // A unit of class T whose body set is built from the file, its first body
  // placed at `at` (metres) with the filter info (1: seen by the game's rays).
  template <class T>
  std::unique_ptr<T> object(const cHkxPackfile& file, const phys::Vec3& at, u32 filterInfo = 1) {
    auto unit = std::make_unique<T>();
    EXPECT_TRUE(unit->mHavok.createFromResource(resource(file), unit.get(), false, false, false));
    unit->mHavok.setCollisionFilterInfo(filterInfo);
    world().setPosition(unit->mHavok.getRigidBody(0), at);
    return unit;
  }

  // The unit takes the scene's contact set (set 0 of its common effects
  // holds one list) and one joint at `at` (cm) on the rig it carries.
  void showContacts(uPawn* unit, effecttest::JointRig& rig, const ZeVector3& at) {
    unit->mCommonEffectResource.set(mpContactEffects);
    rig.attach(unit, {{0, at}});
  }
  // Every listed effect, and the contact effects listed on the unit, oldest first.
  u32 listedNum() const {
    u32 n = 0;
    for (const uNoxEffect* e = mEffect.getEffectTop(); e; e = e->mpNext) ++n;
    return n;
  }
  std::vector<uNoxEffect*> contactsOn(const cUnit* unit) const {
    std::vector<uNoxEffect*> out;
    for (uNoxEffect* e = mEffect.getEffectTop(); e; e = e->mpNext)
      if (e->getParent() == unit && e->getEffectList() == mpContactList) out.push_back(e);
    return out;
  }

  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) mHavok.move();
  }
  phys::World& world() { return *mHavok.getWorld(); }

  sNoxHavok::FrameState mFrame;
  sNoxHavok mHavok;
  sNoxEffect mEffect;
  std::unique_ptr<sCollision> mpCollision;
  std::vector<std::unique_ptr<rCollision>> mStageMeshes;
  std::vector<rHkCollision*> mResources;
  rCommonEffect* mpContactEffects = new rCommonEffect;
  const rEffectList* mpContactList = nullptr;
};

}  // namespace noxphys
