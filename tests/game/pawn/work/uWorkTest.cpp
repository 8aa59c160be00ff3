// The work unit: the resource-table loader's row rules, resource routing,
// delta time, the saturating frame counter, the weak parent link and the
// root work, and the render settings copied to another model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unit/cUnit.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/uWork.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"

namespace uWorkTest {

// A work that journals the loader's calls to its hooks.
class tWork : public uWork {
public:
  bool onResourceMissing(const ZeDTI* resourceClass) override {
    mJournal.push_back(std::string("missing ") + (resourceClass ? resourceClass->getName() : "-"));
    return false;
  }
  void initRenderFlags() override { mJournal.push_back("render flags"); }
  std::vector<std::string> mJournal;
};

TEST(WorkLoader, RowsEndAtTheEmptyPathAndNullTablesDoNothing) {
  ASSERT_EQ(sResource::get(), nullptr);  // nothing loads: every named row is missing
  const uWork::ResourceRow rows[] = {
      {"pawn\\test\\model", &rMotionList::DTI},
      {nullptr, &cResource::DTI},
      {"", &rMotionList::DTI},
      {"pawn\\test\\never", &cResource::DTI},
  };
  struct Case {
    const uWork::ResourceRow* rows;
    u32 count;
    bool fixed;
    std::vector<std::string> journal;
  };
  const Case cases[] = {
      {rows, 4, false, {"missing rMotionList", "missing cResource", "render flags"}},
      {rows, 1, false, {"missing rMotionList", "render flags"}},
      {rows, 4, true, {"missing rMotionList", "missing cResource"}},  // the placement fixed the light group
      {rows, 0, false, {}},
      {nullptr, 4, false, {}},
  };
  for (const Case& c : cases) {
    tWork work;
    work.mbLightGroupFixed = c.fixed;
    work.loadResources(c.rows, c.count);
    EXPECT_EQ(work.mJournal, c.journal) << c.count;
  }
}

TEST(WorkLoader, MotionListsGoToTheirNumberAndOtherResourcesAreRefused) {
  tWork work;
  auto* list = new rMotionList;
  auto* other = new cResource;
  EXPECT_TRUE(work.setResource(list, 1));
  EXPECT_EQ(work.mpMotionList[1], list);
  EXPECT_EQ(list->mRefCount, 2);  // the unit's own reference beside the caller's
  EXPECT_FALSE(work.setResource(other, 0));
  EXPECT_EQ(other->mRefCount, 1);
  EXPECT_FALSE(work.setResource(nullptr, 0));
  work.setMotionList(nullptr, 1);
  list->release();
  other->release();
}

TEST(Work, DeltaTimeScalesWithTheUnitAndTheGame) {
  sFps fps;
  tWork work;
  work.mDeltaTime = 2.0f;
  work.mTimeScale = 0.5f;
  fps.mTimeSpeed = 0.25f;
  EXPECT_FLOAT_EQ(work.getDeltaTime(), 0.25f);
  work.update();  // the motion ran at twice the step; the factor stays at the step
  EXPECT_FLOAT_EQ(work.mDeltaTime, 0.25f);
}

TEST(Work, FrameCounterStopsAtItsTop) {
  tWork work;
  work.frameBegin();
  EXPECT_EQ(work.mFrameCount, 1u);
  work.mFrameCount = uWork::kFrameCountMax - 1;
  work.frameBegin();
  work.frameBegin();
  EXPECT_EQ(work.mFrameCount, uWork::kFrameCountMax);
}

TEST(Work, AKilledParentIsForgottenAndTheRootIsTheChild) {
  tWork root, middle, child;
  middle.setParentWork(&root);
  child.setParentWork(&middle);
  EXPECT_EQ(child.getRootWork(), &root);
  EXPECT_EQ(root.getRootWork(), &root);
  middle.kill();
  ASSERT_EQ(middle.getState(), cUnit::kStateKill);
  child.frameBegin();
  EXPECT_EQ(child.getParentWork(), nullptr);
  EXPECT_EQ(child.getRootWork(), &child);
  // A loop of parents ends instead of hanging.
  root.setParentWork(&child);
  child.setParentWork(&root);
  const uWork* top = child.getRootWork();
  EXPECT_TRUE(top == &root || top == &child);
}

TEST(Work, RenderFlagsGoToTheTarget) {
  tWork work;
  work.mLightGroup = 8;
  work.mShadowCastGroup = 5;
  work.mShadowRecvGroup = 6;
  work.mbCubeMapInterp = true;
  work.setTransMode(0x2F);
  uNoxModel target;
  target.setTransView(3);
  work.copyRenderFlags(&target);
  EXPECT_EQ(target.mLightGroup, 8u);
  EXPECT_EQ(target.mShadowCastGroup, 5u);
  EXPECT_EQ(target.mShadowRecvGroup, 6u);
  EXPECT_TRUE(target.mbCubeMapInterp);
  EXPECT_EQ(target.getTransMode(), 0x2Fu);
  EXPECT_EQ(target.getTransView(), 3u);  // the view mask is its own
  work.copyRenderFlags(nullptr);
}

}  // namespace uWorkTest
