// Collision mesh files: load and save byte for byte, refused versions and
// magic, and the checks that refuse files whose counts or indices lie.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/memory/ZeAllocator.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tests/geometry/collision/SbcScriptBytes.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

// The position after saving is the file's size. The bytes are copied out because the buffer
// belongs to the local stream.
std::vector<u8> saveBytes(rCollision& mesh) {
  ZeMemoryStream stream;
  EXPECT_TRUE(mesh.save(&stream));
  const u32 size = stream.tell();
  return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + size);
}

// Uses a fresh mesh for each call, so no arrays or header from an earlier case can affect the
// result.
bool loads(const std::vector<u8>& bytes) {
  rCollision mesh;
  return mesh.loadFromMemory(bytes.data(), u32(bytes.size()));
}

template <class T>
void poke(std::vector<u8>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

std::vector<u8> scriptTwoParts() {
  return std::vector<u8>(kSbcScriptTwoParts, kSbcScriptTwoParts + sizeof(kSbcScriptTwoParts));
}

// The nodes follow the header directly, then come the parts, the triangles and the vertices. The
// offsets poked below are built on this order.
constexpr size_t kNodes = rCollision::kHeaderSize;

}  // namespace

TEST(CollisionMesh, ScriptFileLoadsWithEveryFieldInPlace) {
  const std::vector<u8> bytes = scriptTwoParts();
  rCollision mesh;
  ASSERT_TRUE(mesh.loadFromMemory(bytes.data(), u32(bytes.size())));
  EXPECT_EQ(mesh.getPartsNum(), 2u);
  EXPECT_EQ(mesh.getNodeNum(), 4u);
  EXPECT_EQ(mesh.getTriangleNum(), 3u);
  EXPECT_EQ(mesh.getVertexNum(), 7u);
  // The reserved word is kept as read, since saving must give back the same bytes.
  EXPECT_EQ(mesh.mHeader.mReserved, 0xA5A5A5A5u);
  EXPECT_EQ(mesh.getBounds().max.x, 20.0f);
  EXPECT_EQ(mesh.getParts()[1].mKey, 2u);
  EXPECT_EQ(mesh.getParts()[1].mNodeRoot, 2u);
  EXPECT_EQ(mesh.getParts()[1].mVertexStart, 3u);
  EXPECT_EQ(mesh.getParts()[1].mMax[1], 5.0f);
  EXPECT_TRUE(mesh.getNodes()[0].isLeaf(0) && mesh.getNodes()[0].isLeaf(1));
  // In the part tree a leaf's child number is a part index, so this is part 1.
  EXPECT_EQ(mesh.getNodes()[0].mChild[1], 1u);
  EXPECT_FALSE(mesh.getNodes()[2].isLeaf(0));
  // Inner child numbers count from the part's root: root 2 + child 1 = node 3.
  EXPECT_EQ(mesh.getNodes()[2].mChild[0], 1u);
  EXPECT_EQ(mesh.getNodes()[3].getMin(1).z, 0.0f);
  EXPECT_EQ(mesh.getTriangles()[2].mAttr, 0xC0000301u);
  // Vertex numbers count from the part's first vertex: 3 + 3 = 6, the last of the seven.
  EXPECT_EQ(mesh.getTriangles()[2].mVertex[1], 3u);
  EXPECT_EQ(mesh.getVertices()[4].x, 20.0f);
  EXPECT_EQ(mesh.findPartByKey(2), 1);
  // The result is an index into the parts, with -1 for an unknown key.
  EXPECT_EQ(mesh.findPartByKey(9), -1);
  // Unused bytes and pad words come back unchanged.
  EXPECT_EQ(saveBytes(mesh), bytes);
}

TEST(CollisionMesh, BuilderMatchesIndependentlyWrittenBytes) {
  SbcBuilder::Mesh source;
  source.mParts.resize(1);
  source.mParts[0].mKey = 7;
  source.mParts[0].addTriangle({0, 0, 0}, {0, 0, 10}, {10, 0, 10});
  const std::vector<u8> built = SbcBuilder::build(source);
  const std::vector<u8> script(kSbcScriptOneTriangle, kSbcScriptOneTriangle + sizeof(kSbcScriptOneTriangle));
  // Whole files are compared, so the builder must also agree on the bytes that carry no data.
  EXPECT_EQ(built, script);
}

