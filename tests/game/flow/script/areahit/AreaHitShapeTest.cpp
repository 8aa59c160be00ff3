// Area-hit shapes: the type table and defaults, the registered properties and
// what a document stores, base positions, angles, the polygon's vertices and
// triangles, copies between shapes, the point tests at their boundaries and
// with values that are not finite, and the box's segment test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/work/uPawn.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kInf = std::numeric_limits<f32>::infinity();
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// The returned pointer owns the shape. A type with no shape gives an empty pointer, so a caller
// must test it before use.
std::unique_ptr<AreaHitShape> make(s32 type) { return std::unique_ptr<AreaHitShape>(AreaHitShape::createByType(type)); }

// A throwaway T supplies the type number for the factory. The cast is unchecked, so it holds only
// while createByType returns the class whose getType gives that same number.
template <class T>
std::unique_ptr<T> makeKind() {
  return std::unique_ptr<T>(static_cast<T*>(AreaHitShape::createByType(T().getType())));
}

// A tolerance of 0 demands exact equality. A NaN component fails at any tolerance, because no
// comparison with NaN is true.
void expectNear(const ZeVector3& a, const ZeVector3& b, f32 tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(AreaHitShapeTypes, TheTableNamesSevenTypesAndOnlyOneToSixMakeAShape) {
  const char* names[] = {"NONE", "BOX", "SPHERE", "CYLINDER", "POLYGON", "BOX_ROTATE", "CONE"};
  ASSERT_EQ(AreaHitShape::getTypeTableNum(), 7u);
  for (s32 i = 0; i < 7; ++i) {
    EXPECT_STREQ(AreaHitShape::getTypeTable()[i].mpName, names[i]);
    EXPECT_EQ(AreaHitShape::getTypeTable()[i].mValue, i);
  }
  // Type 0 is in the name table as NONE, yet like the numbers outside the table it yields null.
  for (s32 type : {0, 7, -1, 100}) EXPECT_EQ(make(type), nullptr) << type;
  for (s32 type = 1; type <= 6; ++type) {
    auto shape = make(type);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), type);
    EXPECT_EQ(shape->getKind(), type);
    EXPECT_EQ(shape->CheckAngle + shape->CheckRange + shape->CheckToward, 0.0f);
    EXPECT_FALSE(shape->AngleFlag || shape->TowardFlag);
    EXPECT_TRUE(shape->Name.isEmpty());
  }
  // The abstract kind has a DTI but no way to create an instance through it, so generic creation
  // has to name one of the concrete kinds.
  EXPECT_EQ(AreaHitShape::DTI.newInstance(), nullptr);
}

TEST(AreaHitShapeTypes, NewShapesHoldTheirDefaults) {
  auto box = makeKind<AHShapeBox>();
  // The corners run round the rectangle in x and z, and their y equals mPosY. With a height of 100
  // the default box therefore fills y from 100 to 200, which the point tests rely on.
  const ZeVector3 boxCorners[4] = {{0, 100, 100}, {100, 100, 100}, {100, 100, 0}, {0, 100, 0}};
  for (u32 i = 0; i < 4; ++i) expectNear(box->mPos[i], boxCorners[i], 0);
  EXPECT_EQ(box->mPosY, 100.0f);
  EXPECT_EQ(box->mHeight, 100.0f);
  auto sphere = makeKind<AHShapeSphere>();
  EXPECT_EQ(sphere->mRadius, 100.0f);
  auto cylinder = makeKind<AHShapeCylinder>();
  EXPECT_EQ(cylinder->mHeight, 300.0f);
  EXPECT_EQ(cylinder->mRadius, 200.0f);
  auto polygon = makeKind<AHShapePolygon>();
  ASSERT_EQ(polygon->getVertexNum(), 3u);
  expectNear(polygon->getVertex(1), {-100, 0, 100}, 0);
  ASSERT_EQ(polygon->getTriangleNum(), 1u);
  // The default triangle is stored in the order 0, 1, 2, which faces down. It holds no point until
  // fixTriangles turns it.
  EXPECT_TRUE(polygon->getTriangle(0)->hasVertices(0, 1, 2));
  EXPECT_EQ(polygon->Height, 100.0f);
  EXPECT_EQ(polygon->PosY, 0.0f);
  auto rotated = makeKind<AHShapeBoxRotate>();
  expectNear(rotated->mPos[3], {-100, 0, -100}, 0);
  EXPECT_EQ(rotated->mHeight, 100.0f);
  expectNear(rotated->getAngle(), {0, 0, 0}, 0);
  auto cone = makeKind<AHShapeCone>();
  EXPECT_EQ(cone->mHeight, 300.0f);
  EXPECT_EQ(cone->mTopRadius, 250.0f);
  EXPECT_EQ(cone->mBottomRadius, 100.0f);
}

struct PropertyRow {
  const char* mpName;
  u16 mType;
  u16 mAttr;
};

