// The demo tree's cockpit layout "id\<language>\cockpit\cp_life_360": one
// sprite for every node name the HUD looks up, in the HUD's node order,
// under the anchors the HUD places, drawn with a plain white texture of our
// own so that the HUD's tints show.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/interface/LayoutWriter.h"

namespace cockpitLayout {

constexpr const char* kTexturePath = "id\\cockpit\\cp_life_tex";
constexpr u32 kTextureSize = 16;

// The rows; node n of the HUD (the two icon copies apart) is row n, or
// n - 2 past them.
std::vector<layoutWriter::SpriteRow> rows();
// The white texture file.
std::vector<u8> texture();

}  // namespace cockpitLayout
