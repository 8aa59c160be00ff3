// The 3D interface model unit: its teardown gives back and deletes what it
// holds in one order, the montage number reaches the model unit only when
// there is one, and the sub-resource is held by one counted reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interface/base/u3dId.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

namespace {

// Teardowns append here in the order they run. The list is shared by the whole file, so it has to
// be cleared before a sequence is checked.
std::vector<std::string> gTorn;

// Stands in for any held object and logs its own destruction. The override compiles only if Base
// has a virtual destructor, which also lets a delete through a Base pointer reach the log line.
template <class Base>
struct tLogged : Base {
  explicit tLogged(const char* name) : mpName(name) {}
  // Runs before Base's own destructor, so a name is logged as that object's teardown starts.
  ~tLogged() override { gTorn.emplace_back(mpName); }
  const char* mpName;
};

TEST(ThreeDId, TeardownGivesBackTheResourcesThenDeletesTheUnitsThenTheSubResource) {
  gTorn.clear();
  auto* unit = new u3dId;
  unit->mpSchedulerResource = new tLogged<rScheduler>("scheduler resource");
  unit->mpModelResource = new tLogged<rModel>("model resource");
  unit->mpMontageResource = new tLogged<rModelMontage>("montage resource");
  unit->mpScheduler = new tLogged<uScheduler>("scheduler unit");
  unit->mpModel = new tLogged<u3dIdModel>("model unit");
  unit->mpHemiLight = new tLogged<uHemiSphereLight>("hemisphere light");
  unit->mpInfiniteLight = new tLogged<uInfiniteLight>("infinite light");
  auto* sub = new tLogged<rModelMontage>("sub-resource");
  unit->setSubResource(sub);
  sub->release();  // the unit's reference is the last
  delete unit;
  const std::vector<std::string> order = {"scheduler resource", "model resource",   "montage resource",
                                          "scheduler unit",     "model unit",       "hemisphere light",
                                          "infinite light",     "sub-resource"};
  EXPECT_EQ(gTorn, order);
  gTorn.clear();
  delete new u3dId;  // nothing held: nothing given back
  EXPECT_TRUE(gTorn.empty());
}

TEST(ThreeDId, TheMontageNumberReachesTheModelUnitOnlyWhenThereIsOne) {
  u3dId unit;
  // With no model unit yet, the number is kept in the unit alone and the null pointer must not be
  // followed.
  unit.setMontageNo(201);
  EXPECT_EQ(unit.getMontageNo(), 201u);
  // Handed over for good: the unit deletes it in its destructor, as the first test shows.
  unit.mpModel = new u3dIdModel;
  unit.setMontageNo(103);
  EXPECT_EQ(unit.getMontageNo(), 103u);
  EXPECT_EQ(unit.mpModel->mMontageNo, 103u);
}

TEST(ThreeDId, TheSubResourceIsHeldByOneReferenceAndNullLetsItGo) {
  auto* first = new rModelMontage;
  auto* second = new rModelMontage;
  {
    u3dId unit;
    unit.setSubResource(first);
    // One reference from the creation and one from the unit.
    EXPECT_EQ(first->mRefCount, 2);
    unit.setSubResource(second);
    EXPECT_EQ(first->mRefCount, 1);
    EXPECT_EQ(second->mRefCount, 2);
    EXPECT_EQ(unit.getSubResource(), second);
    unit.setSubResource(nullptr);
    EXPECT_EQ(second->mRefCount, 1);
    EXPECT_EQ(unit.getSubResource(), nullptr);
    // Taken again so that the unit's destructor has a reference to give back at the end of the
    // scope.
    unit.setSubResource(first);
  }
  EXPECT_EQ(first->mRefCount, 1);
  // Drops the creation reference, the last one left.
  first->release();
  second->release();
}

}  // namespace
