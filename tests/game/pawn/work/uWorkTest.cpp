// The work unit: the resource-table loader's row rules, resource routing,
// delta time, the saturating frame counter, the weak parent link and the
// root work, and the render settings copied to another model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/unit/cUnit.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/uWork.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/core/app/AppTestSupport.h"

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

// Resources of the real classes that read any file: the loader's routing is
// under test, not the formats.
class tWorkModel : public rModel {
  ZE_DTI_DECLARE(tWorkModel)
public:
  bool load(ZeStream*) override { return true; }
};
class tWorkMotionList : public rMotionList {
  ZE_DTI_DECLARE(tWorkMotionList)
public:
  bool load(ZeStream*) override { return true; }
};
class tWorkOther : public cResource {
  ZE_DTI_DECLARE(tWorkOther)
public:
  tWorkOther() { mAttr |= kAttrNative; }
  const char* getExtension() override { return "wko"; }
  bool load(ZeStream*) override { return true; }
};
// A file its class cannot read.
class tWorkBroken : public tWorkOther {
  ZE_DTI_DECLARE(tWorkBroken)
public:
  bool load(ZeStream*) override { return false; }
};
ZE_DTI_DEFINE(tWorkModel, rModel, 0, 0)
ZE_DTI_DEFINE(tWorkMotionList, rMotionList, 0, 0)
ZE_DTI_DEFINE(tWorkOther, cResource, 0, 0)
// A model file its class cannot read.
class tWorkBrokenModel : public rModel {
  ZE_DTI_DECLARE(tWorkBrokenModel)
public:
  bool load(ZeStream*) override { return false; }
};
ZE_DTI_DEFINE(tWorkBroken, tWorkOther, 0, 0)
ZE_DTI_DEFINE(tWorkBrokenModel, rModel, 0, 0)

namespace fs = std::filesystem;

class WorkLoaderFiles : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() / ("gw_workload_" + std::to_string(std::random_device()() % 1000000));
    mCwd = fs::current_path();
    fs::create_directories(mRoot / "nativePC" / "pawn");
    mpResources = new sResource(sResource::kRingSize, 1);
    mpResources->setRootDirectory(mRoot.string().c_str());
    // Every model unit asks for the null-white texture; a placeholder lets that fail softly.
    fs::create_directories(mRoot / "nativePC" / "system" / "texture");
    for (const char* file : {"pawn/a.mod", "pawn/b.lmt", "pawn/c.wko", "pawn/d.lmt", "pawn/e.wko", "pawn/f.mod", "system/texture/NullWhite.tex"})
      std::ofstream(mRoot / "nativePC" / file) << "x";
  }
  void TearDown() override {
    delete mpResources;
    fs::current_path(mCwd);
    fs::remove_all(mRoot);
  }
  fs::path mCwd, mRoot;
  sResource* mpResources = nullptr;
};

TEST_F(WorkLoaderFiles, MotionListsAreNumberedInRowOrderAndOnlyTheHoldersReferenceStays) {
  const uWork::ResourceRow rows[] = {
      {"pawn\\a", &tWorkModel::DTI},      {"pawn\\b", &tWorkMotionList::DTI},
      {"pawn\\c", &tWorkOther::DTI},      {"pawn\\d", &tWorkMotionList::DTI},
      {"pawn\\e", &tWorkBroken::DTI},
  };
  tWork work;
  work.loadResources(rows, 5);
  EXPECT_EQ(work.mJournal, (std::vector<std::string>{"missing tWorkBroken", "render flags"})) << "the broken file";
  ASSERT_NE(work.mpModel, nullptr);
  EXPECT_EQ(work.mpModel->getDTI(), &tWorkModel::DTI);
  ASSERT_NE(work.mpMotionList[0], nullptr);
  ASSERT_NE(work.mpMotionList[1], nullptr);
  EXPECT_STREQ(work.mpMotionList[0]->getPath(), "pawn\\b");
  EXPECT_STREQ(work.mpMotionList[1]->getPath(), "pawn\\d");
  EXPECT_EQ(work.mpMotionList[2], nullptr);
  EXPECT_EQ(work.mpMotionList[1]->mRefCount, 1);
  EXPECT_EQ(work.mpModel->mRefCount, 1);
  work.setMotionList(nullptr, 0);
  work.setMotionList(nullptr, 1);
  work.setModelResource(nullptr);
}

// A file the tree lacks no longer ends the program: the log names it, a
// unit without its model is refused, and one that lacks another file keeps
// what it has. A model file that is there but does not load refuses nothing.
TEST_F(WorkLoaderFiles, AMissingFileIsToldAndAUnitWithoutItsModelIsRefused) {
  const struct {
    const char* mName;
    uWork::ResourceRow mRow;
    const char* mMissing;
    bool mRefused, mTold;
  } cases[] = {
      {"model", {"pawn\\nomodel", &tWorkModel::DTI}, "missing tWorkModel", true, true},
      {"motion list", {"pawn\\nolist", &tWorkMotionList::DTI}, "missing tWorkMotionList", false, true},
      {"model there, unreadable", {"pawn\\f", &tWorkBrokenModel::DTI}, "missing tWorkBrokenModel", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    SinkCapture sink;
    const uWork::ResourceRow rows[] = {{"pawn\\b", &tWorkMotionList::DTI}, c.mRow};
    tWork work;
    work.setState(cUnit::kStateActive);
    work.loadResources(rows, 2);
    EXPECT_EQ(work.mJournal, (std::vector<std::string>{c.mMissing, "render flags"}));
    EXPECT_EQ(work.getState(), c.mRefused ? u32(cUnit::kStateKill) : u32(cUnit::kStateActive));
    const std::string told = sink.takeErrors();
    EXPECT_EQ(told.find(std::string("\"") + c.mRow.mpPath + "\" in the asset tree") != std::string::npos, c.mTold)
        << told;
    EXPECT_EQ(told.find("refused") != std::string::npos, c.mRefused) << told;
    EXPECT_NE(work.mpMotionList[0], nullptr) << "the file there is still taken";
    work.setMotionList(nullptr, 0);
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
