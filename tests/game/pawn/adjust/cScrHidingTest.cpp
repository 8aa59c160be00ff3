// Stage hiding: entering and leaving an area hides and shows its list for
// that player only; overlaps take the earlier area and an applied area holds;
// the distance test; view-mask mode on a scheduler's units; scheduler slots
// outside 0-15; the stage's two hiders fed by the "smh" routing, started,
// driven by the camera views and reset.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/stage/aS100.h"
#include "game/pawn/adjust/cScrHiding.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/model/uScrModel.h"
#include "render/camera/uFreeCamera.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"

namespace cScrHidingTest {

// A scenery model with a name of the test's choosing.
class tuHideModel : public uScrModel {
  ZE_DTI_DECLARE(tuHideModel)
public:
  const char* getName() override { return mName.c_str(); }
  // A model unit answers its bounding sphere's centre; this one has no model resource.
  bool getPosition(ZeVector3* out) override {
    *out = ZeVector3(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
    return true;
  }
  std::string mName;
};
ZE_DTI_DEFINE(tuHideModel, uScrModel, 0, 0)

// What a scheduler track makes before the test puts its own units in.
class tuHideTrackUnit : public cUnit {
  ZE_DTI_DECLARE(tuHideTrackUnit)
};
ZE_DTI_DEFINE(tuHideTrackUnit, cUnit, 0, 0x5D1E0B01)

constexpr s32 kUnitSlot = 3, kMaskSlot = 5, kTrackNum = 4;

AreaHitShape* sphere(const ZeVector3& centre, f32 radius) {
  auto* s = static_cast<AHShapeSphere*>(AreaHitShape::createByType(AreaHitShape::kSphere));
  s->mCenterPos = centre;
  s->mRadius = radius;
  return s;
}

ScrHideNo* entry(s32 slot, const char* name, const ZeVector3& centre = {0, 0, 0}, f32 radius = 0) {
  auto* e = new ScrHideNo;
  e->mSdlNo = slot;
  e->mName = name;
  e->mCenter = centre;
  e->mRadius = radius;
  return e;
}

class Hiding : public gametest::GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    startStorySession();
    mStage = std::make_unique<aS100>();
    // The stage number, taken as the load's first steps take it, names the schedulers.
    live().mProgress.mStage = 100;
    for (int i = 0; i < 4; ++i) mStage->load();
    ASSERT_EQ(mStage->getStageNo(), 100);
    addScheduler("stage\\s100\\soft\\s100_03");
    addScheduler("effect\\s100\\s100_05");
    mStage->buildSchedulerUnits();
    for (s32 slot : {kUnitSlot}) {
      uScheduler* scheduler = mStage->getStageSchedulerUnit(slot);
      ASSERT_NE(scheduler, nullptr);
      scheduler->move();  // the tracks make their units
      ASSERT_EQ(scheduler->getTrackNum(), u32(kTrackNum));
    }
    uScheduler* masks = mStage->getEffectSchedulerUnit(kMaskSlot);
    ASSERT_NE(masks, nullptr);
    masks->move();
    // Scenery in the unit scheduler: two walls, and two posts of one name
    // 400 and 600 from (100, 0, 0).
    const char* names[kTrackNum] = {"wallA", "wallB", "post", "post"};
    const f32 x[kTrackNum] = {0, 0, 700, 500};
    for (s32 t = 0; t < kTrackNum; ++t) {
      auto* model = new tuHideModel;
      model->mName = names[t];
      model->mBoundSphere = {x[t], 0, 0, 50};
      ASSERT_TRUE(sUnit::get()->addUnit(3, model));
      mModels[t] = model;
      mStage->getStageSchedulerUnit(kUnitSlot)->setUnit(model, u32(t));
    }
    mResource = new rScrHiding;
  }
  void TearDown() override {
    mHider.reset();
    mResource->release();
    mStage->end();
    sUnit::get()->move();
    mStage.reset();
    for (rScheduler* s : mSchedulers) s->release();
    GameWorld::TearDown();
  }
  void addScheduler(const char* path) {
    SdlWriter w;
    w.frameWord = 10;
    for (s32 t = 0; t < kTrackNum; ++t)
      w.tracks.push_back({2, 0, 3, "t" + std::to_string(t), tuHideTrackUnit::DTI.getId(), {}, {}});
    rScheduler* schedule = new rScheduler;
    ASSERT_TRUE(loadBytes(*schedule, w.build()));
    std::strcpy(schedule->mPath, path);
    mStage->dispatchResource(schedule);
    mSchedulers.push_back(schedule);
  }
  // Area n: a sphere of radius 100 at (1000 n, 0, 0) unless given, with list `list`.
  void addArea(s32 list, const ZeVector3& centre, f32 radius = 100) {
    auto* area = new ScrHideArea;
    area->setArea(sphere(centre, radius));
    area->HideListNo = list;
    mResource->addArea(area);
  }
  void addList(std::initializer_list<ScrHideNo*> entries) {
    auto* list = new ScrHideList;
    for (ScrHideNo* e : entries) list->add(e);
    mResource->addList(list);
  }
  cScrHiding& hider(s32 mode = cScrHiding::kModeUnit) {
    if (!mHider) {
      mHider = std::make_unique<cScrHiding>(mStage.get());
      mHider->mMode = mode;
      mHider->setResource(mResource);
    }
    return *mHider;
  }
  std::string flags(u32 view) const {
    std::string s;
    for (tuHideModel* m : mModels) s += char('0' + m->getViewFlag(s32(view)));
    return s;
  }

