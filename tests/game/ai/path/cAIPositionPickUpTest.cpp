// Position pick-up: the query run over a stage's way points (failures, order,
// 32-bit sums), the filters' and evaluations' tests and scores around a model
// unit, and the visibility and corner scores read from analyzer bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/unit/cUnit.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "render/model/uModel.h"

namespace cAIPositionPickUpTest {

// Runs position queries over a handful of way points and checks which ones are kept, in what order
// and with what totals. A query names a function in the list; its filter drops candidates, its
// evaluations score the rest, and the weighted sums are sorted highest first into the work record.
// That record carries the querying unit in and the results out, and is reused from query to query,
// so several tests look at what a later or failed query leaves in it. Other tests call a filter or
// evaluation directly, with prepare run first where it takes something from the unit.
constexpr f32 kDegree = 0.017453292f;

// One way point to build: setPoints copies these into a node, words being the attribute bits the
// analyzers read.
struct Point {
  u32 id;
  ZeVector3 pos;
  std::vector<u32> words;
};

// An AI system with the way-point module, an analyzer list (a visibility and
// a near-corner analyzer) and a pick-up; the querying unit is a model.
class PickUpWorld : public ::testing::Test {
protected:
  PickUpWorld() {
    mpSource = new cAIWayPoint("WayPoint");
    mAi.appendModule(mpSource);
    mpAnalyzers = new cAITerrainAnalyzerList("TerrainAnalyzerList");
    // The tests that read this analyzer put its levels into word 0 from bit 0 up, packed as
    // levels() does it.
    mpAnalyzers->addAnalyzer(
        new cAITerrainVisibilityAnalyzer("VisibilityHigh", 0, 0, 1100.0f, 180.0f, 4, 8, 1, 0x3bf3f300, 63));
    // Its bits start at bit 4 of word 1, clear of the visibility levels in word 0.
    mpAnalyzers->addAnalyzer(new cAITerrainNearCornerAnalyzer("cAITerrainNearCornerAnalyzer", 1, 4, 100.0f, 0.0f,
                                                              20.0f, 0.0f, 4, 1, 0x3fffff00, 63));
    mAi.appendModule(mpAnalyzers);
    mpList = new cAIPositionEvaluationFuncList("Main", true);
    mpPickUp = new cAIPositionPickUp("PositionPickUp", mpSource, mpList);
    // Nothing made here is deleted by the fixture; the modules stay with mAi once appended, and
    // the member pointers merely point at them.
    mAi.appendModule(mpPickUp);
    mWork.mpSubject = &mModel;
  }
  ~PickUpWorld() override {
    // The source lets go of the way points before the fixture gives up its own reference. The
    // modules still exist here, since members are destroyed after this body.
    mpSource->setWayPoint(nullptr);
    if (mpPoints) mpPoints->release();
  }
  void setPoints(const std::vector<Point>& points) {
    if (mpPoints) mpPoints->release();
    mpPoints = new rAIWayPoint;
    for (const Point& p : points) {
      auto* node = mpPoints->addNode(new rAIWayPoint::Node);
      node->mID = p.id;
      node->mPos = p.pos;
      node->mpAttribute = p.words;
    }
    // The tree is for finding way points by position, so it is built after the last node has its
    // place and before the source gets the resource.
    ASSERT_TRUE(mpPoints->buildCellTree());
    mpSource->setWayPoint(mpPoints);
  }
  // A null filter keeps all way points. Filter and evaluations go to the function and the function
  // to the list; tests may go on using the pointers while the fixture lives.
  cAIPositionEvaluationFunc* addFunc(const char* name, cAIPositionFilterObject* filter,
                                     std::initializer_list<cAIPositionEvaluationObject*> evaluations) {
    auto* func = new cAIPositionEvaluationFunc(name);
    func->setFilter(filter);
    for (auto* e : evaluations) func->addEvaluation(e);
    mpList->addFunc(func);
    return func;
  }
  std::vector<u32> resultIds() const {
    std::vector<u32> ids;
    // Goes by the result count and not the capacity, which can be larger after an earlier query.
    for (u32 i = 0; i < mWork.getResultNum(); ++i) ids.push_back(mWork.getResult(i)->mID);
    return ids;
  }
  // One candidate's score, straight from an evaluation.
  s32 scoreAt(cAIPositionEvaluationObject& e, const cAIPositionCandidate& view) {
    // Some evaluations take what they need from the work record here, such as the way point
    // nearest the centre, so evaluate alone could see an older state.
    e.prepare(&mWork);
    return e.evaluate(&mWork, view);
  }

