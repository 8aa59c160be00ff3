// Stage queries: segment finds and their surface classes, misses, back faces,
// sphere and capsule checks, finds and casts, and queries on job threads.
#include <thread>

#include "core/app/sMain.h"
#include "geometry/ZeGeomMath.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;
using Info = sCollision::QueryInfo;

// The tolerance bounds each axis separately, not the distance between the points, and 0 demands
// equal values. A failure is reported at the lines in here, so a caller that loops over cases
// needs a trace to tell which one failed.
void expectNear3(const ZeVector3& a, const ZeVector3& b, f32 tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CollisionQuery, FindSegmentReportsSurfaceClassAndPoint) {
  struct Case {
    const char* name;
    SbcBuilder::Mesh mesh;
    ZeSegment segment;
    u32 expected;
    ZeVector3 point;
  };
  // The ramps sit on either side of the default floor threshold of about 0.707 on the normal's y.
  // At 30 degrees y is 0.866, a floor (1); at 60 degrees it is 0.5, a slope (2). The segments come
  // down at x = 200, where the surfaces are about 115.5 and 346.4 high.
  const Case cases[] = {
      {"floor", SbcTestMeshes::floor(), {{10, 50, 20}, {10, -50, 20}}, 1, {10, 0, 20}},
      {"wall", SbcTestMeshes::wall(), {{0, 100, 5}, {200, 100, 5}}, 4, {100, 100, 5}},
      {"ceiling", SbcTestMeshes::ceiling(), {{0, 200, 0}, {0, 400, 0}}, 8, {0, 300, 0}},
      {"ramp30", SbcTestMeshes::ramp(30), {{200, 500, 0}, {200, -100, 0}}, 1, {200, 200 * std::tan(0.5235988f), 0}},
      {"ramp60", SbcTestMeshes::ramp(60), {{200, 600, 0}, {200, -100, 0}}, 2, {200, 200 * std::tan(1.0471976f), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stage per case gives the mesh entry index 0, which the handle check below relies on.
    Stage stage;
    stage.add(c.mesh);
    sCollision::HitInfo report;
    const u32 surface = stage->findSegment(c.segment, 0, &report, &Info::kDefault);
    EXPECT_EQ(surface, c.expected);
    expectNear3(report.mPoint, c.point, 1e-3f);
    // The parameter is a distance from the segment's start, not a fraction: the floor case starts
    // at y = 50 and reports 50, although the segment is 100 long.
    EXPECT_NEAR(report.mParam, (c.point - c.segment.a).length(), 1e-3f);
    EXPECT_EQ(report.mHandle, sCollision::makeHandle(0));
    expectNear3(report.mAway, ZeGeomMath::normalizeOrKeep(c.segment.a - c.segment.b), 1e-6f);
    EXPECT_TRUE(stage->checkSegment(c.segment, &Info::kDefault));
  }
}

TEST(CollisionQuery, FindSegmentMissWritesEndAndDirectionOnly) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  sCollision::HitInfo report;
  // Marker values that a miss must leave alone. A caller therefore has to look at the returned
  // class before reading these two fields, or it may read the result of an earlier query.
  report.mParam = 123;
  report.mHandle = 77;
  // The segment ends at y = 10, still above the floor at 0.
  const ZeSegment segment({0, 50, 0}, {30, 10, 40});
  EXPECT_EQ(stage->findSegment(segment, 0, &report, &Info::kDefault), 0u);
  expectNear3(report.mPoint, segment.b, 0);
  const ZeVector3 away = ZeGeomMath::normalizeOrKeep(segment.a - segment.b);
  expectNear3(report.mAway, away, 1e-6f);
  EXPECT_EQ(report.mParam, 123);
  EXPECT_EQ(report.mHandle, 77u);
  EXPECT_FALSE(stage->checkSegment(segment, &Info::kDefault));
}

TEST(CollisionQuery, BackFacesOnlyWhenAccepted) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  const ZeSegment up({5, -50, 5}, {5, 50, 5});
  EXPECT_FALSE(stage->checkSegment(up, &Info::kDefault));
  EXPECT_EQ(stage->findSegment(up, 0, nullptr, &Info::kDefault), 0u);
  sCollision::HitInfo report;
  // Just the second argument differs from the call above: 1 accepts back faces. The class stays 1
  // because the triangle's normal is not flipped to face the segment.
  EXPECT_EQ(stage->findSegment(up, 1, &report, &Info::kDefault), 1u);
  // The reported plane is the triangle's: its normal runs along the segment.
  EXPECT_GT(report.mPlane.n.dot(up.b - up.a), 0);
  expectNear3(report.mPoint, {5, 0, 5}, 1e-4f);
}

