// Enemy bodies from the figure builder's shapes.
#include "tools/model/EnemyFigures.h"

#include <cmath>

#include "tools/art/Swatches.h"
#include "tools/model/FigureBuilder.h"

namespace enemyFigures {

namespace {

using artMesh::Mesh;
using artMesh::Vec3;
using C = artSwatches::Colour;
using figureBuild::Look;

// The humanoids: the soldier in drab with a red visor, its variant in slate
// with an amber one, the heavy a head taller and much broader in rust-brown
// armour, the large one in black with a green visor.
Look humanoidColours(Kind kind) {
  switch (kind) {
    case kEm1d:
      return {C{190, 140, 115}, C{50, 58, 70}, C{70, 82, 100}, C{55, 60, 72}, C{25, 25, 25}, C{35, 35, 40},
              C{255, 170, 30}, C{150, 150, 160}, 1.05f, 1.0f, true, true, false};
    case kEm20:
      return {C{170, 120, 100}, C{90, 50, 35}, C{130, 60, 40}, C{80, 50, 40}, C{40, 30, 25}, C{60, 40, 30},
              C{255, 230, 80}, C{200, 170, 60}, 1.55f, 1.3f, true, true, true};
    case kEm22:
      return {C{160, 120, 100}, C{30, 30, 34}, C{40, 40, 46}, C{30, 32, 36}, C{20, 20, 20}, C{30, 30, 30},
              C{80, 255, 120}, C{120, 120, 130}, 1.25f, 1.15f, true, true, false};
    default:
      return {C{200, 150, 120}, C{70, 76, 58}, C{96, 104, 70}, C{80, 86, 60}, C{45, 40, 30}, C{50, 50, 40},
              C{255, 50, 30}, C{150, 130, 90}, 1.05f, 1.0f, true, true, true};
  }
}


// The parasites' colours: flesh, a darker shell, glowing eyes, pale claws.
const std::vector<C>& parasiteColours(Kind kind) {
  static const std::vector<C> crawler = {C{150, 90, 120}, C{90, 40, 80}, C{255, 240, 60}, C{230, 220, 190}};
  static const std::vector<C> sac = {C{110, 150, 80}, C{60, 90, 50}, C{255, 120, 40}, C{200, 210, 160}};
  return kind == kEm0b ? crawler : sac;
}
enum ParasiteSwatch : u32 { kFlesh, kShell, kGlow, kClaw };

Mesh shape(Mesh m, u8 joint, u32 swatch) {
  artMesh::bindTo(&m, joint);
  return figureBuild::painted(std::move(m), swatch);
}

// Enemy 0b: root 0, body 1, head 2 and the two aim joints 15 and 16 (the
// body's middle and the head's front): a segmented back, a head with
// glowing eyes and pincers, and six bent legs.
const std::vector<figureBuild::SkeletonJoint>& crawlerSkeleton() {
  static const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {1, 0, {0, 35, 0}}, {2, 1, {0, 38, 42}}, {15, 1, {0, 45, 0}}, {16, 2, {0, 38, 58}}};
  return joints;
}
Mesh crawlerBody(u32 lod) {
  const u32 seg = figureBuild::kSegments[lod], rings = lod == 0 ? 7 : lod == 1 ? 5 : 4;
  Mesh body;
  const auto blob = [&](Vec3 c, Vec3 r) { return artMesh::ellipsoid(c, r, seg, rings); };
  for (u32 s = 0; s < 3; ++s)
    artMesh::append(&body, shape(blob({0, 36.0f + 4.0f * f32(s % 2), -30.0f + 22.0f * f32(s)}, {22, 14, 15}), 1, s == 1 ? kShell : kFlesh));
  artMesh::append(&body, shape(blob({0, 38, 42}, {14, 11, 14}), 2, kShell));
  for (const f32 side : {1.0f, -1.0f}) {
    artMesh::append(&body, shape(blob({side * 6, 43, 53}, {3, 3, 2.5f}), 2, kGlow));
    artMesh::append(&body, shape(artMesh::capsule({side * 7, 32, 52}, {side * 3, 28, 66}, 2.5f, 1.0f, seg, 2), 2, kClaw));
    for (u32 leg = 0; leg < 3; ++leg) {
      const f32 z = -28.0f + 24.0f * f32(leg);
      const Vec3 hip{side * 18, 34, z}, knee{side * 42, 48, z + 4}, foot{side * 52, 0, z + 8};
      artMesh::append(&body, shape(artMesh::capsule(hip, knee, 4.0f, 3.0f, seg, 2), 1, kShell));
      artMesh::append(&body, shape(artMesh::capsule(knee, foot, 3.0f, 1.2f, seg, 2), 1, kClaw));
    }
  }
  return body;
}

// Enemy 0c: root 0, core 1, the four tentacle mounts 100-103 and the
// rescue point 104 (where a seized player is held): a bulbous sac on a
// thick stalk, ringed with eyes, the tentacles' roots at the mounts.
const std::vector<figureBuild::SkeletonJoint>& sacSkeleton() {
  static const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}},    {1, 0, {0, 90, 0}},      {100, 1, {30, 60, 0}}, {101, 1, {-30, 60, 0}},
      {102, 1, {0, 60, 30}},  {103, 1, {0, 60, -30}},  {104, 1, {0, 90, 60}}};
  return joints;
}
Mesh sacBody(u32 lod) {
  const u32 seg = figureBuild::kSegments[lod], rings = lod == 0 ? 8 : lod == 1 ? 6 : 4;
  Mesh body;
  artMesh::append(&body, shape(artMesh::cylinder({0, 0, 0}, {0, 60, 0}, 28.0f, 16.0f, seg), 0, kShell));
  artMesh::append(&body, shape(artMesh::ellipsoid({0, 95, 0}, {42, 38, 42}, seg, rings), 1, kFlesh));
  for (u32 e = 0; e < 5; ++e) {
    const f32 a = 0.6f * (f32(e) - 2.0f);
    artMesh::append(&body, shape(artMesh::ellipsoid({32 * std::sin(a), 108, 32 * std::cos(a)}, {4.5f, 4.5f, 4.5f}, seg, rings / 2 + 2), 1, kGlow));
  }
  for (u32 m = 2; m < 6; ++m) {
    const f32* at = sacSkeleton()[m].at;
    artMesh::append(&body, shape(artMesh::ellipsoid({at[0], at[1], at[2]}, {11, 11, 11}, seg, rings / 2 + 2), u8(m), kShell));
  }
  return body;
}

