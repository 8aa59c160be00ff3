// Collision packfiles: a file laid out by hand byte by byte parses into the
// expected records and writes back to the same bytes; every kind of bad file
// is refused; the records build shapes a world accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/flow/physics/cHkxPackfile.h"
#include "platform/physics/Physics.h"

namespace {

// Builds a packfile image front to back. Each call appends at the end, so the order of calls in
// crateFile alone decides every offset, and one field too many or too few shifts all that follow.
struct Bytes {
  std::vector<u8> mData;
  // Lowest byte first, whatever the host's byte order: 404 is 0x194 and goes out as 94 01 00 00.
  void u32v(u32 v) {
    for (int i = 0; i < 4; ++i) mData.push_back(u8(v >> (8 * i)));
  }
  // Keeps the exact bit pattern. The copy goes through memcpy because reading a float through a
  // u32 pointer is undefined in C++.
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
  Bytes b;
  b.mData = {'G', 'W', 'P', 'C'};
  b.u32v(64);
  b.u32v(404);
  b.u32v(8);
  b.zeros(24);
  const char version[16] = "GW5-PHYSICS-r1";
  b.mData.insert(b.mData.end(), version, version + 16);
  b.u32v(0);
  b.u32v(0);
  // Offset and count of each section. The offsets follow from the record sizes: a system takes 16
  // bytes, a body 124, a shape 48 and a child 32, so 144 + 124 = 268 and 268 + 2 * 48 = 364. An
  // empty section has the offset of the one after it, and the last count is in bytes.
  const u32 sections[8][2] = {{128, 1}, {144, 1}, {268, 0}, {268, 2}, {364, 1}, {396, 0}, {396, 0}, {396, 8}};
  for (const auto& section : sections) {
    b.u32v(section[0]);
    b.u32v(section[1]);
  }
  b.u32v(0), b.u32v(1), b.u32v(0), b.u32v(0);  // system
  // Counted from the start of the file, not from the start of the names.
  b.u32v(396);                                  // body: name
  b.u32v(1);                                    // shape
  // Position from 152, identity rotation with w last, three more floats, then the mass at 192.
  for (f32 v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.1f, 0.0f, 5.0f}) b.f32v(v);
  for (f32 v : {2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f}) b.f32v(v);
  for (f32 v : {0.1f, 0.05f, 0.5f, 0.4f, 200.0f, 200.0f}) b.f32v(v);
  // Motion at 256 and quality at 257; two zero bytes bring the filter word to 260, a multiple of
  // four.
  b.mData.insert(b.mData.end(), {1, 4, 0, 0});
  b.u32v(0x0FFFFF05);
  b.f32v(0.05f);
  b.u32v(3), b.f32v(0.0f);  // shape 0: box
  for (f32 v : {0.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) b.f32v(v);
  b.u32v(0), b.u32v(0);
  b.u32v(5), b.f32v(0.0f);  // shape 1: compound of child 0
  b.zeros(32);
  // First child and child count. They end the record at 316 + 48 = 364, where the child begins.
  b.u32v(0), b.u32v(1);
  b.u32v(0);  // child: shape 0 moved up by 0.25
  for (f32 v : {0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) b.f32v(v);
  const char name[8] = "crate_1";
  b.mData.insert(b.mData.end(), name, name + 8);
  return b.mData;
}

// Overwrites four bytes in place, in the byte order of u32v. There is no bounds check: at + 4 must
// not pass the end of the vector.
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
  // Parsing must lose nothing for this to hold, including fields not checked above and the offsets
  // of empty sections.
  EXPECT_EQ(packfile.write(), file);
}

TEST(HkxPackfile, RefusesBadFiles) {
  phys::muteReport(phys::kReportBadShape, true);
  // Each mBreak damages one thing in a good file. Section i has its offset at 64 + 8 * i and its
  // count four bytes later, so 64 + 12 is the body count. The trailing-bytes case also raises the
  // stored size to 405; otherwise the size mismatch alone would explain the refusal.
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
    // A fresh copy for each case, so damage never adds up and a refusal belongs to the case named.
    std::vector<u8> file = crateFile();
    c.mBreak(file);
    cHkxPackfile packfile;
    EXPECT_FALSE(packfile.parse(file.data(), u32(file.size()), "bad.hkx")) << c.mWhat;
  }
  cHkxPackfile packfile;
  EXPECT_FALSE(packfile.parse(nullptr, 0, "empty.hkx"));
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
  // Shapes come out in record order, so the record's index 1 picks the compound, not the bare box.
  desc.mpShape = shapes[record.mShape];
  desc.mPosition = {record.mPosition[0], record.mPosition[1], record.mPosition[2]};
  desc.mMass = record.mMass;
  std::memcpy(desc.mInertia, record.mInertia, sizeof desc.mInertia);
  phys::Handle body = world.addBody(desc);
  EXPECT_FALSE(body.isNone());
  phys::RayHit hit;
  ASSERT_TRUE(world.castRayClosest({1, 10, 3}, {1, 0, 3}, 0, &hit));
  // The ray drops from y = 10 to 0, so a fraction of 0.75 means a hit at 2.5. Losing the child's
  // offset would give 2.25.
  EXPECT_NEAR(10.0f * (1.0f - hit.mFraction), 2.5f, 1e-3f);  // 2 + 0.25 + 0.25
  // Drops the references createShapes handed out, one for each entry.
  for (phys::Shape* shape : shapes) phys::release(shape);
}

}  // namespace