TEST(CollisionQuery, SegmentInThePlaneOrShortOfItMisses) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  // Back faces are accepted here, so the miss comes from running parallel to the plane and not
  // from the facing test.
  EXPECT_EQ(stage->findSegment(ZeSegment({-50, 0, 0}, {50, 0, 0}), 1, nullptr, &Info::kDefault), 0u);
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 10, 0}, {0, 0.001f, 0}), 0, nullptr, &Info::kDefault), 0u);
  // Ending exactly on the surface counts.
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 10, 0}, {0, 0, 0}), 0, nullptr, &Info::kDefault), 1u);
}

TEST(CollisionQuery, NearestOfSeveralEntriesAndFilters) {
  Stage stage;
  // The two numbers after the mesh are the group and the type that the masks below select by.
  // Group 63 is the last bit of the 64-bit group mask.
  stage.add(SbcTestMeshes::floor(500, 0), 3, 1);
  stage.add(SbcTestMeshes::floor(500, 20), 63, 2);
  sCollision::HitInfo report;
  // Going down from y = 100 the segment meets the floor at 20 first, although that one was added
  // second, so the answer cannot come from entry order.
  const ZeSegment down({0, 100, 0}, {0, -100, 0});
  EXPECT_EQ(stage->findSegment(down, 0, &report, &Info::kDefault), 1u);
  EXPECT_NEAR(report.mPoint.y, 20, 1e-4f);
  EXPECT_EQ(report.mHandle, sCollision::makeHandle(1));
  Info info;
  info.mGroupMask = u64(1) << 3;  // only the lower floor
  EXPECT_EQ(stage->findSegment(down, 0, &report, &info), 1u);
  EXPECT_NEAR(report.mPoint.y, 0, 1e-4f);
  // Starting from defaults drops the group mask; left in place, it would rule out the upper floor,
  // which is in group 63.
  info = Info();
  info.mTypeMask = 2;  // only the upper floor
  EXPECT_EQ(stage->findSegment(down, 0, &report, &info), 1u);
  EXPECT_NEAR(report.mPoint.y, 20, 1e-4f);
  info.mAttrMask = 0x200;  // no triangle carries it
  EXPECT_EQ(stage->findSegment(down, 0, &report, &info), 0u);
  info = Info();
  info.mTraverseFlags = Info::kTraverseNodes;  // stage entries left out
  EXPECT_EQ(stage->findSegment(down, 0, &report, &info), 0u);
}

TEST(CollisionQuery, HitCallbackGetsTheChosenHit) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  struct Seen {
    u32 calls = 0;
    u32 handle = 0;
  } seen;
  Info info;
  info.mpHitUser = &seen;
  // The lambda captures nothing, so its state has to arrive through the user pointer set above.
  info.mHitCallback = [](void* user, sCollision::HitRecord* hit, void*) {
    auto* s = static_cast<Seen*>(user);
    ++s->calls;
    s->handle = hit->mHandle;
  };
  EXPECT_EQ(stage->findSegment(ZeSegment({0, 9, 0}, {0, -9, 0}), 0, nullptr, &info), 1u);
  EXPECT_TRUE(stage->checkSegment(ZeSegment({0, 9, 0}, {0, -9, 0}), &info));
  // One call per query: the find and the check each report a single hit, even though no hit info
  // was requested.
  EXPECT_EQ(seen.calls, 2u);
  EXPECT_EQ(seen.handle, sCollision::makeHandle(0));
}

