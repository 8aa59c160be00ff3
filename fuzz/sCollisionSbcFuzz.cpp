// Fuzz target of the stage collision mesh loader: any byte string either loads
// into arrays whose every index stays inside them and saves back to the bytes
// it was read from, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "geometry/collision/rCollision.h"

namespace {

void quiet(const char*, void*) {}

// Refusals report a line each: at fuzzing speed the log would fill the disk.
void silenceDiagnostics() {
  static const bool done = [] {
    ZeMessageSink& sink = ZeMessageSink::global();
    for (u32 kind : {ZeMessageSink::kOutputMessage, ZeMessageSink::kOutputWarning, ZeMessageSink::kOutputError})
      sink.mOutput[kind] = quiet;
    return true;
  }();
  (void)done;
}

// Follows every tree of a loaded mesh the way the walks do, touching each
// triangle's vertices, so a bad index the loader let through shows as a read
// past an array under the sanitizers.
float sbcFuzzWalk(const rCollision& mesh) {
  float sum = 0;
  const rCollision::Node* nodes = mesh.getNodes();
  auto walk = [&](uint32_t root, auto&& leaf) {
    uint32_t stack[rCollision::kMaxTreeDepth + 1];
    uint32_t top = 0;
    stack[top++] = root;
    while (top > 0) {
      const rCollision::Node& node = nodes[stack[--top]];
      for (uint32_t k = 0; k < 2; ++k) {
        if (node.isLeaf(k))
          leaf(node.mChild[k]);
        else if (node.mChild[k] != 0 && top <= rCollision::kMaxTreeDepth)
          stack[top++] = root + node.mChild[k];
      }
    }
  };
  if (mesh.getPartsNum() == 0) return 0;
  walk(0, [&](uint32_t p) {
    const rCollision::Parts& part = mesh.getParts()[p];
    walk(part.mNodeRoot, [&](uint32_t i) {
      const rCollision::Triangle& tri = mesh.getTriangles()[part.mTriangleStart + i];
      for (uint16_t v : tri.mVertex) sum += mesh.getVertices()[part.mVertexStart + v].x;
    });
  });
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  silenceDiagnostics();
  rCollision mesh;
  if (!mesh.loadFromMemory(data, uint32_t(size))) return 0;
  volatile float sink = sbcFuzzWalk(mesh);
  (void)sink;
  ZeMemoryStream saved;
  if (!mesh.save(&saved)) __builtin_trap();
  const u32 savedSize = saved.tell();
  if (savedSize > size || std::memcmp(saved.getBuffer(), data, savedSize) != 0) __builtin_trap();
  return 0;
}