  // Declared first and so destroyed last: the model and the work record go before the modules do.
  sAI mAi;
  cAIWayPoint* mpSource = nullptr;
  cAITerrainAnalyzerList* mpAnalyzers = nullptr;
  cAIPositionEvaluationFuncList* mpList = nullptr;
  cAIPositionPickUp* mpPickUp = nullptr;
  rAIWayPoint* mpPoints = nullptr;
  uModel mModel;
  cAIPositionPickUpWork mWork;
};

// Distances are 100, 600, 601 and 300. The weight -2 makes the nearest the best: -200, then -600,
// then -1200, with 601 filtered out. The second function turns the filter round and keeps just
// that one.
TEST_F(PickUpWorld, RanksKeptWayPointsByWeightedScores) {
  setPoints({{10, {0, 0, 100}, {}}, {11, {0, 0, 600}, {}}, {12, {0, 0, 601}, {}}, {13, {0, 0, 300}, {}}});
  addFunc("Near", new cPositionFilterRangeAroundPos(600, 500, true), {new cPositionEvaluationDistToPos(-2, 1.0f)});
  addFunc("Far", new cPositionFilterRangeAroundPos(600, 500, false), {new cPositionEvaluationDistToPos(1, 1.0f)});
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "Near"));
  EXPECT_EQ(resultIds(), (std::vector<u32>{10, 13, 11}));  // 600 away is kept
  EXPECT_EQ(mWork.getResultEntry(0)->mTotal, -200);
  EXPECT_EQ(mWork.getResultEntry(2)->mTotal, -1200);
  // Three results in room for four: an index past the count answers null even though the entry
  // exists.
  EXPECT_EQ(mWork.getResult(3), nullptr);
  EXPECT_EQ(mWork.mpPickUp, mpPickUp);
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "Far"));
  EXPECT_EQ(resultIds(), (std::vector<u32>{12}));
  EXPECT_EQ(mWork.getResultCapacity(), 4u) << "the results are reused";
  // A function without a filter keeps every way point, in resource order before the sort.
  addFunc("All", nullptr, {});
  // With no evaluations the totals are all equal, so the count is checked and not the order.
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "All"));
  EXPECT_EQ(mWork.getResultNum(), 4u);
}

// A missing work record, source, list or way-point resource fails before the results are touched.
// An unknown name or a missing subject fails later, when the earlier results are already gone.
TEST_F(PickUpWorld, MissingPiecesFailBeforeOrAfterSizingTheResults) {
  setPoints({{1, {0, 0, 10}, {}}, {2, {0, 0, 20}, {}}});
  addFunc("All", nullptr, {new cPositionEvaluationDistToPos(1, 1.0f)});
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "All"));
  ASSERT_EQ(mWork.getResultNum(), 2u);
  EXPECT_FALSE(mpPickUp->pickUp(nullptr, "All"));
  cAIPositionPickUp noSource("p", nullptr, new cAIPositionEvaluationFuncList("l", true));
  EXPECT_FALSE(noSource.pickUp(&mWork, "All"));
  // The cast gives the null the list's type, so that the constructor taking a list is called.
  cAIPositionPickUp noList("p", mpSource, static_cast<cAIPositionEvaluationFuncList*>(nullptr));
  EXPECT_FALSE(noList.pickUp(&mWork, "All"));
  cAIWayPoint empty("empty");
  cAIPositionPickUp noPoints("p", &empty, new cAIPositionEvaluationFuncList("l", true));
  EXPECT_FALSE(noPoints.pickUp(&mWork, "All"));
  EXPECT_EQ(mWork.getResultNum(), 2u) << "the old results stay";
  EXPECT_FALSE(mpPickUp->pickUp(&mWork, "all"));  // names are exact
  EXPECT_EQ(mWork.getResultNum(), 0u);
  // Fills the results again, so that the emptying by the next failure can be seen.
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "All"));
  mWork.mpSubject = nullptr;
  EXPECT_FALSE(mpPickUp->pickUp(&mWork, "All"));
  EXPECT_EQ(mWork.getResultNum(), 0u);
  EXPECT_EQ(mWork.getResult(0), nullptr);
}

