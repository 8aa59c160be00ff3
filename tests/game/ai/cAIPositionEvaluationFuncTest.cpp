// Position queries: the class records and defaults of every filter and
// evaluation, their labels, the range and ring tests and the distance score
// around a model subject, the arrays' growth and the exact look-up by name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "render/model/uModel.h"

namespace cAIPositionEvaluationFuncTest {

template <class T>
std::unique_ptr<T> made(const char* className) {
  ZeDTI* dti = ZeDTI::findByName(className, &T::DTI);
  ZeObject* object = dti ? dti->newInstance() : nullptr;
  return std::unique_ptr<T>(object ? object->castTo<T>() : nullptr);
}

TEST(PositionObjects, EveryClassRecordMakesItsDefaults) {
  struct Case {
    const char* className;
    const char* label;  // mName after construction
  } cases[] = {
      {"cPositionFilterRangeAroundPos", nullptr},
      {"cPositionFilterRangeAroundKeepPos", nullptr},
      {"cPositionFilterRangeAroundPlayerPos", nullptr},
      {"cPositionFilterRangeAroundAwayPos", nullptr},
      {"cPositionFilterDoughnutAroundPos", nullptr},
      {"cPositionFilterDoughnutAroundAwayPos", nullptr},
      {"cPositionFilterDoughnutAroundNearPos", nullptr},
      {"cPositionFilterDoughnutAroundKeepPos", nullptr},
      {"cPositionFilterDoughnutAroundPlayerPos", nullptr},
      {"cPositionFilterSectorFromPos", nullptr},
      {"cPositionEvaluationVisibilityThroughToPos", nullptr},
      {"cPositionEvaluationPlayerVisibility", "cPositionEvaluationVisibilityThroughToPos"},
      {"cPositionEvaluationDistToPos", nullptr},
      {"cPositionEvaluationPlayerRange", "cPositionEvaluationDistToPos"},
      {"cPositionEvaluationNearRange", "cPositionEvaluationDistToPos"},
      {"cPositionEvaluationVisibilityToPos", nullptr},
      {"cPositionEvaluationSectorFromPos", nullptr},
      {"cPositionEvaluationNearCorner", nullptr},
  };
  for (const Case& c : cases) {
    auto object = made<cAIPositionPickUpObject>(c.className);
    ASSERT_NE(object, nullptr) << c.className;
    EXPECT_STREQ(object->mName.getText(), c.label ? c.label : c.className);
    if (auto* evaluation = object->castTo<cAIPositionEvaluationObject>()) {
      EXPECT_EQ(evaluation->mWeight, 1) << c.className;
      EXPECT_EQ(evaluation->evaluate(nullptr, ZeVector3()), 0) << c.className;  // no subject: no score
    } else {
      ASSERT_TRUE(object->isKindOf(&cAIPositionFilterObject::DTI)) << c.className;
    }
    if (auto* distance = object->castTo<cPositionEvaluationDistToPos>()) {
      EXPECT_EQ(distance->mRatio, 1.0f);
    }
    if (auto* sight = object->castTo<cPositionEvaluationVisibilityThroughToPos>()) {
      EXPECT_STREQ(sight->mAnalyzerName.getText(), "cAITerrainVisibilityAnalyzer");
    }
    if (auto* range = object->castTo<cPositionFilterRangeAroundPos>()) {
      EXPECT_TRUE(range->mInner);
      EXPECT_EQ(range->mRangeXZ + range->mRangeY, 0.0f);
    }
    if (auto* ring = object->castTo<cPositionFilterDoughnutAroundPos>()) {
      EXPECT_TRUE(ring->mInner);
      EXPECT_EQ(ring->mRangeNearXZ + ring->mRangeFarXZ + ring->mRangeY, 0.0f);
    }
  }
  auto list = made<cAIPositionEvaluationFuncList>("cAIPositionEvaluationFuncList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getFuncNum(), 0u);
  EXPECT_FALSE(list->mAutoDelete);
  EXPECT_EQ(list->findFunc(""), nullptr);
  EXPECT_EQ(list->findFunc("CoverPoint"), nullptr);
}

TEST(PositionObjects, ConstructorsStoreTheirValuesOverTheBaseDefaults) {
  cPositionEvaluationPlayerRange range(1, -1.0f);
  EXPECT_STREQ(range.mName.getText(), "cPositionEvaluationDistToPos");
  EXPECT_EQ(range.mRatio, -1.0f);
  cPositionEvaluationNearRange nearRange(1, -1.0f);
  EXPECT_STREQ(nearRange.mName.getText(), "cPositionEvaluationDistToPos");
  cPositionEvaluationDistToPos distance(3, 0.5f);
  EXPECT_EQ(distance.mWeight, 3);
  cPositionEvaluationPlayerVisibility sight(-250, "VisibilityLow");
  EXPECT_EQ(sight.mWeight, -250);
  EXPECT_STREQ(sight.mAnalyzerName.getText(), "VisibilityLow");
  EXPECT_STREQ(sight.mName.getText(), "cPositionEvaluationVisibilityThroughToPos");
  cPositionFilterDoughnutAroundNearPos ring(0.0f, 250.0f, 150.0f, false);
  EXPECT_STREQ(ring.mName.getText(), "cPositionFilterDoughnutAroundNearPos");
  EXPECT_EQ(ring.mRangeFarXZ, 250.0f);
  EXPECT_FALSE(ring.mInner);
  cPositionFilterRangeAroundKeepPos keep(1000.0f, 300.0f, true);
  EXPECT_EQ(keep.mRangeY, 300.0f);
}

TEST(PositionObjects, RangesAndRingsMeasureFromAModelSubject) {
  uModel model;
  model.mPos = ZeVector3(100, 50, 0);
  cAIPositionPickUpWork work;
  work.mpSubject = &model;
  cPositionFilterRangeAroundPos inside(30.0f, 10.0f, true), outside(30.0f, 10.0f, false);
  cPositionFilterDoughnutAroundPos ring(10.0f, 30.0f, 10.0f, true), notRing(10.0f, 30.0f, 10.0f, false);
  struct Case {
    ZeVector3 candidate;
    bool inRange, inRing;
  } cases[] = {
      {{100, 50, 0}, true, false},  // the centre: inside the cylinder, in the ring's hole
      {{130, 60, 0}, true, true},   // both bounds are inclusive
      {{100, 50, 10}, true, true},
      {{100, 50, 9.9f}, true, false},
      {{130.1f, 50, 0}, false, false},
      {{118, 61, 18}, false, false},  // 25.5 away but too high
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inside.test(&work, c.candidate), c.inRange) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(outside.test(&work, c.candidate), !c.inRange) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(ring.test(&work, c.candidate), c.inRing) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(notRing.test(&work, c.candidate), !c.inRing) << c.candidate.x << " " << c.candidate.z;
  }
  cPositionEvaluationDistToPos distance(1, -0.5f);
  EXPECT_EQ(distance.evaluate(&work, ZeVector3(103, 54, 0)), -2);  // 5 × -0.5, truncated
  // A subject that is no model gives no centre: dropped, and no score.
  cAIPositionPickUpWork none;
  none.mpSubject = nullptr;
  EXPECT_FALSE(inside.test(&none, ZeVector3(100, 50, 0)));
  EXPECT_FALSE(outside.test(&none, ZeVector3(0, 0, 0)));
  EXPECT_EQ(distance.evaluate(&none, ZeVector3(0, 0, 0)), 0);
  // The subclasses take their centre elsewhere: none from a plain model.
  cPositionFilterRangeAroundPlayerPos player(1e6f, 1e6f, true);
  EXPECT_FALSE(player.test(&work, ZeVector3(100, 50, 0)));
}

TEST(PositionFunctions, ArraysGrowToTwiceTheirRoomPlusTwo) {
  cAIPositionEvaluationFunc func("CoverPoint");
  cAIPositionEvaluationFuncList list("Main", true);
  const u32 expected[] = {2, 2, 6, 6, 6, 6, 14, 14};
  for (u32 n = 0; n < std::size(expected); ++n) {
    ASSERT_TRUE(func.addEvaluation(new cPositionEvaluationDistToPos));
    EXPECT_EQ(func.getEvaluationCapacity(), expected[n]) << n + 1;
    ASSERT_TRUE(list.addFunc(new cAIPositionEvaluationFunc(std::to_string(n).c_str())));
    EXPECT_EQ(list.getFuncCapacity(), expected[n]) << n + 1;
  }
  EXPECT_FALSE(func.addEvaluation(nullptr));
  EXPECT_FALSE(list.addFunc(nullptr));
  EXPECT_EQ(func.getEvaluationNum(), 8u);
  EXPECT_EQ(list.getFuncNum(), 8u);
  // A new filter replaces (and deletes) the old one; the sanitizer sees a leak otherwise.
  func.setFilter(new cPositionFilterRangeAroundPos(1, 2, true));
  func.setFilter(new cPositionFilterDoughnutAroundPos);
  EXPECT_TRUE(func.getFilter()->isKindOf(&cPositionFilterDoughnutAroundPos::DTI));
}

TEST(PositionFunctions, FindsFunctionsByTheirExactName) {
  cAIPositionEvaluationFuncList list("Main", true);
  auto* cover = new cAIPositionEvaluationFunc("CoverPoint");
  auto* unnamed = new cAIPositionEvaluationFunc;
  auto* npc = new cAIPositionEvaluationFunc("NpcNearPoint");
  auto* second = new cAIPositionEvaluationFunc("CoverPoint");
  for (cAIPositionEvaluationFunc* f : {cover, unnamed, npc, second}) list.addFunc(f);
  struct Case {
    const char* name;
    cAIPositionEvaluationFunc* expected;
  } cases[] = {{"CoverPoint", cover}, {"coverpoint", nullptr}, {"NpcNearPoint", npc}, {"npcnearpoint", nullptr},
               {"NpcNearPoin", nullptr}, {"", unnamed}, {nullptr, unnamed}, {"AttackPoint", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(list.findFunc(c.name), c.expected) << (c.name ? c.name : "null");
}

}  // namespace cAIPositionEvaluationFuncTest
