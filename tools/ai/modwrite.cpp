// modwrite FOLDER: writes the walk-mesh documents of the writer's shapes
// ("square.mod.xml", "triangles.mod.xml", "strip.mod.xml", "terrain.mod.xml",
// "walls.mod.xml", "tjunction.mod.xml") and the editable two-triangle mesh
// ("square.nav.xml") into FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/ai/ModXmlWriter.h"
#include "tools/ai/NavXmlWriter.h"

namespace {
// Binary mode keeps the line ends just as the writer made them on every platform. Empty text still
// counts as success once the file opens.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modwrite FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // The strip is changed after it is made, to get a document whose first cluster declares two
  // inputs. This relies on strip returning at least one geometry with at least one cluster.
  ModDesc twoInputs = ModXmlWriter::strip(4, 5.0f);
  twoInputs.geometries[0].clusters[0].inputs = 2;
  // The square shape is written twice, with its flag off and then on, under two names. Each &&
  // lets the next document be built only if the file before it was written, so a failure leaves
  // the earlier files in place.
  const bool ok = writeFile(folder + "square.mod.xml", ModXmlWriter::write(ModXmlWriter::square(10.0f, false))) &&
                  writeFile(folder + "triangles.mod.xml", ModXmlWriter::write(ModXmlWriter::square(10.0f, true))) &&
                  writeFile(folder + "strip.mod.xml", ModXmlWriter::write(twoInputs)) &&
                  writeFile(folder + "terrain.mod.xml", ModXmlWriter::write(ModXmlWriter::terrain(6, 10.0f, 1.0f))) &&
                  writeFile(folder + "walls.mod.xml", ModXmlWriter::write(ModXmlWriter::walls(40.0f, 5.0f))) &&
                  writeFile(folder + "tjunction.mod.xml", ModXmlWriter::write(ModXmlWriter::tJunction(20.0f))) &&
                  writeFile(folder + "square.nav.xml", NavXmlWriter::write(NavXmlWriter::square(10.0f)));
  if (!ok) {
    std::fprintf(stderr, "modwrite: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
