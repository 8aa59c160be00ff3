// Stage 304's wall tissue: its model, pulse and picture.
#include "tools/stage/StageWallTissue.h"

#include <cmath>

#include "game/object/uOmS304_Organism.h"
#include "render/resource/rTexture.h"
#include "tools/art/Textures.h"
#include "tools/model/BannerModel.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
constexpr const char* kTissueTexture = "pawn\\om\\om0949\\model\\om0949_flesh";
constexpr f32 kPi = 3.14159265f;

// Wet flesh: a deep pink ground, swollen pale lumps and three dark veins
// winding along it, every term whole periods of u so that the picture
// repeats along the sheet (the flow scrolls u) without a seam.
void fleshAt(f32 u, f32 v, u8 rgb[3]) {
  static const f32 kGround[3] = {200, 84, 92}, kLump[3] = {246, 168, 156}, kVein[3] = {64, 8, 22};
  const f32 lump = 0.5f + 0.5f * std::sin(2 * kPi * 4 * u) * std::sin(2 * kPi * (2 * v + 0.25f));
  const f32 swell = lump * lump * lump;
  const f32 veins[3] = {
      std::fabs(v - 0.5f - 0.22f * std::sin(2 * kPi * u) - 0.06f * std::sin(2 * kPi * (3 * u + v))),
      std::fabs(v - 0.2f - 0.08f * std::sin(2 * kPi * (2 * u + 0.3f))),
      std::fabs(v - 0.8f + 0.1f * std::sin(2 * kPi * 2 * u)),
  };
  const bool vein = veins[0] < 0.04f || veins[1] < 0.028f || veins[2] < 0.028f;
  for (u32 k = 0; k < 3; ++k)
    rgb[k] = u8(vein ? kVein[k] : kGround[k] + (kLump[k] - kGround[k]) * swell);
}

std::vector<u8> fleshTexture() {
  art::Image picture;
  picture.width = bannerModel::kPictureWidth;
  picture.height = bannerModel::kPictureHeight;
  picture.rgba.resize(size_t(picture.width) * picture.height * 4);
  for (u32 y = 0; y < picture.height; ++y)
    for (u32 x = 0; x < picture.width; ++x) {
      u8* texel = &picture.rgba[(size_t(y) * picture.width + x) * 4];
      fleshAt((f32(x) + 0.5f) / f32(picture.width), (f32(y) + 0.5f) / f32(picture.height), texel);
      texel[3] = 255;
    }
  return art::bc1Texture(picture);
}

}  // namespace

bool writeWallTissueFiles(const std::string& root) {
  const modelWriter::Model model =
      bannerModel::model(kTissueTexture, kTissueRect[0], kTissueRect[1], kTissueRect[2], kTissueRect[3], 0.0f);
  const f32 rod[3] = {0.0f, kTissueRect[3], 0.0f};
  const UnitFileBuilders files{[rod](u32) { return bannerModel::swayMotionList(rod); }, {}};
  uOm0949 forward;
  uOm094c back;
  for (uOmS304_Organism* unit : {static_cast<uOmS304_Organism*>(&forward), static_cast<uOmS304_Organism*>(&back)})
    if (!writeEmptyArchive(root, unit->getDTI()->getName()) || !writeUnitFiles(root, unit->getDTI(), &model) ||
        !writeRowFiles(root, *unit, files))
      return false;
  return writeResourceFile(root, rTexture::DTI, kTissueTexture, fleshTexture());
}

}  // namespace stagetool