// A tentacle of enemy 0c: three joints in a chain along +z, tapering to a
// pale hook.
const std::vector<figureBuild::SkeletonJoint>& tentacleSkeleton() {
  static const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {1, 0, {0, 0, 60}}, {2, 1, {0, 0, 120}}};
  return joints;
}
Mesh tentacleBody(u32 lod) {
  const u32 seg = figureBuild::kSegments[lod], rings = lod == 0 ? 3 : 1;
  Mesh body;
  artMesh::append(&body, shape(artMesh::capsule({0, 0, 0}, {0, 0, 60}, 10.0f, 7.0f, seg, rings), 0, kFlesh));
  artMesh::append(&body, shape(artMesh::capsule({0, 0, 60}, {0, 0, 120}, 7.0f, 4.0f, seg, rings), 1, kFlesh));
  artMesh::append(&body, shape(artMesh::capsule({0, 0, 120}, {0, 8, 145}, 4.0f, 1.0f, seg, rings), 2, kClaw));
  return body;
}

modelWriter::Model shapedModel(Kind kind, const std::vector<figureBuild::SkeletonJoint>& skeleton,
                               Mesh (*body)(u32)) {
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, skeleton, 1.0f);
  m.textures = {texturePath(kind)};
  m.materials = {figureBuild::swatchMaterial(true)};
  std::vector<Mesh> levels;
  for (u32 lod = 0; lod < figureBuild::kLodNum; ++lod) levels.push_back(body(lod));
  figureBuild::layOut(&m, levels, 1.3f);
  return m;
}

}  // namespace

// Every humanoid enemy on the enemies' joint numbers, its helmet and pack
// parts of their own (the parts its montage's keys 1 and 14 hide); the
// heavy in plate armour.
figureBuild::Look humanoidLook(Kind kind) {
  figureBuild::Look look = humanoidColours(kind);
  look.enemyJoints = true;
  look.gearParts = true;
  look.armour = kind == kEm20;
  return look;
}

const char* modelPath(Kind kind) {
  static const char* const kPaths[kKindNum] = {
      "pawn\\em\\em10\\model\\em1000", "pawn\\em\\em10\\model\\em1001", "pawn\\em\\em20\\model\\em2000",
      "pawn\\em\\em22\\model\\em2200", "pawn\\em\\em0b\\model\\em0b00", "pawn\\em\\em0c\\model\\em0c00",
      "pawn\\em\\em0c\\model\\em0c01"};
  return kPaths[kind < kKindNum ? kind : kEm10];
}

std::string texturePath(Kind kind) { return std::string(modelPath(kind)) + "_col"; }

bool isHumanoid(Kind kind) { return kind == kEm10 || kind == kEm1d || kind == kEm20 || kind == kEm22; }

modelWriter::Model model(Kind kind) {
  if (isHumanoid(kind)) return figureBuild::humanoidModel(humanoidLook(kind), texturePath(kind));
  if (kind == kEm0b) return shapedModel(kind, crawlerSkeleton(), crawlerBody);
  if (kind == kEm0c) return shapedModel(kind, sacSkeleton(), sacBody);
  return shapedModel(kind, tentacleSkeleton(), tentacleBody);
}

std::vector<u8> texture(Kind kind) {
  if (isHumanoid(kind)) return artSwatches::texture(figureBuild::swatchColours(humanoidLook(kind)));
  return artSwatches::texture(parasiteColours(kind == kEm0cTentacle ? kEm0c : kind));
}

}  // namespace enemyFigures
