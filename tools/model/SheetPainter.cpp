/*
 * Makes the folders above a sheet's file, then writes its bytes; if the folders cannot be made,
 * the write is not tried.
 */
#include "tools/model/SheetPainter.h"

#include <filesystem>
#include <system_error>

#include "tools/formats/FormatBytes.h"

namespace sheetPainter {

bool write(const std::string& nativeFolder, const char* file, const std::vector<u8>& texture) {
  const std::filesystem::path path = std::filesystem::path(nativeFolder) / file;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return !error && writeFormatFile(path.string(), texture);
}

}  // namespace sheetPainter
