// The banner: a thin sheet, its picture and texture.
#include "tools/model/BannerModel.h"

#include <cmath>
#include <utility>

#include "tools/art/Mesh.h"
#include "tools/art/Textures.h"
#include "tools/model/FigureBuilder.h"

namespace bannerModel {

void colourAt(f32 u, f32 v, u8 rgb[3]) {
  static const u8 kCloth[3] = {150, 22, 30}, kGold[3] = {215, 172, 60};
  // The hems along the top and bottom edges; between them one chevron, its
  // tip at u 0.35 in the middle, its arms reaching back to u 0.65.
  const f32 fromMiddle = std::fabs(v - 0.5f);
  const f32 intoArm = u - (0.35f + fromMiddle);
  const bool hem = v < 0.12f || v > 0.88f;
  const bool chevron = fromMiddle <= 0.3f && intoArm >= -0.07f && intoArm < 0.07f;
  const u8* c = hem || chevron ? kGold : kCloth;
  for (u32 k = 0; k < 3; ++k) rgb[k] = c[k];
}

std::vector<u8> texture() {
  art::Image picture;
  picture.width = kPictureWidth;
  picture.height = kPictureHeight;
  picture.rgba.resize(size_t(kPictureWidth) * kPictureHeight * 4);
  for (u32 y = 0; y < kPictureHeight; ++y)
    for (u32 x = 0; x < kPictureWidth; ++x) {
      u8* texel = &picture.rgba[(size_t(y) * kPictureWidth + x) * 4];
      colourAt((f32(x) + 0.5f) / f32(kPictureWidth), (f32(y) + 0.5f) / f32(kPictureHeight), texel);
      texel[3] = 255;
    }
  return art::bc1Texture(picture);
}

modelWriter::Model model(const std::string& texture, f32 left, f32 right, f32 bottom, f32 top, f32 z) {
  // One face standing at z, seen from -z (a cloth on a wall shows no back
  // or edges): corners bottom-left, top-left, bottom-right, top-right, so
  // the strip's first triangle turns counter-clockwise from the front.
  artMesh::Mesh sheet;
  for (const auto& [x, y] : {std::pair{left, bottom}, std::pair{left, top}, std::pair{right, bottom}, std::pair{right, top}}) {
    artMesh::Vertex v;
    v.pos = {x, y, z};
    v.normal = {0, 0, -1};
    v.uv[0] = (x - left) / (right - left) * kRepeats;
    v.uv[1] = (top - y) / (top - bottom);
    sheet.vertices.push_back(v);
  }
  sheet.strip = {0, 1, 2, 3};
  modelWriter::Model m;
  m.textures = {texture};
  m.materials = {figureBuild::swatchMaterial(false)};
  figureBuild::layOut(&m, {sheet});
  return m;
}

}  // namespace bannerModel
