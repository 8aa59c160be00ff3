// Shapes through the object serializer: every kind written and read back in the
// binary and the XML form, and a Minkowski difference with its operands.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeObjectSerializer.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomPlane.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

// Saves shapes to a memory stream, loads the bytes into a new object and compares the two, once in
// the binary form and once as XML. roundTrip does the saving and loading, valueWords picks out the
// floats worth comparing, and turnAboutY supplies a rotation that decimal text can hold. The
// loaded object belongs to the caller, and the operands of a loaded Minkowski difference have to
// be freed separately. This tag is given to both the binary writer and the binary reader.
constexpr u16 kGeomDocTag = 9;

// Writes the shape in one form and reads it into a new instance made from the
// class the document names.
ZeObject* roundTrip(ZeObject* shape, bool xml, std::string* xmlText = nullptr) {
  ZeMemoryStream out;
  ZeObjectSerializer writer;
  const bool saved = xml ? writer.saveXml(&out, ZeObjectSerializer::kSceneName, shape, 0)
                         : writer.saveBinary(&out, kGeomDocTag, shape, 0);
  // A non-fatal check, because the fatal ASSERT macros only work in functions returning void.
  // After a failed save the load is still tried, and callers check its result for null.
  EXPECT_TRUE(saved);
  std::vector<u8> bytes = writtenBytes(out);
  // The text is handed out only for the XML form; a binary pass leaves the caller's string as it
  // was.
  if (xmlText && xml) *xmlText = std::string(bytes.begin(), bytes.end());
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  // Returns a raw pointer that the callers put straight into a unique_ptr.
  return xml ? reader.loadXml(&in, "", nullptr, 0) : reader.loadBinary(&in, kGeomDocTag, nullptr, 0);
}

// A rotation whose entries survive the XML form's six decimals.
ZeMatrix turnAboutY(const ZeVector3& at) {
  ZeMatrix m;
  // 0.6 and 0.8 give a true rotation, since 0.36 + 0.64 = 1, and "0.600000" parses back to the
  // same float. Row 1 is left as the default constructor made it.
  m.m[0] = {0.6f, 0, -0.8f, 0};
  m.m[2] = {0.8f, 0, 0.6f, 0};
  m.m[3] = {at.x, at.y, at.z, 1};
  return m;
}

// The float words of a value that carry meaning (padded vector words excluded).
std::vector<f32> valueWords(const void* value, std::initializer_list<int> words) {
  std::vector<f32> out;
  // Indexes count floats, not bytes. For a capsule 0-2 and 4-6 are the end points and 8 the
  // radius, while 3 and 7 are padding whose content may differ between equal shapes.
  for (int w : words) out.push_back(static_cast<const f32*>(value)[w]);
  return out;
}

}  // namespace

TEST(ZeGeomSerialize, EveryKindRoundTripsThroughBothForms) {
  ZeGeomSphere sphere;
  sphere.mSphere = ZeSphere({1.5f, -2, 3.25f}, 0.75f);
  // Only the sphere gets its margin set here, so it is the case showing that a chosen margin is
  // carried over.
  sphere.setMargin(0.125f);
  ZeGeomCapsule capsule;
  capsule.mCapsule = ZeCapsule({0, 1, 2}, {3, 4, 5}, 0.5f);
  ZeGeomAABB box;
  box.mAABB = ZeAABB({-1, -2, -3}, {4, 5, 6});
  ZeGeomOBB orientedBox;
  orientedBox.mOBB = ZeOBB({1, 2, 3}, turnAboutY({7, 8, 9}));
  ZeGeomTriangle triangle;
  triangle.mTriangle = ZeTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f});
  ZeGeomPlane plane;
  plane.mPlane = ZePlane({0, 0.6f, 0.8f}, -2.5f);

  // Ties a shape to its value, the floats to compare and a function finding the same value in the
  // loaded copy. The index lists are initialised in place, so their backing arrays live as long as
  // the cases array; a list copied to something longer-lived would dangle. A sphere has no gap in
  // its list because the radius fills the fourth float of the centre. The plane's list skips 3,
  // the normal's padding.
  struct Case {
    ZeGeometry* shape;
    const void* value;
    std::initializer_list<int> words;
    const void* (*valueOf)(ZeGeometry*);
  } cases[] = {
      {&sphere,
       &sphere.mSphere,
       {0, 1, 2, 3},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomSphere*>(g)->mSphere; }},
      {&capsule,
       &capsule.mCapsule,
       {0, 1, 2, 4, 5, 6, 8},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomCapsule*>(g)->mCapsule; }},
      {&box,
       &box.mAABB,
       {0, 1, 2, 4, 5, 6},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomAABB*>(g)->mAABB; }},
      {&orientedBox,
       &orientedBox.mOBB,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomOBB*>(g)->mOBB; }},
      {&triangle,
       &triangle.mTriangle,
       {0, 1, 2, 4, 5, 6, 8, 9, 10},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomTriangle*>(g)->mTriangle; }},
      {&plane,
       &plane.mPlane,
       {0, 1, 2, 4},
       [](ZeGeometry* g) -> const void* { return &static_cast<ZeGeomPlane*>(g)->mPlane; }},
  };
  for (const Case& c : cases) {
    for (bool xml : {false, true}) {
      std::unique_ptr<ZeObject> back(roundTrip(c.shape, xml));
      const char* name = c.shape->getDTI()->getName();
      ASSERT_NE(back, nullptr) << name << (xml ? " xml" : " binary");
      // Must hold before the casts below: valueOf and the margin check use static_cast, which is
      // valid only if the loaded object has the same class as the original.
      ASSERT_EQ(back->getDTI(), c.shape->getDTI()) << name;
      auto* shape = static_cast<ZeGeometry*>(back.get());
      EXPECT_EQ(shape->mType, c.shape->mType) << name;
      // The cast to ZeGeomConvex suits all six shapes listed, each of which has a margin. A ray
      // could not be added here without changing this line.
      EXPECT_EQ(static_cast<ZeGeomConvex*>(shape)->mMargin, static_cast<ZeGeomConvex*>(c.shape)->mMargin)
          << name;
      EXPECT_EQ(valueWords(c.valueOf(shape), c.words), valueWords(c.value, c.words))
          << name << (xml ? " xml" : " binary");
    }
  }
}

