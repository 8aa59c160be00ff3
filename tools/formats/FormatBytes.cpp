// File output shared by the format writers.
#include "tools/formats/FormatBytes.h"

#include <fstream>

bool writeFormatFile(const std::string& file, const std::vector<u8>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}
