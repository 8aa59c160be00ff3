// The players' face models: the features a costume's face shows in front of
// its head (brows, eyes, mouth, and a costume's paint, shades or mask),
// rigid in the space of the head joint, which an actor's face unit hangs
// from. One swatch texture per character carries their colours. Output
// depends on the arguments alone.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/ModelWriter.h"
#include "tools/model/FigureBuilder.h"

namespace faceModels {

// The face ids a costume shows: character 00's faces 0, 10, 11 and 20,
// character 01's 1, 12, 13 and 21.
constexpr u32 kFaceIds[2][4] = {{0, 10, 11, 20}, {1, 12, 13, 21}};
// A face unit's model path as a format of its face id, per character.
constexpr const char* kFacePathFormat[2] = {"pawn\\pl\\pl00\\model\\face%02d", "pawn\\pl\\pl01\\model\\face%02d"};
// The path of face `id` of a character (0 or 1), and its texture's.
inline std::string facePath(u32 character, u32 id) {
  char name[64];
  std::snprintf(name, sizeof name, kFacePathFormat[character == 1 ? 1 : 0], id);
  return name;
}
std::string faceTexturePath(u32 character);
// What a face adds to the plain one: ids 10-13 paint a stripe under each
// eye in the costume's accent colour, 20 and 21 wear dark shades over the
// eyes.
enum class Dress : u32 { kPlain, kPaint, kShades };
Dress dressOf(u32 id);

// The face of a look in the head joint's space (the head's front along +z),
// at the look's scale.
modelWriter::Model faceModel(const figureBuild::Look& look, u32 id, const std::string& texture);
std::vector<u8> faceTexture(const figureBuild::Look& look);

}  // namespace faceModels