// The rows keep the name pointers, not copies of the text, and the list is gone on return. The
// names must therefore outlive the list that registered them.
std::vector<PropertyRow> propertiesOf(ZeObject* object) {
  ZePropertyList list;
  object->registerProperties(&list);
  std::vector<PropertyRow> rows;
  // Starting at getLast and following mpNewer visits the properties in the order they were
  // registered. The order checks below depend on this direction.
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) rows.push_back({p->mpName, p->mType, p->mAttribute});
  return rows;
}

TEST(AreaHitShapeProperties, EachKindRegistersTheBaseThenItsOwnInOrder) {
  // The first three rows are views of fields that appear again further down under their stored
  // names. The XML test shows that mCheckAngle, with attribute 0x82, is not written to a document.
  const std::vector<PropertyRow> base = {
      {"mCheckAngle", 12, 0x82}, {"mCheckRange", 12, 0x82}, {"mAngleFlag", 3, 0x82},
      {"Name", 14, 0},           {"CheckAngle", 12, 0},     {"CheckRange", 12, 0},
      {"CheckToward", 12, 0},    {"AngleFlag", 3, 0},       {"TowardFlag", 3, 0}};
  // The box kinds list their corners twice, once as an array under mPos and once as mSetPos0 to
  // mSetPos3. The document carries the second form, so renaming or reordering those rows would
  // affect saved data.
  const struct {
    s32 mType;
    std::vector<PropertyRow> mOwn;
  } kinds[] = {
      {AreaHitShape::kBox,
       {{"Box.mPos", 20, 0x22},
        {"Box.mHeight", 12, 0},
        {"Box.mPosY", 12, 0},
        {"Box.mSetPos0", 20, 0x80},
        {"Box.mSetPos1", 20, 0x80},
        {"Box.mSetPos2", 20, 0x80},
        {"Box.mSetPos3", 20, 0x80}}},
      {AreaHitShape::kSphere, {{"Sphere.mCenterPos", 20, 0}, {"Sphere.mRadius", 12, 0}}},
      {AreaHitShape::kCylinder, {{"Cylinder.mCenterPos", 20, 0}, {"Cylinder.mHeight", 12, 0}, {"Cylinder.mRadius", 12, 0}}},
      {AreaHitShape::kPolygon,
       {{"Polygon.Height", 12, 0},
        {"Polygon.PosY", 12, 0},
        {"Polygon.Pos", 20, 0xA0},
        {"Index", 25, 6},
        {"Polygon.Index", 1, 0},
        {"", 31, 6}}},
      {AreaHitShape::kBoxRotate,
       {{"BoxRotate.mPos", 20, 0x22},
        {"BoxRotate.mHeight", 12, 0},
        {"BoxRotate.mAngle", 20, 0x80},
        {"BoxRotate.mCtr", 20, 0},
        {"BoxRotate.mSetPos0", 20, 0},
        {"BoxRotate.mSetPos1", 20, 0},
        {"BoxRotate.mSetPos2", 20, 0},
        {"BoxRotate.mSetPos3", 20, 0}}},
      {AreaHitShape::kCone,
       {{"Cone.mCenterPos", 20, 0}, {"Cone.mHeight", 12, 0}, {"Cone.mTopRadius", 12, 0}, {"Cone.mBottomRadius", 12, 0}}},
  };
  for (const auto& kind : kinds) {
    auto shape = make(kind.mType);
    std::vector<PropertyRow> expected = base;
    expected.insert(expected.end(), kind.mOwn.begin(), kind.mOwn.end());
    const std::vector<PropertyRow> got = propertiesOf(shape.get());
    // The sizes must match before the loop, since it indexes expected by positions taken from got.
    ASSERT_EQ(got.size(), expected.size()) << kind.mType;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::string(got[i].mpName), expected[i].mpName) << kind.mType << " #" << i;
      EXPECT_EQ(got[i].mType, expected[i].mType) << got[i].mpName;
      EXPECT_EQ(got[i].mAttr, expected[i].mAttr) << got[i].mpName;
    }
  }
  AHShapePolygon polygon;
  const std::vector<PropertyRow> triangle = propertiesOf(polygon.getTriangle(0));
  const char* triangleNames[] = {"no0", "no1", "no2", "y", "h", "flag"};
  ASSERT_EQ(triangle.size(), 6u);
  for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(triangle[i].mpName, triangleNames[i]);
  // A handle with no polygon behind it must still be able to register its properties.
  AHShapePolygon::Vector handle;
  const std::vector<PropertyRow> vector = propertiesOf(&handle);
  ASSERT_EQ(vector.size(), 2u);
  EXPECT_STREQ(vector[0].mpName, "ID");
  EXPECT_EQ(vector[0].mAttr, 3);
  EXPECT_STREQ(vector[1].mpName, "vec");
  EXPECT_EQ(vector[1].mAttr, 0x82);
}

