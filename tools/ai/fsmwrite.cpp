// fsmwrite FOLDER: writes the door, toggle, order-cycle and stage 601 opening
// machines in both forms ("door.fsm", "door.fsm.xml", "toggle.fsm", ...,
// "s601fix00.fsm.xml") into FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/ai/FsmWriter.h"

namespace {
// An empty buffer is reported as a failure, so a machine that serialises to nothing ends the run
// with exit code 1.
bool writeFile(const std::string& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
  return bool(out) && size > 0;
}

// Both forms are made in memory before either file is opened. The XML is written first, and if
// that fails the binary is not attempted. The folder comes without a trailing slash, which is
// added here.
bool writeBoth(const std::string& folder, const char* name, const FsmDesc& desc) {
  const std::string xml = FsmWriter::writeXml(desc);
  const std::vector<u8> binary = FsmWriter::writeBinary(desc);
  return writeFile(folder + "/" + name + ".fsm.xml", xml.data(), xml.size()) &&
         writeFile(folder + "/" + name + ".fsm", binary.data(), binary.size());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fsmwrite FOLDER\n");
    return 2;
  }
  // The name passed in becomes the stem of both files. The first pair that fails skips the rest,
  // and the message names the folder rather than the file.
  if (!writeBoth(argv[1], "door", FsmWriter::door()) || !writeBoth(argv[1], "toggle", FsmWriter::toggle()) ||
      !writeBoth(argv[1], "orderCycle", FsmWriter::orderCycle()) ||
      !writeBoth(argv[1], "everyRecord", FsmWriter::everyRecord()) ||
      !writeBoth(argv[1], FsmWriter::kOpeningMachine, FsmWriter::openingMachine())) {
    std::fprintf(stderr, "fsmwrite: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
