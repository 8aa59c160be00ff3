// Writer of the interface's id-map list "id\jpn\menu" ("idm"): maps of entry
// rectangles on the 1280 x 720 layout, numbered by their place in the list.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace idmWriter {

constexpr const char* kMenuPath = "id\\jpn\\menu";

struct MapRow {
  u32 mNumber;  // the map's place in the list
  const char* mName;
  std::vector<ZeRect> mEntries;
};

// The list document of the rows; maps the rows do not name are empty.
std::vector<u8> build(const std::vector<MapRow>& rows);
// The maps of the title flow, the start-up menus, the item box, the alert
// window and the
// pause menu.
std::vector<MapRow> menu();

}  // namespace idmWriter