TEST(CollisionQuery, SphereAndCapsuleChecksTouchWithinTolerance) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  // The touch, to-local and copy functions must belong to the shape being checked; the node
  // overlap function is the same for spheres and capsules.
  sCollision::QueryCallbacks sphere(&stage.get(), &sCollision::sphereTouch, &sCollision::sphereToLocal,
                                    &sCollision::sphereCopy, &sCollision::nodeCheckOverlap, &Info::kDefault);
  EXPECT_TRUE(stage->checkSphere(ZeSphere({0, 10, 0}, 10), &sphere));
  EXPECT_TRUE(stage->checkSphere(ZeSphere({0, 7, 0}, 10), &sphere));
  // The lowest point is 0.01 above the floor, which is already outside the touch tolerance.
  EXPECT_FALSE(stage->checkSphere(ZeSphere({0, 10.01f, 0}, 10), &sphere));
  sCollision::QueryCallbacks capsule(&stage.get(), &sCollision::capsuleTouch, &sCollision::capsuleToLocal,
                                     &sCollision::capsuleCopy, &sCollision::nodeCheckOverlap, &Info::kDefault);
  EXPECT_TRUE(stage->checkCapsule(ZeCapsule({0, 10, 0}, {0, 100, 0}, 10), &capsule));
  EXPECT_FALSE(stage->checkCapsule(ZeCapsule({0, 10.01f, 0}, {0, 100, 0}, 10), &capsule));
  // Equal end points are tested as a sphere.
  EXPECT_TRUE(stage->checkCapsule(ZeCapsule({0, 5, 0}, {0, 5, 0}, 5), &capsule));
}

TEST(CollisionQuery, FindSphereKeepsTheNearestPlane) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  stage.add(SbcTestMeshes::wall(8));
  sCollision::HitInfo report;
  // The wall's plane is 3 from the centre, the floor's 5: the wall wins.
  EXPECT_EQ(stage->findSphere(ZeSphere({5, 5, 0}, 10), &report, &Info::kDefault), 4u);
  // The point is the centre projected onto the wall's plane: x goes from 5 to 8 while y and z
  // stay.
  expectNear3(report.mPoint, {8, 5, 0}, 1e-4f);
  EXPECT_EQ(report.mParam, 0);
  EXPECT_EQ(report.mHandle, sCollision::makeHandle(1));
  // Here the wall is 58 away, beyond the radius of 10, so the floor at distance 5 is chosen.
  EXPECT_EQ(stage->findSphere(ZeSphere({-50, 5, 0}, 10), &report, &Info::kDefault), 1u);
  expectNear3(report.mPoint, {-50, 0, 0}, 1e-4f);
  EXPECT_EQ(stage->findSphere(ZeSphere({-50, 50, 0}, 10), &report, &Info::kDefault), 0u);
}

TEST(CollisionQuery, SphereCastStopsShortOfTheSurface) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  const ZeSphere sphere({0, 0, 0}, 10);
  // The end is both input and output: the cast reads the target from it and writes back where the
  // sphere stops, so it is set again before each later cast.
  ZeVector3 end(0, -100, 0);
  sCollision::HitInfo report;
  EXPECT_EQ(stage->castSphere(end, {0, 100, 0}, sphere, &report, &Info::kDefault), 1u);
  expectNear3(end, {0, 10.01f, 0}, 1e-3f);
  // Distance to the contact, 100 - 10 = 90. The end written back is held a further 0.01 off the
  // surface, at y = 10.01.
  EXPECT_NEAR(report.mParam, 90, 1e-3f);
  expectNear3(report.mAway, {0, 1, 0}, 1e-5f);
  expectNear3(report.mPoint, {0, 10, 0}, 1e-3f);  // the centre at the contact
  // A cast that meets nothing leaves the end where it was.
  end = ZeVector3(0, 50, 0);
  EXPECT_EQ(stage->castSphere(end, {0, 100, 0}, sphere, &Info::kDefault), 0u);
  expectNear3(end, {0, 50, 0}, 0);
  // A cast that starts overlapping is pushed out along the contact normal.
  end = ZeVector3(30, 5, 0);
  EXPECT_EQ(stage->castSphere(end, {0, 5, 0}, sphere, &Info::kDefault), 1u);
  // The sideways move to x = 30 is dropped and the sphere is lifted from y = 5 to just clear of
  // the floor. The gap is 0.001 here, not the 0.01 of a normal stop, and the tolerance is tight
  // enough to tell them apart.
  expectNear3(end, {0, 10.001f, 0}, 1e-4f);
}

