// The score-attack menus' demo layouts ("id\jpn\skirm\skirm_00" and its
// siblings): solid plates, bars and bands over the null-white texture, the
// characters' portraits, their name plates and the stages' pictures from
// their sheets, under the node names the screens drive.
#pragma once

#include <string>
#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace skirmLayouts {

// The layouts by their last path part, each with its folder below "id\jpn".
// The eight results pages of a mode share one layout.
struct Page {
  const char* mName;
  const char* mFolder;
};
constexpr Page kPages[] = {{"skirm_00", "skirm"},  {"versus_02", "versus"}, {"skirm_04", "skirm"},
                           {"result01", "skirm"},  {"result02", "skirm"},   {"result03", "skirm"},
                           {"result04", "skirm"},  {"result05", "skirm"},   {"result06", "skirm"},
                           {"result07", "skirm"},  {"result08", "skirm"},   {"result01", "versus"},
                           {"result02", "versus"}, {"result03", "versus"},  {"result04", "versus"},
                           {"result05", "versus"}, {"result06", "versus"},  {"result07", "versus"},
                           {"result08", "versus"}, {"versus_01", "versus"}, {"versus_04", "versus"},
                           {"versus_05", "versus"}, {"versus_00", "versus"}, {"versus_03", "versus"},
                           {"versus_10", "versus"}};
// The match HUD's layout, in every language's cockpit folder.
constexpr const char* kHudPage = "cp_skirm_360";

// The rows of one layout; empty for a name that is not one of them.
std::vector<layoutWriter::SpriteRow> rows(const std::string& page);
std::vector<layoutWriter::SpriteRow> rows(const Page& page);

}  // namespace skirmLayouts
