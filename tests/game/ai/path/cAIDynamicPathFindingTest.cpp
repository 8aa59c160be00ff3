// Dynamic path finding: registrations, the timed regrouping, the one-pass
// labelling of grouping boxes, group outlines and the re-plan of detouring
// traces.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/ai/path/cAIDynamicPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rAIDynamicLayout.h"
#include "game/ai/sAI.h"
#include "tests/game/ai/path/PathTestWorld.h"

namespace cAIDynamicPathFindingTest {

using pathtestworld::Obstacle;

ZeOBB cube(f32 half) { return ZeOBB(ZeVector3(half, half, half), ZeMatrix::identity()); }

std::vector<std::pair<f32, f32>> flatOutline(const cAIDynamicPathFinding::Group& group) {
  std::vector<std::pair<f32, f32>> points;
  for (const ZeVector3& p : group.mOutline) points.push_back({p.x, p.z});
  return points;
}

// A trace whose detour state a test sets directly.
struct DetouringTrace : cAIPathTrace {
  void detourAround(s32 group) {
    mDetour = true;
    mLastGroup = group;
    mReplan.store(0);
  }
};

TEST(DynamicPathFinding, OneBoxOutlineIsItsFourCornersAtTheTopInScanOrder) {
  cAIDynamicPathFinding module;
  Obstacle a({100, 0, 0});
  // Placed 10 up from the unit.
  ZeOBB shape = cube(10);
  shape.m.m[3].y = 10;
  module.addUnit(&a.unit, shape);
  ASSERT_TRUE(module.updateGroups());
  ASSERT_EQ(module.getGroupNum(), 1u);
  const cAIDynamicPathFinding::Group& group = *module.getGroup(0);
  EXPECT_EQ(group.mBox.min.x, 90.0f);
  EXPECT_EQ(group.mBox.min.y, 0.0f);
  EXPECT_EQ(group.mBox.max.y, 20.0f);
  EXPECT_EQ(group.mBox.max.z, 10.0f);
  // Pivot at the smallest z, the rest by falling angle from +x.
  const std::vector<std::pair<f32, f32>> expected = {{90, -10}, {90, 10}, {110, 10}, {110, -10}};
  EXPECT_EQ(flatOutline(group), expected);
  for (const ZeVector3& p : group.mOutline) EXPECT_EQ(p.y, 20.0f);
  EXPECT_EQ(module.getGroup(1), nullptr);
}

TEST(DynamicPathFinding, GroupingBoxesThatTouchMakeOneGroup) {
  struct Case {
    f32 mApart;
    u32 mGroups;
  } cases[] = {{60.0f, 1}, {60.5f, 2}};  // half sizes 20 and the range 10 on each side
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mApart);
    cAIDynamicPathFinding module;
    Obstacle a({0, 0, 0}), b({c.mApart, 0, 0});
    module.addUnit(&a.unit, cube(20));
    module.addUnit(&b.unit, cube(20));
    ASSERT_TRUE(module.updateGroups());
    ASSERT_EQ(module.getGroupNum(), c.mGroups);
    if (c.mGroups != 1) continue;
    // One outline around both boxes: every point on the rectangle's rim,
    // its four corners among them, turning one way.
    const std::vector<ZeVector3>& hull = module.getGroup(0)->mOutline;
    ASSERT_GE(hull.size(), 4u);
    u32 corners = 0;
    for (const ZeVector3& p : hull) {
      const bool rimX = p.x == -20.0f || p.x == 80.0f, rimZ = p.z == -20.0f || p.z == 20.0f;
      EXPECT_TRUE(rimX || rimZ) << p.x << " " << p.z;
      corners += rimX && rimZ;
    }
    EXPECT_EQ(corners, 4u);
    for (size_t k = 0; k < hull.size(); ++k) {
      const ZeVector3& s = hull[k];
      const ZeVector3& t = hull[(k + 1) % hull.size()];
      const ZeVector3& p = hull[(k + 2) % hull.size()];
      EXPECT_GE((t.z - s.z) * (p.x - s.x) - (p.z - s.z) * (t.x - s.x), 0.0f);
    }
  }
}

