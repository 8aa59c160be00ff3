// aiwrite FOLDER: writes the sample way points, dynamic layout and position
// evaluation function list in both forms ("triangle.way", "triangle.way.xml",
// "sample.dpth", "sample.dpth.xml", "sample.pef", "sample.pef.xml") into FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/ai/AiWriter.h"

namespace {
// A failed open leaves the stream in its failed state, so the one test at the end covers opening
// as well as writing. Zero bytes also count as failure, although the file has been created by
// then.
bool writeFile(const std::string& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
  return bool(out) && size > 0;
}
// Takes any container with data() and size(). Its elements must be one byte wide, because the
// element count is passed on as the byte count.
template <class Bytes>
bool writeFile(const std::string& path, const Bytes& bytes) {
  return writeFile(path, bytes.data(), bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: aiwrite FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // Each description is built once and handed to both of its writers, so the binary and XML files
  // of a pair describe the same content.
  const WayDesc way = AiWriter::triangleWay();
  const DpthDesc layout = AiWriter::sampleDpth();
  const PefDesc functions = AiWriter::samplePef();
  // The chain stops at the first failure; files written before it stay in the folder.
  if (!writeFile(folder + "triangle.way", AiWriter::writeWay(way)) ||
      !writeFile(folder + "triangle.way.xml", AiWriter::writeWayXml(way)) ||
      !writeFile(folder + "sample.dpth", AiWriter::writeDpth(layout)) ||
      !writeFile(folder + "sample.dpth.xml", AiWriter::writeDpthXml(layout)) ||
      !writeFile(folder + "sample.pef", AiWriter::writePef(functions)) ||
      !writeFile(folder + "sample.pef.xml", AiWriter::writePefXml(functions))) {
    std::fprintf(stderr, "aiwrite: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
