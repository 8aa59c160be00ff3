// Areas: the area tree built from the class records, its refusals, and the
// running stack with loading, starting, updating, jumps, reloads and returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"
#include "core/unit/sArea.h"

// Every area of this file writes "<class>.<event>" here.
std::vector<std::string> gAreaTestLog;
// Frames for which taB's load still answers false.
int gAreaTestBLoadWait = 0;
// Areas of this file made so far; each area keeps its own number, which tells
// a new area from an old one even when the new one takes the old one's memory.
int gAreaTestMade = 0;

class taBase : public cArea {
  ZE_DTI_DECLARE(taBase)
public:
  const int mSerial = ++gAreaTestMade;
  bool load() override {
    note("load");
    return true;
  }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void end() override { note("end"); }
  void note(const char* what) { gAreaTestLog.push_back(std::string(getDTI()->getName()) + "." + what); }
};

// Tree used by the jump tests: root > taA > taB > {taC, taD}.
class taA : public taBase {
  ZE_DTI_DECLARE(taA)
public:
  const char* getName() override { return "Area A"; }
};
class taB : public taBase {
  ZE_DTI_DECLARE(taB)
public:
  ZeDTI* getHostArea() override { return &taA::DTI; }
  bool load() override {
    note("load");
    return gAreaTestBLoadWait-- <= 0;
  }
};
class taC : public taBase {
  ZE_DTI_DECLARE(taC)
public:
  ZeDTI* getHostArea() override { return &taB::DTI; }
};
class taD : public taBase {
  ZE_DTI_DECLARE(taD)
public:
  ZeDTI* getHostArea() override { return &taB::DTI; }
};

// A chain one level deeper than the running stack: taDeep1 under the root, each next under the previous.
#define TA_DEEP(n, host)                           \
  class taDeep##n : public cArea {                 \
    ZE_DTI_DECLARE(taDeep##n)                      \
  public:                                          \
    ZeDTI* getHostArea() override { return host; } \
  };                                               \
  ZE_DTI_DEFINE(taDeep##n, cArea, 0, 0)
TA_DEEP(1, &cArea::DTI)
TA_DEEP(2, &taDeep1::DTI)
TA_DEEP(3, &taDeep2::DTI)
TA_DEEP(4, &taDeep3::DTI)
TA_DEEP(5, &taDeep4::DTI)
TA_DEEP(6, &taDeep5::DTI)
TA_DEEP(7, &taDeep6::DTI)
TA_DEEP(8, &taDeep7::DTI)
TA_DEEP(9, &taDeep8::DTI)
#undef TA_DEEP

// Two areas that host each other.
class taCycleB;
class taCycleA : public cArea {
  ZE_DTI_DECLARE(taCycleA)
public:
  ZeDTI* getHostArea() override;
};
class taCycleB : public cArea {
  ZE_DTI_DECLARE(taCycleB)
public:
  ZeDTI* getHostArea() override { return &taCycleA::DTI; }
};
ZeDTI* taCycleA::getHostArea() { return &taCycleB::DTI; }

ZE_DTI_DEFINE(taBase, cArea, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(taA, taBase, 0, 0)
ZE_DTI_DEFINE(taB, taBase, 0, 0)
ZE_DTI_DEFINE(taC, taBase, 0, 0)
ZE_DTI_DEFINE(taD, taBase, ZeDTI::kHidden, 0)
ZE_DTI_DEFINE(taCycleA, cArea, 0, 0)
ZE_DTI_DEFINE(taCycleB, cArea, 0, 0)

class AreaStack : public ::testing::Test {
protected:
  void SetUp() override {
    gAreaTestLog.clear();
    gAreaTestBLoadWait = 0;
  }
  // The class names of the running stack, top first.
  std::vector<std::string> stack() {
    std::vector<std::string> names;
    for (u32 i = 0; i < mAreas.getAreaPt(); ++i) names.push_back(mAreas.getArea(i)->getDTI()->getName());
    return names;
  }
  void runTo(ZeDTI* target) {
    mAreas.requestJump(target);
    for (int i = 0; i < 3; ++i) mAreas.move();
    gAreaTestLog.clear();
  }
  bool hasError(const std::string& part) {
    for (const std::string& e : mAreas.getErrors())
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  sArea mAreas;
};

using Log = std::vector<std::string>;

TEST_F(AreaStack, TreeHoldsEveryConcreteAreaUnderItsHost) {
  sArea::AreaInfo* root = mAreas.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->mName, "AreaRoot");
  EXPECT_EQ(root->mpDTI, &cArea::DTI);
  sArea::AreaInfo* a = mAreas.getInfo(&taA::DTI);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->mName, "Area A");  // the area's own display name
  EXPECT_EQ(a->mpParent, root);
  sArea::AreaInfo* b = mAreas.getInfo(&taB::DTI);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mpParent, a);
  EXPECT_EQ(a->mpChild, b);
  // Children in class-record order: taC before taD.
  ASSERT_NE(b->mpChild, nullptr);
  EXPECT_EQ(b->mpChild->mpDTI, &taC::DTI);
  EXPECT_EQ(b->mpChild->mpNext->mpDTI, &taD::DTI);
  EXPECT_EQ(b->mpChild->mpNext->mpPrev, b->mpChild);
  EXPECT_STREQ(b->mpChild->mName, "taC");
  // Abstract classes get no node of their own.
  EXPECT_EQ(mAreas.getInfo(&taBase::DTI), nullptr);
  EXPECT_TRUE(mAreas.isInTree(&taD::DTI));
  EXPECT_TRUE(mAreas.isInTree(&taDeep8::DTI));
}