// The distance of 2 scores 2 in both evaluations. 2147483647 * 2 + 6 is 4294967300, which wraps to
// 4 in 32 bits; the same sum in signed arithmetic would be undefined.
TEST_F(PickUpWorld, SumsWrapThroughUnsignedArithmetic) {
  setPoints({{1, {0, 0, 2}, {}}});
  addFunc("Big", nullptr, {new cPositionEvaluationDistToPos(INT32_MAX, 1.0f), new cPositionEvaluationDistToPos(3, 1.0f)});
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "Big"));
  EXPECT_EQ(mWork.getResultEntry(0)->mTotal, s32(u32(INT32_MAX) * 2u + 6u));
  // A score too large for 32 bits is held at the largest value, and NaN becomes 0, since
  // converting either straight to an integer is undefined.
  cPositionEvaluationDistToPos huge(1, 1e30f), nan(1, std::nanf(""));
  EXPECT_EQ(scoreAt(huge, ZeVector3(0, 0, 2)), INT32_MAX);
  EXPECT_EQ(scoreAt(nan, ZeVector3(0, 0, 2)), 0);
  cPositionEvaluationDistToPos away(1, -1.0f);
  // Truncation goes towards zero: -250.7 gives -250, where rounding down would give -251.
  EXPECT_EQ(scoreAt(away, ZeVector3(0, 0, 250.7f)), -250);
}

// Distances count from the unit at (100, 100), not from the origin. Both rims of the ring belong
// to it: 300 and 1200 are kept, 299 and 1201 are not.
TEST_F(PickUpWorld, RingsAndSectorsMeasureFromTheUnit) {
  mModel.mPos = ZeVector3(100, 0, 100);
  cPositionFilterDoughnutAroundPos ring(300, 1200, 500, true);
  const f32 ringCases[][2] = {{299, 0}, {300, 1}, {1200, 1}, {1201, 0}};
  for (auto [d, kept] : ringCases)
    EXPECT_EQ(ring.test(&mWork, ZeVector3(100 + d, 0, 100)), kept != 0) << d;
  // Facing 350 with a half width of 30, the sector runs from 320 through north to 20. Bearing 10
  // is 20 off and inside, 30 is 40 off and outside, so the difference has to be taken across the
  // full turn.
  mModel.setAngleY(350 * kDegree);
  cPositionFilterSectorFromPos sector, outside;
  sector.mRangeXZ = outside.mRangeXZ = 1000;
  sector.mRangeY = outside.mRangeY = 100;
  sector.mAngle = outside.mAngle = 30;
  outside.mInner = false;
  // Both filters are prepared after their settings and the unit's heading are in place.
  sector.prepare(&mWork);
  outside.prepare(&mWork);
  struct Case {
    f32 bearing, distance, height;
    bool kept;
  } cases[] = {{10, 500, 0, true}, {30, 500, 0, false}, {320, 500, 0, true}, {319, 500, 0, false},
               {10, 1001, 0, false}, {10, 500, 101, false}};
  for (const Case& c : cases) {
    // Bearings start at +z and turn towards +x, hence sine for x and cosine for z.
    const ZeVector3 at(100 + c.distance * std::sin(c.bearing * kDegree), c.height,
                       100 + c.distance * std::cos(c.bearing * kDegree));
    EXPECT_EQ(sector.test(&mWork, at), c.kept) << c.bearing;
    // With mInner false the same sector must give the opposite answer, for the range and height
    // limits as well as the angle.
    EXPECT_EQ(outside.test(&mWork, at), !c.kept) << c.bearing;
  }
  // A half width of 180 degrees keeps every direction.
  sector.mAngle = 180;
  // mAngle has changed since the last prepare, so it runs again before the test.
  sector.prepare(&mWork);
  EXPECT_TRUE(sector.test(&mWork, ZeVector3(100, 0, -300)));
}

