// Way points: the "way" file read and written back byte for byte (files of
// the independent script and of the tool), the refusals of damaged files,
// the nearest-node search, the cell tree build with the XML form's save as
// binary, and the triangulation that links authored positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rAIWayPointXml.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/AiWriter.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace rAIWayPointTest {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which shows up in the tests as a wrong size or a failed load.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

bool loadText(rAIWayPoint& resource, std::string text) {
  ZeMemoryStream stream(reinterpret_cast<u8*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

std::vector<u8> saveBytes(rAIWayPoint& resource) {
  ZeMemoryStream stream;
  if (!resource.save(&stream)) return {};
  return writtenBytes(stream);
}

// memcpy, since the fields after the single depth byte stand at odd offsets such as 69 and 73,
// where a u32 pointer would be misaligned. The caller must make sure that four bytes follow from
// at on.
void putU32(std::vector<u8>& bytes, size_t at, u32 v) { std::memcpy(bytes.data() + at, &v, 4); }
void putF32(std::vector<u8>& bytes, size_t at, f32 v) { std::memcpy(bytes.data() + at, &v, 4); }

// Offsets in the script's two-node file: the header (12 bytes), node A (24 +
// 2 list words), node B (24), then the depth byte, the cell count, the box
// (max then min) and the cells.
constexpr size_t kNodeA = 12, kNodeB = 44, kDepth = 68, kCellCount = 69, kMax = 73, kMin = 85, kCells = 97;

TEST(WayFile, ReadsTheIndependentFileAndWritesItBackByteForByte) {
  const std::vector<u8> bytes = readFile(GW_PY_WAY_NEAREST);
  // The bytes before the cells are 12 + 32 + 24 + 1 + 4 + 12 + 12 = 97. Five levels have 1 + 4 +
  // 16 + 64 + 256 = 341 cells with a four-byte count each, and the two nodes add one eight-byte
  // entry each: 1477 bytes in all.
  ASSERT_EQ(bytes.size(), kCells + 341 * 4 + 2 * 8);
  rAIWayPoint way;
  EXPECT_STREQ(way.getExtension(), "way");
  EXPECT_EQ(way.mAttr, 0x16u);
  ASSERT_TRUE(loadBytes(way, bytes));
  ASSERT_EQ(way.getNodeNum(), 2u);
  const rAIWayPoint::Node& a = *way.getNode(0);
  EXPECT_EQ(a.mPos, ZeVector3(69, 0, 69));
  EXPECT_EQ(a.mpAttribute, std::vector<u32>{0x10});
  EXPECT_EQ(a.mpLink, std::vector<u32>{1});
  const rAIWayPoint::Node& b = *way.getNode(1);
  EXPECT_EQ(b.mID, 1u);
  EXPECT_TRUE(b.mpAttribute.empty() && b.mpLink.empty());
  const cAIQuadTree* tree = way.getCellTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getLevelNum(), 5u);
  EXPECT_EQ(tree->getCellNum(), 341u);
  // A tree read from a file is in mode 0, while a built one is in mode 1, as the build test below
  // shows.
  EXPECT_EQ(tree->getMode(), 0u);
  ZeVector3 lo, hi;
  lo = tree->getOrigin(), hi = lo + tree->getSize();
  EXPECT_EQ(lo, ZeVector3(0, -10, 0));
  EXPECT_EQ(hi, ZeVector3(160, 10, 160));
  EXPECT_EQ(saveBytes(way), bytes);

  // The cell-count word is not read: the depth alone sizes the tree.
  std::vector<u8> odd = bytes;
  // 7 does not fit a depth of 5, so a reader that went by this word would make a tree of the wrong
  // size.
  putU32(odd, kCellCount, 7);
  rAIWayPoint other;
  ASSERT_TRUE(loadBytes(other, odd));
  EXPECT_EQ(other.getCellTree()->getCellNum(), 341u);
}

TEST(WayFile, ReadsTheToolFileWithItsTableAndWritesItBack) {
  const WayDesc desc = AiWriter::triangleWay();
  const std::vector<u8> bytes = AiWriter::writeWay(desc);
  rAIWayPoint way;
  ASSERT_TRUE(loadBytes(way, bytes));
  ASSERT_EQ(way.getNodeNum(), 3u);
  EXPECT_EQ(way.getNode(1)->mpAttribute, (std::vector<u32>{0x4, 0x100}));
  EXPECT_EQ(way.getNode(2)->mpLink, (std::vector<u32>{0, 1}));
  EXPECT_EQ(way.getNode(1)->mNormal, ZeVector3());  // not in the file
  for (u32 n = 0; n < 3; ++n) {
    // The tool works out the expected cell from the description, not from the loaded tree. The
    // count of one is asserted first, so mEntry[0] is there to be read.
    const cAIQuadTree::Node* cell = way.getCellTree()->getCellByIndex(AiWriter::wayCellIndex(desc, desc.nodes[n].pos));
    ASSERT_EQ(cell->getCount(), 1u) << n;
    EXPECT_EQ(cell->mEntry[0].mpObject, way.getNode(n));
  }
  EXPECT_EQ(saveBytes(way), bytes);
}

TEST(WayFile, RefusesDamagedFilesWithOneLineAndKeepsWhatItHad) {
  const std::vector<u8> good = readFile(GW_PY_WAY_NEAREST);
  // Several values sit right at a limit. 0x40000000 attributes of four bytes and 0x20000000
  // entries of eight both come to 2^32, which is 0 in 32-bit arithmetic, so a size check done that
  // way would pass them. The extent cases make min equal to max, 0 and 0 in x, 160 and 160 in z.
  struct Case {
    const char* what;
    void (*damage)(std::vector<u8>&);
  } cases[] = {
      {"magic", [](std::vector<u8>& b) { b[0] = 'X'; }},
      {"version 1", [](std::vector<u8>& b) { putU32(b, 4, 1); }},
      {"version 3", [](std::vector<u8>& b) { putU32(b, 4, 3); }},
      {"node count past the bytes", [](std::vector<u8>& b) { putU32(b, 8, 0x10000000); }},
      {"attribute count past the bytes", [](std::vector<u8>& b) { putU32(b, kNodeA + 16, 0x40000000); }},
      {"link count past the bytes", [](std::vector<u8>& b) { putU32(b, kNodeB + 20, 0xFFFFFFFF); }},
      {"depth 0", [](std::vector<u8>& b) { b[kDepth] = 0; }},
      {"depth 9", [](std::vector<u8>& b) { b[kDepth] = 9; }},
      {"no x extent", [](std::vector<u8>& b) { putF32(b, kMax, 0.0f); }},
      {"no z extent", [](std::vector<u8>& b) { putF32(b, kMin + 8, 160.0f); }},
      {"min above max in y", [](std::vector<u8>& b) { putF32(b, kMin + 4, 11.0f); }},
      {"box corner no number", [](std::vector<u8>& b) { putF32(b, kMin, std::nanf("")); }},
      {"cell entries past the bytes", [](std::vector<u8>& b) { putU32(b, kCells, 0x20000000); }},
      {"cell node past the table", [](std::vector<u8>& b) { putU32(b, b.size() - 8, 2); }},
      {"cut in the cells", [](std::vector<u8>& b) { b.resize(b.size() - 3); }},
      {"cut in a node", [](std::vector<u8>& b) { b.resize(kNodeB + 6); }},
  };
  for (const Case& c : cases) {
    rAIWayPoint way;
    ASSERT_TRUE(loadBytes(way, good));
    // Addresses are kept, not values: after the refusal the very same node and tree must be there.
    // A load therefore has to read and check the whole file before it replaces what the resource
    // holds.
    const rAIWayPoint::Node* first = way.getNode(0);
    const cAIQuadTree* tree = way.getCellTree();
    std::vector<u8> bytes = good;
    c.damage(bytes);
    // Begun after the good load, so the newline count covers just the refused one.
    DiagnosticsCapture capture;
    EXPECT_FALSE(loadBytes(way, bytes)) << c.what;
    const std::string text = capture.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
    EXPECT_EQ(way.getNodeNum(), 2u) << c.what;
    EXPECT_EQ(way.getNode(0), first) << c.what;
    EXPECT_EQ(way.getCellTree(), tree) << c.what;
  }
  // The header holds what was read.
  rAIWayPoint way;
  std::vector<u8> old = good;
  putU32(old, 4, 1);
  DiagnosticsCapture capture;
  EXPECT_FALSE(loadBytes(way, old));
  EXPECT_EQ(way.mCoreHeader.version, 1u);
}

TEST(WayFile, WritesCellEntriesAsTablePositionsAndRefusesWithoutATree) {
  rAIWayPoint way;
  DiagnosticsCapture capture;
  EXPECT_TRUE(saveBytes(way).empty());
  EXPECT_NE(capture.take(), "");
  // The ids 7 and 9 differ from the table positions 0 and 1. If ids were written into the cells,
  // the file would name nodes past its table of two and the load below would refuse it.
  for (u32 id : {7u, 9u}) {
    auto* node = new rAIWayPoint::Node;
    node->mID = id;
    node->mPos = ZeVector3(f32(id) * 10.0f, 0, 0);
    way.addNode(node);
  }
  ASSERT_TRUE(way.buildCellTree());
  const std::vector<u8> bytes = saveBytes(way);
  rAIWayPoint copy;
  ASSERT_TRUE(loadBytes(copy, bytes));
  EXPECT_EQ(copy.getNode(1)->mID, 9u);
  EXPECT_EQ(copy.findNearestNode(ZeVector3(88, 0, 0)), copy.getNode(1));
}

TEST(WayNearest, SearchesRingByRingInsideTheBoxOnly) {
  rAIWayPoint way;
  ASSERT_TRUE(loadBytes(way, readFile(GW_PY_WAY_NEAREST)));
  const rAIWayPoint::Node* a = way.getNode(0);
  const rAIWayPoint::Node* b = way.getNode(1);
  // Five levels give 16 cells a side, so a box 160 wide has cells of 10. Seen from (55, 55) in
  // cell 5, 5, node A at (69, 69) in cell 6, 6 is one ring out and sqrt(14 * 14 + 14 * 14) = 19.8
  // away. The first ring that holds a node decides, so the answer is not always the nearest node
  // by distance.
  struct Case {
    ZeVector3 p;
    const rAIWayPoint::Node* expected;
  } cases[] = {
      // A (ring 1, 19.8 away) beats B (ring 2, 17 away).
      {{55, 0, 55}, a},
      {{55, 0, 75}, b},
      // Bounds are inclusive; from the far corner A is ring 6, B ring 7.
      {{0, -10, 0}, a},
      {{160, 10, 160}, a},
      {{55, 11, 55}, nullptr},
      {{-0.01f, 0, 55}, nullptr},
      {{55, 0, 160.5f}, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(way.findNearestNode(c.p), c.expected) << c.p.x << " " << c.p.y << " " << c.p.z;
  rAIWayPoint empty;
  EXPECT_EQ(empty.findNearestNode(ZeVector3()), nullptr);
}

TEST(WayBuild, GrowsTheNodesBoxBy50AtDepth5AndSavesAsBinaryFromXml) {
  const WayDesc desc = AiWriter::triangleWay();
  rAIWayPointXml xml;
  EXPECT_STREQ(xml.getExtension(), "way.xml");
  EXPECT_EQ(xml.mAttr, 0x0Eu);
  ASSERT_TRUE(loadText(xml, AiWriter::writeWayXml(desc)));
  ASSERT_EQ(xml.getNodeNum(), 3u);
  EXPECT_EQ(xml.getNode(1)->mPos, ZeVector3(100, 5, 0));
  EXPECT_EQ(xml.getNode(1)->mNormal, ZeVector3(0, 1, 0));
  EXPECT_EQ(xml.getNode(0)->mpLink, (std::vector<u32>{1, 2}));
  EXPECT_EQ(xml.getCellTree(), nullptr);
  // The positions change after the load, so the box expected below has to come from a tree built
  // during saveNative. The nodes now span (-20, 0, 0) to (80, 0, 100), and 50 more on each side
  // gives (-70, -50, -50) and (130, 50, 150).
  xml.getNode(0)->mPos = ZeVector3(-20, 0, 0);
  xml.getNode(1)->mPos = ZeVector3(80, 0, 0);

  ZeMemoryStream binary;
  ASSERT_TRUE(xml.saveNative(&binary));
  ASSERT_NE(xml.getCellTree(), nullptr);
  EXPECT_EQ(xml.getCellTree()->getMode(), 1u);  // a build spreads entries over the cells
  rAIWayPoint way;
  ASSERT_TRUE(loadBytes(way, writtenBytes(binary)));
  const cAIQuadTree& tree = *way.getCellTree();
  EXPECT_EQ(tree.getLevelNum(), 5u);
  ZeVector3 lo, hi;
  lo = tree.getOrigin(), hi = lo + tree.getSize();
  EXPECT_EQ(lo, ZeVector3(-70, -50, -50));
  EXPECT_EQ(hi, ZeVector3(130, 50, 150));
  u32 entries = 0;
  // Counted over the cells of all levels: three nodes must give three entries, whichever level a
  // node was put on.
  for (u32 c = 0; c < tree.getCellNum(); ++c) entries += tree.getCellByIndex(c)->getCount();
  EXPECT_EQ(entries, 3u);
  EXPECT_EQ(way.findNearestNode(ZeVector3(70, 0, 10)), way.getNode(1));

  // The XML form again, and the binary bit switches it to the file.
  ZeMemoryStream text;
  ASSERT_TRUE(xml.save(&text));
  rAIWayPointXml again;
  ASSERT_TRUE(loadText(again, std::string(text.getBuffer(), text.getBuffer() + text.tell())));
  ASSERT_EQ(again.getNodeNum(), 3u);
  EXPECT_EQ(again.getNode(2)->mpLink, xml.getNode(2)->mpLink);
  EXPECT_EQ(again.getNode(1)->mpAttribute, xml.getNode(1)->mpAttribute);
  rAIWayPointXml native;
  // Set before the load, because the bit chooses the format for both load and save.
  native.mAttr |= cResource::kAttrNative;
  ASSERT_TRUE(loadBytes(native, writtenBytes(binary)));
  EXPECT_EQ(saveBytes(native), writtenBytes(binary));
}

TEST(WayXml, TakesOnlyNodesAndNoSourceMeshOfAnotherClass) {
  std::string text = AiWriter::writeWayXml(AiWriter::triangleWay());
  // find returns the first match, so the wrong class goes into slot 0. The 24 in the next line is
  // the length of this pattern with its quotes.
  const size_t at = text.find("type=\"rAIWayPoint::Node\"");
  text.replace(at, 24, "type=\"rAIWayPointXml\"");
  rAIWayPointXml xml;
  loadText(xml, text);
  // The slot stays, empty, rather than closing up. Links are table positions, so moving the later
  // nodes down would point them at the wrong way points.
  EXPECT_EQ(xml.getNode(0), nullptr);
  EXPECT_NE(xml.getNode(1), nullptr);
  rAIWayPoint other;
  EXPECT_FALSE(xml.setNavigationMeshDae(&other));
  EXPECT_EQ(xml.getNavigationMeshDae(), nullptr);
  // The refusal must not leave a reference behind, so the count is still 1.
  EXPECT_EQ(other.mRefCount, 1);
  // A table with an empty slot is not written.
  ASSERT_TRUE(xml.buildCellTree());
  // The tree was built first, so the refusal below cannot come from a missing tree. The bit sends
  // save down the binary path, where the empty slot matters.
  xml.mAttr |= cResource::kAttrNative;
  ZeMemoryStream binary;
  DiagnosticsCapture capture;
  EXPECT_FALSE(xml.save(&binary));
  EXPECT_NE(capture.take(), "");
}

TEST(WayXml, RefusesADocumentThatPutsOneWayPointInTwoSlots) {
  std::string text = AiWriter::writeWayXml(AiWriter::triangleWay());
  const size_t start = text.find("<classref type=\"rAIWayPoint::Node\" id=\"3\">");
  const size_t end = text.find("</classref>", start) + std::string("</classref>").size();
  ASSERT_NE(start, std::string::npos);
  // The second slot now refers back to object 2, the way point the first slot already holds.
  text.replace(start, end - start, "<classref type=\"rAIWayPoint::Node\" id=\"2\"/>");
  rAIWayPointXml xml;
  DiagnosticsCapture capture;
  if (loadText(xml, text)) {
    // The reader may have refused the second slot itself: then no node is held twice.
    EXPECT_NE(xml.getNode(0), xml.getNode(1));
  } else {
    EXPECT_EQ(xml.getNodeNum(), 0u);
  }
}

// Links as sets of position numbers, per way point.
std::vector<std::set<u32>> linkSets(const std::vector<rAIWayPoint::Node>& nodes) {
  // Sets make the comparison independent of link order, but they also swallow duplicates; a test
  // that cares about those has to look at mpLink.size() as well.
  std::vector<std::set<u32>> out;
  for (const auto& n : nodes) out.emplace_back(n.mpLink.begin(), n.mpLink.end());
  return out;
}

TEST(WayTriangulation, LinksASquareAndItsCentre) {
  const ZeVector3 positions[] = {{-100, 0, -100}, {100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {0, 0, 0}};
  std::vector<rAIWayPoint::Node> nodes(5);
  nodes[3].mpAttribute = {0x8};
  nodes[3].mNormal = ZeVector3(0, 1, 0);
  rAIWayPoint::linkByTriangulation(positions, 5, nodes.data());
  // The centre lies on both diagonals, so 0 and 3 are not linked, nor are 1 and 2. Each corner
  // gets its two neighbours along the sides and position 4.
  const std::vector<std::set<u32>> expected = {{1, 2, 4}, {0, 3, 4}, {0, 3, 4}, {1, 2, 4}, {0, 1, 2, 3}};
  EXPECT_EQ(linkSets(nodes), expected);
  for (u32 k = 0; k < 5; ++k) {
    EXPECT_EQ(nodes[k].mID, k);
    EXPECT_EQ(nodes[k].mPos, positions[k]);
    EXPECT_EQ(nodes[k].mpLink.size(), expected[k].size()) << "each link once";
  }
  EXPECT_EQ(nodes[3].mpAttribute, std::vector<u32>{0x8});  // untouched
  EXPECT_EQ(nodes[3].mNormal, ZeVector3(0, 1, 0));
}

TEST(WayTriangulation, FewerThanThreePositionsLinkNothingAndOutsidersAreReported) {
  const ZeVector3 two[] = {{-10, 0, -10}, {10, 0, 10}};
  std::vector<rAIWayPoint::Node> nodes(2);
  // Old links, to show that the call clears the lists even when there is nothing to link.
  nodes[0].mpLink = {5, 6};
  rAIWayPoint::linkByTriangulation(two, 2, nodes.data());
  EXPECT_TRUE(nodes[0].mpLink.empty() && nodes[1].mpLink.empty());
  EXPECT_EQ(nodes[1].mID, 1u);
  rAIWayPoint::linkByTriangulation(two, 0, nodes.data());  // writes nothing

  // With every minimum positive the starting corners C and D negate it and
  // the positions lie outside both starting triangles: one warning.
  ZeMessageSink& sink = ZeMessageSink::global();
  std::string warnings;
  // The sink is shared by the whole process. The old handler and user pointer are kept and put
  // back right after the call; otherwise later warnings would be appended to a string that no
  // longer exists.
  const auto savedOutput = sink.mOutput[ZeMessageSink::kOutputWarning];
  void* savedUser = sink.mpUser[ZeMessageSink::kOutputWarning];
  sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char* text, void* user) {
    static_cast<std::string*>(user)->append(text);
  };
  sink.mpUser[ZeMessageSink::kOutputWarning] = &warnings;
  const ZeVector3 away[] = {{10, 0, 10}, {30, 0, 10}, {10, 0, 30}};
  std::vector<rAIWayPoint::Node> far(3);
  rAIWayPoint::linkByTriangulation(away, 3, far.data());
  sink.mOutput[ZeMessageSink::kOutputWarning] = savedOutput;
  sink.mpUser[ZeMessageSink::kOutputWarning] = savedUser;
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  // Here the smallest x and z are -10 instead of 10, and the three positions are linked into a
  // full triangle.
  const ZeVector3 inside[] = {{-10, 0, -10}, {30, 0, -10}, {-10, 0, 30}};
  warnings.clear();
  std::vector<rAIWayPoint::Node> triangle(3);
  rAIWayPoint::linkByTriangulation(inside, 3, triangle.data());
  EXPECT_EQ(linkSets(triangle), (std::vector<std::set<u32>>{{1, 2}, {0, 2}, {0, 1}}));
}

}  // namespace rAIWayPointTest
