#include "tools/model/FaceModels.h"

#include "tools/art/Mesh.h"

namespace faceModels {

namespace {

using artMesh::Mesh;
using artMesh::Vec3;

// The face texture's swatches.
enum FaceSwatch : u32 { kFaceSkin, kFaceBrow, kFaceWhite, kFaceIris, kFaceLips, kFacePaint, kFaceShade };

// The head in the head joint's space, as the costume body builds it: an
// ellipsoid about (0, 9, 1) of radii (9, 11, 10), the eyes' middles at
// (+-3.3, 10.5, 9.6). Every feature sits a little proud of that surface.
constexpr f32 kEyeX = 3.3f, kEyeY = 10.5f;

void add(Mesh* to, Mesh piece, u32 swatch) { artMesh::append(to, figureBuild::painted(std::move(piece), swatch)); }

}  // namespace

std::string faceTexturePath(u32 character) {
  return character == 1 ? "pawn\\pl\\pl01\\model\\face_col" : "pawn\\pl\\pl00\\model\\face_col";
}

Dress dressOf(u32 id) {
  if (id >= 10 && id <= 13) return Dress::kPaint;
  if (id == 20 || id == 21) return Dress::kShades;
  return Dress::kPlain;
}

std::vector<u8> faceTexture(const figureBuild::Look& look) {
  using C = artSwatches::Colour;
  // The lips a darker, redder skin.
  const C lips{u8(look.skin.r * 3 / 4), u8(look.skin.g / 2), u8(look.skin.b / 2)};
  return artSwatches::texture({look.skin, look.hair, C{236, 236, 230}, look.eyes, lips, look.accent, C{18, 18, 22}});
}

modelWriter::Model faceModel(const figureBuild::Look& look, u32 id, const std::string& texture) {
  const f32 s = look.scale;
  const auto at = [s](f32 x, f32 y, f32 z) { return Vec3{s * x, s * y, s * z}; };
  const auto blob = [&](Vec3 c, f32 rx, f32 ry, f32 rz) { return artMesh::ellipsoid(c, {s * rx, s * ry, s * rz}, 10, 6); };
  Mesh face;
  const Dress dress = dressOf(id);
  for (const f32 side : {-1.0f, 1.0f}) {
    // Brows rise to the outside; the eye's white and its iris in front.
    add(&face, artMesh::capsule(at(side * 1.4f, 13.3f, 10.4f), at(side * 5.2f, 13.9f, 9.3f), s * 0.55f, s * 0.5f, 6, 2),
        kFaceBrow);
    if (dress == Dress::kShades) {
      add(&face, blob(at(side * kEyeX, kEyeY, 10.4f), 2.4f, 1.5f, 0.8f), kFaceShade);
      continue;
    }
    add(&face, blob(at(side * kEyeX, kEyeY, 10.1f), 1.9f, 1.1f, 0.8f), kFaceWhite);
    add(&face, blob(at(side * kEyeX, kEyeY, 10.75f), 0.8f, 0.8f, 0.35f), kFaceIris);
    if (dress == Dress::kPaint) add(&face, blob(at(side * 4.6f, 7.6f, 9.3f), 1.8f, 0.45f, 0.7f), kFacePaint);
  }
  if (dress == Dress::kShades) add(&face, blob(at(0, kEyeY + 0.4f, 10.9f), 1.0f, 0.35f, 0.4f), kFaceShade);
  // The mouth: a line of lips.
  add(&face, artMesh::capsule(at(-2.4f, 4.6f, 10.0f), at(2.4f, 4.6f, 10.0f), s * 0.55f, s * 0.55f, 6, 2), kFaceLips);
  modelWriter::Model m;
  m.textures = {texture};
  m.materials = {figureBuild::swatchMaterial(false)};
  figureBuild::layOut(&m, {face});
  return m;
}

}  // namespace faceModels
