// Shape property lists: every kind's names, type codes and order, and values
// read and written through the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomPlane.h"
#include "geometry/ZeGeomRay.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

// Compares what each shape registers in its property list with a table of names and type codes, by
// turning both into text. Further tests write and read values through the registered records and
// check the shape's own members, so a record must act on the object that registered it. The last
// one checks that an operand slot of the Minkowski difference accepts a convex shape and refuses a
// ray.
struct ExpectedProperty {
  const char* name;
  u16 type;
};

// Starts at getLast() and follows mpNewer, which yields the base class entries first: a sphere
// gives mType, mMargin, mSphere. Expected tables must be written in that order.
std::string describeList(ZeObject* object) {
  ZePropertyList list;
  object->registerProperties(&list);
  std::string text;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer)
    text += std::string(p->mpName) + ":" + ZeProperty::typeName(p->mType) + " ";
  return text;
}

// Has to build the text exactly as describeList does, trailing space included, because the two
// strings are compared whole.
std::string describeExpected(const std::vector<ExpectedProperty>& expected) {
  std::string text;
  for (const ExpectedProperty& e : expected)
    text += std::string(e.name) + ":" + ZeProperty::typeName(e.type) + " ";
  return text;
}

}  // namespace

TEST(ZeGeomProperties, EachKindAppendsItsValueAfterTheBaseList) {
  const std::vector<ExpectedProperty> convex = {{"mType", ZeProperty::kU32}, {"mMargin", ZeProperty::kF32}};
  // Appends to a copy, so the shared two-entry base list stays unchanged for the next case.
  auto with = [&](std::vector<ExpectedProperty> tail) {
    std::vector<ExpectedProperty> all = convex;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  ZeGeometry geometry;
  ZeGeomConvex plain;
  ZeGeomLineSegment segment;
  ZeGeomRay ray;
  ZeGeomPlane plane;
  ZeGeomSphere sphere;
  ZeGeomCapsule capsule;
  ZeGeomAABB box;
  ZeGeomOBB orientedBox;
  ZeGeomTriangle triangle;
  ZeGeomMinkowskiDiff difference;
  // The cases hold plain pointers to the locals above. The ray is listed with mType alone, like
  // the base geometry, since it has no margin entry.
  struct Case {
    ZeObject* object;
    std::vector<ExpectedProperty> expected;
  } cases[] = {
      {&geometry, {{"mType", ZeProperty::kU32}}},
      {&ray, {{"mType", ZeProperty::kU32}}},
      {&plain, convex},
      {&segment, convex},
      {&plane, with({{"mPlane", ZeProperty::kPlane}})},
      {&sphere, with({{"mSphere", ZeProperty::kSphere}})},
      {&capsule, with({{"mCapsule", ZeProperty::kCapsule}})},
      {&box, with({{"mAABB", ZeProperty::kAabb}})},
      {&orientedBox, with({{"mOBB", ZeProperty::kObb}})},
      {&triangle, with({{"mTriangle", ZeProperty::kTriangle}})},
      {&difference, with({{"mpConvexA", ZeProperty::kClassRef},
                          {"mpConvexB", ZeProperty::kClassRef},
                          {"mTransA", ZeProperty::kMatrix44},
                          {"mTransB", ZeProperty::kMatrix44}})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describeList(c.object), describeExpected(c.expected)) << c.object->getDTI()->getName();
  // The type codes the stored documents carry.
  EXPECT_EQ(ZeProperty::kPlane, 44);
  EXPECT_EQ(ZeProperty::kSphere, 45);
  EXPECT_EQ(ZeProperty::kCapsule, 46);
  EXPECT_EQ(ZeProperty::kAabb, 47);
  EXPECT_EQ(ZeProperty::kObb, 48);
  // The triangle's code does not follow on from kObb: it is 50, not 49.
  EXPECT_EQ(ZeProperty::kTriangle, 50);
}

TEST(ZeGeomProperties, ValuesGoThroughTheRecords) {
  ZeGeomCapsule capsule;
  ZePropertyList list;
  capsule.registerProperties(&list);
  ZeCapsule written({1, 2, 3}, {4, 5, 6}, 0.5f);
  // Setting the record changes the capsule itself, which is why p1 and r are then read from the
  // member and not from the list.
  ASSERT_TRUE(list.findByName("mCapsule")->set(written));
  EXPECT_EQ(capsule.mCapsule.p1, ZeVector3(4, 5, 6));
  EXPECT_EQ(capsule.mCapsule.r, 0.5f);
  EXPECT_TRUE(list.findByName("mMargin")->setF32(0.25f));
  EXPECT_EQ(capsule.getMargin(), 0.25f);
  // 6 is the mType value a capsule carries from construction; nothing in this test sets it.
  EXPECT_EQ(list.findByName("mType")->getU32(), 6u);

  ZeGeomOBB box;
  box.mOBB = ZeOBB({1, 2, 3}, ZeGeomMath::translation({7, 8, 9}));
  ZePropertyList boxList;
  box.registerProperties(&boxList);
  ZeOBB read;
  // The read goes into a separate box, so both the half extents and the translation in row 3 must
  // have come through the record.
  ASSERT_TRUE(boxList.findByName("mOBB")->get(&read));
  EXPECT_EQ(read.h, ZeVector3(1, 2, 3));
  EXPECT_EQ(ZeGeomMath::row(read.m, 3), ZeVector3(7, 8, 9));
}

TEST(ZeGeomProperties, PlaneIsOneFourFloatValueWithTheOffsetLast) {
  ZeGeomPlane plane;
  plane.mPlane = ZePlane({0, 1, 0}, -5);
  ZePropertyList list;
  plane.registerProperties(&list);
  ZeProperty* p = list.findByName("mPlane");
  ASSERT_NE(p, nullptr);
  // Four packed floats: the normal's x, y, z and then the offset. The plane in memory is laid out
  // differently, with the normal padded to four floats and the offset at float 4, so the record
  // has to convert and not copy raw bytes.
  EXPECT_EQ(p->valueSize(), 16u);
  f32 value[4] = {};
  ASSERT_TRUE(p->getValue(value, 16));
  EXPECT_EQ(value[1], 1.0f);
  EXPECT_EQ(value[3], -5.0f);
  const f32 written[4] = {1, 0, 0, 2.5f};
  // The same packing applies on the way in: index 3 of the array, 2.5, ends up in e.
  ASSERT_TRUE(p->setValue(written, 16));
  EXPECT_EQ(plane.mPlane.n, ZeVector3(1, 0, 0));
  EXPECT_EQ(plane.mPlane.e, 2.5f);
}

TEST(ZeGeomProperties, DifferenceOperandsMustBeConvex) {
  ZeGeomMinkowskiDiff difference;
  ZeGeomSphere sphere;
  ZeGeomRay ray;
  ZePropertyList list;
  difference.registerProperties(&list);
  ZeProperty* a = list.findByName("mpConvexA");
  ASSERT_NE(a, nullptr);
  // The slot stores the address of the caller's sphere, as the next check shows.
  EXPECT_TRUE(a->setObject(&sphere));
  EXPECT_EQ(difference.mpConvexA, &sphere);
  // A ray is a shape but not a convex one: refused, the operand kept.
  EXPECT_FALSE(a->setObject(&ray));
  EXPECT_EQ(difference.mpConvexA, &sphere);
}
