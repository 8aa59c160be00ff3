// idmwrite OUT.idm: writes the id-map list "id\jpn\menu" of the demo tree.
#include <cstdio>

#include "tools/formats/FormatBytes.h"
#include "tools/interface/IdmWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: idmwrite OUT.idm\n");
    return 2;
  }
  const std::vector<u8> bytes = idmWriter::build(idmWriter::menu());
  if (!bytes.empty() && writeFormatFile(argv[1], bytes)) return 0;
  std::fprintf(stderr, "idmwrite: cannot write %s\n", argv[1]);
  return 1;
}