// Straight ahead scores mMaxPoint. Past the half width of 60 the score grows with the share of the
// remaining 120 degrees: at 90 it is 30/120 of 50, or 12.5, cut to 12; at 150 it is 90/120 of 50,
// or 37.5, cut to 37. Left and right count alike.
TEST_F(PickUpWorld, SectorScoresFallOffBehindTheHalfWidth) {
  mModel.setAngleY(0);
  cPositionEvaluationSectorFromPos score;
  score.mMaxPoint = 50, score.mMinPoint = 0, score.mAngle = 60;
  const f32 cases[][2] = {{0, 50}, {90, 12}, {150, 37}, {-90, 12}};
  for (auto [bearing, points] : cases)
    EXPECT_EQ(scoreAt(score, ZeVector3(100 * std::sin(bearing * kDegree), 0, 100 * std::cos(bearing * kDegree))),
              s32(points))
        << bearing;
  EXPECT_EQ(scoreAt(score, ZeVector3(0, 0, -100)), 50) << "straight behind: the full fall-off, to mMaxPoint again";
  score.mMaxPoint = 100, score.mAngle = 45;
  // One degree past the half width is 1/135 of 100, about 0.74, which is cut to 0.
  EXPECT_EQ(scoreAt(score, ZeVector3(100 * std::sin(46 * kDegree), 0, 100 * std::cos(46 * kDegree))), 0);
  EXPECT_EQ(score.mPointRange, 100.0f);
}

// Visibility words: level `level[i]` for direction i (eighths of a turn), 2 bits each.
u32 levels(std::initializer_list<u32> level) {
  // Entry i lands at bits 2i and 2i + 1: a 2 in place 4 becomes 0x200. Levels are not masked, so a
  // value above 3 would spill into the next direction.
  u32 word = 0, i = 0;
  for (u32 l : level) word |= l << (2 * i++);
  return word;
}

TEST_F(PickUpWorld, VisibilityReadsTheLevelTowardsTheCentreAndThroughTheNearestWayPoint) {
  // W, the way point at the centre, sees 3 along direction 0 (+z); the
  // candidate at +z sees 2 back along direction 4 (-z).
  setPoints({{1, {0, 0, 0}, {levels({3, 0, 0, 0, 0, 0, 0, 0})}}, {2, {0, 0, 400}, {levels({0, 0, 0, 0, 2, 0, 0, 0})}},
             {3, {400, 0, 400}, {}}});
  mModel.mPos = ZeVector3(0, 0, 0);
  const cAIPositionCandidate candidate(*mpPoints->getNode(1));
  cPositionEvaluationVisibilityToPos to;
  to.mAnalyzerName = "VisibilityHigh";
  // The candidate at z 400 looks back at the centre along direction 4, where its word holds 2.
  EXPECT_EQ(scoreAt(to, candidate), 2);
  cPositionEvaluationVisibilityThroughToPos through;
  through.mAnalyzerName = "VisibilityHigh";
  // A query sets this itself; scoreAt skips the query, and the evaluation needs the pick-up to
  // find the way point nearest the centre.
  mWork.mpPickUp = mpPickUp;
  // The candidate's 2 towards the centre plus the 3 that W sees towards the candidate.
  EXPECT_EQ(scoreAt(through, candidate), 5);
  // A centre outside the way points' box finds none: the earlier W stays.
  mModel.mPos = ZeVector3(-100000, 0, 0);
  // Prepared with the unit far away and evaluated with it back in place, which keeps the look-up
  // of W apart from the direction measured later.
  through.prepare(&mWork);
  mModel.mPos = ZeVector3(0, 0, 0);
  EXPECT_EQ(through.evaluate(&mWork, candidate), 5);
  // A fresh work record outside the box has no W.
  cAIPositionPickUpWork fresh;
  fresh.mpSubject = &mModel;
  fresh.mpPickUp = mpPickUp;
  mModel.mPos = ZeVector3(-100000, 0, 0);
  through.prepare(&fresh);
  mModel.mPos = ZeVector3(0, 0, 0);
  // The same evaluation object gives 2 here and 5 above, so W is remembered in the work record and
  // not in the evaluation. What is left is the candidate's own view.
  EXPECT_EQ(through.evaluate(&fresh, candidate), 2);
  // A way point without words reads 0; an unknown analyzer scores 0.
  EXPECT_EQ(scoreAt(to, cAIPositionCandidate(*mpPoints->getNode(2))), 0);
  // The name is looked up when scoring, so changing it on an evaluation already used takes effect.
  to.mAnalyzerName = "VisibilityLow";
  EXPECT_EQ(scoreAt(to, candidate), 0);
  // The game's subclass keeps the base's label and asks by the given name.
  cPositionEvaluationPlayerVisibility player(300, "VisibilityHigh");
  EXPECT_STREQ(player.mName.getText(), "cPositionEvaluationVisibilityThroughToPos");
  // It looks from an enemy's target pawn: a model subject gives no centre
  // and the visibility work is skipped; an enemy far off whose target
  // stands at W scores as the base does from W.
  EXPECT_EQ(scoreAt(player, candidate), 0);
  uPawn target;
  // Row 3 of the world matrix is the pawn's position, here the place of W.
  target.mWorldMat[3] = {0, 0, 0, 1};
  uEmIntel intel;
  intel.mpTargetPawn = &target;
  uEnemy enemy;
  // Were the enemy's own position used, no way point would be found near it and the score could
  // not reach 5.
  enemy.mPos = ZeVector3(-100000, 0, 0);
  enemy.mpIntel = &intel;
  mWork.mpSubject = &enemy;
  EXPECT_EQ(scoreAt(player, candidate), 5);
  // The enemy is local to this test, so the record goes back to the fixture's model before the
  // enemy is destroyed.
  mWork.mpSubject = &mModel;
}