TEST(CollisionMesh, BuiltMeshesSaveBackByteForByte) {
  const SbcBuilder::Mesh meshes[] = {SbcTestMeshes::floor(),     SbcTestMeshes::wall(),
                                     SbcTestMeshes::ceiling(),   SbcTestMeshes::ramp(30),
                                     SbcTestMeshes::ramp(60),    SbcTestMeshes::step(),
                                     SbcTestMeshes::corridor(),  SbcTestMeshes::twoParts(),
                                     SbcTestMeshes::platform(),  SbcTestMeshes::terrain(2000)};
  for (const SbcBuilder::Mesh& source : meshes) {
    const std::vector<u8> bytes = SbcBuilder::build(source);
    ASSERT_FALSE(bytes.empty());
    rCollision mesh;
    ASSERT_TRUE(mesh.loadFromMemory(bytes.data(), u32(bytes.size())));
    EXPECT_EQ(mesh.getPartsNum(), source.mParts.size());
    EXPECT_EQ(saveBytes(mesh), bytes);
  }
}

TEST(CollisionMesh, LargeTerrainFitsTheFormat) {
  const SbcBuilder::Mesh terrain = SbcTestMeshes::terrain(50000);
  // The terrain is a single part. Child numbers are 16 bits wide, so its triangles must stay below
  // 65,536 for the leaves to reach them.
  EXPECT_GE(terrain.mParts[0].mTriangles.size(), 49000u);
  rCollision mesh;
  ASSERT_TRUE(SbcBuilder::buildInto(terrain, mesh));
  EXPECT_EQ(mesh.getTriangleNum(), terrain.mParts[0].mTriangles.size());
}

TEST(CollisionMesh, AllZeroCountsLoadWithNoArrays) {
  SbcBuilder::Mesh empty;
  const std::vector<u8> bytes = SbcBuilder::build(empty);
  // With no nodes, parts, triangles or vertices, the file is the header alone.
  ASSERT_EQ(bytes.size(), rCollision::kHeaderSize);
  rCollision mesh;
  ASSERT_TRUE(mesh.loadFromMemory(bytes.data(), u32(bytes.size())));
  EXPECT_EQ(mesh.getNodes(), nullptr);
  EXPECT_EQ(mesh.getParts(), nullptr);
  EXPECT_EQ(mesh.getTriangles(), nullptr);
  EXPECT_EQ(mesh.getVertices(), nullptr);
}

TEST(CollisionMesh, WrongVersionOrMagicIsRefusedAndKeepsTheArrays) {
  rCollision mesh;
  const std::vector<u8> good = scriptTwoParts();
  ASSERT_TRUE(mesh.loadFromMemory(good.data(), u32(good.size())));
  // The old pointer is kept to prove that a refused load neither frees nor replaces the arrays.
  const rCollision::Node* nodes = mesh.getNodes();
  struct Case {
    size_t offset;
    u8 value;
  } cases[] = {{4, 21}, {4, 23}, {0, 'X'}, {3, '2'}};
  for (const Case& c : cases) {
    std::vector<u8> bad = scriptTwoParts();
    poke<u8>(bad, 8, 0x5A);  // the reserved word, to see the header taken as read
    bad[c.offset] = c.value;
    EXPECT_FALSE(mesh.loadFromMemory(bad.data(), u32(bad.size())));
    EXPECT_EQ(mesh.getNodes(), nodes);
    EXPECT_EQ(mesh.getNodeNum(), 4u);
    // The header has already been overwritten when the load is refused, while the arrays are still
    // the old ones. After a failure the two may not belong together, so do not read the header as
    // a description of the arrays.
    EXPECT_EQ(mesh.mHeader.mReserved & 0xFF, 0x5Au);
  }
}

TEST(CollisionMesh, ReloadReplacesTheArrays) {
  rCollision mesh;
  ASSERT_TRUE(SbcBuilder::buildInto(SbcTestMeshes::twoParts(), mesh));
  ASSERT_TRUE(SbcBuilder::buildInto(SbcTestMeshes::floor(), mesh));
  // The second load must not add to the first: two parts become one.
  EXPECT_EQ(mesh.getPartsNum(), 1u);
  EXPECT_EQ(mesh.getTriangleNum(), 2u);
}

TEST(CollisionMesh, EveryTruncationIsRefused) {
  const std::vector<u8> bytes = scriptTwoParts();
  // The loop stops one byte short of the full file, so each length tried lacks something the
  // header promises.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<u8> cut(bytes.begin(), bytes.begin() + size);
    EXPECT_FALSE(loads(cut)) << size;
  }
}

