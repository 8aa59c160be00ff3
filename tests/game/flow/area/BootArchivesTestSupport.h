// Empty archives under a resource root, where the loading manager looks for
// them: the boot area opens the core and message archives and the demo area
// the title archive before the title shows; a missing one ends the program.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/stage/StageWriter.h"

namespace gametest {

// An archive with no entries at an archive path ("Image\Archive\…").
inline bool writeEmptyArchive(const std::string& root, const std::string& archivePath) {
  const std::string file = stagetool::archiveFile(root, archivePath.c_str());
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  return !error && ArcWriter().write(file);
}

// The core archives, and with `title` the title archive too; the message
// archive in the live user's language folder.
inline bool writeBootArchives(const std::string& root, bool title = true) {
  bool ok = true;
  for (const char* name : {"LoadResource", "CoreResource", "coreEff"})
    ok = writeEmptyArchive(root, sLoadMan::archivePath(name)) && ok;
  if (title) ok = writeEmptyArchive(root, sLoadMan::archivePath("TitleResource")) && ok;
  const char* message = sInfoMan::get()->makeLanguagePath(sLoadMan::archivePath("MsgResource").c_str());
  return ok && message && writeEmptyArchive(root, message);
}

}  // namespace gametest
