// Fuzz target: navigation meshes ("nav"); an accepted mesh answers every
// node, corner and cell entry inside its arrays, saves, loads again with as
// many nodes, and builds its cell tree.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rNavigationMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rNavigationMesh mesh;
  if (!fuzz::loadInput(mesh, data, size)) return 0;
  for (u32 n = 0; n < mesh.getNodeNum(); ++n) {
    const rNavigationMesh::nodeData& node = *mesh.getNode(n);
    for (u32 k = 0; k < node.getNumberOfIndex(); ++k)
      if (u32(node.getVertexIndex(k)) >= mesh.getVertexNum()) __builtin_trap();
    for (u32 k = 0; k < node.getNumberOfLink(); ++k)
      if (u32(node.getLink(k).linkNode) >= mesh.getNodeNum()) __builtin_trap();
    (void)mesh.getNodeCenter(n);
  }
  const cAIQuadTree& tree = *mesh.getCellTree();
  for (u32 n = 0; n < tree.getCellNum(); ++n)
    for (const cAIQuadTree::Entry& entry : tree.getCellByIndex(n)->mEntry)
      if (mesh.getNodePosition(entry.mpObject) < 0) __builtin_trap();
  ZeMemoryStream written;
  if (!mesh.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rNavigationMesh copy;
  if (!copy.load(&again) || copy.getNodeNum() != mesh.getNodeNum()) __builtin_trap();
  if (!mesh.buildCellTree() || mesh.getCellTree()->getCellNum() != cAIQuadTree::getFullCellNum(7)) __builtin_trap();
  return 0;
}
