// A cloth banner hung flat on a wall: one rigid face toward -z, lit by
// the scene, its one material of the standard technique over a picture
// that repeats along u (a deep red cloth between gold hems, gold chevrons
// pointing along -u), so a scrolling model raising its first UV offset
// makes the chevrons run along the cloth the way they point. Output depends on the arguments
// alone.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"

namespace bannerModel {

// The picture's size in texels and how often it repeats across the sheet.
constexpr u32 kPictureWidth = 128, kPictureHeight = 64;
constexpr f32 kRepeats = 3.0f;

// The sheet's corners: x from left to right, y from bottom to top, at
// depth z, its front toward -z. Its texture coordinates run u 0 to kRepeats
// from the left edge and v 0 to 1 from the top.
modelWriter::Model model(const std::string& texture, f32 left, f32 right, f32 bottom, f32 top, f32 z);
// The picture as a texture file.
std::vector<u8> texture();
// The picture's colour at (u, v) of one repeat (both 0 to 1), as the
// texture's top level holds it: red, green, blue.
void colourAt(f32 u, f32 v, u8 rgb[3]);

}  // namespace bannerModel
