// The start-up pages' layouts of the demo tree ("id\jpn\menu\top26" and its
// siblings): plain bars, frames and plates in solid colours over the
// null-white texture, with the sprite names the pages drive.
#pragma once

#include <string>
#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace menuPageLayouts {

// The page layouts by their last path part ("credeits" is the credits'
// layout, in the credits folder).
constexpr const char* kPages[] = {"top26", "top02", "top03", "top04", "top05", "top27", "top20", "top21",
                                  "top22", "top23", "top24", "top25", "top30", "top31", "top14", "credeits",
                                  "top06", "top07", "top08", "top09", "top10", "top11", "top12", "top13",
                                  "top16", "top17", "top18", "top19", "top15"};
// The trade-show and demo-edition screens' layouts, in the show folder.
constexpr const char* kShowPages[] = {"e3_stage", "tgs_control", "trial_ad", "trial_split"};
// The exchange screen's layout, in the weapon folder.
constexpr const char* kBukiPages[] = {"koukan_360"};
constexpr const char* kFolder = "id\\jpn\\menu\\";
constexpr const char* kSolidTexture = "system\\texture\\NullWhite";

// The rows of one page's layout; empty for a name that is not a page.
std::vector<layoutWriter::SpriteRow> rows(const std::string& page);
// Writes every page's layout loose under the root's native folder, where
// the pages load it by path, the characters' portraits the lobby draws and
// the null-white texture they draw with when the root has none; false when
// one cannot be written.
bool writeAll(const std::string& root);

}  // namespace menuPageLayouts
