// Contact events: added once per new point with its approach speed, confirmed
// the step after, process once per step per pair, removed when it parts, and
// removals during delivery held until the delivery ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

using phys::ContactEvent;
using phys::Handle;
using phystest::addBox;
using phystest::addSphere;
using phystest::kDt;

namespace {

struct Recorder : phys::ContactListener {
  struct Seen {
    char mKind;
    ContactEvent mEvent;
    std::vector<phys::ContactPointInfo> mPoints;
  };
  std::vector<Seen> mSeen;
  phys::World* mpRemoveIn = nullptr;  // removes body A from the world on its first added event
  void take(char kind, const ContactEvent& event) {
    mSeen.push_back({kind, event, {event.mpPoints, event.mpPoints + event.mPointCount}});
  }
  void contactAdded(const ContactEvent& event) override {
    take('a', event);
    if (mpRemoveIn) {
      EXPECT_TRUE(mpRemoveIn->removeBody(event.mBodyA));
      EXPECT_TRUE(mpRemoveIn->isValid(event.mBodyA)) << "removal waits for the delivery to end";
    }
  }
  void contactConfirmed(const ContactEvent& event) override { take('c', event); }
  void contactRemoved(const ContactEvent& event) override { take('r', event); }
  void contactProcess(const ContactEvent& event) override { take('p', event); }
  int count(char kind) const {
    int n = 0;
    for (const Seen& seen : mSeen) n += seen.mKind == kind;
    return n;
  }
};

class PhysicsContact : public testing::Test {
protected:
  void SetUp() override { phystest::muteAllReports(); }
};

TEST_F(PhysicsContact, PointLifecycleOnALandingBox) {
  phys::World world;
  Handle ground = addBox(world, {0, -1, 0}, {10, 1, 10}, phys::kMotionFixed);
  Handle box = addBox(world, {0, 0.5f + 0.2f, 0}, {0.5f, 0.5f, 0.5f});
  world.setRestitution(ground, 0.0f);  // no bounce: the box stays in touch once down
  world.setRestitution(box, 0.0f);
  Recorder recorder;
  ASSERT_TRUE(world.setContactListener(box, &recorder));
  int stepsBeforeContact = 0;
  while (recorder.count('a') == 0 && stepsBeforeContact < 60) {
    world.step(kDt);
    ++stepsBeforeContact;
  }
  ASSERT_GT(recorder.count('a'), 0);
  const Recorder::Seen& first = recorder.mSeen.front();
  EXPECT_EQ(first.mKind, 'a');
  // The listener's body is A though the ground is older; the normal points from B to A.
  EXPECT_EQ(first.mEvent.mBodyA, box);
  EXPECT_EQ(first.mEvent.mBodyB, ground);
  EXPECT_NEAR(first.mEvent.mPoint.mNormal.y, 1.0f, 1e-3f);
  // The box fell for the steps before, and the step of contact adds g dt.
  EXPECT_NEAR(first.mEvent.mApproachSpeed, 9.8f * kDt * float(stepsBeforeContact), 0.05f);
  int added = recorder.count('a');
  EXPECT_EQ(recorder.count('p'), 1);
  EXPECT_EQ(int(recorder.mSeen.back().mPoints.size()), added) << "process carries every point";
  for (const Recorder::Seen& seen : recorder.mSeen) {
    if (seen.mKind != 'a') continue;
    EXPECT_EQ(int(seen.mPoints.size()), added - 1) << "added carries the others";
  }

  recorder.mSeen.clear();
  world.step(kDt);
  EXPECT_EQ(recorder.count('c'), added);
  EXPECT_EQ(recorder.count('p'), 1);
  recorder.mSeen.clear();
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_EQ(recorder.count('p'), 10);
  EXPECT_EQ(recorder.count('c'), 0);

  recorder.mSeen.clear();
  world.setPosition(box, {0, 5, 0});
  world.step(kDt);
  world.step(kDt);
  EXPECT_GE(recorder.count('r'), 1);
  EXPECT_EQ(recorder.count('p'), 0);
}

TEST_F(PhysicsContact, RemovalDuringDeliveryWaitsAndSkipsLaterEvents) {
  phys::World world;
  addBox(world, {0, -1, 0}, {10, 1, 10}, phys::kMotionFixed);
  Handle box = addBox(world, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  Recorder recorder;
  recorder.mpRemoveIn = &world;
  world.setContactListener(box, &recorder);
  world.step(kDt);
  EXPECT_EQ(recorder.mSeen.size(), 1u) << "one added, then nothing for the removed body";
  EXPECT_FALSE(world.isValid(box));
  EXPECT_EQ(world.bodyCount(), 1u);
  world.step(kDt);
  EXPECT_EQ(recorder.mSeen.size(), 1u);
}

}  // namespace