TEST_F(AreaStack, StartUpRefusesTooDeepAreasAndHostCyclesNamingTheClass) {
  EXPECT_TRUE(hasError("taDeep9"));
  EXPECT_FALSE(mAreas.isInTree(&taDeep9::DTI));
  EXPECT_TRUE(hasError("taCycleA") || hasError("taCycleB"));
  EXPECT_FALSE(mAreas.isInTree(&taCycleA::DTI));
  EXPECT_FALSE(mAreas.isInTree(&taCycleB::DTI));
  for (const std::string& e : mAreas.getErrors()) {
    EXPECT_EQ(e.find("taDeep8"), std::string::npos) << e;
    EXPECT_EQ(e.find("taC "), std::string::npos) << e;
  }

  // A refused class can never be jumped to.
  mAreas.requestJump(&taDeep9::DTI);
  mAreas.move();
  EXPECT_EQ(mAreas.getAreaPt(), 0u);
  EXPECT_TRUE(hasError("jump to taDeep9 refused"));

  // The deepest allowed area runs with all eight slots.
  mAreas.requestJump(&taDeep8::DTI);
  mAreas.move();
  EXPECT_EQ(mAreas.getAreaPt(), 8u);
  EXPECT_EQ(mAreas.getArea(7)->getDTI(), &taDeep8::DTI);
  EXPECT_EQ(mAreas.getArea(8), nullptr);
}

TEST(AreaTree, FullTreeRefusesTheClassThatDoesNotFit) {
  sArea small(3);
  EXPECT_EQ(small.getNodeCount(), 3u);
  ASSERT_FALSE(small.getErrors().empty());
  EXPECT_NE(small.getErrors()[0].find("at most 3 nodes"), std::string::npos) << small.getErrors()[0];
  EXPECT_NE(small.getErrors()[0].find("refused"), std::string::npos);
}

TEST_F(AreaStack, JumpFromEmptyCreatesThePathAndLoadsItTopDown) {
  mAreas.requestJump(&taC::DTI);
  mAreas.move();  // nothing runs yet: the jump creates the stack
  EXPECT_EQ(stack(), (Log{"taA", "taB", "taC"}));
  EXPECT_TRUE(gAreaTestLog.empty());
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mAreas.getArea(i)->mAreaPt, i);
  EXPECT_EQ(mAreas.getArea(0)->getChildArea(), mAreas.getArea(1));
  EXPECT_EQ(mAreas.getArea(2)->getChildArea(), nullptr);
  mAreas.move();
  EXPECT_EQ(gAreaTestLog, (Log{"taA.load", "taA.start", "taA.update", "taB.load", "taB.start", "taB.update",
                               "taC.load", "taC.start", "taC.update"}));
  gAreaTestLog.clear();
  mAreas.move();
  EXPECT_EQ(gAreaTestLog, (Log{"taA.update", "taB.update", "taC.update"}));
}

TEST_F(AreaStack, JumpsKeepTheSharedHostsAndRestartTheRest) {
  struct Case {
    ZeDTI* target;
    Log stackAfter;
    Log ended;
  };
  const Case cases[] = {
      {&taD::DTI, {"taA", "taB", "taD"}, {"taC.end"}},  // sibling: only C ends
      {&taC::DTI, {"taA", "taB", "taC"}, {"taC.end"}},  // the current deepest restarts
      {&taA::DTI, {"taA"}, {"taC.end", "taB.end"}},     // to the top: C then B end
  };
  for (const Case& c : cases) {
    runTo(&taC::DTI);
    cArea* keptTop = mAreas.getArea(0);
    mAreas.requestJump(c.target);
    mAreas.move();
    Log ended;
    for (const std::string& e : gAreaTestLog)
      if (e.find(".end") != std::string::npos) ended.push_back(e);
    EXPECT_EQ(ended, c.ended) << c.target->getName();
    EXPECT_EQ(stack(), c.stackAfter) << c.target->getName();
    EXPECT_EQ(mAreas.getArea(0), keptTop);
    EXPECT_TRUE(mAreas.getArea(0)->mInit);
    if (c.target != &taA::DTI) {
      EXPECT_FALSE(mAreas.getArea(mAreas.getAreaPt() - 1)->mInit);
    }
    mAreas.cleanup();
  }
}