TEST(CollisionMesh, BadIndicesAreRefused) {
  // The script file has 4 nodes, 2 parts, 3 triangles and 7 vertices; the offsets and the bad
  // values follow from these counts.
  const size_t parts = kNodes + 4 * rCollision::kNodeSize;
  const size_t triangles = parts + 2 * rCollision::kPartsSize;
  struct Case {
    const char* what;
    size_t offset;
    u32 value;
    // The number of bytes to overwrite, so that the neighbouring fields stay valid and the refusal
    // comes from the one bad value. Most values are the first that no longer fits: inner child 2
    // gives 2 + 2 = 4 with four nodes, and vertex 4 gives 3 + 4 = 7 with seven vertices. A first
    // vertex of 5 is itself in range, but 5 + 3 = 8 is not.
    u32 width;
  } cases[] = {
      {"part tree leaf beyond the parts", kNodes + 68, 2, 2},
      {"inner child beyond the nodes", kNodes + 2 * 80 + 66, 2, 2},
      {"triangle leaf beyond the triangles", kNodes + 3 * 80 + 68, 2, 2},
      {"part root beyond the nodes", parts + 96 + 8, 4, 4},
      {"part first triangle beyond the triangles", parts + 96 + 4, 3, 4},
      {"part first vertex past the vertices", parts + 96 + 12, 5, 4},
      {"vertex index beyond the vertices", triangles + 2 * 28 + 2, 4, 2},
      {"node count larger than the file", 12, 5, 4},
      {"vertex count larger than the file", 20, 0xFFFFFFFFu, 4},
      {"inner child back to its own node (a cycle)", kNodes + 3 * 80 + 64, 0x80, 1},
  };
  // The unchanged file must load, or the refusals below would prove nothing.
  ASSERT_TRUE(loads(scriptTwoParts()));
  for (const Case& c : cases) {
    std::vector<u8> bad = scriptTwoParts();
    if (c.width == 1) bad[c.offset] = u8(c.value);
    if (c.width == 2) poke<u16>(bad, c.offset, u16(c.value));
    if (c.width == 4) poke<u32>(bad, c.offset, c.value);
    // The cycle needs a second write: the flags alone make child 0 an inner node, and this points
    // it at itself. A walk down such a tree would never end.
    if (c.offset == kNodes + 3 * 80 + 64) poke<u16>(bad, kNodes + 3 * 80 + 66, 1);  // child 0: node 2 + 1 = itself
    EXPECT_FALSE(loads(bad)) << c.what;
  }
}

TEST(CollisionMesh, TreeDepthIsLimitedToWhatTheWalksHold) {
  // A chain of inner nodes, each with its next node in child 0 and a leaf in child 1.
  auto chain = [](u32 depth) {
    SbcBuilder::Mesh source;
    source.mParts.resize(1);
    source.mParts[0].addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 1});
    std::vector<u8> bytes = SbcBuilder::build(source);  // part tree at node 0, triangle tree at node 1
    rCollision::Header header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // The file is cut behind its two nodes so that more can be put in between; the parts, triangle
    // and vertices follow unchanged.
    std::vector<u8> nodes(bytes.begin() + kNodes, bytes.begin() + kNodes + 2 * 80);
    std::vector<u8> rest(bytes.begin() + kNodes + 2 * 80, bytes.end());
    rCollision::Node link;
    // Each link starts as a copy of the real triangle node, so its boxes stay valid and only flags
    // and children differ.
    std::memcpy(&link, nodes.data() + 80, sizeof(link));
    for (u32 i = 0; i < depth; ++i) {
      rCollision::Node n = link;
      n.mFlags = rCollision::Node::kLeaf1;
      // Child numbers count from the part's root at node 1: link i is node i + 1, so its successor
      // has the number i + 1.
      n.mChild[0] = u16(i + 1 < depth ? i + 1 : 0);
      n.mChild[1] = 0;
      const u8* p = reinterpret_cast<const u8*>(&n);
      // The first link replaces the part's root in place, which keeps the root number in the part
      // valid; the others are appended, giving depth + 1 nodes.
      if (i == 0)
        std::memcpy(nodes.data() + 80, p, 80);
      else
        nodes.insert(nodes.end(), p, p + 80);
    }
    // The count must match the nodes written, or the file would be refused for its size and not
    // for its depth.
    header.mNodeNum = u32(nodes.size() / 80);
    std::vector<u8> out(reinterpret_cast<u8*>(&header), reinterpret_cast<u8*>(&header) + sizeof(header));
    out.insert(out.end(), nodes.begin(), nodes.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  };
  EXPECT_TRUE(loads(chain(rCollision::kMaxTreeDepth)));
  EXPECT_FALSE(loads(chain(rCollision::kMaxTreeDepth + 1)));
}