  gametest::ModelRoot mRoot;
  std::unique_ptr<aS100> mStage;
  std::vector<rScheduler*> mSchedulers;
  tuHideModel* mModels[kTrackNum] = {};
  rScrHiding* mResource = nullptr;
  std::unique_ptr<cScrHiding> mHider;
};

TEST_F(Hiding, EnteringAnAreaHidesItsListForThatPlayerOnlyAndLeavingShowsIt) {
  addList({entry(kUnitSlot, "post", {1, 0, 0}, 5)});
  addList({entry(kUnitSlot, "wallA"), entry(kUnitSlot, "wallB")});
  addArea(0, {0, 0, 0});
  addArea(-1, {1000, 0, 0});
  addArea(1, {2000, 0, 0});
  cScrHiding& h = hider();
  h.updateView(1, {2000, 50, 0});
  EXPECT_EQ(h.getHitAreaNo(1), 2);
  EXPECT_EQ(flags(1), "1100");
  EXPECT_EQ(flags(0), "0000");
  EXPECT_EQ(h.getHitAreaNo(0), -1);
  h.updateView(1, {2000, 60, 0});  // still inside: nothing changes
  EXPECT_EQ(flags(1), "1100");
  h.updateView(1, {3000, 0, 0});
  EXPECT_EQ(h.getHitAreaNo(1), -1);
  EXPECT_EQ(flags(1), "0000");
  // Area 1 has no list: nothing is switched and nothing recorded.
  h.updateView(1, {1000, 0, 0});
  EXPECT_EQ(h.getHitAreaNo(1), -1);
}

TEST_F(Hiding, OverlapsTakeTheEarlierAreaAndAnAppliedAreaHolds) {
  addList({entry(kUnitSlot, "wallA")});
  addList({entry(kUnitSlot, "wallB")});
  addArea(0, {0, 0, 0});
  addArea(1, {150, 0, 0});
  cScrHiding& h = hider();
  h.updateView(2, {100, 0, 0});  // in both
  EXPECT_EQ(h.getHitAreaNo(2), 0);
  EXPECT_EQ(flags(2), "1000");
  h.updateView(2, {200, 0, 0});  // only in area 1
  EXPECT_EQ(h.getHitAreaNo(2), 1);
  EXPECT_EQ(flags(2), "0100");
  h.updateView(2, {100, 0, 0});  // back in both: area 1 holds
  EXPECT_EQ(h.getHitAreaNo(2), 1);
  EXPECT_EQ(flags(2), "0100");
}