TEST_F(PickUpWorld, CornerScoresReadOneBitOrAny) {
  // Corner 2 is the value 4 within the analyzer's bits; shifted by the start bit it becomes 0x40,
  // bit 6 of the word.
  const u32 cornerWord = 0x4u << 4;  // corner 2 of the analyzer at bit 4 of word 1
  const std::vector<u32> words = {0, cornerWord};
  cAIPositionCandidate view(ZeVector3(0, 0, 0));
  // The view points into words without owning them, so words has to outlive it.
  view.mAttributeNum = 2, view.mpAttribute = words.data();
  cPositionEvaluationNearCorner corner;
  // Without mDetail any corner bit that is set gives 1; with it, mDivNo picks the one bit to look
  // at.
  EXPECT_EQ(scoreAt(corner, view), 1);
  corner.mDetail = true;
  corner.mDivNo = 2;
  EXPECT_EQ(scoreAt(corner, view), 1);
  corner.mDivNo = 1;
  EXPECT_EQ(scoreAt(corner, view), 0);
  // Far past the analyzer's corners. It must score 0 without being used as a shift, as shifting a
  // 32-bit word by 40 is undefined.
  corner.mDivNo = 40;
  EXPECT_EQ(scoreAt(corner, view), 0);
  // The array still has the corner word, but the count decides what may be read.
  view.mAttributeNum = 1;  // the corner word is past the count
  corner.mDetail = false;
  EXPECT_EQ(scoreAt(corner, view), 0);
}

TEST_F(PickUpWorld, AUnitThatIsNoModelHasNoCentre) {
  // Full visibility and all corner bits are set, so a score of 0 below comes from the missing
  // centre and not from missing data.
  setPoints({{1, {0, 0, 10}, {levels({3, 3, 3, 3, 3, 3, 3, 3}), 0xFFFFFFFF}}});
  cUnit unit;
  mWork.mpSubject = &unit;
  const cAIPositionCandidate view(*mpPoints->getNode(0));
  // The list includes a filter that keeps what lies outside its range. It too must refuse the
  // point: no centre means not kept, whichever way a filter is turned.
  std::unique_ptr<cAIPositionFilterObject> filters[] = {
      std::make_unique<cPositionFilterRangeAroundPos>(1e9f, 1e9f, true),
      std::make_unique<cPositionFilterRangeAroundPos>(0, 0, false),
      std::make_unique<cPositionFilterDoughnutAroundPos>(0, 1e9f, 1e9f, true),
      std::make_unique<cPositionFilterSectorFromPos>()};
  for (auto& f : filters) {
    f->prepare(&mWork);
    EXPECT_FALSE(f->test(&mWork, view)) << f->mName.getText();
  }
  // Made ahead of the array because it needs an analyzer name, and then moved in with the others.
  auto visibility = std::make_unique<cPositionEvaluationVisibilityToPos>();
  visibility->mAnalyzerName = "VisibilityHigh";
  std::unique_ptr<cAIPositionEvaluationObject> evaluations[] = {
      std::make_unique<cPositionEvaluationDistToPos>(1, 1.0f), std::move(visibility),
      std::make_unique<cPositionEvaluationVisibilityThroughToPos>(),
      std::make_unique<cPositionEvaluationSectorFromPos>(), std::make_unique<cPositionEvaluationNearCorner>()};
  for (auto& e : evaluations) EXPECT_EQ(scoreAt(*e, view), 0) << e->mName.getText();
}

