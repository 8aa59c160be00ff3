// The navigation-mesh build, step by step.
#include "tools/ai/NavBuild.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"

namespace {
// Turns walk-mesh bytes into the navigation mesh's XML and binary forms by running the passes of
// rNavigationMeshDae and rNavigationMeshXml in a fixed order. Each pass works on what the one
// before left in the same objects, and the first one to fail ends the build. The constant bounds
// the node-joining rounds.
constexpr u32 kMergeRounds = 64;

}  // namespace

bool NavBuild::build(const std::vector<u8>& document, const NavBuildOptions& options, std::vector<u8>& xml,
                     std::vector<u8>& nav, std::string& error) {
  // Given up through release on every path, so each early return must go through fail.
  rNavigationMeshDae* dae = new rNavigationMeshDae;
  rNavigationMeshXml mesh;
  auto fail = [&](const char* what) {
    error = what;
    dae->release();
    return false;
  };
  std::vector<u8> copy = document;
  ZeMemoryStream in(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  if (!dae->load(&in)) return fail("walk mesh refused");
  // A weld of zero or less skips this step; otherwise it repeats until a pass returns false.
  if (options.weld > 0.0f)
    while (dae->weldPositions(options.weld)) {
    }
  dae->buildTriangles(options.maxSlope, options.minSlope, options.flags);
  if (dae->mTriangle.empty()) return fail("no walkable triangle");
  if (!mesh.buildFromDae(options.kind, options.attributeNum, dae)) return fail("a triangle needs over 32 links");
  mesh.removeDegenerateNodes();
  bool settled = false;
  // Using up the rounds is not an error: the build goes on with the nodes joined so far.
  for (u32 round = 0; round < kMergeRounds && !settled; ++round) {
    settled = mesh.mergeNodePairs(options.normalLimit, options.mergeTolerance);
    if (mesh.hasOverflowed()) return fail("a joined node needs over 32 slots");
  }
  if (!mesh.repairSides(options.sideTolerance)) return fail("a repaired node needs over 32 corners");
  if (!mesh.convertToNavigationMesh()) return fail("no cell tree over the nodes");
  ZeMemoryStream xmlOut, navOut;
  if (!mesh.save(&xmlOut)) return fail("navigation mesh document not written");
  if (!mesh.convert(&navOut, 0)) return fail("navigation mesh not written");
  // The outputs are assigned only after both forms are written, so a failed build leaves the
  // caller's vectors as they were.
  xml = writtenBytes(xmlOut);
  nav = writtenBytes(navOut);
  dae->release();
  return true;
}
