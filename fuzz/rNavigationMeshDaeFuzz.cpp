// Fuzz target: walk-mesh documents ("mod.xml"); an accepted document holds
// one geometry whose corners name its positions, and the builder makes
// triangles, sides and the editable mesh from it without reading past any array.
#include "fuzz/FuzzResource.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rNavigationMeshDae* dae = new rNavigationMeshDae;
  if (!fuzz::loadInput(*dae, data, size)) {
    dae->release();
    return 0;
  }
  if (dae->mMesh.size() != 1) __builtin_trap();
  const rNavigationMeshDae::Mesh& mesh = dae->mMesh[0];
  for (const rNavigationMeshDae::Cluster& cluster : mesh.cluster) {
    if (cluster.material < 0 || size_t(cluster.material) >= dae->mMaterial.size()) __builtin_trap();
    for (const rNavigationMeshDae::Polygon& polygon : cluster.polygon)
      for (u32 corner : polygon.corner)
        if (corner >= mesh.position.size()) __builtin_trap();
  }
  dae->buildTriangles(60.0f, 0.0f, 3);
  for (const rNavigationMeshDae::Triangle& t : dae->mTriangle)
    for (int k = 0; k < 3; ++k)
      if (size_t(t.corner[k]) >= dae->mVertex.size() || size_t(t.edge[k]) >= dae->mEdge.size()) __builtin_trap();
  rNavigationMeshXml editable;
  if (editable.buildFromDae(0, 1, dae)) {
    editable.removeDegenerateNodes();
    editable.mergeNodePairs(0.05f, 180.0f);
    editable.repairSides(2.0f);
    editable.convertToNavigationMesh();
  }
  dae->release();
  return 0;
}
