// The demo tree's layouts of the in-game overlays: the scope
// ("id\<language>\scope\cp_scope_360") and the saving notice. Their sprites draw from the cockpit
// sheet: the scope ring's cell and the white block.
#pragma once

#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace overlayLayouts {

std::vector<layoutWriter::SpriteRow> scope();
// The saving notice ("id\jpn\cockpit\cp_save_360"): the root and the
// two sides' icons "save01" and "save02".
std::vector<layoutWriter::SpriteRow> saving();

}  // namespace overlayLayouts