TEST(AreaHitShapeProperties, TheDegreeAccessorsConvertAndStoreNothing) {
  AHShapeSphere sphere;
  ZePropertyList list;
  sphere.registerProperties(&list);
  ZeProperty* angle = list.findByName("mCheckAngle");
  ZeProperty* range = list.findByName("mCheckRange");
  ZeProperty* flag = list.findByName("mAngleFlag");
  // The lookups are used as pointers right below, so a missing name has to end the test here.
  ASSERT_TRUE(angle && range && flag);
  // The accessor speaks degrees while the field holds radians: writing 90 stores about 1.5708. The
  // other way round, a CheckRange of 1 radian reads as 180 / pi, or 57.29578.
  angle->setF32(90.0f);
  EXPECT_NEAR(sphere.CheckAngle, kPi / 2, 1e-6f);
  sphere.CheckRange = 1.0f;
  EXPECT_FLOAT_EQ(range->getF32(), 57.29578f);
  flag->setU8(1);
  EXPECT_TRUE(sphere.AngleFlag);
}

// Saves the object and returns the text. A failed save is recorded with EXPECT because ASSERT
// cannot be used in a function that returns a value, so the caller still gets whatever was
// written.
std::string xmlOf(ZeObject* object) {
  ZeMemoryStream stream;
  ZeObjectSerializer serializer;
  EXPECT_TRUE(serializer.saveXml(&stream, "shape", object, ZeObjectSerializer::kKindScene));
  // The length comes from the stream position after the write, so the buffer needs no terminating
  // zero.
  return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

TEST(AreaHitShapeProperties, FilesCarryCornersAndVerticesThroughTheirStoredNames) {
  AHShapeBox box;
  const std::string boxXml = xmlOf(&box);
  EXPECT_NE(boxXml.find("\"Box.mSetPos0\""), std::string::npos);
  EXPECT_NE(boxXml.find("\"Box.mSetPos3\""), std::string::npos);
  // The quotes are part of the search. Without the closing one, Box.mPos would also match the
  // stored name Box.mPosY and the check would fail.
  EXPECT_EQ(boxXml.find("\"Box.mPos\""), std::string::npos);
  EXPECT_EQ(boxXml.find("\"mCheckAngle\""), std::string::npos);
  AHShapeBoxRotate rotated;
  const std::string rotatedXml = xmlOf(&rotated);
  EXPECT_NE(rotatedXml.find("\"BoxRotate.mSetPos2\""), std::string::npos);
  EXPECT_NE(rotatedXml.find("\"BoxRotate.mAngle\""), std::string::npos);
  EXPECT_EQ(rotatedXml.find("\"BoxRotate.mPos\""), std::string::npos);
  AHShapePolygon polygon;
  const std::string polygonXml = xmlOf(&polygon);
  EXPECT_NE(polygonXml.find("\"Polygon.Pos\""), std::string::npos);
  EXPECT_NE(polygonXml.find("AHShapePolygon::PolyIndex"), std::string::npos);

  // A rotated box read back takes its angles through setAngle: wrapped.
  rotated.setAngle(ZeVector3(0.5f, 1.0f, -0.25f));
  // One corner is moved off its default so that the check on back.mPos[1] can tell loaded data
  // from a freshly built box.
  rotated.mPos[1] = ZeVector3(7, 0, 9);
  ZeMemoryStream stream;
  ZeObjectSerializer writer;
  ASSERT_TRUE(writer.saveBinary(&stream, 11, &rotated, ZeObjectSerializer::kKindScene));
  AHShapeBoxRotate back;
  ZeMemoryStream in(stream.getBuffer(), stream.tell(), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  // Getting the same address back shows that the load filled the given object and did not create
  // another one.
  ASSERT_EQ(reader.loadBinary(&in, 11, &back), &back);
  // Exact equality works because these angles are small enough for the wrapping to leave them as
  // they are.
  expectNear(back.getAngle(), {0.5f, 1.0f, -0.25f}, 0);
  expectNear(back.mPos[1], {7, 0, 9}, 0);
  // Matching fields do not prove matching behaviour, so the two boxes must also give the same
  // answer for a point.
  EXPECT_EQ(back.isInside(ZeVector3(10, 50, 10)), rotated.isInside(ZeVector3(10, 50, 10)));
}

TEST(AreaHitShapePositions, EachKindReadsAndMovesItsBasePosition) {
  AHShapeBox box;
  // The base position is the mean of the corners: x is (0 + 100 + 100 + 0) / 4 = 50, z likewise,
  // and y is the corners' common 100.
  expectNear(box.getPos(), {50, 100, 50});
  box.setPos(ZeVector3(150, 20, -50));
  expectNear(box.getPos(), {150, 20, -50});
  for (const ZeVector3& c : box.mPos) EXPECT_EQ(c.y, 20.0f);
  // Corners move by the difference between the new and old base. From (50, 100, 50) to (150, 20,
  // -50) is +100 in x and -100 in z, which takes corner 0 from (0, 100) to (100, 0) in x and z.
  expectNear(box.mPos[0], {100, 20, 0});

  AHShapePolygon polygon;
  // The polygon's base is the mean of its vertices, here (100 - 100 + 100) / 3 in both x and z.
  expectNear(polygon.getPos(), {100.0f / 3, 0, 100.0f / 3});
  polygon.PosY = 5.0f;
  polygon.setPos(ZeVector3(0, 30, 0));
  expectNear(polygon.getPos(), {0, 30, 0});
  // PosY is shifted with the vertices, not overwritten: they rise from 0 to 30, so 5 becomes 35.
  EXPECT_NEAR(polygon.PosY, 35.0f, 1e-4f);
  // With no vertices there is nothing to average, and the position has to come out as zero instead
  // of a division by zero.
  polygon.setVertexNum(0);
  expectNear(polygon.getPos(), {0, 0, 0}, 0);

  for (s32 type : {AreaHitShape::kSphere, AreaHitShape::kCylinder, AreaHitShape::kBoxRotate, AreaHitShape::kCone}) {
    auto shape = make(type);
    shape->setPos(ZeVector3(1, 2, 3));
    expectNear(shape->getPos(), {1, 2, 3}, 0);
  }
  // The base: zero, and a move changes nothing.
  struct Bare : AreaHitShape {};
  Bare bare;
  bare.setPos(ZeVector3(4, 5, 6));
  expectNear(bare.getPos(), {0, 0, 0}, 0);
  EXPECT_FALSE(bare.isInside(ZeVector3(0, 0, 0)));
  // The base answers without needing a zone or a place for the crossing point, so both may be null
  // here.
  EXPECT_FALSE(bare.crossesSegment(nullptr, ZeVector3(-1, 0, 0), ZeVector3(1, 0, 0), nullptr));
}

TEST(AreaHitShapeAngles, SetAngleWrapsEachAngleAndStopsOnValuesItCannotMove) {
  AHShapeBoxRotate box;
  box.setAngle(ZeVector3(7.0f, -7.0f, 3.0f));
  // An angle is brought back by whole turns: 7 becomes about 0.717 and -7 about -0.717, while 3 is
  // below pi and stays.
  EXPECT_FLOAT_EQ(box.getAngle().x, 7.0f - 6.2831855f);
  EXPECT_FLOAT_EQ(box.getAngle().y, -7.0f + 6.2831855f);
  EXPECT_FLOAT_EQ(box.getAngle().z, 3.0f);
  // Floats near 1e30 are about 7.6e22 apart, so taking 2 pi away leaves the value unchanged, and
  // infinity behaves the same. A loop that steps until the angle is in range needs a way out for
  // these.
  box.setAngle(ZeVector3(1e30f, kInf, -kInf));  // would step for ever
  // The point is inside a default box that is not turned, so a false answer comes from the angles.
  EXPECT_FALSE(box.isInside(ZeVector3(0, 50, 0)));
  box.setAngle(ZeVector3(kNaN, 0, 0));
  EXPECT_FALSE(box.isInside(ZeVector3(0, 50, 0)));
  // The other kinds ignore it.
  AHShapeBox plain;
  plain.setAngle(ZeVector3(1, 1, 1));
  EXPECT_TRUE(plain.isInside(ZeVector3(50, 150, 50)));
}

TEST(AreaHitShapeAngles, TheWindowsLowerEdgeIsOutside) {
  AHShapeSphere sphere;
  EXPECT_TRUE(sphere.checkAngle(123.0f));  // off
  sphere.AngleFlag = true;
  sphere.CheckAngle = 0.0f;
  // The range is the full width of the window centred on CheckAngle. A width of pi / 2 allows pi /
  // 4, about 0.785, to each side, so 0.7 passes and 0.8 does not.
  sphere.CheckRange = kPi / 2;
  const struct {
    f32 mAngle;
    bool mbIn;
  } cases[] = {{0.7f, true}, {-0.7f, true}, {0.8f, false}, {-kPi / 4, false}, {0.7f + 2 * kPi, true}, {kNaN, false}};
  // The input is wrapped before the test, so 0.7 plus a full turn passes like 0.7. Exactly -pi / 4
  // is refused, and so is NaN.
  for (const auto& c : cases) EXPECT_EQ(sphere.checkAngle(c.mAngle), c.mbIn) << c.mAngle;
  // The position is the centre of the sphere, so only the angle can cause this refusal.
  EXPECT_FALSE(sphere.isInsideWithAngle(ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 0.8f));
  // The first point lies on the surface of radius 100 and the second lies outside, so a true
  // answer does not require both to be inside.
  EXPECT_TRUE(sphere.isInsideWithAngle(ZeVector3(100, 0, 0), ZeVector3(150, 0, 0), 0.1f));
}

TEST(AreaHitShapePolygon, VertexCountKeepsTheFirstVerticesAndFillsWithTheOldMean) {
  AHShapePolygon polygon;
  // Setting the count it already has must leave the vertices in place; the default vertex 2 is
  // checked after the growth below.
  polygon.setVertexNum(3);
  EXPECT_EQ(polygon.getVertexNum(), 3u);
  polygon.setVertexNum(5);
  ASSERT_EQ(polygon.getVertexNum(), 5u);
  expectNear(polygon.getVertex(2), {100, 0, -100}, 0);
  // Both new vertices take the mean of the three that were there before, 100 / 3 in x and z.
  expectNear(polygon.getVertex(3), {33.333f, 0, 33.333f});
  expectNear(polygon.getVertex(4), {33.333f, 0, 33.333f});
  polygon.setVertexNum(2);
  ASSERT_EQ(polygon.getVertexNum(), 2u);
  expectNear(polygon.getVertex(1), {-100, 0, 100}, 0);
  // A negative count is treated as zero.
  polygon.setVertexNum(-4);
  EXPECT_EQ(polygon.getVertexNum(), 0u);
  // Off the vertices: zero read, nothing written.
  polygon.setVertex(ZeVector3(1, 1, 1), 0);
  expectNear(polygon.getVertex(0), {0, 0, 0}, 0);

  // The handle is made while the polygon has no vertices and works once they exist. It finds its
  // vertex by ID at the time of each call and does not hold on to an address.
  AHShapePolygon::Vector handle(&polygon, 0);
  polygon.setVertexNum(2);
  handle.setVec(ZeVector3(9, 8, 7));
  expectNear(handle.getVec(), {9, 8, 7}, 0);
  // Valid IDs run from 0 to the count minus 1, so with two vertices ID 2 is already off the end.
  // Such handles read zero and drop writes.
  for (s32 id : {-1, 2, 100}) {
    AHShapePolygon::Vector off(&polygon, id);
    off.setVec(ZeVector3(5, 5, 5));
    expectNear(off.getVec(), {0, 0, 0}, 0);
  }
  AHShapePolygon::Vector orphan;
  EXPECT_EQ(orphan.ID, -1);
  expectNear(orphan.getVec(), {0, 0, 0}, 0);
  // Without a polygon there is nowhere to write; the call only has to return.
  orphan.setVec(ZeVector3(1, 2, 3));
}

TEST(AreaHitShapePolygon, FixTrianglesTurnsDownwardTrianglesAndMarksSharedEdges) {
  AHShapePolygon polygon;
  // A downward triangle holds nothing until it is turned; y is never tested.
  EXPECT_FALSE(polygon.isInside(ZeVector3(30, 0, 30)));
  polygon.fixTriangles();
  EXPECT_TRUE(polygon.isInside(ZeVector3(30, 999, 30)));
  const AHShapePolygon::PolyIndex* first = polygon.getTriangle(0);
  // Turning swaps the first two vertex numbers, so the stored 0, 1, 2 becomes 1, 0, 2.
  EXPECT_EQ(first->no0, 1u);
  EXPECT_EQ(first->no1, 0u);
  // The match ignores order but not repetition: 2, 1, 0 names the same three vertices, while 0, 1,
  // 1 does not.
  EXPECT_TRUE(first->hasVertices(2, 1, 0));
  EXPECT_FALSE(first->hasVertices(0, 1, 1));

  // A square of two triangles sharing the edge 0-2, and a loose triangle.
  polygon.setVertexNum(0);
  polygon.setVertexNum(6);
  const ZeVector3 v[6] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {500, 0, 500}, {600, 0, 500}};
  for (u32 i = 0; i < 6; ++i) polygon.setVertex(v[i], i);
  // The default triangle has to go before the new ones are added, so that they take places 0 to 2
  // in the list.
  polygon.mIndex.deleteAll();
  polygon.ownTriangles();
  polygon.addTriangle(0, 1, 2);
  polygon.addTriangle(0, 2, 3);
  polygon.addTriangle(4, 5, 9);  // names a vertex past the count
  polygon.fixTriangles();
  EXPECT_EQ(polygon.getSkippedTriangleNum(), 1u);
  // Turned first (both face down here), then marked on the new order.
  const AHShapePolygon::PolyIndex* a = polygon.getTriangle(0);
  const AHShapePolygon::PolyIndex* b = polygon.getTriangle(1);
  EXPECT_EQ(a->no0, 1u);  // (1, 0, 2): the shared edge 0-2 is edge 1
  // Edge n runs from vertex n of the triangle to the next one, and a shared edge sets bit n. Here
  // edge 1 gives 1 << 1 = 2, and in the second triangle edge 0 gives 1 << 0 = 1. The two triangles
  // run along the edge in opposite directions.
  EXPECT_EQ(a->flag, 2u);
  EXPECT_EQ(b->no0, 2u);  // (2, 0, 3): the shared edge 2-0 is edge 0
  EXPECT_EQ(b->flag, 1u);
  EXPECT_EQ(polygon.getTriangle(2)->flag, 0u);
  // The first point has x greater than z and falls in the triangle 0, 1, 2. The next falls in 0,
  // 2, 3, so the two together show that both were turned.
  EXPECT_TRUE(polygon.isInside(ZeVector3(90, -5, 10)));
  EXPECT_TRUE(polygon.isInside(ZeVector3(10, 5, 90)));
  EXPECT_FALSE(polygon.isInside(ZeVector3(550, 0, 510)));  // the skipped triangle holds nothing
  // An element of another class in the list is no triangle.
  polygon.mIndex.push(new AHShapeSphere);
  // The index is within the list, so null here means the wrong class and not the end. Code walking
  // the triangles, such as fixTriangles below, has to pass over a null.
  EXPECT_EQ(polygon.getTriangle(3), nullptr);
  polygon.fixTriangles();
  EXPECT_TRUE(polygon.isInside(ZeVector3(90, 0, 10)));
}

TEST(AreaHitShapeCopy, EachKindCopiesItsFieldsAndNothingFromAnotherKind) {
  // Gives every shared field a value other than its default, so that a copied field can be told
  // from an untouched one.
  auto stamp = [](AreaHitShape& s) {
    s.AngleFlag = true;
    s.TowardFlag = true;
    s.CheckAngle = 0.5f;
    s.CheckRange = 0.25f;
    s.CheckToward = 0.75f;
    s.Name = "zone";
  };
  AHShapeBox boxFrom;
  stamp(boxFrom);
  boxFrom.setPos(ZeVector3(10, 20, 30));
  boxFrom.mHeight = 7.0f;
  AHShapeBox box;
  box.copyFrom(&boxFrom);
  EXPECT_TRUE(box.AngleFlag);
  EXPECT_FALSE(box.TowardFlag);  // not the box's
  EXPECT_EQ(box.CheckToward, 0.0f);
  EXPECT_EQ(box.CheckRange, 0.25f);
  EXPECT_STREQ(box.Name.getText(), "zone");
  EXPECT_EQ(box.mHeight, 7.0f);
  expectNear(box.getPos(), {10, 20, 30});

  AHShapeBoxRotate rotatedFrom;
  stamp(rotatedFrom);
  rotatedFrom.setAngle(ZeVector3(0, 1, 0));
  rotatedFrom.mCtr = ZeVector3(1, 2, 3);
  rotatedFrom.mPos[2] = ZeVector3(5, 0, 5);
  AHShapeBoxRotate rotated;
  rotated.copyFrom(&rotatedFrom);
  expectNear(rotated.getAngle(), {0, 0, 0}, 0);  // not the angles
  expectNear(rotated.mCtr, {1, 2, 3}, 0);
  expectNear(rotated.mPos[2], {5, 0, 5}, 0);

  AHShapeCone coneFrom;
  stamp(coneFrom);
  coneFrom.mTopRadius = 1.0f;
  coneFrom.mBottomRadius = 2.0f;
  AHShapeCone cone;
  cone.copyFrom(&coneFrom);
  // The copied radii add up to 1 + 2; the defaults would give 350.
  EXPECT_EQ(cone.mTopRadius + cone.mBottomRadius, 3.0f);
  EXPECT_TRUE(cone.AngleFlag);

  // Another kind changes nothing.
  AHShapeSphere sphere;
  // A mismatch of kind also blocks the fields that both kinds have in common, so AngleFlag stays
  // off.
  sphere.copyFrom(&coneFrom);
  EXPECT_FALSE(sphere.AngleFlag);
  EXPECT_EQ(sphere.mRadius, 100.0f);
  // A null source must be accepted and simply return.
  sphere.copyFrom(nullptr);

  // A polygon copies every stored property of another polygon (the triangles
  // as stored) and then turns them; from another kind it only turns its own.
  AHShapePolygon polygonFrom;
  stamp(polygonFrom);
  polygonFrom.setVertexNum(4);
  polygonFrom.setVertex(ZeVector3(300, 0, 0), 3);
  polygonFrom.addTriangle(0, 2, 3);
  polygonFrom.Height = 42.0f;
  AHShapePolygon polygon;
  polygon.copyFrom(&polygonFrom);
  EXPECT_TRUE(polygon.TowardFlag);  // every stored property
  EXPECT_EQ(polygon.CheckToward, 0.75f);
  EXPECT_EQ(polygon.Height, 42.0f);
  ASSERT_EQ(polygon.getVertexNum(), 4u);
  expectNear(polygon.getVertex(3), {300, 0, 0}, 0);
  ASSERT_EQ(polygon.getTriangleNum(), 2u);
  EXPECT_NE(polygon.getTriangle(0), polygonFrom.getTriangle(0));  // its own copies
  EXPECT_EQ(polygon.getTriangle(0)->no0, 1u);  // turned
  // The source keeps its stored order. Turning the copy must not reach back into it, which would
  // happen if the triangles were shared.
  EXPECT_EQ(polygonFrom.getTriangle(0)->no0, 0u);
  AHShapePolygon alone;
  alone.copyFrom(&sphere);
  // The default polygon refuses this point until its triangle is turned, so a true answer shows
  // the turning ran even though nothing was copied.
  EXPECT_TRUE(alone.isInside(ZeVector3(30, 0, 30)));
}

// One row per kind and point: the shape set up by `set`, the point, the answer.
struct PointCase {
  const char* mpWhat;
  s32 mType;
  // Runs once on a new shape before the test. The setters below cast without a check, so each must
  // be paired with the matching mType.
  void (*mpSet)(AreaHitShape*);
  ZeVector3 mPoint;
  bool mbInside;
};

void noChange(AreaHitShape*) {}
// 100 is also the default bottom radius, so the side has no slope left.
void coneEqualRadii(AreaHitShape* s) { static_cast<AHShapeCone*>(s)->mTopRadius = 100.0f; }
void coneFlat(AreaHitShape* s) { static_cast<AHShapeCone*>(s)->mHeight = 0.0f; }
void yawQuarter(AreaHitShape* s) { s->setAngle(ZeVector3(0, kPi / 2, 0)); }
// Makes a footprint 20 wide in x and 200 long in z, then turns it a quarter so that the long side
// lies along x. The point (90, 50, 0) is then inside and (0, 50, 90) outside; without the turn the
// answers would be reversed.
void narrowRotated(AreaHitShape* s) {
  auto* box = static_cast<AHShapeBoxRotate*>(s);
  box->mPos[0] = ZeVector3(-10, 0, 100);
  box->mPos[1] = ZeVector3(10, 0, 100);
  box->mPos[2] = ZeVector3(10, 0, -100);
  box->mPos[3] = ZeVector3(-10, 0, -100);
  box->setAngle(ZeVector3(0, kPi / 2, 0));
}
void fixed(AreaHitShape* s) { static_cast<AHShapePolygon*>(s)->fixTriangles(); }

// Some distances behind the answers: (60, 60, 60) is about 103.9 from the sphere's centre, past
// 100, and (150, 150) is about 212.1 from the cylinder's axis, past 200. The cone's radius at
// height y is 100 + 150 * y / 300, so 245 at y 290 admits 240, but 105 at y 10 does not. At height
// 0 the larger radius counts, which is why 250 is still inside.
const PointCase kPointCases[] = {
    {"box inside", AreaHitShape::kBox, noChange, {50, 150, 50}, true},
    {"box on an edge", AreaHitShape::kBox, noChange, {100, 150, 50}, true},
    {"box on a corner", AreaHitShape::kBox, noChange, {0, 100, 0}, true},
    {"box on the top face", AreaHitShape::kBox, noChange, {50, 200, 50}, true},
    {"box just below", AreaHitShape::kBox, noChange, {50, 99.999f, 50}, false},
    {"box just above", AreaHitShape::kBox, noChange, {50, 200.001f, 50}, false},
    {"box beside", AreaHitShape::kBox, noChange, {100.01f, 150, 50}, false},
    {"sphere on its surface", AreaHitShape::kSphere, noChange, {0, 100, 0}, true},
    {"sphere past it", AreaHitShape::kSphere, noChange, {60, 60, 60}, false},
    {"cylinder on the rim", AreaHitShape::kCylinder, noChange, {200, 300, 0}, true},
    {"cylinder below the base", AreaHitShape::kCylinder, noChange, {0, -0.001f, 0}, false},
    {"cylinder past the rim", AreaHitShape::kCylinder, noChange, {150, 10, 150}, false},
    {"cone near the top", AreaHitShape::kCone, noChange, {0, 290, 240}, true},
    {"cone near the bottom", AreaHitShape::kCone, noChange, {0, 10, 240}, false},
    {"cone past the larger radius", AreaHitShape::kCone, noChange, {0, 300, 251}, false},
    {"cone of equal radii as a cylinder", AreaHitShape::kCone, coneEqualRadii, {100, 150, 0}, true},
    {"cone of height 0: the base disc", AreaHitShape::kCone, coneFlat, {0, 0, 250}, true},
    {"cone of height 0 above it", AreaHitShape::kCone, coneFlat, {0, 0.001f, 0}, false},
    {"rotated box inside", AreaHitShape::kBoxRotate, noChange, {100, 100, -100}, true},
    {"rotated box above", AreaHitShape::kBoxRotate, noChange, {0, 100.01f, 0}, false},
    {"rotated box turned: long side across", AreaHitShape::kBoxRotate, narrowRotated, {90, 50, 0}, true},
    {"rotated box turned: short side along", AreaHitShape::kBoxRotate, narrowRotated, {0, 50, 90}, false},
    {"rotated box turned a quarter", AreaHitShape::kBoxRotate, yawQuarter, {99, 0, 99}, true},
    {"polygon downward", AreaHitShape::kPolygon, noChange, {30, 0, 30}, false},
    {"polygon fixed, far above", AreaHitShape::kPolygon, fixed, {30, 999, 30}, true},
    {"polygon fixed, on an edge", AreaHitShape::kPolygon, fixed, {0, 0, 0}, true},
    {"polygon fixed, outside", AreaHitShape::kPolygon, fixed, {-50, 0, -50}, false},
};

TEST(AreaHitShapePoints, EachKindAtItsBoundaries) {
  for (const PointCase& c : kPointCases) {
    // Each row gets its own shape, so a setter's changes cannot carry over to the next row.
    auto shape = make(c.mType);
    c.mpSet(shape.get());
    EXPECT_EQ(shape->isInside(c.mPoint), c.mbInside) << c.mpWhat;
    EXPECT_EQ(shape->isInsideDirect(c.mPoint), c.mbInside) << c.mpWhat;
  }
}

// Each shape gets one bad value and is asked about a point it would otherwise hold, so a false
// answer can only come from that value. Infinity matters as much as NaN: a plain distance <=
// radius test would let an infinite radius hold everything.
TEST(AreaHitShapePoints, ValuesThatAreNotFiniteHoldNoPoint) {
  const f32 bad[] = {kNaN, kInf, -kInf};
  for (f32 v : bad) {
    AHShapeBox box;
    box.mPos[1].x = v;
    EXPECT_FALSE(box.isInside(ZeVector3(50, 150, 50)));
    AHShapeBox tall;
    tall.mHeight = v;
    EXPECT_FALSE(tall.isInside(ZeVector3(50, 150, 50)));
    AHShapeSphere sphere;
    sphere.mRadius = v;
    EXPECT_FALSE(sphere.isInside(ZeVector3(0, 0, 0)));
    AHShapeCylinder cylinder;
    cylinder.mHeight = v;
    EXPECT_FALSE(cylinder.isInside(ZeVector3(0, 10, 0)));
    for (int which = 0; which < 3; ++which) {
      AHShapeCone cone;
      (which == 0 ? cone.mTopRadius : which == 1 ? cone.mBottomRadius : cone.mHeight) = v;
      // A flat cone goes by the larger radius, so a bad smaller one could go unnoticed: with
      // -infinity at the bottom, the top's 250 would still hold the centre. Both radii must
      // therefore be checked.
      if (which != 2) cone.mHeight = 0.0f;
      EXPECT_FALSE(cone.isInside(ZeVector3(0, 0, 0))) << which;
    }
    AHShapeBoxRotate rotated;
    rotated.mCtr.x = v;
    EXPECT_FALSE(rotated.isInside(ZeVector3(0, 50, 0)));
    AHShapePolygon polygon;
    // The triangle must be turned while the vertices are still good. Otherwise the point would be
    // refused for facing down and the bad vertex would prove nothing.
    polygon.fixTriangles();
    polygon.setVertex(ZeVector3(v, 0, 100), 0);
    EXPECT_FALSE(polygon.isInside(ZeVector3(30, 0, 30)));
  }
}

TEST(AreaHitShapeSegment, TheBoxReportsItsFirstEdgeCrossedInEdgeOrder) {
  AHShapeBox box;  // corners (0, 100), (100, 100), (100, 0), (0, 0) in (x, z)
  ZeVector3 out;
  // Through edges c1-c2 (x = 100) and c3-c0 (x = 0): c1-c2 comes first.
  ASSERT_TRUE(box.crossesSegment(nullptr, ZeVector3(-50, 7, 50), ZeVector3(150, 9, 50), &out));
  // The segment meets x = 0 first, a quarter of the way along, but the edge order decides and x =
  // 100 is reported. The y is the start point's 7, not the 8.5 that lies on the segment there.
  expectNear(out, {100, 7, 50});
  // Through c0-c1 (z = 100) and c2-c3 (z = 0).
  ASSERT_TRUE(box.crossesSegment(nullptr, ZeVector3(30, 0, -50), ZeVector3(30, 0, 150), &out));
  expectNear(out, {30, 0, 100});
  // A segment wholly inside crosses no edge. This is an edge test, not a test for being inside.
  EXPECT_FALSE(box.crossesSegment(nullptr, ZeVector3(20, 0, 20), ZeVector3(80, 0, 80), &out));
  // The other kinds answer false.
  AHShapeBoxRotate rotated;
  // This segment runs straight through the default rotated box, so false here is the kind's fixed
  // answer and not a miss.
  EXPECT_FALSE(rotated.crossesSegment(nullptr, ZeVector3(-500, 0, 0), ZeVector3(500, 0, 0), &out));

  // Under the joint flag the corners go through the owner's joint matrix.
  uPawn owner;
  uModel::Joint joint;
  // The map turns a joint number into an index into mJoint. All entries start at 0xFF, and number
  // 4 is then pointed at index 0, the only joint there is.
  u8 map[256];
  std::memset(map, 0xFF, sizeof map);
  map[4] = 0;
  // Row 3 holds the translation, so the box's corners move from x 0 to 100 to x 1000 to 1100.
  joint.mWorldMat.m[3] = ZeVector4{1000, 0, 0, 1};
  owner.mJoint = &joint;
  owner.mJointNum = 1;
  owner.mpJointNoMap = map;
  // The zone contributes the owner, the flag and the joint number; the corners come from the box
  // the call is made on.
  cAreaHit zone;
  zone.init(AreaHitShape::kBox, &owner);
  zone.mFlags = cAreaHit::kFlagFollowJoint;
  zone.mShapeJointNo = 4;
  ASSERT_TRUE(box.crossesSegment(&zone, ZeVector3(950, 0, 50), ZeVector3(1050, 0, 50), &out));
  expectNear(out, {1000, 0, 50});
  // The segment that crossed the box at its own place now misses it, so the corners are moved and
  // not tested in both places.
  EXPECT_FALSE(box.crossesSegment(&zone, ZeVector3(-50, 7, 50), ZeVector3(150, 9, 50), &out));
  zone.mShapeJointNo = 255;  // none: the corners stay
  EXPECT_TRUE(box.crossesSegment(&zone, ZeVector3(-50, 7, 50), ZeVector3(150, 9, 50), &out));
  // The owner was declared before the joint and the map and so is destroyed after them. Its
  // pointers are reset here so that it does not end its life pointing at locals that are gone.
  owner.mJoint = nullptr;
  owner.mJointNum = 0;
  owner.mpJointNoMap = uModel::sNoJointMap;
}

}  // namespace