// The query's passes ask for the centre once, not once per way point, and
// settle most distances by their squares: each filter keeps, in way-point
// order, exactly what the plain root-and-compare rule keeps, and the totals
// are those of the per-candidate scores. Seeded points, and points on and
// just off every edge.
TEST_F(PickUpWorld, QueryPassesKeepAndScoreAsThePlainRules) {
  // A fixed seed gives the same points on each run, so a failure can be repeated.
  std::mt19937 random(0x5CA9);
  std::vector<Point> points;
  for (u32 i = 0; i < 300; ++i) {
    const f32 x = std::uniform_real_distribution<f32>(-900, 900)(random);
    const f32 y = std::uniform_real_distribution<f32>(-300, 300)(random);
    const f32 z = std::uniform_real_distribution<f32>(-900, 900)(random);
    points.push_back({i, {x, y, z}, {}});
  }
  u32 id = 300;
  // 200 and 600 are the ring's rims and 500 the range used below. Each edge gets five distances:
  // on it, one float step either side, and a few millionths either side, where comparing squares
  // could disagree with comparing roots.
  for (f32 edge : {200.0f, 500.0f, 600.0f})
    for (f32 d : {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 1e9f), edge * (1 - 4e-6f), edge * (1 + 4e-6f)}) {
      points.push_back({id++, {d, 0, 0}, {}});
      // 0.6 and 0.8 keep the horizontal distance at d, as 300 and 400 do for 500, but put the
      // point off the axes.
      points.push_back({id++, {d * 0.6f, 200, d * 0.8f}, {}});  // on the height limit too
    }
  mModel.mPos = ZeVector3(0, 0, 0);
  mModel.setAngleY(30 * kDegree);
  setPoints(points);
  auto dXZ = [](const ZeVector3& p) { return std::sqrt(p.x * p.x + p.z * p.z); };
  auto dY = [](const ZeVector3& p) { return std::fabs(p.y); };
  // Kept in a variable because its plain rule is its own test. This case therefore compares the
  // query's pass with the single-candidate call, not with a formula written out here.
  auto* sectorIn = new cPositionFilterSectorFromPos;
  sectorIn->mRangeXZ = 700, sectorIn->mRangeY = 250, sectorIn->mAngle = 45;
  struct Case {
    const char* name;
    cAIPositionFilterObject* filter;
    std::function<bool(const ZeVector3&)> plain;
  } cases[] = {
      {"RangeIn", new cPositionFilterRangeAroundPos(500, 200, true),
       [&](const ZeVector3& p) { return dXZ(p) <= 500 && dY(p) <= 200; }},
      {"RangeOut", new cPositionFilterRangeAroundPos(500, 200, false),
       [&](const ZeVector3& p) { return dXZ(p) > 500 || dY(p) > 200; }},
      {"RingIn", new cPositionFilterDoughnutAroundPos(200, 600, 200, true),
       [&](const ZeVector3& p) { return 200 <= dXZ(p) && dXZ(p) <= 600 && dY(p) <= 200; }},
      {"RingOut", new cPositionFilterDoughnutAroundPos(200, 600, 200, false),
       [&](const ZeVector3& p) { return dXZ(p) < 200 || dXZ(p) > 600 || dY(p) > 200; }},
      {"SectorIn", sectorIn, [&](const ZeVector3& p) { return sectorIn->test(&mWork, cAIPositionCandidate(p)); }},
  };
  // The query comes before the plain rules are asked: it prepares the filter, and the sector's
  // test depends on that.
  for (const Case& c : cases) {
    addFunc(c.name, c.filter, {new cPositionEvaluationDistToPos(-3, 1.0f), new cPositionEvaluationDistToPos(2, 0.5f)});
    ASSERT_TRUE(mpPickUp->pickUp(&mWork, c.name));
    std::vector<std::pair<u32, s32>> expected, got;
    for (const Point& p : points) {
      if (!c.plain(p.pos)) continue;
      const f32 d = p.pos.length();
      // Each distance is cut to an integer before its weight is applied. At 501 the total is -3 *
      // 501 + 2 * 250 = -1003, while weighting first would give -1002.
      expected.emplace_back(p.id, -3 * truncateScore(d) + 2 * truncateScore(d * 0.5f));
    }
    for (u32 i = 0; i < mWork.getResultNum(); ++i) got.emplace_back(mWork.getResult(i)->mID, mWork.getResultEntry(i)->mTotal);
    // The order is checked before sorting by id below. Equal totals may stand in any order, so
    // neighbours are compared with GE.
    for (u32 i = 1; i < got.size(); ++i) EXPECT_GE(got[i - 1].second, got[i].second) << c.name;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    // Guards against a case that passes because nothing was kept on either side.
    EXPECT_GT(expected.size(), 10u) << c.name;
    EXPECT_EQ(got, expected) << c.name;
    for (const Point& p : points)
      EXPECT_EQ(c.filter->test(&mWork, cAIPositionCandidate(p.pos)), c.plain(p.pos)) << c.name << " " << p.id;
  }
  // A subject with no centre: the passes keep nothing, and a later query
  // sees none of the earlier results.
  cUnit unit;
  mWork.mpSubject = &unit;
  // Unlike a null subject, one without a centre does not make the query fail: it succeeds with no
  // results.
  ASSERT_TRUE(mpPickUp->pickUp(&mWork, "RangeOut"));
  EXPECT_EQ(mWork.getResultNum(), 0u);
  // Goes through the whole capacity, since entries past the count could still hold nodes of the
  // earlier query.
  for (u32 i = 0; i < mWork.getResultCapacity(); ++i) EXPECT_EQ(mWork.getResultEntry(i)->mpNode, nullptr) << i;
}

