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
// The action-button prompts' art ("id\<language>\cockpit\act_btn_360"):
// the root, then one hidden sprite for every art element name the prompt
// system looks up, each a key cap of its button's colour (the null-white
// texture tinted), 64 across about its centre.
std::vector<layoutWriter::SpriteRow> actionButtons();

}  // namespace overlayLayouts