TEST_F(AreaStack, LoadingAreaHoldsBackDeeperAreasAndPendingJumps) {
  gAreaTestBLoadWait = 2;
  mAreas.requestJump(&taC::DTI);
  mAreas.move();
  mAreas.requestJump(&taD::DTI);
  mAreas.move();
  mAreas.move();
  // B has answered false twice: C never loaded, the jump still waits.
  EXPECT_EQ(stack(), (Log{"taA", "taB", "taC"}));
  EXPECT_EQ(mAreas.getPendingJump(), &taD::DTI);
  EXPECT_FALSE(mAreas.getArea(2)->mInit);
  mAreas.move();  // B and C start; the jump happens right after
  EXPECT_EQ(stack(), (Log{"taA", "taB", "taD"}));
  EXPECT_EQ(mAreas.getPendingJump(), nullptr);
  Log expected = {"taA.update", "taB.load",  "taB.start",  "taB.update",
                  "taC.load",   "taC.start", "taC.update", "taC.end"};
  Log tail(gAreaTestLog.end() - expected.size(), gAreaTestLog.end());
  EXPECT_EQ(tail, expected);
}

TEST_F(AreaStack, ReturnToHostEndsTheDeepestArea) {
  mAreas.returnToHost();
  EXPECT_EQ(mAreas.getPendingJump(), nullptr);
  runTo(&taA::DTI);
  mAreas.returnToHost();  // a single area has no host to return to
  EXPECT_EQ(mAreas.getPendingJump(), nullptr);
  runTo(&taC::DTI);
  mAreas.returnToHost();
  mAreas.move();
  EXPECT_EQ(stack(), (Log{"taA", "taB"}));
  EXPECT_EQ(gAreaTestLog.back(), "taC.end");
}

TEST_F(AreaStack, ReloadRecreatesEveryAreaDeepestFirst) {
  runTo(&taC::DTI);
  const int madeBefore = gAreaTestMade;
  mAreas.reload();
  EXPECT_EQ(gAreaTestLog, (Log{"taC.end", "taB.end", "taA.end"}));
  EXPECT_EQ(stack(), (Log{"taA", "taB", "taC"}));
  // Three new areas, top first, none of them an old one kept.
  EXPECT_EQ(gAreaTestMade, madeBefore + 3);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<taBase*>(mAreas.getArea(i))->mSerial, madeBefore + 1 + int(i));
    EXPECT_FALSE(mAreas.getArea(i)->mInit);
    EXPECT_EQ(mAreas.getArea(i)->mAreaPt, i);
  }
  gAreaTestLog.clear();
  mAreas.move();
  EXPECT_EQ(gAreaTestLog.front(), "taA.load");
  EXPECT_EQ(gAreaTestLog.size(), 9u);
}

TEST_F(AreaStack, CleanupAndDestructionEndEveryArea) {
  runTo(&taC::DTI);
  mAreas.requestJump(&taD::DTI);
  mAreas.cleanup();
  EXPECT_EQ(gAreaTestLog, (Log{"taC.end", "taB.end", "taA.end"}));
  EXPECT_EQ(mAreas.getAreaPt(), 0u);
  EXPECT_EQ(mAreas.getPendingJump(), nullptr);
  gAreaTestLog.clear();
  {
    sArea other;
    other.requestJump(&taB::DTI);
    other.move();
  }
  EXPECT_EQ(gAreaTestLog, (Log{"taB.end", "taA.end"}));
}

TEST_F(AreaStack, PropertiesShowTheRunningStack) {
  runTo(&taC::DTI);
  ZePropertyList list;
  mAreas.registerProperties(&list);
  ZeProperty* areas = list.findByName("mpArea");
  ASSERT_NE(areas, nullptr);
  EXPECT_EQ(areas->getCount(), 8u);
  areas->mIndex = 2;
  EXPECT_EQ(areas->getObject(), mAreas.getArea(2));
  EXPECT_EQ(list.findByName("mAreaPt")->getU32(), 3u);

  ZePropertyList areaList;
  mAreas.getArea(1)->registerProperties(&areaList);
  const char* names[] = {"Area", "mInit", "mRno", "mAreaPt", ""};
  ASSERT_EQ(areaList.count(), std::size(names));
  for (u32 i = 0; i < areaList.count(); ++i) EXPECT_STREQ(areaList.getAt(i)->mpName, names[i]);
  EXPECT_EQ(areaList.findByName("mAreaPt")->getU32(), 1u);
  EXPECT_EQ(areaList.findByName("mInit")->getU8(), 1u);
}