TEST(ZeGeomSerialize, PlaneIsWrittenAsNormalAndDistance) {
  ZeGeomPlane plane;
  plane.mPlane = ZePlane({0, 1, 0}, -2.5f);
  std::string text;
  // The text is captured during the XML save; the loaded plane is only held so that it gets freed.
  std::unique_ptr<ZeObject> back(roundTrip(&plane, true, &text));
  EXPECT_NE(
      text.find(
          "<Plane name=\"mPlane\" nx=\"0.000000\" ny=\"1.000000\" nz=\"0.000000\" dist=\"-2.500000\"/>"),
      std::string::npos)
      << text;
  // 4 is the plane's mType value, and it is written as an element of its own.
  EXPECT_NE(text.find("<u32 name=\"mType\" value=\"4\"/>"), std::string::npos) << text;
}

TEST(ZeGeomSerialize, DifferenceKeepsItsOperandsAndPlacements) {
  // The operands are allocated here and the difference merely points to them, so they have to
  // outlive both passes and are deleted after the loop.
  auto* sphere = new ZeGeomSphere;
  sphere->mSphere = ZeSphere({0, 0, 0}, 2);
  auto* box = new ZeGeomAABB;
  box->mAABB = ZeAABB({-1, -1, -1}, {1, 1, 1});
  ZeGeomMinkowskiDiff difference;
  difference.setConvexA(ZeGeomMath::translation({1, 2, 3}), sphere);
  difference.setConvexB(turnAboutY({0, -1, 0}), box);
  for (bool xml : {false, true}) {
    std::unique_ptr<ZeObject> back(roundTrip(&difference, xml));
    ASSERT_NE(back, nullptr) << (xml ? "xml" : "binary");
    // castTo gives null for an object of another class, so the check below also verifies which
    // class was loaded.
    auto* read = back->castTo<ZeGeomMinkowskiDiff>();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->mpConvexA, nullptr);
    ASSERT_NE(read->mpConvexB, nullptr);
    EXPECT_EQ(read->mpConvexA->getDTI(), &ZeGeomSphere::DTI);
    EXPECT_EQ(static_cast<ZeGeomSphere*>(read->mpConvexA)->mSphere.radius(), 2.0f);
    EXPECT_EQ(read->mpConvexB->getDTI(), &ZeGeomAABB::DTI);
    EXPECT_EQ(static_cast<ZeGeomAABB*>(read->mpConvexB)->mAABB.max, ZeVector3(1, 1, 1));
    // A bytewise comparison is stricter than ==, as 0 and -0 would differ. It works for the XML
    // form too, because the entries of both placements survive six decimals.
    EXPECT_EQ(std::memcmp(&read->mTransA, &difference.mTransA, sizeof(ZeMatrix)), 0);
    EXPECT_EQ(std::memcmp(&read->mTransB, &difference.mTransB, sizeof(ZeMatrix)), 0);
    EXPECT_FLOAT_EQ(read->getMargin(), 0.08f);
    // The operands are borrowed: the reader made them, the test frees them.
    delete read->mpConvexA;
    delete read->mpConvexB;
  }
  delete sphere;
  delete box;
}