TEST_F(Hiding, RadiusZeroMatchesAnywhereRadiusFiveOnlyWithin500OfTheCentre) {
  addList({entry(kUnitSlot, "post")});
  addList({entry(kUnitSlot, "post", {1, 0, 0}, 5)});
  addArea(0, {0, 0, 0});
  addArea(1, {5000, 0, 0});
  cScrHiding& h = hider();
  h.updateView(0, {0, 0, 0});
  EXPECT_EQ(flags(0), "0010");  // the first post of the scheduler
  h.updateView(0, {5000, 0, 0});
  EXPECT_EQ(flags(0), "0001");  // 600 from (100, 0, 0) is out; 400 is in
}

TEST_F(Hiding, SchedulerSlotsOutsideTheTableNameNone) {
  addList({entry(16, "wallA"), entry(-1, "wallA"), entry(kUnitSlot + 1, "wallA")});
  addArea(0, {0, 0, 0});
  cScrHiding& h = hider();
  h.updateView(0, {0, 0, 0});
  EXPECT_EQ(flags(0), "0000");
  EXPECT_EQ(h.getHitAreaNo(0), -1);
  // Views 4 and up never switch anything.
  addList({entry(kUnitSlot, "wallA")});
  mResource->getArea(0)->HideListNo = 1;
  h.updateView(4, {0, 0, 0});
  EXPECT_EQ(h.getHitAreaNo(4), -1);
  h.updateView(3, {0, 0, 0});
  EXPECT_EQ(flags(3), "1000");
}

TEST_F(Hiding, ViewMaskModeTakesThePlayersBitFromEveryUnitOfTheScheduler) {
  addList({entry(kMaskSlot, ""), entry(17, "")});
  addArea(0, {0, 0, 0});
  uScheduler* masks = mStage->getEffectSchedulerUnit(kMaskSlot);
  for (u32 t = 0; t < masks->getTrackNum(); ++t) masks->getUnit(t)->setTransView(0xFF);
  cScrHiding& h = hider(cScrHiding::kModeViewMask);
  h.updateView(2, {0, 0, 0});
  EXPECT_EQ(h.getHitAreaNo(2), 0);
  for (u32 t = 0; t < masks->getTrackNum(); ++t) EXPECT_EQ(masks->getUnit(t)->getTransView(), 0xFBu) << t;
  EXPECT_EQ(flags(2), "0000");
  h.updateView(2, {500, 0, 0});
  for (u32 t = 0; t < masks->getTrackNum(); ++t) EXPECT_EQ(masks->getUnit(t)->getTransView(), 0xFFu) << t;
}

TEST_F(Hiding, TheStageFeedsStartsDrivesAndResetsItsTwoHiders) {
  addList({entry(kUnitSlot, "wallB")});
  addArea(0, {0, 0, 0});
  std::strcpy(mResource->mPath, "stage\\s100\\scr\\scr00\\s100water");
  mStage->dispatchResource(mResource);
  rScrHiding* plain = new rScrHiding;
  std::strcpy(plain->mPath, "stage\\s100\\scr\\scr00\\s100");
  mStage->dispatchResource(plain);
  cScrHiding* first = mStage->getScrHiding(0);
  cScrHiding* second = mStage->getScrHiding(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(mStage->getScrHiding(2), nullptr);
  EXPECT_EQ(first->getResource(), plain);
  EXPECT_EQ(first->mMode, cScrHiding::kModeUnit);
  EXPECT_EQ(second->getResource(), mResource);
  EXPECT_EQ(second->mMode, cScrHiding::kModeViewMask);
  plain->release();
  // The first hider's resource now is the water list: unit mode hides wallB.
  first->setResource(mResource);
  mModels[0]->setViewFlag(1, 1);
  mStage->start();
  EXPECT_EQ(flags(1), "0000");  // the start clears the scenery's flags
  // View 1 shows a camera inside area 0.
  uFreeCamera camera;
  camera.mCameraPos = {10, 0, 0};
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) cameras->setView(v, nullptr, false);
  cameras->setView(1, &camera, true);
  mStage->update();
  EXPECT_EQ(flags(1), "0100");
  EXPECT_EQ(first->getHitAreaNo(1), 0);
  cameras->setView(1, nullptr, false);
  mStage->end();
  EXPECT_FALSE(first->Enable);
  EXPECT_FALSE(second->Enable);
  EXPECT_EQ(first->getResource(), nullptr);
  EXPECT_EQ(first->getHitAreaNo(1), -1);
}

}  // namespace cScrHidingTest