TEST(CollisionQuery, CapsuleCastOnTheWall) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  sCollision::QueryCallbacks callbacks(&stage.get(), &sCollision::capsuleCastNearest,
                                       &sCollision::capsuleCastToLocal, &sCollision::capsuleCastCopy,
                                       &sCollision::nodeCastConvex, &Info::kDefault);
  const ZeCapsule capsule({0, 20, 0}, {0, 150, 0}, 15);
  ZeVector3 end(300, 0, 0);
  sCollision::HitInfo report;
  EXPECT_EQ(stage->castCapsule(capsule, end, {0, 0, 0}, &report, &callbacks), 4u);
  // The wall is at x = 100 and the radius is 15, so contact comes after 85. The end is the offset
  // of the whole capsule, which is why its y stays 0.
  EXPECT_NEAR(report.mParam, 85, 1e-2f);
  expectNear3(end, {84.99f, 0, 0}, 1e-2f);
}

// Queries from a thread that is not one of the job threads have no slot.
TEST(CollisionQuery, ThreadWithoutJobSlotIsRefused) {
  sMain main;
  main.startJobThreads();
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  const ZeSegment down({0, 9, 0}, {0, -9, 0});
  EXPECT_EQ(stage->findSegment(down, 0, nullptr, &Info::kDefault), 1u);  // the frame thread has slot 0
  // Created after the successful query, so the count covers just the outside thread.
  sCollisionTest::WarningCapture warnings;
  // Neither possible answer, so a 0 afterwards proves that the thread wrote its result.
  u32 answer = 99;
  std::thread outsider([&] { answer = stage->findSegment(down, 0, nullptr, &Info::kDefault); });
  // The join must come before the answer is read, or the read would race with the write.
  outsider.join();
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(warnings.count(), 1u);
}

// Segment finds and sphere casts from all job threads at once give the
// answers of the same queries run one after the other.
TEST(CollisionQuery, JobThreadsQueryAtOnce) {
  sMain main;
  Stage stage;
  stage.add(SbcTestMeshes::terrain(20000, 2000, 7));
  stage.add(SbcTestMeshes::wall(300, 2000, 2000));
  constexpr u32 kJobs = 64, kPerJob = 64;
  // Each job writes into its own arrays, so the collision system is what the jobs share and no
  // locking is needed for the results.
  struct Job {
    sCollision* system;
    u32 index;
    ZeVector3 found[kPerJob];
    u32 surface[kPerJob];
    ZeVector3 cast[kPerJob];
  };
  auto run = [](void* object) {
    auto* job = static_cast<Job*>(object);
    for (u32 i = 0; i < kPerJob; ++i) {
      // Spreads the queries over -1500 to 1499 without random numbers, so both runs see the same
      // input. Job 1 with i = 0 has number 64: 64 * 37 % 3000 = 2368 gives x = 868, and 64 * 91 %
      // 3000 = 2824 gives z = 1324.
      const f32 x = -1500 + f32((job->index * kPerJob + i) * 37 % 3000);
      const f32 z = -1500 + f32((job->index * kPerJob + i) * 91 % 3000);
      sCollision::HitInfo report;
      job->surface[i] = job->system->findSegment(ZeSegment({x, 900, z}, {x + 400, -900, z}), 0, &report,
                                                 &sCollision::QueryInfo::kDefault);
      job->found[i] = report.mPoint;
      job->cast[i] = ZeVector3(x + 200, -900, z);
      job->system->castSphere(job->cast[i], {x, 900, z}, ZeSphere({0, 0, 0}, 25), &sCollision::QueryInfo::kDefault);
    }
  };
  // Sized once and not grown afterwards, because the queued jobs hold pointers to the elements.
  std::vector<Job> parallel(kJobs), serial(kJobs);
  for (u32 j = 0; j < kJobs; ++j) {
    parallel[j].system = serial[j].system = &stage.get();
    parallel[j].index = serial[j].index = j;
    run(&serial[j]);
    main.addJob(&parallel[j], +run);
  }
  // The results are read right after this call, so it must not return before the jobs have
  // finished.
  main.executeJobs(sMain::kJobCall);
  for (u32 j = 0; j < kJobs; ++j)
    for (u32 i = 0; i < kPerJob; ++i) {
      // Compared exactly, not within a tolerance: the same arithmetic on the same input should
      // agree, and a difference would point to state mixed between threads.
      ASSERT_EQ(parallel[j].surface[i], serial[j].surface[i]);
      ASSERT_TRUE(parallel[j].found[i] == serial[j].found[i]);
      ASSERT_TRUE(parallel[j].cast[i] == serial[j].cast[i]);
    }
}

}  // namespace