TEST(CollisionMesh, BuilderRefusesPartsBeyondSixteenBitIndices) {
  SbcBuilder::Mesh source;
  source.mParts.resize(1);
  // 0x10001 is 65,537 vertices, one more than the numbers 0 to 65,535 can address. The builder
  // reports the refusal with an empty result.
  source.mParts[0].mVertices.resize(0x10001);
  EXPECT_TRUE(SbcBuilder::build(source).empty());
}

namespace {

// Like an archive entry's stream: knows its size, cannot seek.
class EntryLikeStream final : public ZeStream {
public:
  explicit EntryLikeStream(const std::vector<u8>& bytes) : mBytes(bytes) {}
  bool isReadable() override { return true; }
  u32 tell() override { return mAt; }
  u32 getSize() override { return u32(mBytes.size()); }
  // A read past the end is cut to what is left and returns that smaller count, 0 at the very end.
  u32 read(void* buffer, u32 n) override {
    const u32 left = u32(mBytes.size()) - mAt;
    if (n > left) n = left;
    std::memcpy(buffer, mBytes.data() + mAt, n);
    mAt += n;
    return n;
  }

private:
  // Only a reference is held, so the bytes must outlive the stream.
  const std::vector<u8>& mBytes;
  u32 mAt = 0;
};

// Notes the largest block asked of the Resource heap while it stands in the slot.
class LargestResourceBlock final : public ZeAllocator {
public:
  // The previous allocator is fetched before this one takes the slot, as it does the real work and
  // is put back by the destructor.
  LargestResourceBlock() : ZeAllocator("LargestResource", 0), mpPrevious(getSlot(kSlotResource)) {
    setSlot(kSlotResource, this);
  }
  ~LargestResourceBlock() override { setSlot(kSlotResource, mpPrevious); }
  // Blocks come from the previous allocator and go back to it, so a block may outlive this object
  // or be older than it.
  void* alloc(u32 size, u32 alignment) override {
    if (size > mLargest) mLargest = size;
    return mpPrevious->alloc(size, alignment);
  }
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u32 mLargest = 0;
};

}  // namespace

// Counts are checked against the bytes the stream has left before any array
// is allocated, on streams that cannot seek too (meshes inside archives).
TEST(CollisionMesh, CountsBeyondTheStreamAllocateNothing) {
  struct Case {
    const char* what;
    size_t offset;  // of the count in the header
    // The large counts are chosen so that the byte size does not wrap in 32 bits: 40,000,000 nodes
    // × 80 = 3.2 billion. A loader that allocated first would really ask for that much.
    u32 value;
  } cases[] = {
      {"nodes", 12, 40000000},
      {"triangles", 16, 100000000},
      {"vertices", 20, 200000000},
      {"nodes, one more than the file holds", 12, 5},
  };
  {
    // The intact file must load through this stream, so the refusals below are due to the counts
    // and not to the missing seek.
    const std::vector<u8> good = scriptTwoParts();
    EntryLikeStream stream(good);
    rCollision mesh;
    EXPECT_TRUE(mesh.load(&stream));
  }
  for (const Case& c : cases) {
    std::vector<u8> bad = scriptTwoParts();
    poke<u32>(bad, c.offset, c.value);
    EntryLikeStream stream(bad);
    // Declared before the mesh, so the mesh is destroyed first, while this allocator is still in
    // the slot.
    LargestResourceBlock heap;
    rCollision mesh;
    EXPECT_FALSE(mesh.load(&stream)) << c.what;
    // No single request may exceed the size of the file itself, which bounds what a false count
    // can cost.
    EXPECT_LE(heap.mLargest, bad.size()) << c.what;
  }
}

// A part count set through the entry's properties comes from a document: it
// is refused beyond what a mesh can hold instead of overflowing the storage size.
TEST(CollisionMesh, EntryRefusesMorePartsThanAMeshHolds) {
  sCollision::Sbc entry;
  // The first value is one more than 16 bits can hold. The second would wrap to 0 in a 32-bit size
  // at 8 bytes an element.
  const u32 counts[] = {0x10000, 0x20000000, 0xFFFFFFFFu};
  for (u32 n : counts) {
    EXPECT_FALSE(entry.resizeParts(n)) << n;
    EXPECT_EQ(entry.getPartsNum(), 0u) << n;
  }
  ASSERT_TRUE(entry.resizeParts(3));
  EXPECT_NE(entry.getPart(2), nullptr);
  // Zero is a valid count that empties the entry, not a refusal.
  EXPECT_TRUE(entry.resizeParts(0));
}
