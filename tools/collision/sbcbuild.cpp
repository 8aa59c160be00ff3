// Command-line writer of the test stage collision meshes:
//   sbcbuild <kind> <output.sbc>
// kinds: floor wall ceiling ramp30 ramp60 step corridor twoparts platform terrain
#include <cstdio>
#include <cstring>

#include "tools/collision/SbcTestMeshes.h"

namespace {

// The tool looks its first argument up in a table of mesh makers, builds the one that matches and
// writes it to the path in the second. The usage text lists the same table, so a new entry there
// is both accepted and shown. The exit code is 0 when written, 1 when writing fails and 2 for
// wrong arguments or an unknown kind.
struct SbcBuildKind {
  const char* name;
  SbcBuilder::Mesh (*make)();
};

// The lambdas capture nothing, so they convert to plain function pointers, and they supply the
// makers' default arguments, which a pointer to the maker itself would lose. Names must be unique,
// since the first match ends the search.
const SbcBuildKind kSbcBuildKinds[] = {
    {"floor", [] { return SbcTestMeshes::floor(); }},
    {"wall", [] { return SbcTestMeshes::wall(); }},
    {"ceiling", [] { return SbcTestMeshes::ceiling(); }},
    {"ramp30", [] { return SbcTestMeshes::ramp(30.0f); }},
    {"ramp60", [] { return SbcTestMeshes::ramp(60.0f); }},
    {"step", [] { return SbcTestMeshes::step(); }},
    {"corridor", [] { return SbcTestMeshes::corridor(); }},
    {"twoparts", [] { return SbcTestMeshes::twoParts(); }},
    {"platform", [] { return SbcTestMeshes::platform(); }},
    {"terrain", [] { return SbcTestMeshes::terrain(); }},
};

int sbcBuildUsage() {
  std::fprintf(stderr, "usage: sbcbuild <kind> <output.sbc>\nkinds:");
  for (const SbcBuildKind& kind : kSbcBuildKinds) std::fprintf(stderr, " %s", kind.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return sbcBuildUsage();
  for (const SbcBuildKind& kind : kSbcBuildKinds) {
    // The match is exact, case included. The mesh is built only after it, so the large terrain
    // costs nothing for other kinds.
    if (std::strcmp(argv[1], kind.name) != 0) continue;
    if (SbcBuilder::writeFile(kind.make(), argv[2])) return 0;
    std::fprintf(stderr, "sbcbuild: cannot write %s\n", argv[2]);
    return 1;
  }
  return sbcBuildUsage();
}
