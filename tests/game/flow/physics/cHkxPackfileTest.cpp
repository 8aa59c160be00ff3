// Collision packfiles: a file laid out by hand byte by byte parses into the
// expected records and writes back to the same bytes; every kind of bad file
// is refused; the records build shapes a world accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/flow/physics/cHkxPackfile.h"
#include "platform/physics/Physics.h"

namespace {

// Lays bytes out lowest first whatever the machine's own order, so the expected file does not
// depend on the host or on the writer under test.
struct PackfileBytes {
  std::vector<u8> mData;
  void u32v(u32 v) {
    for (int i = 0; i < 4; ++i) mData.push_back(u8(v >> (8 * i)));
  }
  // Copies the bit pattern rather than converting the value, so the float reaches the file
  // exactly.
  void f32v(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    u32v(bits);
  }
  void zeros(size_t n) { mData.insert(mData.end(), n, 0); }
};

// One system holding one dynamic body "crate_1" whose shape is a compound of
// one box. Offsets: systems 128, bodies 144, constraints 268, shapes 268,
// children 364, vertices and triangles 396, names 396; 404 bytes in all.
std::vector<u8> crateFile() {
  // The bytes must be appended in file order, because every offset in the section table is worked
  // out by hand. The table starts at 64 and holds eight pairs of 4-byte numbers, which puts the
  // first section at 128.
  PackfileBytes b;
  b.mData = {'G', 'W', 'P', 'C'};
  b.u32v(64);
  b.u32v(404);
  b.u32v(8);
  b.zeros(24);
  // The array is longer than the text, so the rest is zeros and exactly 16 bytes are written.
  const char version[16] = "GW5-PHYSICS-r1";
  b.mData.insert(b.mData.end(), version, version + 16);
  b.u32v(0);
  b.u32v(0);
  // Each pair is an offset and a count of records, not bytes: one body at 144 takes 124 bytes and
  // ends at 268. An empty section still has an offset, that of whatever follows it, as with
  // constraints and shapes both at 268.
  const u32 sections[8][2] = {{128, 1}, {144, 1}, {268, 0}, {268, 2}, {364, 1}, {396, 0}, {396, 0}, {396, 8}};
  for (const auto& section : sections) {
    b.u32v(section[0]);
    b.u32v(section[1]);
  }
  b.u32v(0), b.u32v(1), b.u32v(0), b.u32v(0);  // system
  b.u32v(396);                                  // body: name
  b.u32v(1);                                    // shape
  // Position, rotation, centre of mass, then the mass. The position starts 8 bytes into the body,
  // at 152, and the mass lands at 192, the offsets the bad-file cases write to.
  for (f32 v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f, 5.0f}) b.f32v(v);
  for (f32 v : {2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f}) b.f32v(v);
  for (f32 v : {0.1f, 0.05f, 0.5f, 0.4f, 200.0f, 200.0f}) b.f32v(v);
  // The motion type and the quality as single bytes, then two bytes that keep the next number on a
  // multiple of 4. The motion byte falls at 256.
  b.mData.insert(b.mData.end(), {1, 4, 0, 0});
  b.u32v(0x0FFFFF05);
  b.f32v(0.05f);
  b.u32v(3), b.f32v(0.0f);  // shape 0: box
  for (f32 v : {0.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) b.f32v(v);
  b.u32v(0), b.u32v(0);
  b.u32v(5), b.f32v(0.0f);  // shape 1: compound of child 0
  b.zeros(32);
  b.u32v(0), b.u32v(1);
  b.u32v(0);  // child: shape 0 moved up by 0.25
  for (f32 v : {0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) b.f32v(v);
  // Seven letters and the closing zero, which is also the last byte of the file, at 403.
  const char name[8] = "crate_1";
  b.mData.insert(b.mData.end(), name, name + 8);
  return b.mData;
}

// Overwrites four bytes in place and does not grow the file, so at + 4 must lie within it.
void putU32(std::vector<u8>& bytes, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = u8(v >> (8 * i));
}
void putF32(std::vector<u8>& bytes, size_t at, f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  putU32(bytes, at, bits);
}

TEST(HkxPackfile, HandLaidFileParsesAndWritesBackTheSameBytes) {
  std::vector<u8> file = crateFile();
  ASSERT_EQ(file.size(), 404u);
  cHkxPackfile packfile;
  ASSERT_TRUE(packfile.parse(file.data(), u32(file.size()), "crate.hkx"));
  ASSERT_EQ(packfile.mSystems.size(), 1u);
  ASSERT_EQ(packfile.mBodies.size(), 1u);
  const cHkxPackfile::Body& body = packfile.mBodies[0];
  EXPECT_EQ(body.mName, "crate_1");
  EXPECT_EQ(body.mShape, 1u);
  EXPECT_FLOAT_EQ(body.mPosition[2], 3.0f);
  EXPECT_FLOAT_EQ(body.mMass, 5.0f);
  EXPECT_FLOAT_EQ(body.mInertia[8], 2.0f);
  EXPECT_EQ(body.mQuality, 4);
  EXPECT_EQ(body.mFilterInfo, 0x0FFFFF05u);
  EXPECT_EQ(packfile.mShapes[1].mKind, u32(cHkxPackfile::kCompound));
  EXPECT_FLOAT_EQ(packfile.mChildren[0].mTranslation[1], 0.25f);
  // Comparing whole files also covers what the field checks skip, such as the padding, the
  // reserved bytes and the offsets of empty sections.
  EXPECT_EQ(packfile.write(), file);
}

TEST(HkxPackfile, RefusesBadFiles) {
  phys::muteReport(phys::kReportBadShape, true);
  // Each case makes one change to a valid file, so a refusal can be put down to that change. The
  // compound cycle points child 0 at shape 1, the compound that holds it. The trailing byte case
  // also raises the size field to 405, so it is the extra byte that is refused and not a wrong
  // size.
  struct Case {
    const char* mWhat;
    void (*mBreak)(std::vector<u8>&);
  } cases[] = {
      {"short header", [](std::vector<u8>& f) { f.resize(100); }},
      {"magic", [](std::vector<u8>& f) { f[0] = 'X'; }},
      {"file size", [](std::vector<u8>& f) { putU32(f, 8, 405); }},
      {"contents version", [](std::vector<u8>& f) { f[41] = 'X'; }},
      {"reserved bytes", [](std::vector<u8>& f) { f[20] = 1; }},
      {"misaligned section", [](std::vector<u8>& f) { putU32(f, 64 + 8, 146); }},
      {"count past the end", [](std::vector<u8>& f) { putU32(f, 64 + 12, 0x10000000); }},
      {"unterminated name", [](std::vector<u8>& f) { f[403] = 'x'; }},
      {"name outside names", [](std::vector<u8>& f) { putU32(f, 144, 100); }},
      {"shape index", [](std::vector<u8>& f) { putU32(f, 148, 2); }},
      {"NaN position", [](std::vector<u8>& f) { putF32(f, 152, NAN); }},
      {"dynamic mass zero", [](std::vector<u8>& f) { putF32(f, 192, 0.0f); }},
      {"motion", [](std::vector<u8>& f) { f[256] = 3; }},
      {"box size", [](std::vector<u8>& f) { putF32(f, 276, -0.5f); }},
      {"compound cycle", [](std::vector<u8>& f) { putU32(f, 364, 1); }},
      {"children range", [](std::vector<u8>& f) { putU32(f, 316 + 44, 2); }},
      {"system range", [](std::vector<u8>& f) { putU32(f, 132, 2); }},
      {"trailing bytes", [](std::vector<u8>& f) { f.push_back(0); putU32(f, 8, 405); }},
  };
  for (const Case& c : cases) {
    // A new copy each time; otherwise the damage of one case would stay in the file and hide the
    // next.
    std::vector<u8> file = crateFile();
    c.mBreak(file);
    cHkxPackfile packfile;
    EXPECT_FALSE(packfile.parse(file.data(), u32(file.size()), "bad.hkx")) << c.mWhat;
  }
  cHkxPackfile packfile;
  EXPECT_FALSE(packfile.parse(nullptr, 0, "empty.hkx"));
}

// Releasing and querying a compound recurse through its children, so a chain
// of compounds each holding the one before is refused past the limit.
TEST(HkxPackfile, RefusesCompoundsNestedTooDeep) {
  // The limit itself has to parse and one level more has to fail. The passing case shows that the
  // file is sound, so the depth is what gets the other refused.
  for (u32 levels : {cHkxPackfile::kMaxCompoundDepth, cHkxPackfile::kMaxCompoundDepth + 1}) {
    cHkxPackfile nested;
    cHkxPackfile::Shape sphere;
    sphere.mValues[0] = 1.0f;
    nested.mShapes.push_back(sphere);
    for (u32 i = 0; i < levels; ++i) {
      cHkxPackfile::Child child;
      // Shape 0 is the sphere and compound i becomes shape i + 1, so child i holds the shape made
      // just before. For two levels the order is sphere, compound of the sphere, compound of that
      // compound.
      child.mShape = i;
      nested.mChildren.push_back(child);
      cHkxPackfile::Shape compound;
      compound.mKind = cHkxPackfile::kCompound;
      // Each compound takes its own child record. Sharing one would be refused for another reason
      // and spoil the test.
      compound.mFirst = i;
      compound.mCount = 1;
      nested.mShapes.push_back(compound);
    }
    const std::vector<u8> file = nested.write();
    cHkxPackfile parsed;
    EXPECT_EQ(parsed.parse(file.data(), u32(file.size()), "nested.hkx"), levels <= cHkxPackfile::kMaxCompoundDepth)
        << levels;
  }
}

TEST(HkxPackfile, RecordsBuildShapesAWorldAccepts) {
  std::vector<u8> file = crateFile();
  cHkxPackfile packfile;
  ASSERT_TRUE(packfile.parse(file.data(), u32(file.size()), "crate.hkx"));
  std::vector<phys::Shape*> shapes;
  ASSERT_TRUE(packfile.createShapes(shapes));
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(phys::shapeKind(shapes[1]), phys::ShapeKind::kCompound);
  phys::World world;
  const cHkxPackfile::Body& record = packfile.mBodies[0];
  phys::BodyDesc desc;
  // The built shapes stand in the order of the records, so a body's shape index works on both.
  desc.mpShape = shapes[record.mShape];
  desc.mPosition = {record.mPosition[0], record.mPosition[1], record.mPosition[2]};
  desc.mMass = record.mMass;
  std::memcpy(desc.mInertia, record.mInertia, sizeof desc.mInertia);
  phys::Handle body = world.addBody(desc);
  EXPECT_FALSE(body.isNone());
  phys::RayHit hit;
  // Straight down through the body's x and z, from y = 10 to y = 0. The top at 2.5 is met at a
  // fraction of 0.75.
  ASSERT_TRUE(world.castRayClosest({1, 10, 3}, {1, 0, 3}, 0, &hit));
  EXPECT_NEAR(10.0f * (1.0f - hit.mFraction), 2.5f, 1e-3f);  // 2 + 0.25 + 0.25
  // These are the caller's references. A body adds its own to its shape, so they can be dropped
  // while the world is still standing.
  for (phys::Shape* shape : shapes) phys::release(shape);
}

// The file make_physics_files.py writes from the layout alone: every shape
// kind, two bodies and a constraint whose fields all differ, so a field read
// from the wrong place shows.
TEST(HkxPackfileIndependent, ScriptFileParsesToItsValuesAndWritesBackItsBytes) {
  // Binary mode matters: text mode may change line-end bytes on some platforms, and the sizes and
  // offsets would no longer fit.
  std::ifstream in(GW_PY_HKX, std::ios::binary);
  ASSERT_TRUE(in) << GW_PY_HKX;
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  const std::vector<u8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 1030u);
  cHkxPackfile packfile;
  ASSERT_TRUE(packfile.parse(file.data(), u32(file.size()), GW_PY_HKX));

  ASSERT_EQ(packfile.mSystems.size(), 1u);
  EXPECT_EQ(packfile.mSystems[0].mBodyCount, 2u);
  EXPECT_EQ(packfile.mSystems[0].mConstraintCount, 1u);

  ASSERT_EQ(packfile.mShapes.size(), 6u);
  // Values left out are zero and are compared too, so a field that strays into an unused slot is
  // caught. What first and count refer to depends on the kind: vertices for a hull, triangles for
  // a mesh, children for a compound.
  struct ShapeCase {
    u32 mKind;
    f32 mConvexRadius;
    f32 mValues[8];
    u32 mFirst, mCount;
  } const shapes[] = {
      {cHkxPackfile::kSphere, 0, {0.75f}, 0, 0},
      {cHkxPackfile::kCapsule, 0, {0, -0.5f, 0, 0, 0.5f, 0, 0.25f}, 0, 0},
      {cHkxPackfile::kBox, 0.02f, {0.5f, 0.25f, 1.5f}, 0, 0},
      {cHkxPackfile::kHull, 0.01f, {}, 0, 5},
      {cHkxPackfile::kMesh, 0, {}, 0, 2},
      {cHkxPackfile::kCompound, 0, {}, 0, 2},
  };
  for (u32 s = 0; s < 6; ++s) {
    const cHkxPackfile::Shape& shape = packfile.mShapes[s];
    EXPECT_EQ(shape.mKind, shapes[s].mKind) << s;
    // Exact comparison is right here, since the floats are carried over as bit patterns and not
    // computed.
    EXPECT_EQ(shape.mConvexRadius, shapes[s].mConvexRadius) << s;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shape.mValues[i], shapes[s].mValues[i]) << s << " value " << i;
    EXPECT_EQ(shape.mFirst, shapes[s].mFirst) << s;
    EXPECT_EQ(shape.mCount, shapes[s].mCount) << s;
  }
  ASSERT_EQ(packfile.mChildren.size(), 2u);
  EXPECT_EQ(packfile.mChildren[1].mShape, 2u);
  EXPECT_EQ(packfile.mChildren[1].mTranslation[0], 0.5f);
  EXPECT_EQ(packfile.mChildren[1].mTranslation[1], -0.25f);
  EXPECT_EQ(packfile.mChildren[1].mRotation[2], 0.70710677f);
  // Nine vertices of three floats: 0 to 4 belong to the hull and 5 to 8 to the mesh.
  ASSERT_EQ(packfile.mVertices.size(), 27u);
  EXPECT_EQ(packfile.mVertices[4 * 3 + 1], 2.0f);  // the pyramid's apex
  EXPECT_EQ(packfile.mVertices[8 * 3 + 2], 10.0f);
  // Triangle indices count from the start of the file's vertex list, not from the mesh's first
  // vertex, so the mesh starts at 5.
  const std::vector<u32> triangles = {5, 7, 6, 5, 8, 7};
  EXPECT_EQ(packfile.mTriangles, triangles);

