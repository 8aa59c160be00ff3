// The editable navigation mesh: fresh nodes, the link arrays of its document,
// the conversion to native nodes, the writer's document read and written back,
// the refusals of damaged documents, the native form under bit 0x10 and the
// path finder's conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "resource/sResource.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/ModXmlWriter.h"
#include "tools/ai/NavWriter.h"
#include "tools/ai/NavXmlWriter.h"

namespace rNavigationMeshXmlTest {

namespace fs = std::filesystem;

using Node = rNavigationMeshXml::IntermidiateNode;

// The text is taken by value because the stream is given a mutable pointer. Buffer and stream both
// end with this call, so the tests read only what the mesh holds itself afterwards.
bool loadText(rNavigationMesh& mesh, std::string text) {
  ZeMemoryStream stream(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  return mesh.load(&stream);
}

// A failed save gives an empty string. On success the text runs from the start of the buffer to
// the write position, so it holds exactly what was written.
std::string saveText(rNavigationMesh& mesh) {
  ZeMemoryStream stream;
  if (!mesh.save(&stream)) return {};
  return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

// A triangle over three vertices with one group; node 0 with the given slots.
void oneNode(rNavigationMeshXml& mesh, std::vector<s32> slots, u32 linkNum) {
  mesh.resizeVertex(3);
  mesh.setVertex(1, ZeVector3(10, 0, 0));
  mesh.setVertex(2, ZeVector3(0, 0, 10));
  mesh.resizeNodeInfo(1);
  mesh.getNodeInfo(0)->mAABB.max = ZeVector3(10, 0, 10);
  mesh.resizeIntermidiate(1);
  Node& node = mesh.mpIntermidiate[0];
  node.mIndex = 0;
  node.mNumberOfIndex = 3;
  node.mVertexIndex[0] = 0, node.mVertexIndex[1] = 1, node.mVertexIndex[2] = 2;
  node.mpAttribute = {7, 8};
  // Each slot's portal number and cost are derived from its place: slot 3 gets portal 3 and cost
  // 3.5. After a conversion has dropped the empty slots, a link still tells which slot it came
  // from.
  for (size_t k = 0; k < slots.size(); ++k) {
    node.linkNode[k] = slots[k];
    node.portalNumber[k] = u32(k);
    node.linkCost[k] = f32(k) + 0.5f;
  }
  // The count is set apart from the slots, so a test can make the two disagree.
  node.mNumberOfLink = linkNum;
}

TEST(NavXmlNode, StartsWithEveryCornerAndLinkSlotEmpty) {
  const Node node;
  EXPECT_EQ(node.mIndex, -1);
  // Both counts are unsigned, so one comparison of the sum covers the two of them.
  EXPECT_EQ(node.mNumberOfIndex + node.mNumberOfLink, 0u);
  for (u32 k = 0; k < rNavigationMeshXml::kSlots; ++k) {
    EXPECT_EQ(node.mVertexIndex[k], -1);
    EXPECT_EQ(node.linkNode[k], -1);
  }
}

// Slots 4, -1, -1, 9 with two links: each link array lists four slots, and
// the conversion takes the links to 4 and 9 in that order.
TEST(NavXmlNode, CountsTheEmptySlotsBetweenItsLinks) {
  rNavigationMeshXml mesh;
  oneNode(mesh, {4, -1, -1, 9}, 2);
  mesh.mpIntermidiate[0].linkNode[6] = 3;  // a third link the count leaves out
  // The count is the span up to the last counted link, not the number of links: the two links sit
  // in slots 0 and 3, giving 4. Slot 6 is in use but would be a third link, so it does not stretch
  // the span to 7.
  EXPECT_EQ(mesh.mpIntermidiate[0].getLinkSlotCount(), 4u);
  const std::string text = saveText(mesh);
  // The type is picked from the letters of the name: an 'l' with 'C' at index 4 is linkCost and
  // f32, the other 'l' is linkNode and s32, the remaining two are u32.
  for (const char* name : {"linkNode", "attribute", "portalNumber", "linkCost"})
    EXPECT_NE(text.find("<array name=\"" + std::string(name) + "\" type=\"" +
                        (name[0] == 'l' && name[4] == 'C' ? "f32" : name[0] == 'l' ? "s32" : "u32") + "\" count=\"4\">"),
              std::string::npos)
        << name;
  // A value other than 0 is planted so that the check for type 0 below shows the conversion
  // writing the header, not leaving it alone.
  mesh.mCoreHeader.type = 5;
  mesh.mpIntermidiate[0].linkNode[3] = 0;  // a valid target for the conversion's mesh
  mesh.mpIntermidiate[0].linkNode[0] = 0;
  ASSERT_TRUE(mesh.convertToNavigationMesh());
  EXPECT_EQ(mesh.mCoreHeader.magic, 0x0056414Eu);
  EXPECT_EQ(mesh.mCoreHeader.version, 2u);
  EXPECT_EQ(mesh.mCoreHeader.type, 0u);
  const rNavigationMesh::nodeData& node = *mesh.getNode(0);
  ASSERT_EQ(node.getNumberOfLink(), 2u);
  EXPECT_EQ(node.getLink(0).portalNumber, 0u);
  // Portal 3 proves that the second link was read from slot 3. A conversion that simply took the
  // first two slots would have met the -1 in slot 1.
  EXPECT_EQ(node.getLink(1).portalNumber, 3u);
  EXPECT_EQ(node.getLink(1).linkCost, 3.5f);
  EXPECT_EQ(node.mpVertexIndex, (std::vector<u32>{0, 1, 2}));
  EXPECT_EQ(node.mpAttribute, (std::vector<u32>{7, 8}));
  ASSERT_NE(mesh.getCellTree(), nullptr);
  EXPECT_EQ(mesh.getCellTree()->getCellNum(), cAIQuadTree::getFullCellNum(7));
}

TEST(NavXmlNode, ConversionNeverWalksPastTheLastSlot) {
  rNavigationMeshXml mesh;
  // Slots 1 and up hold -1, so the count of five is never reached and the walk has to stop at the
  // end of the slot array.
  oneNode(mesh, {0}, 5);  // says five links, holds one
  ASSERT_TRUE(mesh.convertToNavigationMesh());
  EXPECT_EQ(mesh.getNode(0)->getNumberOfLink(), 1u);
}

TEST(NavXmlDocument, ReadsTheWritersSquareAndConvertsItToANavTheReaderTakes) {
  rNavigationMeshXml mesh;
  ASSERT_TRUE(loadText(mesh, NavXmlWriter::write(NavXmlWriter::square(10.0f))));
  ASSERT_EQ(mesh.getVertexNum(), 4u);
  EXPECT_EQ(mesh.getVertex(2), ZeVector3(10, 0, 10));
  ASSERT_EQ(mesh.mpIntermidiate.size(), 2u);
  const Node& b = mesh.mpIntermidiate[1];
  EXPECT_EQ(b.mIndex, 1);
  EXPECT_EQ(b.mNumberOfIndex, 3u);
  EXPECT_EQ(b.mVertexIndex[1], 3);
  // A triangle fills corners 0 to 2; the corners behind them must keep the -1 of a fresh node.
  EXPECT_EQ(b.mVertexIndex[3], -1);
  EXPECT_EQ(b.mNumberOfLink, 1u);
  EXPECT_EQ(b.linkNode[0], 0);
  EXPECT_EQ(b.portalNumber[0], 2u);
  // The centroids of the two halves of a 10 by 10 square lie 10/3 apart on both axes, so sqrt(2) *
  // 10 / 3 = 4.714 apart. The expected cost is a hundredth of that, about 0.0471.
  EXPECT_NEAR(b.linkCost[0], 0.01f * std::sqrt(2.0f) * 10.0f / 3.0f, 1e-6f);
  EXPECT_EQ(mesh.getNodeInfo(0)->mAABB.max, ZeVector3(10, 0, 10));
  // Written by the serializer and read again: the same document.
  const std::string first = saveText(mesh);
  // The comparison is between two outputs of the serializer, not with the text of NavXmlWriter,
  // whose layout may differ without any loss of data.
  rNavigationMeshXml again;
  ASSERT_TRUE(loadText(again, first));
  EXPECT_EQ(saveText(again), first);
  // The native file the conversion writes loads in the NAV reader.
  ZeMemoryStream nav;
  ASSERT_TRUE(mesh.convert(&nav, 0));
  std::vector<u8> bytes = writtenBytes(nav);
  rNavigationMesh native;
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(native.load(&in));
  ASSERT_EQ(native.getNodeNum(), 2u);
  EXPECT_EQ(native.getNode(0)->getLink(0).linkNode, 1);
}

TEST(NavXmlDocument, RefusesDocumentsItsNodesCannotHold) {
  // Starts from the valid square and applies one change, so that a refusal can be traced to that
  // change alone.
  auto withNode = [](auto change) {
    NavXmlDesc desc = NavXmlWriter::square(10.0f);
    change(desc);
    return NavXmlWriter::write(desc);
  };
  // The outside indices are the first invalid ones: the square has vertices 0 to 3 and nodes 0 and
  // 1, so corner 4 and link target 2 are each one too far. The link count of 2 stands against a
  // single slot.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"33 corners", withNode([](NavXmlDesc& d) { d.nodes[0].corners.assign(33, 0); })},
      {"more links than slots", withNode([](NavXmlDesc& d) { d.nodes[0].linkNum = 2; })},
      {"no group", withNode([](NavXmlDesc& d) { d.groups.clear(); })},
      {"corner outside", withNode([](NavXmlDesc& d) { d.nodes[1].corners[2] = 4; })},
      {"link outside", withNode([](NavXmlDesc& d) { d.nodes[1].slots[0].node = 2; })},
      {"not a document", "<class name=\"x\" type=\"rNavigationMeshXml\" <<"},
      {"another class", "<class name=\"x\" type=\"rNavigationMesh::nodeInfo\" id=\"0\"></class>"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the message of one refusal from satisfying the check of
    // the next.
    DiagnosticsCapture capture;
    rNavigationMeshXml mesh;
    EXPECT_FALSE(loadText(mesh, c.text)) << c.what;
    const std::string text = capture.take();
    EXPECT_NE(text.find("refused"), std::string::npos) << c.what << ": " << text;
    // A refusal is all or nothing. Even when the damage sits in a node, no vertices or node infos
    // of the same document may remain in the mesh.
    EXPECT_TRUE(mesh.mpIntermidiate.empty() && mesh.getVertexNum() == 0 && mesh.getNodeInfoNum() == 0) << c.what;
  }
}

TEST(NavXmlDocument, ReadsAndWritesTheNativeFileUnderBit0x10) {
  rNavigationMeshXml mesh;
  // Set before the load and left on for the save, so both directions use the native form.
  mesh.mAttr |= cResource::kAttrNative;
  const std::vector<u8> bytes = NavWriter::write(NavWriter::grid(2, 10.0f, 1));
  // The cast only satisfies the stream's parameter type; the stream is opened for reading alone.
  ZeMemoryStream in(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(mesh.load(&in));
  // The native nodes are there straight after the load, without a call of
  // convertToNavigationMesh().
  EXPECT_EQ(mesh.getNodeNum(), 8u);
  ZeMemoryStream out;
  ASSERT_TRUE(mesh.save(&out));
  EXPECT_EQ(writtenBytes(out), bytes);
}

TEST(NavXmlDocument, SaveReportsTheWritersResult) {
  rNavigationMeshXml mesh;
  oneNode(mesh, {}, 0);
  u8 small[16];
  // The stream is bound to 16 bytes, too few for the document, so writing runs out of room and
  // save() has to pass that on.
  ZeMemoryStream tooSmall(small, sizeof small);
  EXPECT_FALSE(mesh.save(&tooSmall));
  EXPECT_FALSE(mesh.save(nullptr));
}

TEST(NavXmlDocument, ThePathFinderConvertsAnXmlMeshHandedToIt) {
  rNavigationMeshXml* mesh = new rNavigationMeshXml;
  ASSERT_TRUE(loadText(*mesh, NavXmlWriter::write(NavXmlWriter::square(10.0f))));
  // Loading the document fills the editable nodes only. The native ones appear when
  // setNavigationMesh() converts the mesh.
  EXPECT_EQ(mesh->getNodeNum(), 0u);
  cAIPathFinding finder;
  finder.setNavigationMesh(mesh);
  mesh->release();  // the finder holds it
  // Reading the mesh after the release is valid only because the finder keeps its own reference.
  EXPECT_EQ(mesh->getNodeNum(), 2u);
  EXPECT_NE(mesh->getCellTree(), nullptr);
  finder.releaseGraph();
}

TEST(NavXmlDocument, CreatesItselfOnlyFromAWalkMeshThatIsThere) {
  rNavigationMeshXml mesh;
  mesh.setPath("stage\\walk");
  EXPECT_FALSE(mesh.create());  // no resource manager
  const fs::path root = fs::temp_directory_path() / ("gw_navxml_" + std::to_string(std::random_device()() % 1000000));
  // The working directory is remembered here and restored at the end, before the temporary tree is
  // deleted; some platforms refuse to remove a directory that is still current.
  const fs::path cwd = fs::current_path();
  fs::remove_all(root);
  fs::create_directories(root / "resource" / "stage");
  {
    // The block ends the resource manager's life before the directory it was rooted in is removed.
    sResource resources(sResource::kRingSize, 1);
    resources.setRootDirectory(root.string().c_str());
    EXPECT_FALSE(mesh.create());  // no walk mesh of that path
    // The unnamed stream closes at the end of the statement, so the whole file is on disk when
    // create() looks for it.
    std::ofstream(root / "resource" / "stage" / "walk.mod.xml") << ModXmlWriter::write(ModXmlWriter::square(4.0f, false));
    ASSERT_TRUE(mesh.create());
    ASSERT_NE(mesh.getNavigationMeshDae(), nullptr);
    EXPECT_EQ(mesh.getNavigationMeshDae()->mMesh[0].position.size(), 4u);
    rNavigationMeshDae* dae = mesh.getNavigationMeshDae();
    dae->buildTriangles(45.0f, 0.0f, 3);
    EXPECT_TRUE(mesh.buildFromDae(0, 1, nullptr));  // from the source it keeps
    EXPECT_EQ(mesh.mpIntermidiate.size(), 2u);
    // The source is dropped from this mesh; the one checked below belongs to the resource the
    // manager makes.
    mesh.setNavigationMeshDaeObject(nullptr);

    // Asked for through the manager with the create flag, a missing "nav.xml"
    // is made from the walk mesh; without a walk mesh the request fails
    // instead of ending the program.
    const u32 flags = sResource::kLoadNow | sResource::kCreate;
    cResource* made = resources.getResource(&rNavigationMeshXml::DTI, "stage\\walk", flags);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isReady());
    ASSERT_NE(static_cast<rNavigationMeshXml*>(made)->getNavigationMeshDae(), nullptr);
    resources.releaseResource(made);
    EXPECT_EQ(resources.getResource(&rNavigationMeshXml::DTI, "stage\\none", flags), nullptr);
  }
  fs::current_path(cwd);
  fs::remove_all(root);
}

}  // namespace rNavigationMeshXmlTest