TEST(DynamicPathFinding, OnePassLabellingMaySplitAChainByOrder) {
  // A overlaps B and B overlaps C; A and C are apart.
  struct Case {
    std::vector<f32> mOrder;
    u32 mGroups;
  } cases[] = {{{0, 50, 100}, 2}, {{0, 100, 50}, 1}, {{50, 0, 100}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mOrder[0] + 1000 * c.mOrder[1]);
    cAIDynamicPathFinding module;
    std::vector<std::unique_ptr<Obstacle>> units;
    for (f32 x : c.mOrder) {
      units.push_back(std::make_unique<Obstacle>(ZeVector3(x, 0, 0)));
      module.addUnit(&units.back()->unit, cube(20));
    }
    ASSERT_TRUE(module.updateGroups());
    EXPECT_EQ(module.getGroupNum(), c.mGroups);
  }
}

TEST(DynamicPathFinding, CornersThatCoincideAreKeptOnce) {
  // Two units on the same spot: eight corners each, four places on the plane.
  cAIDynamicPathFinding module;
  Obstacle a({0, 0, 0}), b({0, 0, 0});
  module.addUnit(&a.unit, cube(5));
  module.addUnit(&b.unit, cube(5));
  ASSERT_TRUE(module.updateGroups());
  ASSERT_EQ(module.getGroupNum(), 1u);
  EXPECT_EQ(module.getGroup(0)->getPointNum(), 4u);
  // A flat box on its edge gives fewer than three places: no outline.
  Obstacle c({0, 0, 0});
  ZeOBB edge(ZeVector3(0, 5, 0), ZeMatrix::identity());
  cAIDynamicPathFinding line;
  line.addUnit(&c.unit, edge);
  ASSERT_TRUE(line.updateGroups());
  ASSERT_EQ(line.getGroupNum(), 1u);
  EXPECT_EQ(line.getGroup(0)->getPointNum(), 0u);
}

TEST(DynamicPathFinding, RegroupsOnTheTimerOnlyAfterAChangeOrAMove) {
  cAIDynamicPathFinding module;
  Obstacle a({0, 0, 0});
  module.addUnit(&a.unit, cube(20));
  module.addUnit(&a.unit, cube(50));  // registered once
  EXPECT_EQ(module.getUnitNum(), 1u);
  std::vector<u32> regrouped;
  for (u32 move = 1; move <= 100; ++move) {
    if (move == 10) a.place({0.00005f, 0, 0});  // within 1e-4: not a move
    if (move == 40) a.place({5, 0, 0});
    if (module.updateGroupsTimed(1.0f)) regrouped.push_back(move);
  }
  // The timer starts at 0, regroups once below 0, then waits 30 frames.
  EXPECT_EQ(regrouped, (std::vector<u32>{2, 66}));
  EXPECT_EQ(module.getGroup(0)->mBox.min.x, -15.0f);

  // The range set through its property counts as a change; a plain wait does not.
  EXPECT_FALSE(module.updateGroups());
  ZePropertyList list;
  module.getGroupManagement().registerProperties(&list);
  ZeProperty* range = list.findByName("mRange");
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(range->setF32(0.0f));
  EXPECT_EQ(module.getGroupManagement().getRange(), 0.0f);
  EXPECT_TRUE(module.updateGroups());
  EXPECT_FALSE(module.updateGroups());
}

