// The cockpit layout of the demo tree.
#include "tools/interface/CockpitLayout.h"

#include <string_view>

#include "game/interface/hud/uIdCockpit00.h"
#include "tools/formats/TexWriter.h"

namespace cockpitLayout {

namespace {

constexpr u32 kTextureCode = 21;  // 32-bit RGBA, one level
constexpr s32 kRoot = 0, kNull = 1, kHalf0 = 2, kHalf1 = 3;
constexpr std::string_view kEmotionNull = "null_emotion";
// A gauge quarter is a spoke from the ring's centre that the HUD turns; the
// cap and the other nodes are small squares.
constexpr ZeRect kSpoke{0, -6, 80, 6};
constexpr ZeRect kSquare{-12, -12, 12, 12};
constexpr ZeRect kWhole{0, 0, s32(kTextureSize), s32(kTextureSize)};

bool isQuarter(std::string_view name) {
  return name.size() == 16 && name.substr(2, 7) == "_gauge0" && name[9] >= '1' && name[9] <= '8' &&
         name.substr(10) == "_birth";
}

s32 parentOf(std::string_view name, s32 emotionRow) {
  if (name == "SysRoot") return -1;
  if (name == "null") return kRoot;
  if (name == "1p_null" || name == "2p_null") return kNull;
  if (name.substr(0, 3) == "1p_") return kHalf0;
  if (name.substr(0, 3) == "2p_") return kHalf1;
  // The command panel's signs hang under their group node, and the group
  // under player 0's gauge: the panel places them relative to it and they
  // show and hide with it (at the layout's root they showed as a square in
  // the picture's corner whatever the HUD showed).
  if (name == kEmotionNull) return kHalf0;
  if (name.substr(0, 7) == "emotion") return emotionRow;
  return kRoot;
}

}  // namespace

std::vector<layoutWriter::SpriteRow> rows() {
  std::vector<layoutWriter::SpriteRow> out;
  s32 emotionRow = kRoot;
  for (s32 n = 0, row = 0; n < uIdCockpit00::kNodeNum; ++n)
    if (const char* name = uIdCockpit00::getNodeName(n)) {
      if (name == kEmotionNull) emotionRow = row;
      ++row;
    }
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n) {
    const char* name = uIdCockpit00::getNodeName(n);
    if (!name) continue;
    layoutWriter::SpriteRow row;
    row.mName = name;
    row.mParent = parentOf(name, emotionRow);
    row.mImageRect = kWhole;
    row.mSprRect = isQuarter(name) ? kSpoke : kSquare;
    row.mTexture = kTexturePath;
    out.push_back(row);
  }
  return out;
}

std::vector<u8> texture() {
  texWriter::Texture t;
  t.width = t.height = kTextureSize;
  t.code = kTextureCode;
  t.runs.push_back(std::vector<u8>(size_t(kTextureSize) * kTextureSize * 4, 0xFF));
  return texWriter::build(t);
}

}  // namespace cockpitLayout
