// The score-attack menus' demo layouts ("id\jpn\skirm\skirm_00" and its
// siblings): solid plates, bars and bands over the null-white texture under
// the node names the screens drive.
#pragma once

#include <string>
#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace skirmLayouts {

// The layouts by their last path part, each with its folder below "id\jpn".
struct Page {
  const char* mName;
  const char* mFolder;
};
constexpr Page kPages[] = {{"skirm_00", "skirm"},  {"versus_02", "versus"}, {"skirm_04", "skirm"},
                           {"versus_01", "versus"}, {"versus_04", "versus"}, {"versus_05", "versus"}};
// The match HUD's layout, in every language's cockpit folder.
constexpr const char* kHudPage = "cp_skirm_360";

// The rows of one layout; empty for a name that is not one of them.
std::vector<layoutWriter::SpriteRow> rows(const std::string& page);

}  // namespace skirmLayouts
