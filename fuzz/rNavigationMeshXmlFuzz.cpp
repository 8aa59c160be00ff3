// Fuzz target: editable navigation meshes ("nav.xml"); an accepted document
// converts to native nodes whose corners and links lie inside the mesh,
// saves, loads again with as many nodes, and survives the authoring passes.
#include "fuzz/FuzzResource.h"
#include "game/ai/resource/rNavigationMeshXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rNavigationMeshXml mesh;
  if (!fuzz::loadInput(mesh, data, size)) return 0;
  mesh.convertToNavigationMesh();
  for (u32 n = 0; n < mesh.getNodeNum(); ++n) {
    const rNavigationMesh::nodeData& node = *mesh.getNode(n);
    for (u32 k = 0; k < node.getNumberOfIndex(); ++k)
      if (u32(node.getVertexIndex(k)) >= mesh.getVertexNum()) __builtin_trap();
    for (u32 k = 0; k < node.getNumberOfLink(); ++k)
      if (u32(node.getLink(k).linkNode) >= mesh.getNodeNum()) __builtin_trap();
  }
  ZeMemoryStream written;
  if (!mesh.save(&written)) __builtin_trap();
  rNavigationMeshXml copy;
  if (!fuzz::loadInput(copy, written.getBuffer(), written.tell()) || copy.mpIntermidiate.size() != mesh.mpIntermidiate.size())
    __builtin_trap();
  mesh.weldVertices(0.01f);
  mesh.removeDegenerateNodes();
  mesh.linkCoincidentSides();
  mesh.mergeNodePairs(0.05f, 180.0f);
  mesh.repairSides(2.0f);
  return 0;
}
