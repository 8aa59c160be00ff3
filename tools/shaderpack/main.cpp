// shaderpack: writes the GL backend's system shader package.
//   shaderpack OUT.arc              the archive "system\shader10" holding it
//   shaderpack --package NAME OUT   the unit package NAME ("QdAdhesion",
//                                   "QdLightShaft", "QdEnvmap", "QdFilter")
//                                   as a bare package file
//   shaderpack --dump DIR           each distinct program's stages as
//                                   DIR/NAME.vert and DIR/NAME.frag
//   shaderpack --check-loops FILE...  tells each GLSL file with a loop whose
//                                   bound is not fixed at compile time;
//                                   exit 1 when there is one
#include <cstdio>
#include <cstring>
#include <string>

#include <fstream>
#include <iterator>

#include "tools/arcwrite/ArcWriter.h"
#include "tools/shaderpack/GlslLoopCheck.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

bool writeText(const std::string& file, const std::string& text) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int usage() {
  std::fprintf(stderr, "usage: shaderpack OUT.arc\n       shaderpack --package NAME OUT\n       shaderpack --dump DIR\n"
                       "       shaderpack --check-loops FILE...\n");
  return 2;
}

int checkLoops(int count, char** files) {
  int faults = 0;
  for (int i = 0; i < count; ++i) {
    std::ifstream in(files[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "shaderpack: cannot read %s\n", files[i]);
      return 1;
    }
    const std::string fault = glslLoops::unboundedLoop({std::istreambuf_iterator<char>(in), {}});
    if (fault.empty()) continue;
    std::fprintf(stderr, "%s: %s\n", files[i], fault.c_str());
    ++faults;
  }
  return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--check-loops") == 0) return checkLoops(argc - 2, argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
    for (const systemShaders::Program& p : systemShaders::programs()) {
      const std::string base = std::string(argv[2]) + "/" + p.name;
      if (!writeText(base + ".vert", p.vertex) || !writeText(base + ".frag", p.pixel) ||
          (!p.geometry.empty() && !writeText(base + ".geom", p.geometry))) {
        std::fprintf(stderr, "shaderpack: cannot write %s\n", base.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--package") == 0) {
    const shaderPackageWriter::Package package = systemShaders::buildPackage(argv[2]);
    if (package.techniques.empty()) return usage();
    const std::vector<u8> bytes = shaderPackageWriter::build(package);
    if (!writeText(argv[3], std::string(bytes.begin(), bytes.end()))) {
      std::fprintf(stderr, "shaderpack: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') return usage();
  const std::vector<u8> package = shaderPackageWriter::build(systemShaders::buildPackage());
  ArcWriter writer;
  writer.add(systemShaders::kArchiveEntryPath, ArcWriter::classIdOf("rShader"), package.data(), package.size());
  if (!writer.write(argv[1])) {
    std::fprintf(stderr, "shaderpack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
