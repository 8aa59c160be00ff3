// Shared by the projectile and shot tests: the weapon world with the item
// manager, the physics queue and the shell pool, and projectiles of the game's
// own classes with a hit set of six capsule attack nodes bound by hand
// (no hit resource).
#pragma once

#include <memory>
#include <vector>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace shelltest {

using namespace weapontest;

// The stage masks of projectiles leave out the triangles whose filter word
// holds one of their bits: the world's test filter (0x100) is hit by every
// mask; a wall of filter 0x400 only by the wide mask; a surface of 0x4000
// only by the surface test.
constexpr u32 kFilterWideOnly = 0x400, kFilterSurface = 0x4000;
constexpr f32 kWallX = 100.0f;  // the world's wall, facing -x
// Radius of explosion node 3 in the hand-made sets.
constexpr f32 kNode3Radius = 150.0f;

// World direction of a unit's nose (its local -X).
inline ZeVector3 noseOf(uCoord* unit) {
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
  return ZeVector3(-unit->mWorldMat.m[0].x, -unit->mWorldMat.m[0].y, -unit->mWorldMat.m[0].z);
}

// The test weapon 0x103's parameter row, open for a test and restored after it.
class WeaponRowPatch {
public:
  WeaponRowPatch() : mpRow(const_cast<sParameter::WEAPON_INFO_STRUCT*>(sParameter::findWeaponInfo(0x103))) {
    if (mpRow) mSaved = *mpRow;
  }
  ~WeaponRowPatch() {
    if (mpRow) *mpRow = mSaved;
  }
  WeaponRowPatch(const WeaponRowPatch&) = delete;
  WeaponRowPatch& operator=(const WeaponRowPatch&) = delete;
  sParameter::WEAPON_INFO_STRUCT* operator->() const { return mpRow; }
  bool isOpen() const { return mpRow != nullptr; }

private:
  sParameter::WEAPON_INFO_STRUCT* mpRow;
  sParameter::WEAPON_INFO_STRUCT mSaved;
};

class ShellRig : public WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mHavok = std::make_unique<sNoxHavok>();
    mItemManager = std::make_unique<sItem>();
    mBank = new rSoundRequest;
  }
  void TearDown() override {
    mGameUnits.clear();
    mBank->release();
    for (uWpShell* shell : mShells) delete shell;
    mShells.clear();
    mItemManager.reset();
    mHavok.reset();
    WeaponRig::TearDown();
  }

  // A projectile of the game's class of the id, alive in its step routine,
  // with six attack nodes on its own matrix (ends (0, 0, 0) and (-10, 0, 0)).
  uWpShell* shell(u32 id, const ZeVector3& pos = {0, 100, 0}) {
    ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
    ZeObject* made = dti ? dti->newInstance() : nullptr;
    uWpShell* s = made ? made->castTo<uWpShell>() : nullptr;
    EXPECT_NE(s, nullptr) << std::hex << id;
    if (!s) return nullptr;
    mShells.push_back(s);
    s->setState(cUnit::kStateActive);
    s->mPos = pos;
    s->updateLocalMatrix();
    s->updateWorldMatrix();
    s->resetPosition();
    s->setRoutine(uItem::kRoutineAlive, uItem::kAliveStep);
    giveNodes(s);
    return s;
  }
  // A weapon of the game's class of the id, active and shown at the
  // position (no skeleton: its joints answer its world matrix), with six
  // attack nodes and the rig's sound bank; the rig owns it.
  template <class T>
  T* gameUnit(u32 id, const ZeVector3& pos) {
    ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
    ZeObject* made = dti ? dti->newInstance() : nullptr;
    T* unit = made ? made->castTo<T>() : nullptr;
    EXPECT_NE(unit, nullptr) << std::hex << id;
    if (!unit) return nullptr;
    mGameUnits.emplace_back(unit);
    unit->setState(cUnit::kStateActive);
    unit->setDraw(true);
    unit->mPos = pos;
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    unit->mSoundResource.set(mBank);
    giveNodes(unit);
    return unit;
  }
  static void giveNodes(uPawn* pawn) {
    pawn->mHit.clear();
    ASSERT_TRUE(pawn->mHit.setup(pawn, uWpShell::kAttackNum, true));
    for (u32 i = 0; i < uWpShell::kAttackNum; ++i) {
      cHit::Node* node = pawn->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule);
      ASSERT_NE(node, nullptr);
      node->setUnit(pawn);
      node->setOffset(0, ZeVector3(0, 0, 0));
      node->setOffset(1, ZeVector3(-10, 0, 0));
      node->setJnt0(cNoxTree::Node::kJointWorld);
      node->setJnt1(cNoxTree::Node::kJointWorld);
      node->mRadius = i == 3 ? kNode3Radius : 5.0f;
      node->mpHit = &pawn->mHit;
      node->mpDmgInfo = pawn->mHit.getDmgInfo();
    }
  }
  // One frame of the unit: its step, then its update (the previous-frame
  // position becomes where it stands now).
  static void frame(uWpShell* s) {
    s->moveActive();
    s->update();
  }
  u32 rays() const { return mHavok->getRayCastCount(); }
  const sHavok::RayCastEntry* ray(u32 n) const { return mHavok->getRayCast(n); }
  static ZeVector3 metres(const phys::Vec3& v) { return ZeVector3(v.x * 100.0f, v.y * 100.0f, v.z * 100.0f); }

  std::unique_ptr<sNoxHavok> mHavok;
  std::unique_ptr<sItem> mItemManager;
  std::vector<uWpShell*> mShells;
  std::vector<std::unique_ptr<uWeapon>> mGameUnits;
  rSoundRequest* mBank = nullptr;
};

}  // namespace shelltest