TEST(PickUpWithoutAnalyzers, VisibilityAndCornerScoreZero) {
  sAI ai;
  uModel model;
  cAIPositionPickUpWork work;
  work.mpSubject = &model;
  // All bits are set, so the zeros below come from the AI system having no analyzer list and not
  // from the words.
  const std::vector<u32> words = {0xFFFFFFFF, 0xFFFFFFFF};
  cAIPositionCandidate view(ZeVector3(0, 0, 100));
  view.mAttributeNum = 2, view.mpAttribute = words.data();
  cPositionEvaluationVisibilityToPos to;
  cPositionEvaluationNearCorner corner;
  EXPECT_EQ(to.evaluate(&work, view), 0);
  EXPECT_EQ(corner.evaluate(&work, view), 0);
}

TEST(PickUpWork, ResultsAndPerObjectRecords) {
  cAIPositionPickUpWork work;
  ASSERT_TRUE(work.allocate(3));
  rAIWayPoint::Node a, b, c;
  work.setResultNode(0, &a), work.setResultNode(1, &b), work.setResultNode(2, &c);
  work.setResultNode(3, &a);  // past the capacity: nothing
  work.getResultEntry(0)->mTotal = 1, work.getResultEntry(1)->mTotal = 9, work.getResultEntry(2)->mTotal = 5;
  work.setResultNum(3);
  // Highest total first: 9, 5 and 1 put b, c and a in that order, each node moving with its total.
  work.sort();
  EXPECT_EQ(work.getResult(0), &b);
  EXPECT_EQ(work.getResult(1), &c);
  EXPECT_EQ(work.getResult(2), &a);
  EXPECT_EQ(work.getResultEntry(3), nullptr);
  work.clear();
  EXPECT_EQ(work.getResultNum(), 0u);
  // Clearing resets the count and the entries but keeps the room, so entry 0 can still be read.
  EXPECT_EQ(work.getResultEntry(0)->mpNode, nullptr);
  // An entry written past the count is zeroed by the next clear too.
  work.getResultEntry(2)->mTotal = 4;
  work.clear();
  EXPECT_EQ(work.getResultEntry(2)->mTotal, 0);
  EXPECT_EQ(work.getResultEntry(1)->mpNode, nullptr);
  ZeObject owner1, owner2;
  // Records are found again by the address of their owner, and the call hands back the record it
  // was given. A null owner finds nothing, and a null record is not taken.
  auto* first = work.appendObjectWork(new cAIPositionPickUpObjectWork(&owner1));
  auto* second = work.appendObjectWork(new cAIPositionPickUpObjectWork(&owner2));
  EXPECT_EQ(work.findObjectWork(&owner2), second);
  EXPECT_EQ(work.findObjectWork(&owner1), first);
  EXPECT_EQ(work.findObjectWork(nullptr), nullptr);
  EXPECT_EQ(work.appendObjectWork(nullptr), nullptr);
}

}  // namespace cAIPositionPickUpTest
