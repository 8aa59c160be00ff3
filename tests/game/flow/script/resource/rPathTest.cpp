// Paths: the measuring after a load (closing point, distances, reported
// count), the joint limit and the twin's binary form.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace pathtest {

using Bytes = std::vector<u8>;

// A path of the given points as its document: the resize makes one more,
// which a document does not store.
template <class Path = rPath>
void fill(Path& path, const std::vector<ZeVector3>& points, bool end) {
  // A failed ASSERT_TRUE returns from this helper only, so the calling test would carry on.
  path.mEndFlag = end;
  ASSERT_TRUE(path.resizePoints(u32(points.size())));
  for (u32 n = 0; n < points.size(); ++n) path.getPoint(n)->mPos = points[n];
}

TEST(PathResource, ALoadMeasuresTheClosedPathOnce) {
  // The sides are 300, 400 and, back to the start, 500, which gives the running distances 0, 300,
  // 700 and 1200.
  const ZeVector3 a(0, 0, 0), b(300, 0, 0), c(300, 0, 400);
  rPath source;
  fill(source, {a, b, c}, false);
  // The normal and the joint are set on point 0 alone, so finding them on the closing point shows
  // that they were taken from there.
  source.getPoint(0)->mNormal = ZeVector3(0, 1, 0);
  rPath::Path* first = source.getPoint(0);
  first->mJointNum = 1;
  first->mJoint[0].mJointNo = 7;
  first->mJoint[0].mWait = 1.5f;
  EXPECT_EQ(source.getPointCount(), 3u) << "unmeasured: the array's length less one";

  rPath loop;
  ASSERT_TRUE(loadBytes(loop, gameformats::document(source, rPath::kTag)));
  EXPECT_TRUE(loop.mInitFlag);
  // The document holds three points and the load adds the closing one. A measured loop reports all
  // four, while the unmeasured source reported 4 - 1 = 3.
  ASSERT_EQ(loop.getPointArrayLength(), 4u);
  EXPECT_EQ(loop.getPointCount(), 4u);
  const f32 distances[] = {0.0f, 300.0f, 700.0f, 1200.0f};
  for (u32 n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(loop.getPoint(n)->mDistance, distances[n]) << n;
  const rPath::Path* closing = loop.getPoint(3);
  EXPECT_EQ(closing->mPos, a);
  EXPECT_EQ(closing->mNormal, ZeVector3(0, 1, 0));
  ASSERT_NE(rPath::getJoint(loop.getPoint(3), 0), nullptr);
  EXPECT_EQ(rPath::getJoint(loop.getPoint(3), 0)->mJointNo, 7u);
  // Point 0 has one joint, so index 1 is already past mJointNum and gives null.
  EXPECT_EQ(rPath::getJoint(loop.getPoint(3), 1), nullptr);
  EXPECT_EQ(loop.getPoint(4), nullptr);

  // The source itself was never loaded, so its three points are unchanged and only the end flag
  // differs from the loop above.
  source.mEndFlag = true;
  rPath ended;
  ASSERT_TRUE(loadBytes(ended, gameformats::document(source, rPath::kTag)));
  EXPECT_EQ(ended.getPointCount(), 3u) << "a path with an end reports one less";

  rPath two;
  fill(two, {a}, false);  // an array of two
  rPath shortPath;
  ASSERT_TRUE(loadBytes(shortPath, gameformats::document(two, rPath::kTag)));
  EXPECT_FALSE(shortPath.mInitFlag) << "below three points nothing is measured";
  // The count falls back to the unmeasured rule, the array's two points less one.
  EXPECT_EQ(shortPath.getPointCount(), 1u);
  EXPECT_FALSE(loadBytes(shortPath, gameformats::document(two, 1))) << "another tag";
}

TEST(PathResource, APointHoldsAtMostSixJoints) {
  rPath::Path point;
  ZePropertyList list;
  point.registerProperties(&list);
  ZeProperty* joints = list.findByName("mpJoint");
  ASSERT_NE(joints, nullptr);
  // Asking for nine joints succeeds but is cut to six, so index 5 is the last one that gives a
  // joint.
  ASSERT_TRUE(joints->setCount(9));
  EXPECT_EQ(point.mJointNum, rPath::kJointMax);
  EXPECT_NE(rPath::getJoint(&point, 5), nullptr);
  EXPECT_EQ(rPath::getJoint(&point, 6), nullptr);
  EXPECT_EQ(rPath::getJoint(nullptr, 0), nullptr);
}

TEST(PathResource, TheTwinWritesOneMoreForAnEndAndOneLessForALoopNeverBelowNone) {
  const ZeVector3 a(0, 0, 0), b(100, 0, 0), c(100, 0, 100);
  struct Case {
    const char* mWhat;
    std::vector<ZeVector3> mPoints;
    bool mEnd;
    u32 mWritten;  // points in the binary document
  };
  // A loop of 4 reported points writes 4 - 1 = 3, as a load makes the closing point again. A path
  // with an end reports 3 and writes 3 + 1 = 4. The empty loop reports 0, where one less would
  // wrap round in an unsigned count.
  const Case cases[] = {
      {"measured loop of 4", {a, b, c}, false, 3},
      {"path with an end", {a, b, c}, true, 4},
      {"empty loop", {}, false, 0},
  };
  for (const Case& c : cases) {
    rPathXml twin;
    fill(twin, c.mPoints, c.mEnd);
    rPathXml read;
    // The twin goes through its own document first, so that the load has measured the path before
    // the binary form is written.
    ASSERT_TRUE(loadBytes(read,
                          [&] {
                            ZeMemoryStream out;
                            // EXPECT_TRUE is needed here, because a fatal assertion cannot be used
                            // in a lambda that returns a value.
                            EXPECT_TRUE(twin.save(&out));
                            return writtenBytes(out);
                          }()))
        << c.mWhat;
    ZeMemoryStream out;
    ASSERT_TRUE(read.saveNative(&out)) << c.mWhat;
    rPath binary;
    ASSERT_TRUE(loadBytes(binary, writtenBytes(out))) << c.mWhat;
    // The load makes one point more than the document holds, so the three cases end with arrays of
    // 4, 5 and 1.
    EXPECT_EQ(binary.getPointArrayLength(), c.mWritten + 1) << c.mWhat;
    EXPECT_EQ(binary.mEndFlag, c.mEnd) << c.mWhat;
    // With nothing written the array has a single point, and there is no point 1 to compare.
    if (c.mWritten) {
      EXPECT_EQ(binary.getPoint(1)->mPos, b) << c.mWhat;
    }
  }
}

TEST(PathListResource, StartIsClampedReferencesAreHeldOnceAndTheTwinWritesTheScales) {
  rPathList::PathInfo info;
  // Each pair is the value set and the value kept: 1.5 is cut to 1, -0.2 is raised to 0, and 0.25
  // lies within the range and stays.
  const f32 starts[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
  ZePropertyList props;
  info.registerProperties(&props);
  for (const auto& c : starts) {
    ASSERT_TRUE(props.findByName("Start")->setF32(c[0]));
    EXPECT_EQ(info.Start, c[1]) << c[0];
  }
  EXPECT_EQ(info.HalfEnd, 1.0f);

  // The new resource starts with the one reference this test holds, and setPathList adds the
  // entry's own, which makes two.
  rPath* route = new rPath;
  info.setPathList(route);
  EXPECT_EQ(route->mRefCount, 2);
  info.setPathList(route);
  EXPECT_EQ(route->mRefCount, 2) << "the same resource again does nothing";
  // Setting null gives up the entry's reference; the one left belongs to the test, which releases
  // it below.
  info.setPathList(nullptr);
  EXPECT_EQ(route->mRefCount, 1);
  route->release();

  rPathListXml twin;
  twin.PathScale = 2.0f;
  twin.PathSpeed = 3.0f;
  auto* entry = new rPathList::PathInfo;
  entry->Speed = 4.0f;
  entry->MontageNo = 5;
  // The twin takes the entry over, so the test does not delete it.
  ASSERT_TRUE(twin.addPathInfo(entry));
  ZeMemoryStream out;
  ASSERT_TRUE(twin.saveNative(&out));
  // The pointers are compared, so the twin must get back the very same object and not a copy.
  EXPECT_EQ(twin.getPathInfo(0), entry) << "the twin has its entry back";
  rPathList binary;
  ASSERT_TRUE(loadBytes(binary, writtenBytes(out)));
  EXPECT_EQ(binary.PathScale, 2.0f);
  EXPECT_EQ(binary.PathSpeed, 3.0f);
  ASSERT_EQ(binary.getPathInfoNum(), 1u);
  EXPECT_EQ(binary.getPathInfo(0)->Speed, 4.0f);
  EXPECT_EQ(binary.getPathInfo(0)->MontageNo, 5u);
}

}  // namespace pathtest