  ASSERT_EQ(packfile.mBodies.size(), 2u);
  const cHkxPackfile::Body& crate = packfile.mBodies[0];
  EXPECT_EQ(crate.mName, "crate_1");
  EXPECT_EQ(crate.mNameOffset, 0u);
  EXPECT_EQ(crate.mShape, 5u);
  const f32 position[3] = {1, 2, 3}, rotation[4] = {0, 0.6f, 0, 0.8f}, center[3] = {0.1f, 0.2f, 0.3f};
  const f32 inertia[9] = {1.5f, 0.1f, 0.2f, 0.1f, 2.5f, 0.3f, 0.2f, 0.3f, 3.5f};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(crate.mPosition[i], position[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(crate.mRotation[i], rotation[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(crate.mCenterOfMass[i], center[i]) << i;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(crate.mInertia[i], inertia[i]) << i;
  EXPECT_EQ(crate.mMass, 12.5f);
  EXPECT_EQ(crate.mLinearDamping, 0.125f);
  EXPECT_EQ(crate.mAngularDamping, 0.0625f);
  EXPECT_EQ(crate.mFriction, 0.75f);
  EXPECT_EQ(crate.mRestitution, 0.375f);
  EXPECT_EQ(crate.mMaxLinearVelocity, 150.0f);
  EXPECT_EQ(crate.mMaxAngularVelocity, 31.25f);
  EXPECT_EQ(crate.mMotion, phys::kMotionDynamic);
  EXPECT_EQ(crate.mQuality, 6);
  EXPECT_EQ(crate.mFilterInfo, 0x00020005u);
  EXPECT_EQ(crate.mPenetrationDepth, 0.03125f);
  const cHkxPackfile::Body& floor = packfile.mBodies[1];
  EXPECT_EQ(floor.mName, "floor");
  // "crate_1" and its closing zero take bytes 0 to 7 of the names, so the second name starts at 8.
  EXPECT_EQ(floor.mNameOffset, 8u);
  EXPECT_EQ(floor.mShape, 4u);
  EXPECT_EQ(floor.mPosition[1], -1.0f);
  EXPECT_EQ(floor.mMass, 0.0f);
  EXPECT_EQ(floor.mMotion, phys::kMotionFixed);
  EXPECT_EQ(floor.mFilterInfo, 1u);

  ASSERT_EQ(packfile.mConstraints.size(), 1u);
  const cHkxPackfile::Constraint& joint = packfile.mConstraints[0];
  EXPECT_EQ(joint.mKind, 4u);
  EXPECT_EQ(joint.mBodyA, 0u);
  EXPECT_EQ(joint.mBodyB, 1u);
  EXPECT_EQ(joint.mFrameA.mPivot[1], -0.5f);
  EXPECT_EQ(joint.mFrameA.mAxes[4], 1.0f);
  const f32 pivotB[3] = {1, 1.5f, 3}, axesB[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(joint.mFrameB.mPivot[i], pivotB[i]) << i;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(joint.mFrameB.mAxes[i], axesB[i]) << i;
  // Gathered into one array so that eight neighbouring floats, each with a different value, are
  // checked in one loop; two swapped fields would fail on both.
  const f32 limits[8] = {joint.mAngularMin, joint.mAngularMax, joint.mCone,     joint.mPlaneMin,
                         joint.mPlaneMax,   joint.mTwistMin,   joint.mTwistMax, joint.mMaxFriction};
  const f32 expectedLimits[8] = {-0.5f, 0.75f, 0.625f, -0.25f, 0.125f, -0.375f, 0.4375f, 1.25f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(limits[i], expectedLimits[i]) << "limit " << i;

  EXPECT_EQ(packfile.write(), file);

  std::vector<phys::Shape*> built;
  ASSERT_TRUE(packfile.createShapes(built));
  ASSERT_EQ(built.size(), 6u);
  const phys::ShapeKind kinds[6] = {phys::ShapeKind::kSphere, phys::ShapeKind::kCapsule, phys::ShapeKind::kBox,
                                    phys::ShapeKind::kHull,   phys::ShapeKind::kMesh,    phys::ShapeKind::kCompound};
  for (u32 s = 0; s < 6; ++s) EXPECT_EQ(phys::shapeKind(built[s]), kinds[s]) << s;
  // The floor mesh is built from vertices 5-8 alone, renumbered: a ray outside
  // the pyramid's base (vertices 0-3) still meets it.
  {
    phys::World world;
    phys::BodyDesc desc;
    // Just the shape is used, not the record's position, so the floor lies where its vertices put
    // it. The ray from y = 5 to y = -5 meets it half way, at y = 0.
    desc.mpShape = built[floor.mShape];
    desc.mMotion = phys::kMotionFixed;
    desc.mMass = 0;
    ASSERT_FALSE(world.addBody(desc).isNone());
    phys::RayHit hit;
    ASSERT_TRUE(world.castRayClosest({7, 5, -4}, {7, -5, -4}, 0, &hit));
    EXPECT_NEAR(hit.mFraction, 0.5f, 1e-4f);
  }
  for (phys::Shape* shape : built) phys::release(shape);
}

// Shapes whose ranges together claim more records than a section holds would
// make building shapes copy the same records over and over.
TEST(HkxPackfileIndependent, RefusesShapesSharingRecords) {
  std::ifstream in(GW_PY_HKX, std::ios::binary);
  ASSERT_TRUE(in) << GW_PY_HKX;
  const std::vector<u8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The kind, first and count offsets let a case turn an existing shape into another kind without
  // moving any byte of the file.
  constexpr size_t kShapes = 532;  // shape s at kShapes + 48 * s; kind at 0, first at 40, count at 44
  struct Case {
    const char* mWhat;
    u32 mShape, mKind, mCount;
  } const cases[] = {
      {"second mesh on the same triangles", 0, cHkxPackfile::kMesh, 2},
      {"second hull on the same vertices", 1, cHkxPackfile::kHull, 5},
      {"second compound on the same children", 1, cHkxPackfile::kCompound, 1},
  };
  // Each altered range is within its section on its own, and only the total is too large: 2 + 2
  // claims on 2 triangles, 5 + 5 on 9 vertices, 2 + 1 on 2 children.
  for (const Case& c : cases) {
    std::vector<u8> bad = file;
    putU32(bad, kShapes + 48 * c.mShape, c.mKind);
    // First is set to 0 so that the new range starts on the records the original mesh, hull or
    // compound already uses.
    putU32(bad, kShapes + 48 * c.mShape + 40, 0);
    putU32(bad, kShapes + 48 * c.mShape + 44, c.mCount);
    cHkxPackfile packfile;
    EXPECT_FALSE(packfile.parse(bad.data(), u32(bad.size()), "shared.hkx")) << c.mWhat;
  }
}

}  // namespace