TEST(DynamicPathFinding, ChangedGroupsSetTheirDetouringTracesToReplan) {
  cAIDynamicPathFinding module;
  Obstacle a({0, 0, 0}), b({1000, 0, 0});
  module.addUnit(&a.unit, cube(20));
  module.addUnit(&b.unit, cube(20));
  ASSERT_TRUE(module.updateGroups());
  ASSERT_EQ(module.getGroupNum(), 2u);
  DetouringTrace onA, idle;
  module.addTrace(&onA);
  module.addTrace(&onA);
  module.addTrace(&idle);
  EXPECT_EQ(module.getTraceNum(), 2u);
  onA.detourAround(0);

  b.place({1010, 0, 0});  // only group 1 changes
  ASSERT_TRUE(module.updateGroups());
  EXPECT_FALSE(onA.isReplanRequested());
  a.place({10, 0, 0});
  ASSERT_TRUE(module.updateGroups());
  EXPECT_TRUE(onA.isReplanRequested());
  EXPECT_FALSE(idle.isReplanRequested());  // not detouring

  // A removal rebuilds every group.
  onA.detourAround(0);
  Obstacle c({2000, 0, 0});
  module.addUnit(&c.unit, cube(20));
  ASSERT_TRUE(module.updateGroups());
  EXPECT_FALSE(onA.isReplanRequested());
  module.removeUnit(&c.unit);
  ASSERT_TRUE(module.updateGroups());
  EXPECT_TRUE(onA.isReplanRequested());

  onA.detourAround(1);
  module.requestReplan();
  EXPECT_TRUE(onA.isReplanRequested());
  EXPECT_FALSE(idle.isReplanRequested());
  module.removeTrace(&onA);
  module.removeTrace(&idle);
  EXPECT_EQ(module.getTraceNum(), 0u);
}

TEST(DynamicPathFinding, ADeletedUnitLeavesAtTheNextRegrouping) {
  cAIDynamicPathFinding module;
  Obstacle a({0, 0, 0});
  auto b = std::make_unique<Obstacle>(ZeVector3(1000, 0, 0));
  module.addUnit(&a.unit, cube(20));
  module.addUnit(&b->unit, cube(20));
  ASSERT_TRUE(module.updateGroups());
  EXPECT_EQ(module.getGroupNum(), 2u);
  b.reset();
  EXPECT_TRUE(module.updateGroups());
  EXPECT_EQ(module.getUnitNum(), 1u);
  EXPECT_EQ(module.getGroupNum(), 1u);
  EXPECT_FALSE(module.updateGroups());
  module.removeUnit(&a.unit);
  EXPECT_FALSE(module.updateGroups());  // no units
}

TEST(DynamicPathFinding, ShapesComeFromTheResourceByClassName) {
  cAIDynamicPathFinding module;
  Obstacle a({0, 0, 0});
  EXPECT_FALSE(module.addUnitFromResource(&a.unit));  // no resource
  auto* layout = new rAIDynamicLayout;
  layout->resizePath(2);
  layout->setPath(0, "uItem", cube(3));
  layout->setPath(1, "UCOORD", cube(7));
  module.setDynamicPathResource(layout);
  layout->release();
  EXPECT_EQ(module.getDynamicLayout(), layout);
  ASSERT_TRUE(module.addUnitFromResource(&a.unit));
  ASSERT_TRUE(module.updateGroups());
  EXPECT_EQ(module.getGroup(0)->mBox.max.x, 7.0f);

  // Replacing the resource drops the groups; an entry of another class is refused.
  auto* other = new rAIDynamicLayout;
  other->resizePath(1);
  other->setPath(0, "uItem", cube(3));
  module.setDynamicPathResource(other);
  other->release();
  EXPECT_EQ(module.getGroupNum(), 0u);
  Obstacle b({100, 0, 0});
  EXPECT_FALSE(module.addUnitFromResource(&b.unit));
  EXPECT_EQ(module.getUnitNum(), 1u);

  // The module's own properties: the groups and the resource, settable.
  ZePropertyList list;
  module.registerProperties(&list);
  ASSERT_NE(list.findByName("mGroup"), nullptr);
  EXPECT_EQ(list.findByName("mGroup")->mType, ZeProperty::kClass);
  ZeProperty* resource = list.findByName("mpDynamicPath");
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->getObject(), other);
  auto* third = new rAIDynamicLayout;
  EXPECT_TRUE(resource->setObject(third));
  third->release();
  EXPECT_EQ(module.getDynamicPathResource(), third);
}

}  // namespace cAIDynamicPathFindingTest
