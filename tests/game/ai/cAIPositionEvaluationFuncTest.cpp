// Position queries: the class records and defaults of every filter and
// evaluation, their labels, the range and ring tests and the distance score
// around a model subject, the centres the subclasses take from an enemy or
// a partner think, the arrays' growth and the exact look-up by name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

namespace cAIPositionEvaluationFuncTest {

// Exercises the position query objects from construction to measurement to storage. The helper
// here looks a class up by name under the record of T, makes an instance and hands ownership to a
// unique_ptr; an unknown name gives null, so callers assert before using the result. The first
// tests check defaults and constructor values, the next ones set a subject in a pick-up work and
// call test() or evaluate(), which measure from the centre that subject provides. CentreSubjects
// supplies the units shared by both centre tests. The last tests fill functions and lists with
// heap objects and look at capacity, replacement and look-up.
template <class T>
std::unique_ptr<T> made(const char* className) {
  ZeDTI* dti = ZeDTI::findByName(className, &T::DTI);
  ZeObject* object = dti ? dti->newInstance() : nullptr;
  return std::unique_ptr<T>(object ? object->castTo<T>() : nullptr);
}

TEST(PositionObjects, EveryClassRecordMakesItsDefaults) {
  struct Case {
    const char* className;
    // Null means the label equals the class name. The evaluations derived from another evaluation
    // expect the name of their base instead, while the derived filters carry their own.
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
  // The casts below choose the checks, so a derived class also goes through the checks of its
  // base: cPositionEvaluationPlayerRange, for example, reaches the mRatio check of
  // cPositionEvaluationDistToPos.
  for (const Case& c : cases) {
    auto object = made<cAIPositionPickUpObject>(c.className);
    ASSERT_NE(object, nullptr) << c.className;
    EXPECT_STREQ(object->mName.getText(), c.label ? c.label : c.className);
    if (auto* evaluation = object->castTo<cAIPositionEvaluationObject>()) {
      EXPECT_EQ(evaluation->mWeight, 1) << c.className;
      // The call passes a null work and comes without a prepare(), so evaluate() has to cope with
      // both.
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
  // A list made from its record starts empty, so even the empty name finds nothing. In a filled
  // list the same key finds a function without a name.
  auto list = made<cAIPositionEvaluationFuncList>("cAIPositionEvaluationFuncList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getFuncNum(), 0u);
  EXPECT_FALSE(list->mAutoDelete);
  EXPECT_EQ(list->findFunc(""), nullptr);
  EXPECT_EQ(list->findFunc("CoverPoint"), nullptr);
}

TEST(PositionObjects, ConstructorsStoreTheirValuesOverTheBaseDefaults) {
  // The ratio of -1 has to replace the default of 1, while the label stays the one set by the base
  // class.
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
  // The ring arguments are near, far, height and the inner flag, so 250 must land in mRangeFarXZ.
  // The range filter below has a single horizontal limit, which makes its second argument the
  // height.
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
  // Each pair shares its numbers and differs only in the last argument, so the two filters must
  // give opposite answers for every candidate that can be measured.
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
  // Horizontal distance and height are compared separately. Candidate (130, 60, 0) lies 30 away in
  // XZ and 10 up, exactly on both limits, and passes. Candidate (118, 61, 18) is well within 30
  // horizontally, but 11 up exceeds 10, so both shapes refuse it.
  for (const Case& c : cases) {
    EXPECT_EQ(inside.test(&work, c.candidate), c.inRange) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(outside.test(&work, c.candidate), !c.inRange) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(ring.test(&work, c.candidate), c.inRing) << c.candidate.x << " " << c.candidate.z;
    EXPECT_EQ(notRing.test(&work, c.candidate), !c.inRing) << c.candidate.x << " " << c.candidate.z;
  }
  cPositionEvaluationDistToPos distance(1, -0.5f);
  // Height counts in this distance: the offset (3, 4, 0) has length 5, and 5 × -0.5 = -2.5 becomes
  // -2. Rounding down would give -3.
  EXPECT_EQ(distance.evaluate(&work, ZeVector3(103, 54, 0)), -2);  // 5 × -0.5, truncated
  // A subject that is no model gives no centre: dropped, and no score.
  cAIPositionPickUpWork none;
  none.mpSubject = nullptr;
  EXPECT_FALSE(inside.test(&none, ZeVector3(100, 50, 0)));
  // The inverted filter refuses the candidate too. The inner flag turns a measured result only; if
  // it also turned a missing centre, every candidate would pass.
  EXPECT_FALSE(outside.test(&none, ZeVector3(0, 0, 0)));
  EXPECT_EQ(distance.evaluate(&none, ZeVector3(0, 0, 0)), 0);
  // The subclasses take their centre elsewhere: none from a plain model.
  cPositionFilterRangeAroundPlayerPos player(1e6f, 1e6f, true);
  // With limits of a million the candidate would pass from any nearby centre, so a refusal can
  // only come from the missing one.
  EXPECT_FALSE(player.test(&work, ZeVector3(100, 50, 0)));
}

// Subjects for the centres: an enemy with its keep position and an intel
// aiming at a target pawn (whose world position differs from its mPos, to
// show which one is read), enemies missing the intel or the target, a
// partner with its control unit and think, players missing either, and an
// object unit.
struct CentreSubjects {
  // The members point at one another, so an instance has to stay where it was built; a copy would
  // still point into the first one.
  CentreSubjects() {
    target.mPos = ZeVector3(1, 1, 1);
    target.mWorldMat[3] = {100, 5, 200, 1};
    intel.mpTargetPawn = &target;
    enemy.setKeepPos(ZeVector3(10, 20, 30));
    enemy.mpIntel = &intel;
    // No keep position is set for this enemy, and the table of subjects expects the constructed
    // value, (0, 0, 0).
    noTarget.mpIntel = &idleIntel;
    noIntel.setKeepPos(ZeVector3(-1, -2, -3));
    partnerIntel.mpNpcThink = new cPlIntelNpcThink;
    partnerIntel.mpNpcThink->mQueryOrigin = ZeVector3(500, 40, 600);
    // The two points differ only in height, by 100, so a class that reads the wrong one shows up
    // in the y comparison.
    partnerIntel.mpNpcThink->mQueryRef = ZeVector3(500, -60, 600);
    partner.mpPlIntel = &partnerIntel;
    thinkless.mpPlIntel = &thinklessIntel;
    object.mPos = ZeVector3(7, 7, 7);
  }
  // Members are destroyed in reverse order. Keeping the target and the intels ahead of the units
  // that point at them means a unit goes before what it refers to.
  uPlayer target;
  uEmIntel intel, idleIntel;
  uEnemy enemy, noTarget, noIntel;
  uPlIntel partnerIntel, thinklessIntel;
  uPlayer partner, thinkless, unthinking;  // the last has no control unit
  uModel object;
};

// Runs every listed class against every subject and calls getCenterPos() directly, so no work or
// candidate is involved.
TEST(PositionCentres, SubclassesTakeTheirCentreFromTheEnemyOrThePartnerThink) {
  CentreSubjects s;
  const ZeVector3 pawn(100, 5, 200), origin(500, 40, 600), ref(500, -60, 600);
  // kKeep is the enemy's own keep position, kPawn the world position of the pawn its intel aims
  // at, and kRef and kOrigin are mQueryRef and mQueryOrigin of the partner's think.
  enum Source { kKeep, kPawn, kRef, kOrigin };
  struct Class {
    const char* name;
    Source source;
  } classes[] = {
      {"cPositionFilterRangeAroundKeepPos", kKeep},       {"cPositionFilterDoughnutAroundKeepPos", kKeep},
      {"cPositionFilterRangeAroundPlayerPos", kPawn},     {"cPositionFilterDoughnutAroundPlayerPos", kPawn},
      {"cPositionEvaluationPlayerVisibility", kPawn},     {"cPositionEvaluationPlayerRange", kPawn},
      {"cPositionFilterRangeAroundAwayPos", kRef},        {"cPositionFilterDoughnutAroundAwayPos", kRef},
      {"cPositionFilterDoughnutAroundNearPos", kRef},     {"cPositionEvaluationNearRange", kOrigin},
  };
  struct Subject {
    const char* label;
    const cUnit* unit;
    bool keep, pawn, think;  // which sources it answers
    // Only the keep position varies between subjects, so it is stored per row; the other sources
    // have one expected value each. It is compared only where keep is true.
    ZeVector3 keepPos;
  } subjects[] = {
      {"enemy", &s.enemy, true, true, false, {10, 20, 30}},
      {"enemy without a target", &s.noTarget, true, false, false, {0, 0, 0}},
      {"enemy without an intel", &s.noIntel, true, false, false, {-1, -2, -3}},
      {"partner", &s.partner, false, false, true, {}},
      {"player without a think", &s.thinkless, false, false, false, {}},
      {"player without a control unit", &s.unthinking, false, false, false, {}},
      {"object unit", &s.object, false, false, false, {}},
      {"no unit", nullptr, false, false, false, {}},
  };
  for (const Class& c : classes) {
    auto object = made<cAIPositionPickUpObject>(c.name);
    ASSERT_NE(object, nullptr) << c.name;
    for (const Subject& subject : subjects) {
      const bool answers = c.source == kKeep ? subject.keep : c.source == kPawn ? subject.pawn : subject.think;
      const ZeVector3 expected = c.source == kKeep   ? subject.keepPos
                                 : c.source == kPawn ? pawn
                                 : c.source == kRef  ? ref
                                                     : origin;
      // This start value matches none of the expected centres, so a class that reports success
      // without writing the centre fails the comparison.
      ZeVector3 centre(-9, -9, -9);
      bool found = false;
      // The common base is not used for the call, so the object is cast to each of the four base
      // kinds in turn. If no cast fits, found stays false and the rows that expect an answer fail.
      if (auto* range = object->castTo<cPositionFilterRangeAroundPos>()) found = range->getCenterPos(centre, subject.unit);
      if (auto* ring = object->castTo<cPositionFilterDoughnutAroundPos>()) found = ring->getCenterPos(centre, subject.unit);
      if (auto* sight = object->castTo<cPositionEvaluationVisibilityThroughToPos>())
        found = sight->getCenterPos(centre, subject.unit);
      if (auto* distance = object->castTo<cPositionEvaluationDistToPos>())
        found = distance->getCenterPos(centre, subject.unit);
      EXPECT_EQ(found, answers) << c.name << " for the " << subject.label;
      // A wrong answer is already reported above, so coordinates are compared only when a centre
      // was both expected and given. What a refusing class leaves in centre is not checked.
      if (found && answers) {
        EXPECT_EQ(centre.x, expected.x) << c.name << " for the " << subject.label;
        EXPECT_EQ(centre.y, expected.y) << c.name << " for the " << subject.label;
        EXPECT_EQ(centre.z, expected.z) << c.name << " for the " << subject.label;
      }
    }
  }
}

// What the run does with the centres: the think's two points for the
// partner's queries, and a subject of the wrong kind dropping every
// candidate (either way of mInner) and scoring nothing.
TEST(PositionCentres, PartnerQueriesMeasureFromTheThinksPointsAndWrongSubjectsGetNothing) {
  CentreSubjects s;
  // A reference to the think held by the partner's intel, so changing mQueryRef further down moves
  // the centre for filters built later.
  cPlIntelNpcThink& think = *s.partnerIntel.mpNpcThink;
  cAIPositionPickUpWork work;
  work.mpSubject = &s.partner;
  // "NpcNearPoint" asked at (500, 40, 600): the ring from 100 lower, the
  // range from the point itself.
  cPositionFilterDoughnutAroundNearPos nearRing(0.0f, 250.0f, 1.0f, true);
  // The candidate is 100 away in XZ and level with mQueryRef at y -60. The next one, at y 40, is
  // level with mQueryOrigin but 100 above the reference, far over the height limit of 1.
  EXPECT_TRUE(nearRing.test(&work, ZeVector3(600, -60, 600)));
  EXPECT_FALSE(nearRing.test(&work, ZeVector3(600, 40, 600)));
  cPositionEvaluationNearRange nearRange(1, 1.0f);
  // From mQueryOrigin the offset is (3, 4, 0), giving 5. Measured from mQueryRef the height
  // difference would be 104 and the score about that much.
  EXPECT_EQ(nearRange.evaluate(&work, ZeVector3(503, 44, 600)), 5);
  // "NpcAwayPoint" asked at (500, 40, 600): both away filters from 50 higher.
  think.mQueryRef = ZeVector3(500, 90, 600);
  cPositionFilterDoughnutAroundAwayPos awayRing(1300.0f, 3000.0f, 1.0f, true);
  cPositionFilterRangeAroundAwayPos awayRange(10.0f, 1.0f, true);
  // The candidate is 1500 away, between 1300 and 3000, and level with the moved reference. At y 40
  // it would be 50 too low.
  EXPECT_TRUE(awayRing.test(&work, ZeVector3(2000, 90, 600)));
  EXPECT_FALSE(awayRing.test(&work, ZeVector3(2000, 40, 600)));
  EXPECT_TRUE(awayRange.test(&work, ZeVector3(500, 90.5f, 600)));
  EXPECT_FALSE(awayRange.test(&work, ZeVector3(500, 40, 600)));

  // The list includes positions held by the subjects themselves: the object's own, the target's
  // world position and the first enemy's keep position.
  const ZeVector3 candidates[] = {{7, 7, 7}, {500, -60, 600}, {100, 5, 200}, {10, 20, 30}, {1e5f, 0, 0}};
  // The limits are either huge with the inner flag set, or zero with it cleared, so from any real
  // centre nearly every candidate would pass. Refusing them all therefore shows that no centre was
  // found.
  std::unique_ptr<cAIPositionFilterObject> filters[] = {
      std::make_unique<cPositionFilterDoughnutAroundNearPos>(0.0f, 1e9f, 1e9f, true),
      std::make_unique<cPositionFilterDoughnutAroundAwayPos>(0.0f, 0.0f, 0.0f, false),
      std::make_unique<cPositionFilterRangeAroundAwayPos>(1e9f, 1e9f, true),
      std::make_unique<cPositionFilterRangeAroundKeepPos>(0.0f, 0.0f, false),
      std::make_unique<cPositionFilterDoughnutAroundPlayerPos>(0.0f, 1e9f, 1e9f, true)};
  for (cUnit* wrong : {static_cast<cUnit*>(&s.object), static_cast<cUnit*>(&s.noIntel)}) {
    work.mpSubject = wrong;
    for (auto& filter : filters) {
      const bool enemyKeep = wrong == &s.noIntel && filter->isKindOf(&cPositionFilterRangeAroundKeepPos::DTI);
      if (enemyKeep) continue;  // an enemy has a keep position
      for (const ZeVector3& candidate : candidates)
        EXPECT_FALSE(filter->test(&work, candidate)) << filter->mName.getText() << " at " << candidate.x;
    }
    cPositionEvaluationPlayerRange range(1, -1.0f);
    cPositionEvaluationNearRange nearBy(1, 1.0f);
    // The candidate is so far out that any of the known positions used as centre would give a
    // large score, not 0.
    EXPECT_EQ(range.evaluate(&work, ZeVector3(1e5f, 0, 0)), 0);
    EXPECT_EQ(nearBy.evaluate(&work, ZeVector3(1e5f, 0, 0)), 0);
  }
  // The subject is still the enemy without an intel, left by the last turn of the loop. Preparing
  // without a centre must leave evaluate() returning 0.
  cPositionEvaluationPlayerVisibility sight(1, "cAITerrainVisibilityAnalyzer");
  sight.prepare(&work);
  EXPECT_EQ(sight.evaluate(&work, ZeVector3(0, 0, 0)), 0);
  // An enemy without an intel still has its keep position, (-1, -2, -3).
  work.mpSubject = &s.noIntel;
  cPositionFilterRangeAroundKeepPos keepRange(1000.0f, 300.0f, true);
  EXPECT_TRUE(keepRange.test(&work, ZeVector3(-1, -2, -3)));
  // Directly above the keep position, but 402 higher, which is over the limit of 300.
  EXPECT_FALSE(keepRange.test(&work, ZeVector3(-1, 400, -3)));
}

TEST(PositionFunctions, ArraysGrowToTwiceTheirRoomPlusTwo) {
  cAIPositionEvaluationFunc func("CoverPoint");
  cAIPositionEvaluationFuncList list("Main", true);
  // Entry n is the capacity after n + 1 additions. Growth happens at the first, third and seventh:
  // 0 × 2 + 2 = 2, 2 × 2 + 2 = 6, 6 × 2 + 2 = 14.
  const u32 expected[] = {2, 2, 6, 6, 6, 6, 14, 14};
  for (u32 n = 0; n < std::size(expected); ++n) {
    ASSERT_TRUE(func.addEvaluation(new cPositionEvaluationDistToPos));
    EXPECT_EQ(func.getEvaluationCapacity(), expected[n]) << n + 1;
    ASSERT_TRUE(list.addFunc(new cAIPositionEvaluationFunc(std::to_string(n).c_str())));
    EXPECT_EQ(list.getFuncCapacity(), expected[n]) << n + 1;
  }
  // A null is refused by the return value and not stored, so both counts below remain 8.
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
  // The order matters for the duplicate name: cover goes in before second, and the look-up must
  // return the earlier one.
  for (cAIPositionEvaluationFunc* f : {cover, unnamed, npc, second}) list.addFunc(f);
  // Case counts, and a name that is one letter short does not match. The empty name and null both
  // find the function built without a name.
  struct Case {
    const char* name;
    cAIPositionEvaluationFunc* expected;
  } cases[] = {{"CoverPoint", cover}, {"coverpoint", nullptr}, {"NpcNearPoint", npc}, {"npcnearpoint", nullptr},
               {"NpcNearPoin", nullptr}, {"", unnamed}, {nullptr, unnamed}, {"AttackPoint", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(list.findFunc(c.name), c.expected) << (c.name ? c.name : "null");
}

}  // namespace cAIPositionEvaluationFuncTest
