// Held weapons and pick-ups. Units are centimetres; a weapon points along
// +z with its top at +y, the grip at the origin.
#include "tools/model/HeldModels.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Mesh.h"
#include "tools/art/Swatches.h"
#include "tools/art/Textures.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/FlatBoxes.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/SceneVertex.h"

namespace heldModels {

namespace {

using artMesh::Mesh;
using artMesh::Vec3;

// kSteel is the bright steel of small parts (sights, blades); a broad panel
// takes kPlateSteel, which stays grey in full sun.
enum Colour : u32 {
  kGunmetal, kBlack, kWood, kOlive, kSteel, kBrass, kRed, kWhite, kBlue, kYellow, kGreen, kGold, kPlateSteel
};

// A model on the given skeleton with the swatch texture and one material
// whose vertices ride their joints rigidly (`skin` kPaletteSkin: blended by
// the joint palette, for parts a motion turns).
modelWriter::Model skinnedSwatchModel(const std::vector<figureBuild::SkeletonJoint>& joints,
                                      u32 skin = sceneVertex::kSkinnedSkin) {
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, joints, 1.0f);
  m.textures = {kSwatchTexture};
  modelWriter::Material mat = figureBuild::swatchMaterial(true);
  mat.switches = modelWriter::switchWord(skin, 0, 0, 0, 0, 0);
  m.materials = {mat};
  return m;
}
const std::vector<artSwatches::Colour>& colours() {
  static const std::vector<artSwatches::Colour> c = {
      {52, 54, 60},  {24, 24, 28},  {125, 78, 40},  {88, 98, 56},  {196, 200, 210}, {205, 165, 60},
      {205, 30, 30}, {236, 236, 236}, {40, 90, 205}, {235, 205, 40}, {40, 155, 60}, {255, 200, 30},
      {104, 110, 118}};
  return c;
}

// A mesh of one colour; several make a model.
struct Piece {
  Mesh mesh;
  u32 colour;
};
Mesh join(const std::vector<Piece>& pieces) {
  Mesh out;
  for (const Piece& p : pieces) artMesh::append(&out, figureBuild::painted(p.mesh, p.colour));
  return out;
}

// Where each weapon's joints sit (index order of the joint numbers above).
struct WeaponPlan {
  Vec3 at[kHeldJointNum];
};

constexpr u32 kSeg = 10;

std::vector<Piece> weaponPieces(Weapon w) {
  switch (w) {
    case kHandgun:
      return {{artMesh::box({0, 4.0f, 5.5f}, {1.4f, 1.6f, 9.0f}), kGunmetal},
              {artMesh::taperedBox({0, -3.5f, -0.5f}, 4.5f, 1.3f, 1.9f, 1.3f, 2.1f), kWood},
              {artMesh::box({0, 0.8f, 3.2f}, {0.4f, 1.2f, 1.6f}), kBlack},
              {artMesh::cylinder({0, 4.2f, 14.4f}, {0, 4.2f, 15.2f}, 0.55f, 0.55f, kSeg), kBlack}};
    case kRifle:
      return {{artMesh::box({0, 3.0f, 8.0f}, {2.0f, 3.0f, 14.0f}), kOlive},
              {artMesh::cylinder({0, 4.0f, 22.0f}, {0, 4.0f, 56.0f}, 1.2f, 1.0f, kSeg), kBlack},
              {artMesh::taperedBox({0, 1.5f, -16.0f}, 3.5f, 1.6f, 9.0f, 1.8f, 5.0f), kBlack},
              {artMesh::box({0, -4.5f, 11.0f}, {1.4f, 4.0f, 2.4f}), kBlack},
              {artMesh::box({0, -3.0f, 0.5f}, {1.3f, 3.5f, 1.8f}), kBlack},
              {artMesh::box({0, 7.3f, 8.0f}, {0.9f, 1.3f, 5.0f}), kBlack}};
    case kShotgun:
      return {{artMesh::box({0, 3.0f, 5.0f}, {2.0f, 2.8f, 9.0f}), kGunmetal},
              {artMesh::cylinder({0, 4.2f, 14.0f}, {0, 4.2f, 62.0f}, 1.6f, 1.6f, kSeg), kGunmetal},
              {artMesh::cylinder({0, 1.2f, 22.0f}, {0, 1.2f, 40.0f}, 2.2f, 2.2f, kSeg), kWood},
              {artMesh::taperedBox({0, 0.5f, -18.0f}, 4.0f, 1.8f, 10.0f, 1.9f, 6.0f), kWood},
              {artMesh::box({0, -2.5f, 0.0f}, {1.3f, 3.0f, 1.8f}), kWood}};
    case kKnife:
      return {{artMesh::capsule({0, 0, -8.0f}, {0, 0, 2.0f}, 1.4f, 1.3f, kSeg, 2), kBlack},
              {artMesh::box({0, 0, 2.6f}, {0.5f, 2.4f, 0.5f}), kSteel},
              {artMesh::taperedBox({0, 0.3f, 11.0f}, 1.6f, 0.25f, 8.0f, 0.25f, 8.0f), kSteel},
              {artMesh::cylinder({0, 0.3f, 19.0f}, {0, 0.3f, 23.0f}, 1.6f, 0.0f, 4), kSteel}};
    case kGrenade:
      return {{artMesh::ellipsoid({0, 0, 0}, {3.3f, 4.2f, 3.3f}, 12, 8), kOlive},
              {artMesh::cylinder({0, 3.8f, 0}, {0, 5.6f, 0}, 1.3f, 1.1f, kSeg), kGunmetal},
              {artMesh::box({1.6f, 3.2f, 0}, {0.4f, 2.6f, 0.9f}), kGunmetal},
              {artMesh::cylinder({-1.8f, 5.0f, 0}, {-2.6f, 5.0f, 0}, 1.0f, 1.0f, 6), kBrass}};
    case kMachete:
      return {{artMesh::capsule({0, 0, -9.0f}, {0, 0, 2.0f}, 1.6f, 1.5f, kSeg, 2), kWood},
              {artMesh::taperedBox({0, 0.5f, 24.0f}, 2.2f, 0.3f, 22.0f, 0.3f, 22.0f), kSteel},
              {artMesh::taperedBox({0, 1.0f, 48.0f}, 3.0f, 0.3f, 2.0f, 0.3f, 0.5f), kSteel}};
    case kTorch:
      // A wooden handle with a cloth-wrapped head that burns.
      return {{artMesh::cylinder({0, 0, -10.0f}, {0, 0, 38.0f}, 1.6f, 2.0f, 12), kWood},
              {artMesh::cylinder({0, 0, 38.0f}, {0, 0, kTorchTip}, 3.0f, 2.6f, 12), kBlack}};
    case kClub:
    case kWeaponNum:
      break;
  }
  return {{artMesh::cylinder({0, 0, -10.0f}, {0, 0, 55.0f}, 1.8f, 4.2f, 12), kWood},
          {artMesh::cylinder({0, 0, -4.0f}, {0, 0, 4.0f}, 2.1f, 2.1f, 12), kBlack}};
}

// Joint places: grip at the origin, the body over it, the barrel along the
// top to the muzzle, the sight on top, the port at the side, the tip at the
// far end.
WeaponPlan weaponPlan(Weapon w) {
  switch (w) {
    case kHandgun: return {{{0, 0, 0}, {0, 4, 5.5f}, {0, -3.5f, 0}, {0, 4.2f, 10}, {0, 4.2f, 15.2f}, {0, 5.8f, 0}, {1.4f, 4, 6}, {0, 4.2f, 15.2f}}};
    case kRifle: return {{{0, 0, 0}, {0, 3, 8}, {0, -3, 0.5f}, {0, 4, 30}, {0, 4, 56}, {0, 8.6f, 8}, {2, 3, 9}, {0, 4, 56}}};
    case kShotgun: return {{{0, 0, 0}, {0, 3, 5}, {0, -2.5f, 0}, {0, 4.2f, 30}, {0, 4.2f, 62}, {0, 5.8f, 40}, {2, 3, 6}, {0, 4.2f, 62}}};
    case kKnife: return {{{0, 0, 0}, {0, 0, 3}, {0, 0, -3}, {0, 0.3f, 11}, {0, 0.3f, 23}, {0, 2, 3}, {0, 0, 0}, {0, 0.3f, 23}}};
    case kGrenade: return {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 4, 0}, {0, 5.6f, 0}, {0, 5.6f, 0}, {0, 5, 0}, {0, 5.6f, 0}}};
    case kMachete: return {{{0, 0, 0}, {0, 0, 10}, {0, 0, -4}, {0, 0.5f, 24}, {0, 1, 51}, {0, 2.7f, 10}, {0, 0, 0}, {0, 1, 51}}};
    default: return {{{0, 0, 0}, {0, 0, 20}, {0, 0, -4}, {0, 0, 30}, {0, 0, 55}, {0, 4, 20}, {0, 0, 0}, {0, 0, 55}}};
  }
}

std::vector<Piece> pickupPieces(Pickup p) {
  switch (p) {
    case kAmmunition: {
      std::vector<Piece> out = {{artMesh::box({0, 7, 0}, {12, 7, 7}), kOlive},
                                {artMesh::box({0, 14.2f, 0}, {12.4f, 0.6f, 7.4f}), kGunmetal},
                                {artMesh::box({0, 8, 7.1f}, {10, 2.2f, 0.2f}), kYellow}};
      for (u32 i = 0; i < 4; ++i)
        out.push_back({artMesh::capsule({-6.0f + 4.0f * f32(i), 15, -2}, {-6.0f + 4.0f * f32(i), 19, -2}, 1.1f, 0.6f, 8, 2), kBrass});
      return out;
    }
    case kHealth:
      return {{artMesh::box({0, 8, 0}, {15, 8, 6}), kWhite},
              {artMesh::box({0, 8.5f, 6.2f}, {6, 1.8f, 0.3f}), kRed},
              {artMesh::box({0, 8.5f, 6.2f}, {1.8f, 6, 0.3f}), kRed},
              {artMesh::box({0, 17, 0}, {5, 1, 2}), kGunmetal}};
    case kGrenades:
      return {{artMesh::ellipsoid({-4.5f, 4.2f, 0}, {3.3f, 4.2f, 3.3f}, 12, 8), kOlive},
              {artMesh::ellipsoid({4.5f, 4.2f, 0}, {3.3f, 4.2f, 3.3f}, 12, 8), kOlive},
              {artMesh::cylinder({-4.5f, 8, 0}, {-4.5f, 9.8f, 0}, 1.3f, 1.1f, kSeg), kGunmetal},
              {artMesh::cylinder({4.5f, 8, 0}, {4.5f, 9.8f, 0}, 1.3f, 1.1f, kSeg), kGunmetal}};
    case kKeyCard:
    case kPickupNum:
      break;
  }
  // A card standing on its edge, tilted back a little, with a stripe and a chip.
  std::vector<Piece> card = {{artMesh::box({0, 6, 0}, {8.5f, 5.5f, 0.3f}), kBlue},
                             {artMesh::box({0, 8.5f, 0.35f}, {8.5f, 1.0f, 0.05f}), kWhite},
                             {artMesh::box({-4.5f, 4.5f, 0.35f}, {1.6f, 1.2f, 0.05f}), kBrass}};
  for (Piece& piece : card) artMesh::pitch(&piece.mesh, -0.25f);
  return card;
}

}  // namespace

std::vector<u8> swatchTexture() { return artSwatches::texture(colours()); }

std::vector<u8> glassTexture() {
  texWriter::Texture t;
  t.width = t.height = 4;
  texWriter::fillPattern(&t, [](u32, u32, u32 i) -> u8 {
    constexpr u8 kBgra[4] = {230, 215, 190, kGlassAlpha};
    return kBgra[i % 4];
  });
  return texWriter::build(t);
}

const char* weaponName(Weapon w) {
  static const char* const kNames[kWeaponNum] = {"handgun", "rifle", "shotgun", "knife",
                                                  "grenade", "machete", "club",  "torch"};
  return kNames[w < kWeaponNum ? w : kClub];
}

const char* pickupName(Pickup p) {
  static const char* const kNames[kPickupNum] = {"ammunition", "health", "grenades", "keycard"};
  return kNames[p < kPickupNum ? p : kKeyCard];
}

namespace {

// The weapon code reads a weapon's joints in its own frame: the barrel runs
// down each joint's -x (a shot or a laser leaves the muzzle along it), the
// top is +y, so +z is the gun's left. The shapes are laid along +z; the root
// turns the skeleton a quarter about y into that frame (the children's
// offsets turned back to match), and the inverse binds follow, so the
// vertices, held on the root, stay where they are.
void turnToWeaponFrame(modelWriter::Model* m, const std::vector<figureBuild::SkeletonJoint>& joints) {
  // Rows are the joint's axes in its parent's: x -> -z, y -> y, z -> x.
  m->localMatrices[0] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (size_t j = 0; j < joints.size(); ++j) {
    const f32* at = joints[j].at;
    if (j > 0) {
      // A model-space offset v lies at (-v.z, v.y, v.x) in the turned frame.
      modelWriter::Joint& joint = m->joints[j];
      const f32 v[3] = {joint.offset[0], joint.offset[1], joint.offset[2]};
      joint.offset[0] = -v[2];
      joint.offset[1] = v[1];
      joint.offset[2] = v[0];
      std::array<f32, 16>& local = m->localMatrices[j];
      for (u32 a = 0; a < 3; ++a) local[12 + a] = joint.offset[a];
    }
    // The inverse of the bind (the turn, at the joint's place).
    m->baseMatrices[j] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, at[2], -at[1], -at[0], 1};
  }
}

}  // namespace

modelWriter::Model weapon(Weapon w) {
  static const u8 kNumbers[kHeldJointNum] = {kRootJoint,  kBodyJoint,  kGripJoint,      kBarrelJoint,
                                             kMuzzleJoint, kSightJoint, kCartridgeJoint, kTipJoint};
  static const u8 kParents[kHeldJointNum] = {255, 0, 0, 1, 3, 1, 1, 3};
  const WeaponPlan plan = weaponPlan(w);
  std::vector<figureBuild::SkeletonJoint> joints;
  for (u32 j = 0; j < kHeldJointNum; ++j)
    joints.push_back({kNumbers[j], kParents[j], {plan.at[j].x, plan.at[j].y, plan.at[j].z}});
  // Held rigidly: every vertex on the root, drawn through the unit's world
  // matrix (the hand it is held in), not the palette.
  modelWriter::Model m = skinnedSwatchModel(joints);
  turnToWeaponFrame(&m, joints);
  m.materials[0].specularPow = 24.0f;
  Mesh mesh = join(weaponPieces(w));
  artMesh::bindTo(&mesh, 0);
  figureBuild::layOut(&m, {mesh});
  return m;
}

modelWriter::Model pickup(Pickup p) {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  figureBuild::layOut(&m, {join(pickupPieces(p))});
  return m;
}

modelWriter::Model flame() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  // A yellow bulb at the base, the red tongue rising out of it.
  const f32 x = kFlameBase[0], y = kFlameBase[1], z = kFlameBase[2];
  const std::vector<Piece> pieces = {{artMesh::ellipsoid({x, y + 2.0f, z}, {4.0f, 4.0f, 4.0f}, 12, 8), kYellow},
                                     {artMesh::cylinder({x, y + 4.0f, z}, {x, y + 15.0f, z}, 3.4f, 0.0f, 12), kRed}};
  figureBuild::layOut(&m, {join(pieces)});
  return m;
}

modelWriter::Model coin() {
  // One root joint at the disc's centre: its damage sphere sits about it.
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 12, 0}}});
  m.materials[0].specularPow = 32.0f;
  // The disc faces +z; a raised rim and a boss on each face catch the light.
  const std::vector<Piece> pieces = {
      {artMesh::cylinder({0, 12, -1.2f}, {0, 12, 1.2f}, 10.0f, 10.0f, 20), kGold},
      {artMesh::cylinder({0, 12, -1.6f}, {0, 12, 1.6f}, 5.0f, 5.0f, 16), kYellow},
      {artMesh::box({0, 12, 0}, {1.2f, 4.0f, 1.9f}), kBrass}};
  Mesh mesh = join(pieces);
  artMesh::bindTo(&mesh, 0);
  figureBuild::layOut(&m, {mesh});
  return m;
}

modelWriter::Model crate(bool broken) {
  std::vector<figureBuild::SkeletonJoint> joints = {{kCrateRootJoint, 255, {0, 0, 0}}};
  for (u8 i = 1; i <= kCratePieceNum; ++i) joints.push_back({i, 0, {0, 25.0f + 50.0f * f32(i - 1), 0}});
  modelWriter::Model m = skinnedSwatchModel(joints);
  Mesh all;
  for (u8 i = 1; i <= kCratePieceNum; ++i) {
    const f32 y = 25.0f + 50.0f * f32(i - 1);
    std::vector<Piece> parts = {{artMesh::box({0, y, 0}, {48, 23, 48}), broken ? kOlive : kWood}};
    for (f32 x : {-47.0f, 47.0f})
      for (f32 z : {-47.0f, 47.0f}) parts.push_back({artMesh::box({x, y, z}, {3.5f, 24, 3.5f}), kBlack});
    // A seam between two planks across the front and the back.
    parts.push_back({artMesh::box({0, y, 0}, {44, 1.5f, 49}), broken ? kBlack : kGunmetal});
    Mesh slab = join(parts);
    artMesh::bindTo(&slab, i);
    artMesh::append(&all, slab);
  }
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model pushBox() {
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  std::vector<Piece> parts = {{artMesh::box({0, 100, 0}, {48, 98, 48}), kWood}};
  // Battens up the four corners and round the top and the bottom.
  for (f32 x : {-47.0f, 47.0f})
    for (f32 z : {-47.0f, 47.0f}) parts.push_back({artMesh::box({x, 100, z}, {4, 100, 4}), kBlack});
  for (f32 y : {3.0f, 197.0f}) {
    for (f32 z : {-47.0f, 47.0f}) parts.push_back({artMesh::box({0, y, z}, {50, 3, 4}), kBlack});
    for (f32 x : {-47.0f, 47.0f}) parts.push_back({artMesh::box({x, y, 0}, {4, 3, 50}), kBlack});
  }
  // A plank seam halfway up, round all four faces.
  parts.push_back({artMesh::box({0, 100, 0}, {49, 2, 49}), kGunmetal});
  Mesh all = join(parts);
  artMesh::bindTo(&all, 0);
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model coopTrack() {
  // The root at its foot and two leaf joints 250 before and behind its
  // middle, which its shape capsules run between.
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}},
                                             {kTrackFrontJoint, 0, {0, 100, kTrackCapsuleReach}},
                                             {kTrackBackJoint, 0, {0, 100, -kTrackCapsuleReach}}});
  const f32 hx = kTrackHalfWidth, hz = kTrackHalfLength, top = kTrackHeight;
  constexpr f32 kWheelRadius = 45.0f, kWheelWidth = 24.0f, kBedTop = 100.0f;
  // The chassis rails and the bed on them.
  std::vector<Piece> parts = {{artMesh::box({-hx + 30, 62, 0}, {12, 14, hz - 10}), kBlack},
                              {artMesh::box({hx - 30, 62, 0}, {12, 14, hz - 10}), kBlack},
                              {artMesh::box({0, kBedTop - 12, 0}, {hx, 12, hz}), kSteel}};
  // The cab at the front (+z): its body, a dark windscreen, the bumper and the lamps.
  const f32 cabBack = hz - 160;
  parts.push_back({artMesh::box({0, (kBedTop + 250) * 0.5f, (cabBack + hz) * 0.5f},
                                {hx - 6, (250 - kBedTop) * 0.5f, (hz - cabBack) * 0.5f}), kRed});
  parts.push_back({artMesh::box({0, 200, hz - 2}, {hx - 20, 36, 4}), kBlack});
  parts.push_back({artMesh::box({0, 55, hz + 6}, {hx, 12, 8}), kGunmetal});
  for (f32 x : {-hx + 30, hx - 30}) parts.push_back({artMesh::box({x, 125, hz + 1}, {16, 10, 3}), kYellow});
  // The cargo box behind it, a shade lower than the cab's roof line, with
  // ribs down its sides and a door seam at the back.
  const f32 boxFront = cabBack - 10, boxBack = -hz;
  parts.push_back({artMesh::box({0, (kBedTop + top) * 0.5f, (boxFront + boxBack) * 0.5f},
                                {hx, (top - kBedTop) * 0.5f, (boxFront - boxBack) * 0.5f}), kOlive});
  for (f32 z = boxBack + 60; z < boxFront - 30; z += 110)
    for (f32 x : {-hx - 2, hx + 2}) parts.push_back({artMesh::box({x, (kBedTop + top) * 0.5f, z}, {2, (top - kBedTop) * 0.5f - 4, 5}), kGunmetal});
  parts.push_back({artMesh::box({0, (kBedTop + top) * 0.5f, boxBack - 2}, {2, (top - kBedTop) * 0.5f - 6, 2}), kBlack});
  // Four wheels, their axles across the chassis.
  for (f32 z : {hz - 110, -hz + 120})
    for (f32 x : {-hx + kWheelWidth * 0.5f, hx - kWheelWidth * 0.5f}) {
      const f32 half = kWheelWidth * 0.5f;
      parts.push_back({artMesh::cylinder({x - half, kWheelRadius, z}, {x + half, kWheelRadius, z}, kWheelRadius,
                                         kWheelRadius, 14), kBlack});
      parts.push_back({artMesh::cylinder({x - half - 1, kWheelRadius, z}, {x + half + 1, kWheelRadius, z}, 20, 20, 10),
                       kSteel});
    }
  Mesh all = join(parts);
  artMesh::bindTo(&all, 0);
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model chain() {
  std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}};
  for (u8 i = 1; i < kChainLinkNum; ++i) joints.push_back({i, u8(i - 1), {0, -kChainLinkLength * f32(i), 0}});
  modelWriter::Model m = skinnedSwatchModel(joints);
  Mesh all;
  for (u8 i = 0; i < kChainLinkNum; ++i) {
    // An oval link of four bars about its joint's span, turned a quarter
    // from the last one as a chain's links hang.
    // Each link is centred on its joint, where its body's centre is.
    const f32 mid = -kChainLinkLength * f32(i), top = mid + kChainLinkLength * 0.5f;
    const bool across = i % 2 == 0;
    const Vec3 side = across ? Vec3{5, 17, 1.5f} : Vec3{1.5f, 17, 5};
    const f32 o = 5.0f;
    Mesh link = join({{artMesh::box(across ? Vec3{-o, mid, 0} : Vec3{0, mid, -o}, {side.x * 0.3f, side.y, side.z}), kSteel},
                      {artMesh::box(across ? Vec3{o, mid, 0} : Vec3{0, mid, o}, {side.x * 0.3f, side.y, side.z}), kSteel},
                      {artMesh::box({0, top - 3.0f, 0}, {6.5f, 2.0f, 2.0f}), kSteel},
                      {artMesh::box({0, top - kChainLinkLength + 3.0f, 0}, {6.5f, 2.0f, 2.0f}), kSteel}});
    artMesh::bindTo(&link, i);
    artMesh::append(&all, link);
  }
  // The bracket rides the fixed top link: a hook over it, a timber arm back
  // to the wall, an iron plate bolted there and a strut under the arm.
  const f32 armY = kChainLinkLength * 0.5f + 8.0f, reach = kChainBracketReach;
  Mesh bracket = join({{artMesh::box({0, armY - 5.0f, 0}, {2.0f, 5.0f, 2.0f}), kSteel},
                       {artMesh::box({0, armY + 4.0f, reach * 0.5f}, {6.0f, 5.0f, reach * 0.5f + 4.0f}), kWood},
                       {artMesh::box({0, armY, reach}, {14.0f, 22.0f, 2.0f}), kGunmetal},
                       {artMesh::cylinder({0, armY - 40.0f, reach}, {0, armY, reach * 0.45f}, 2.2f, 2.2f, 8), kBlack}});
  artMesh::bindTo(&bracket, 0);
  artMesh::append(&all, bracket);
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model lid() {
  // The hinge runs along x at the frame's back edge (z = -40).
  const std::vector<figureBuild::SkeletonJoint> joints = {{kLidRootJoint, 255, {0, 0, 0}},
                                                          {kLidJoint, 0, {0, 6, -40}}};
  modelWriter::Model m = skinnedSwatchModel(joints);
  Mesh frame = join({{artMesh::box({0, 2.5f, -44}, {46, 2.5f, 4}), kGunmetal},
                     {artMesh::box({0, 2.5f, 44}, {46, 2.5f, 4}), kGunmetal},
                     {artMesh::box({-44, 2.5f, 0}, {4, 2.5f, 40}), kGunmetal},
                     {artMesh::box({44, 2.5f, 0}, {4, 2.5f, 40}), kGunmetal}});
  artMesh::bindTo(&frame, kLidRootJoint);
  // The hatch, its two cross straps and the bolt that holds it shut.
  Mesh hatch = join({{artMesh::box({0, 6, 0}, {40, 1.5f, 40}), kSteel},
                     {artMesh::box({-18, 8, 0}, {3, 0.8f, 38}), kGunmetal},
                     {artMesh::box({18, 8, 0}, {3, 0.8f, 38}), kGunmetal},
                     {artMesh::cylinder({-12, 9, 34}, {12, 9, 34}, 2.2f, 2.2f, 10), kYellow},
                     {artMesh::box({0, 10, 34}, {2, 3, 2}), kRed}});
  artMesh::bindTo(&hatch, 1);
  artMesh::append(&frame, hatch);
  figureBuild::layOut(&m, {frame});
  return m;
}


modelWriter::Model coopSwitch() {
  const f32 mx = kSwitchMountX, my = kSwitchMountY, fz = kSwitchFrontZ;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}},
                                                          {kSwitchArmJoint, 0, {70, 120, 0}},
                                                          {kSwitchLeftMount, 0, {-mx, my, fz}},
                                                          {kSwitchRightMount, 0, {mx, my, fz}},
                                                          {kSwitchTopJoint, 0, {0, 120, 0}}};
  // Palette-skinned, so the signal arm's vertices follow its joint up.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The cabinet on a dark plinth, a yellow-and-black band across its face
  // and a plate behind each lever's mount.
  Mesh body = join({{artMesh::box({0, 4, 0}, {106, 4, 24}), kBlack},
                    {artMesh::box({0, 64, 0}, {100, 56, fz}), kOlive},
                    {artMesh::box({0, 112, fz + 0.5f}, {100, 4, 0.5f}), kYellow},
                    {artMesh::box({-mx, my, fz + 1}, {18, 22, 1}), kGunmetal},
                    {artMesh::box({mx, my, fz + 1}, {18, 22, 1}), kGunmetal}});
  artMesh::bindTo(&body, 0);
  // The signal arm lying flat along the top until it is raised.
  Mesh arm = join({{artMesh::box({70, 121, 0}, {5, 3, 5}), kGunmetal},
                   {artMesh::box({70, 123, -20}, {3, 2, 20}), kRed}});
  artMesh::bindTo(&arm, kSwitchArmJoint);
  artMesh::append(&body, arm);
  figureBuild::layOut(&m, {body});
  return m;
}

namespace {

// A wooden chest whose base lies `base` along y from its origin; with `seat`
// two more joints on the root: 2 on the lid's hinge line and 3, the seat of
// what it holds, low inside.
modelWriter::Model woodenChest(f32 base, bool seat) {
  const f32 w = kChestHalfWidth, d = kChestHalfDepth, h = kChestHeight, b = base;
  std::vector<figureBuild::SkeletonJoint> joints = {{kChestRootJoint, 255, {0, 0, 0}},
                                                    {kChestLidJoint, 0, {0, b + h, d}}};
  if (seat) {
    joints.push_back({2, 0, {0, b + h, d}});
    joints.push_back({kTreasureBoxSeatJoint, 0, {0, b + 8, 0}});
  }
  // Palette-skinned, so the lid's vertices follow its joint up.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The wooden body on its feet, iron bands round its corners and a brass
  // lock plate on the front. A box that holds an item is hollow: a floor as
  // thick as the seat is high and four walls, so what sits on the seat shows
  // once the lid rises.
  std::vector<Piece> shell;
  if (seat) {
    constexpr f32 wall = 3.0f, floor = 8.0f;
    shell = {{artMesh::box({0, b + floor / 2, 0}, {w, floor / 2, d}), kWood},
             {artMesh::box({0, b + h / 2, -d + wall / 2}, {w, h / 2, wall / 2}), kWood},
             {artMesh::box({0, b + h / 2, d - wall / 2}, {w, h / 2, wall / 2}), kWood},
             {artMesh::box({-w + wall / 2, b + h / 2, 0}, {wall / 2, h / 2, d}), kWood},
             {artMesh::box({w - wall / 2, b + h / 2, 0}, {wall / 2, h / 2, d}), kWood}};
  } else {
    shell = {{artMesh::box({0, b + h / 2, 0}, {w, h / 2, d}), kWood}};
  }
  for (const Piece& piece : std::vector<Piece>{
           {artMesh::box({-w + 3, b + h / 2, 0}, {3.5f, h / 2 + 0.5f, d + 0.5f}), kGunmetal},
           {artMesh::box({w - 3, b + h / 2, 0}, {3.5f, h / 2 + 0.5f, d + 0.5f}), kGunmetal},
           {artMesh::box({0, b + h - 8, -d - 1}, {7, 7, 1}), kBrass}})
    shell.push_back(piece);
  Mesh body = join(shell);
  artMesh::bindTo(&body, kChestRootJoint);
  // The lid: a slab over the box with two iron straps and a red hasp at its
  // front edge.
  Mesh lid = join({{artMesh::box({0, b + h + 5, 0}, {w + 1, 5, d + 1}), kWood},
                   {artMesh::box({-w + 12, b + h + 10.5f, 0}, {3, 0.8f, d + 1.5f}), kGunmetal},
                   {artMesh::box({w - 12, b + h + 10.5f, 0}, {3, 0.8f, d + 1.5f}), kGunmetal},
                   {artMesh::box({0, b + h + 2, -d - 2}, {4, 5, 1}), kRed}});
  artMesh::bindTo(&lid, kChestLidJoint);
  artMesh::append(&body, lid);
  figureBuild::layOut(&m, {body});
  return m;
}

}  // namespace

modelWriter::Model coopChest() { return woodenChest(0.0f, false); }

modelWriter::Model treasureBox() { return woodenChest(-kTreasureBoxRaise, true); }

modelWriter::Model hourglass() {
  const f32 h = kHourglassHeight, disc = 8.0f, r = 30.0f;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  const f32 waist = h / 2;
  Mesh glass = join({{artMesh::box({0, disc / 2, 0}, {r + 6, disc / 2, r + 6}), kWood},
                     {artMesh::box({0, h - disc / 2, 0}, {r + 6, disc / 2, r + 6}), kWood},
                     {artMesh::cylinder({0, disc, 0}, {0, waist, 0}, r - 2, 3.0f, kSeg), kWhite},
                     {artMesh::cylinder({0, waist, 0}, {0, h - disc, 0}, 3.0f, r - 2, kSeg), kWhite},
                     {artMesh::cylinder({0, disc, 0}, {0, disc + 18, 0}, r - 3, r - 12, kSeg), kGold}});
  for (const f32 a : {0.0f, 2.0943951f, 4.1887902f}) {
    const f32 x = (r + 2) * std::sin(a), z = (r + 2) * std::cos(a);
    artMesh::append(&glass, join({{artMesh::cylinder({x, disc, z}, {x, h - disc, z}, 2.5f, 2.5f, kSeg), kWood}}));
  }
  artMesh::bindTo(&glass, 0);
  figureBuild::layOut(&m, {glass});
  return m;
}

modelWriter::Model coopSwitchLever(bool right) {
  const u8 grip = right ? kLeverRightGrip : kLeverLeftGrip;
  const f32 len = kLeverLength;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {kLeverArmJoint, 0, {0, 0, 4}}, {grip, kLeverArmJoint, {0, len, 4}}};
  // Palette-skinned, so the arm's vertices follow the pull.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh hub = join({{artMesh::cylinder({-9, 0, 4}, {9, 0, 4}, 6, 6, kSeg), kSteel}});
  artMesh::bindTo(&hub, 0);
  Mesh arm = join({{artMesh::cylinder({0, 0, 4}, {0, len - 8, 4}, 2.5f, 2.5f, kSeg), kSteel},
                   {artMesh::cylinder({0, len - 10, 4}, {0, len + 4, 4}, 4.0f, 4.0f, kSeg), kRed}});
  artMesh::bindTo(&arm, kLeverArmJoint);
  artMesh::append(&hub, arm);
  figureBuild::layOut(&m, {hub});
  return m;
}

modelWriter::Model coopDoor() {
  const f32 hw = kCoopDoorWidth / 2, hh = kCoopDoorHeight / 2, hd = kCoopDoorDepth / 2;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kCoopDoorRootJoint, 255, {0, 0, 0}},
                                                          {kCoopDoorLeafJoint, 0, {0, 0, 0}}};
  // Palette-skinned, so the leaf's vertices follow joint 1 as the swing
  // turns it (the rigid form draws them through the unit's matrix and leaves
  // the leaf standing); unlit, as the other placed objects.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Planks with three steel bands, a kick plate at the foot on both faces
  // and the hinge straps on the hinge side.
  Mesh leaf = join({{artMesh::box({hw, hh, 0}, {hw, hh, hd}), kWood},
                    {artMesh::box({hw, 40, 0}, {hw - 2, 5, hd + 1}), kGunmetal},
                    {artMesh::box({hw, hh, 0}, {hw - 2, 5, hd + 1}), kGunmetal},
                    {artMesh::box({hw, kCoopDoorHeight - 40, 0}, {hw - 2, 5, hd + 1}), kGunmetal},
                    {artMesh::box({hw, 12, 0}, {hw - 8, 10, hd + 1.5f}), kSteel},
                    {artMesh::cylinder({2, 10, 0}, {2, kCoopDoorHeight - 10, 0}, 3.0f, 3.0f, kSeg), kBlack},
                    {artMesh::box({kCoopDoorWidth - 18, 110, hd + 3}, {4, 4, 3}), kBrass}});
  artMesh::bindTo(&leaf, kCoopDoorLeafJoint);
  figureBuild::layOut(&m, {leaf});
  return m;
}

modelWriter::Model hingedDoor(bool panels) {
  const f32 w = kDoorWidth, h = kDoorHeight, d = kDoorDepth / 2;
  std::vector<figureBuild::SkeletonJoint> joints = {{kDoorFrameJoint, 255, {0, 0, 0}},
                                                    {kDoorLeafJoint, kDoorFrameJoint, {0, 0, 0}}};
  if (panels)
    for (u32 n = 0; n < kDoorPanelNum; ++n)
      joints.push_back({u8(kDoorPanelJoint0 + n), kDoorLeafJoint, {kDoorPanelX[n % 2], kDoorPanelY[n / 2], 0}});
  // Palette-skinned, so the leaf's vertices follow joint 1 as it swings.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The frame: the hinge post behind the hinge, the latch post past the
  // leaf's edge (the padlock's hasp), the lintel over both.
  Mesh frame = join({{artMesh::box({-5, h / 2 + 5, 0}, {5, h / 2 + 5, 9}), kGunmetal},
                     {artMesh::box({w + 5, h / 2 + 5, 0}, {5, h / 2 + 5, 9}), kGunmetal},
                     {artMesh::box({w / 2, h + 6, 0}, {w / 2 + 10, 6, 9}), kGunmetal},
                     {artMesh::box({w + 5, 75, 10}, {3, 6, 1}), kBlack}});
  artMesh::bindTo(&frame, kDoorFrameJoint);
  std::vector<Piece> leafPieces;
  if (!panels) {
    // Planks with two steel bands and a ring pull on both faces at the
    // latch side.
    leafPieces = {{artMesh::box({w / 2, h / 2, 0}, {w / 2 - 1, h / 2, d}), kWood},
                  {artMesh::box({w / 2, 50, 0}, {w / 2 - 2, 4, d + 1}), kGunmetal},
                  {artMesh::box({w / 2, h - 50, 0}, {w / 2 - 2, 4, d + 1}), kGunmetal},
                  {artMesh::cylinder({w - 16, 110, d}, {w - 16, 110, d + 4}, 5, 5, kSeg), kBrass},
                  {artMesh::cylinder({w - 16, 110, -d}, {w - 16, 110, -d - 4}, 5, 5, kSeg), kBrass}};
  } else {
    // Stiles, rails and the middle muntin round the four panel holes.
    const f32 px = kDoorPanelHalf[0], py = kDoorPanelHalf[1];
    leafPieces = {{artMesh::box({(kDoorPanelX[0] - px) / 2, h / 2, 0}, {(kDoorPanelX[0] - px) / 2, h / 2, d}), kWood},
                  {artMesh::box({(w + kDoorPanelX[1] + px) / 2, h / 2, 0}, {(w - kDoorPanelX[1] - px) / 2, h / 2, d}), kWood},
                  {artMesh::box({w / 2, h / 2, 0}, {(kDoorPanelX[1] - kDoorPanelX[0]) / 2 - px, h / 2, d}), kWood},
                  {artMesh::box({w / 2, (kDoorPanelY[0] - py) / 2, 0}, {w / 2, (kDoorPanelY[0] - py) / 2, d}), kWood},
                  {artMesh::box({w / 2, (kDoorPanelY[0] + py + kDoorPanelY[1] - py) / 2, 0},
                                {w / 2, (kDoorPanelY[1] - kDoorPanelY[0]) / 2 - py, d}), kWood},
                  {artMesh::box({w / 2, (h + kDoorPanelY[1] + py) / 2, 0}, {w / 2, (h - kDoorPanelY[1] - py) / 2, d}), kWood}};
  }
  Mesh leaf = join(leafPieces);
  artMesh::bindTo(&leaf, kDoorLeafJoint);
  artMesh::append(&frame, leaf);
  if (!panels) {
    figureBuild::layOut(&m, {frame});
    return m;
  }
  std::vector<figureBuild::PartMesh> parts = {{1, frame}};
  for (u32 n = 0; n < kDoorPanelNum; ++n) {
    const f32 x = kDoorPanelX[n % 2], y = kDoorPanelY[n / 2];
    Mesh panel = join({{artMesh::box({x, y, 0}, {kDoorPanelHalf[0], kDoorPanelHalf[1], d - 1.5f}), kOlive},
                       {artMesh::box({x, y, 0}, {kDoorPanelHalf[0] - 8, kDoorPanelHalf[1] - 8, d - 0.5f}), kWood}});
    artMesh::bindTo(&panel, u8(kDoorPanelJoint0 + n));
    parts.push_back({kDoorPanelJoint0 + n, panel});
  }
  figureBuild::layOutParts(&m, {parts});
  return m;
}

modelWriter::Model padlock() {
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kPadlockJoint, 0, {0, 0, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh lock = join({{artMesh::box({0, -12, 3}, {6, 5, 3}), kBrass},
                    {artMesh::box({0, -12, 6.2f}, {1, 1.5f, 0.3f}), kBlack},
                    {artMesh::cylinder({-3.5f, -7, 3}, {-3.5f, 0, 3}, 1.2f, 1.2f, kSeg), kSteel},
                    {artMesh::cylinder({3.5f, -7, 3}, {3.5f, 0, 3}, 1.2f, 1.2f, kSeg), kSteel},
                    {artMesh::cylinder({-3.5f, 0, 3}, {3.5f, 0, 3}, 1.2f, 1.2f, kSeg), kSteel}});
  artMesh::bindTo(&lock, kPadlockJoint);
  figureBuild::layOut(&m, {lock});
  return m;
}

modelWriter::Model coopGate() {
  const f32 hw = kCoopGateLeafWidth, h = kCoopGateHeight, d = kCoopGateLeafDepth / 2;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {kCoopGateRootJoint, 255, {0, 0, 0}},
      {kCoopGateLeftJoint, 0, {-hw, 0, 0}},
      {kCoopGateRightJoint, 0, {hw, 0, 0}},
      {kCoopGateLeftMidHinge, kCoopGateLeftJoint, {-hw, h / 2, 0}},
      {kCoopGateLeftMidEnd, kCoopGateLeftJoint, {0, h / 2, 0}},
      {kCoopGateRightMidHinge, kCoopGateRightJoint, {hw, h / 2, 0}},
      {kCoopGateRightMidEnd, kCoopGateRightJoint, {0, h / 2, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Two stone-grey posts outside the hinges and a sill between them, on the
  // root; each leaf is iron-bound planking with a steel stile and a ring
  // pull on both faces by its meeting edge, on its hinge joint.
  Mesh frame = join({{artMesh::box({-hw - 15, h / 2 + 10, 0}, {15, h / 2 + 10, kCoopGateHalfDepth}), kGunmetal},
                     {artMesh::box({hw + 15, h / 2 + 10, 0}, {15, h / 2 + 10, kCoopGateHalfDepth}), kGunmetal},
                     {artMesh::box({0, 1, 0}, {hw, 1, kCoopGateHalfDepth}), kBlack}});
  artMesh::bindTo(&frame, kCoopGateRootJoint);
  std::vector<Mesh> leaves;
  for (const f32 side : {-1.0f, 1.0f}) {
    const f32 mid = side * hw / 2, edge = side * 4;
    Mesh leaf = join({{artMesh::box({mid, h / 2 + 2, 0}, {hw / 2 - 1, h / 2 - 2, d}), kWood},
                      {artMesh::box({mid, 30, 0}, {hw / 2 - 1, 6, d + 1}), kGunmetal},
                      {artMesh::box({mid, h / 2, 0}, {hw / 2 - 1, 6, d + 1}), kGunmetal},
                      {artMesh::box({mid, h - 26, 0}, {hw / 2 - 1, 6, d + 1}), kGunmetal},
                      {artMesh::box({edge, h / 2 + 2, 0}, {4, h / 2 - 2, d + 1.5f}), kBlack},
                      {artMesh::box({mid, h / 2 + 2, 0}, {5, h / 2 - 28, d + 1}), kSteel},
                      {artMesh::cylinder({edge + side * 14, 120, d + 1}, {edge + side * 14, 120, d + 5}, 6, 6, kSeg), kBrass},
                      {artMesh::cylinder({edge + side * 14, 120, -d - 1}, {edge + side * 14, 120, -d - 5}, 6, 6, kSeg), kBrass}});
    artMesh::bindTo(&leaf, side < 0 ? kCoopGateLeftJoint : kCoopGateRightJoint);
    leaves.push_back(leaf);
  }
  artMesh::append(&frame, leaves[0]);
  artMesh::append(&frame, leaves[1]);
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model cartridge(u32 variation) {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  std::vector<Piece> pieces;
  if (variation == 1) {
    pieces = {{artMesh::cylinder({0, 0, -2.5f}, {0, 0, 2.0f}, 0.5f, 0.5f, 8), kBrass},
              {artMesh::cylinder({0, 0, 2.0f}, {0, 0, 2.8f}, 0.5f, 0.3f, 8), kBrass}};
  } else if (variation == 2) {
    pieces = {{artMesh::cylinder({0, 0, -2.4f}, {0, 0, 2.4f}, 0.95f, 0.95f, 10), kRed},
              {artMesh::cylinder({0, 0, -2.8f}, {0, 0, -2.4f}, 1.0f, 1.0f, 10), kBrass}};
  } else {
    pieces = {{artMesh::cylinder({0, 0, -0.9f}, {0, 0, 0.9f}, 0.5f, 0.5f, 8), kBrass}};
  }
  figureBuild::layOut(&m, {join(pieces)});
  return m;
}

modelWriter::Model lampBeam() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  // The beam, and a darker iron strap round it near its end.
  const std::vector<Piece> pieces = {
      {artMesh::box({0, 0, -0.5f * kBeamLength}, {kBeamHalf, kBeamHalf, 0.5f * kBeamLength}), kWood},
      {artMesh::box({0, 0, -0.8f * kBeamLength}, {kBeamHalf + 0.6f, kBeamHalf + 0.6f, 2.5f}), kBlack}};
  figureBuild::layOut(&m, {join(pieces)});
  return m;
}

modelWriter::Model hangingLamp() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  const std::vector<Piece> pieces = {
      {artMesh::cylinder({0, 0, 0}, {0, -kLampChainLength, 0}, 0.9f, 0.9f, 6), kBlack},
      {artMesh::cylinder({0, -kLampChainLength, 0}, {0, -kLampShadeBottom, 0}, 3.0f, kLampShadeRadius, 14),
       kGunmetal},
      {artMesh::ellipsoid({0, -kLampBulbCentre, 0}, {6.0f, kLampBulbRadius, 6.0f}, 12, 8), kYellow}};
  figureBuild::layOut(&m, {join(pieces)});
  return m;
}

modelWriter::Model brazier() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  constexpr f32 kBowlFoot = kBrazierRimHeight - 24.0f;
  std::vector<Piece> pieces = {
      {artMesh::cylinder({0, kBowlFoot, 0}, {0, kBrazierRimHeight, 0}, 12.0f, kBrazierRimRadius, 16), kGunmetal},
      {artMesh::cylinder({0, kBrazierRimHeight - 2.0f, 0}, {0, kBrazierRimHeight + 1.0f, 0}, kBrazierRimRadius + 1.5f,
                         kBrazierRimRadius + 1.5f, 16),
       kBlack},
      {artMesh::ellipsoid({0, kBrazierRimHeight - 2.0f, 0}, {kBrazierRimRadius - 3.0f, 6.0f, kBrazierRimRadius - 3.0f},
                          12, 6),
       kBlack}};
  for (u32 i = 0; i < 3; ++i) {
    const f32 a = 2.0943951f * f32(i);
    pieces.push_back({artMesh::cylinder({8.0f * std::sin(a), kBowlFoot + 4.0f, 8.0f * std::cos(a)},
                                        {24.0f * std::sin(a), 0.0f, 24.0f * std::cos(a)}, 2.2f, 1.8f, 6),
                      kBlack});
  }
  figureBuild::layOut(&m, {join(pieces)});
  return m;
}

modelWriter::Model crawler() {
  std::vector<figureBuild::SkeletonJoint> spine;
  for (u32 i = 0; i < kCrawlerJointNum; ++i)
    spine.push_back({u8(i), u8(i == 0 ? 255 : i - 1), {0.0f, kCrawlerHeight, -kCrawlerStep * f32(i)}});
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, spine, 1.0f);
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(true)};
  Mesh body;
  for (u32 i = 0; i < kCrawlerJointNum; ++i) {
    const f32 z = -kCrawlerStep * f32(i);
    // Segments thin out toward the tail; legs splay out and down on each side.
    const f32 r = i == 0 ? 4.6f : 4.2f - 2.2f * f32(i) / f32(kCrawlerJointNum);
    std::vector<Piece> pieces = {{artMesh::ellipsoid({0, kCrawlerHeight, z}, {r, 0.75f * r, 0.6f * kCrawlerStep + 0.6f}, 10, 6),
                                  i == 0 ? kRed : (i % 2 ? kOlive : kGunmetal)}};
    if (i > 0 && i + 1 < kCrawlerJointNum)
      for (const f32 side : {-1.0f, 1.0f})
        pieces.push_back({artMesh::cylinder({side * r * 0.8f, kCrawlerHeight, z}, {side * (r + 5.0f), 0.3f, z + 1.5f},
                                            0.7f, 0.4f, 5),
                          kBlack});
    if (i == 0)
      for (const f32 side : {-1.0f, 1.0f})
        pieces.push_back({artMesh::ellipsoid({side * 2.0f, kCrawlerHeight + 1.8f, z + 3.0f}, {1.1f, 1.1f, 1.1f}, 6, 4), kYellow});
    Mesh segment = join(pieces);
    artMesh::bindTo(&segment, u8(i));
    artMesh::append(&body, segment);
  }
  figureBuild::layOut(&m, {body}, 8.0f);
  return m;
}

modelWriter::Model crawlerNest() {
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, {{0, 255, {0, 0, 0}}}, 1.0f);
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(true)};
  const std::vector<Piece> pieces = {{artMesh::ellipsoid({0, 0, 0}, {45.0f, 22.0f, 40.0f}, 16, 8), kWood},
                                     {artMesh::ellipsoid({0, 14.0f, 0}, {14.0f, 10.0f, 12.0f}, 12, 6), kBlack}};
  Mesh mound = join(pieces);
  artMesh::bindTo(&mound, 0);
  figureBuild::layOut(&m, {mound});
  return m;
}

modelWriter::Model previewBox(bool partner) {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  const f32 h = kPreviewHalf, edge = 1.2f;
  const u32 trim = partner ? kYellow : kBlue;
  // The plinth under the plate, a trim ring round the plate's edge.
  Mesh table = join({{artMesh::cylinder({0, -8, 0}, {0, -3, 0}, h + 4, h + 2, 24), kBlack},
                     {artMesh::cylinder({0, -3, 0}, {0, 0, 0}, h, h, 24), kSteel},
                     {artMesh::cylinder({0, -2.5f, 0}, {0, -0.5f, 0}, h + 1.5f, h + 1.5f, 24), trim}});
  // The case: its twelve edges, the corner posts in the trim's colour.
  std::vector<Piece> edges;
  for (const f32 a : {-h, h})
    for (const f32 b : {-h, h}) {
      edges.push_back({artMesh::box({a, h, b}, {edge, h, edge}), trim});
      edges.push_back({artMesh::box({0, h + a, b}, {h, edge, edge}), kSteel});
      edges.push_back({artMesh::box({a, h + b, 0}, {edge, edge, h}), kSteel});
    }
  figureBuild::layOutParts(&m, {{{kPreviewTablePart, table}, {kPreviewCasePart, join(edges)}}});
  return m;
}

modelWriter::Model crank() {
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kCrankWheelJoint, 0, {0, 0, 0}}};
  // Palette-skinned, so the wheel's vertices follow its joint round.
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  const f32 h = kCrankHubHeight, r = kCrankWheelRadius;
  // A dark post on a footing plate, the axle bearing at its top.
  Mesh post = join({{artMesh::box({0, -h + 3, 6}, {22, 3, 22}), kBlack},
                    {artMesh::box({0, -h / 2 - 4, 6}, {7, h / 2 - 4, 7}), kGunmetal},
                    {artMesh::cylinder({0, 0, 14}, {0, 0, 2}, 9, 9, kSeg), kBlack}});
  artMesh::bindTo(&post, 0);
  // The wheel before the post (toward -z): a rim of eight bars, six spokes,
  // the hub and a red handle sticking out toward the winder.
  std::vector<Piece> wheel = {{artMesh::cylinder({0, 0, 2}, {0, 0, -8}, 8, 8, kSeg), kSteel}};
  constexpr u32 kRimBars = 12;
  constexpr f32 kTurn = 6.2831853f;
  for (u32 i = 0; i < kRimBars; ++i) {
    const f32 a0 = kTurn * f32(i) / kRimBars, a1 = kTurn * f32(i + 1) / kRimBars;
    wheel.push_back({artMesh::cylinder({r * std::cos(a0), r * std::sin(a0), -4}, {r * std::cos(a1), r * std::sin(a1), -4},
                                       2.5f, 2.5f, 6),
                     kYellow});
  }
  for (u32 i = 0; i < 6; ++i) {
    const f32 a = kTurn * f32(i) / 6;
    wheel.push_back({artMesh::cylinder({0, 0, -4}, {r * std::cos(a), r * std::sin(a), -4}, 1.6f, 1.6f, 6), kSteel});
  }
  wheel.push_back({artMesh::cylinder({r, 0, -4}, {r, 0, -22}, 2.5f, 3.0f, kSeg), kRed});
  Mesh turning = join(wheel);
  artMesh::bindTo(&turning, kCrankWheelJoint);
  artMesh::append(&post, turning);
  figureBuild::layOut(&m, {post});
  return m;
}

modelWriter::Model shutter() {
  const f32 w = kShutterHalfWidth, h = kShutterHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kShutterJoint, 0, {0, 0, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Two posts, the lintel, a black-and-yellow warning band over it and the
  // guide rails the shutter rides in.
  Mesh frame = join({{artMesh::box({-w, h / 2, 0}, {10, h / 2, 12}), kGunmetal},
                     {artMesh::box({w, h / 2, 0}, {10, h / 2, 12}), kGunmetal},
                     {artMesh::box({0, h - 10, 0}, {w + 10, 10, 12}), kGunmetal},
                     {artMesh::box({0, h - 10, 12.5f}, {w + 10, 5, 0.5f}), kYellow},
                     {artMesh::box({-w + 13, h / 2, 0}, {3, h / 2, 4}), kBlack},
                     {artMesh::box({w - 13, h / 2, 0}, {3, h / 2, 4}), kBlack}});
  artMesh::bindTo(&frame, 0);
  // The shutter: a steel slab filling the opening below the lintel, ribbed
  // across every 40 and a red bar at its foot.
  const f32 sh = h - 20;
  std::vector<Piece> panel = {{artMesh::box({0, sh / 2, 0}, {w - 12, sh / 2, 3}), kPlateSteel},
                              {artMesh::box({0, 6, 0}, {w - 12, 6, 4.5f}), kRed}};
  for (f32 y = 40; y < sh - 10; y += 40) panel.push_back({artMesh::box({0, y, 0}, {w - 14, 2, 4}), kGunmetal});
  Mesh moving = join(panel);
  artMesh::bindTo(&moving, kShutterJoint);
  artMesh::append(&frame, moving);
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model stripCurtain() {
  const f32 w = kCurtainHalfWidth, h = kCurtainHeight;
  const f32 pitch = 2 * (w - 8) / kCurtainStripNum;
  std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}};
  for (u8 i = 0; i < kCurtainStripNum; ++i)
    joints.push_back({u8(i + 1), 0, {-w + 8 + pitch * (f32(i) + 0.5f), 0, 0}});
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh frame = join({{artMesh::box({-w, h / 2, 0}, {6, h / 2, 8}), kGunmetal},
                     {artMesh::box({w, h / 2, 0}, {6, h / 2, 8}), kGunmetal},
                     {artMesh::box({0, h - 6, 0}, {w + 6, 6, 8}), kGunmetal}});
  artMesh::bindTo(&frame, 0);
  // Each strip hangs from the top bar nearly to the ground, in stacked
  // pieces so that its skin can blend along it; the colours alternate so
  // that a parting shows.
  constexpr u32 kPieces = 8;
  const f32 bottom = 8, top = h - 12, piece = (top - bottom) / kPieces;
  for (u8 i = 0; i < kCurtainStripNum; ++i) {
    const f32 x = joints[i + 1].at[0];
    std::vector<Piece> pieces;
    for (u32 k = 0; k < kPieces; ++k)
      pieces.push_back({artMesh::box({x, bottom + piece * (f32(k) + 0.5f), 0}, {pitch / 2 - 1.5f, piece / 2, 0.8f}),
                        i % 2 ? kOlive : kGreen});
    Mesh strip = join(pieces);
    // The foot's joint weight 1 - s^2 (s from 0 at the foot to 1 at the
    // top): the middle, where a walker's body is, bows out the most.
    for (artMesh::Vertex& v : strip.vertices) {
      const f32 s = std::clamp((v.pos.y - bottom) / (top - bottom), 0.0f, 1.0f);
      const u8 foot = u8(std::lround(255.0f * (1.0f - s * s)));
      v.joints[0] = u8(i + 1);
      v.joints[1] = 0;
      v.weights[0] = foot;
      v.weights[1] = u8(255 - foot);
    }
    artMesh::append(&frame, strip);
  }
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model bush() {
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh root = join({{artMesh::ellipsoid({0, 4, 0}, {30, 8, 30}, 10, 4), kWood}});
  artMesh::bindTo(&root, 0);
  Mesh leaves = join({{artMesh::cylinder({0, 0, 0}, {0, 70, 0}, 5, 3, 8), kWood},
                      {artMesh::ellipsoid({0, 80, 0}, {45, 40, 45}, 12, 8), kGreen},
                      {artMesh::ellipsoid({-22, 120, 8}, {30, 28, 30}, 10, 6), kOlive},
                      {artMesh::ellipsoid({20, 112, -10}, {28, 30, 28}, 10, 6), kGreen}});
  artMesh::bindTo(&leaves, 1);
  artMesh::append(&root, leaves);
  figureBuild::layOut(&m, {root});
  return m;
}

modelWriter::Model rotor() {
  const f32 h = kRotorMastHeight, len = kRotorBladeLength;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {kRotorMainJoint, 0, {0, h, 0}}, {kRotorUpperJoint, 0, {0, h + 14, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Two skids on cross tubes, a housing on them and the mast rising from it.
  Mesh frame = join({{artMesh::box({-60, 4, 0}, {5, 4, 110}), kGunmetal},
                     {artMesh::box({60, 4, 0}, {5, 4, 110}), kGunmetal},
                     {artMesh::box({0, 14, -60}, {64, 4, 4}), kGunmetal},
                     {artMesh::box({0, 14, 60}, {64, 4, 4}), kGunmetal},
                     {artMesh::box({0, 40, 0}, {45, 22, 70}), kOlive},
                     {artMesh::box({0, 40, 71}, {30, 10, 1}), kYellow},
                     {artMesh::cylinder({0, 62, 0}, {0, h, 0}, 8, 6, kSeg), kSteel}});
  artMesh::bindTo(&frame, 0);
  // The main pair with red-and-white tips; the upper pair across it.
  Mesh main = join({{artMesh::cylinder({0, h - 6, 0}, {0, h + 6, 0}, 16, 16, kSeg), kGunmetal},
                    {artMesh::box({0, h, 0}, {len, 2, 11}), kBlack},
                    {artMesh::box({len - 14, h, 0}, {14, 2.5f, 11.5f}), kRed},
                    {artMesh::box({-len + 14, h, 0}, {14, 2.5f, 11.5f}), kWhite}});
  artMesh::bindTo(&main, kRotorMainJoint);
  Mesh upper = join({{artMesh::box({0, h + 14, 0}, {9, 2, 0.7f * len}), kBlack},
                     {artMesh::box({0, h + 14, 0.7f * len - 10}, {9.5f, 2.5f, 10}), kYellow}});
  artMesh::bindTo(&upper, kRotorUpperJoint);
  artMesh::append(&frame, main);
  artMesh::append(&frame, upper);
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model decorFlag() {
  const f32 top = kFlagPoleHeight, w = kFlagClothWidth, h = kFlagClothHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kFlagClothJoint, 0, {0, top, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh pole = join({{artMesh::cylinder({0, 0, 0}, {0, 6, 0}, 14, 14, kSeg), kGunmetal},
                    {artMesh::cylinder({0, 6, 0}, {0, top + 8, 0}, 3, 2.5f, kSeg), kSteel},
                    {artMesh::ellipsoid({0, top + 10, 0}, {4, 4, 4}, 8, 4), kGold}});
  artMesh::bindTo(&pole, 0);
  // The cloth hangs from the pole's head along +x in three bands.
  Mesh cloth = join({{artMesh::box({w / 2 + 3, top - h / 6, 0}, {w / 2, h / 6, 0.8f}), kRed},
                     {artMesh::box({w / 2 + 3, top - h / 2, 0}, {w / 2, h / 6, 0.8f}), kWhite},
                     {artMesh::box({w / 2 + 3, top - 5 * h / 6, 0}, {w / 2, h / 6, 0.8f}), kBlue}});
  artMesh::bindTo(&cloth, kFlagClothJoint);
  artMesh::append(&pole, cloth);
  figureBuild::layOut(&m, {pole});
  return m;
}

modelWriter::Model decorLamp() {
  const f32 reach = kDecorLampReach;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kDecorLampJoint, 0, {0, 0, -reach}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // A plate on the wall and an arm out along -z to the hanging lantern.
  Mesh bracket = join({{artMesh::box({0, 0, -2}, {10, 16, 2}), kBlack},
                       {artMesh::box({0, 8, -reach / 2}, {2, 2, reach / 2}), kBlack}});
  artMesh::bindTo(&bracket, 0);
  Mesh lantern = join({{artMesh::cylinder({0, 8, -reach}, {0, -4, -reach}, 1, 1, 6), kBlack},
                       {artMesh::box({0, -8, -reach}, {9, 4, 9}), kBlack},
                       {artMesh::box({0, -22, -reach}, {7, 10, 7}), kYellow},
                       {artMesh::box({0, -34, -reach}, {9, 2, 9}), kBlack}});
  artMesh::bindTo(&lantern, kDecorLampJoint);
  artMesh::append(&bracket, lantern);
  figureBuild::layOut(&m, {bracket});
  return m;
}

modelWriter::Model shopSign() {
  const f32 reach = kShopSignReach, hw = kShopSignHalfWidth, hh = kShopSignHalfHeight, hinge = kShopSignHinge;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}},
                                                          {kShopSignBoardJoint, 0, {0, 0, hinge}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The wall plate and the arm out along +z; the board hangs below the arm
  // from its hinge near the wall.
  Mesh arm = join({{artMesh::box({0, 0, 2}, {6, 14, 2}), kGunmetal},
                   {artMesh::box({0, 4, reach / 2}, {2, 2, reach / 2}), kGunmetal}});
  artMesh::bindTo(&arm, 0);
  const f32 z = hinge + 4 + hw;
  Mesh board = join({{artMesh::box({0, -4 - hh, z}, {2, hh, hw}), kWood},
                     {artMesh::box({2.5f, -4 - hh, z}, {0.6f, hh * 0.6f, hw * 0.75f}), kYellow},
                     {artMesh::box({-2.5f, -4 - hh, z}, {0.6f, hh * 0.6f, hw * 0.75f}), kYellow}});
  artMesh::bindTo(&board, kShopSignBoardJoint);
  artMesh::append(&arm, board);
  figureBuild::layOut(&m, {arm});
  return m;
}

modelWriter::Model planter() {
  const f32 hw = kPlanterHalfWidth, h = kPlanterHeight;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  // A concrete trough with a rim, its soil and a round shrub.
  Mesh trough = join({{artMesh::box({0, h / 2, 0}, {hw, h / 2, hw * 0.6f}), kPlateSteel},
                      {artMesh::box({0, h + 2, 0}, {hw + 3, 2, hw * 0.6f + 3}), kGunmetal},
                      {artMesh::box({0, h + 3, 0}, {hw - 4, 1, hw * 0.6f - 4}), kWood},
                      {artMesh::ellipsoid({0, h + 30, 0}, {hw * 0.8f, 30, hw * 0.5f}, 12, 6), kGreen}});
  artMesh::bindTo(&trough, 0);
  figureBuild::layOut(&m, {trough});
  return m;
}

modelWriter::Model bollard() {
  const f32 r = kBollardRadius, h = kBollardHeight;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  Mesh post = join({{artMesh::cylinder({0, 0, 0}, {0, h - 8, 0}, r, r, kSeg), kGunmetal},
                    {artMesh::cylinder({0, h - 24, 0}, {0, h - 18, 0}, r + 2, r + 2, kSeg), kPlateSteel},
                    {artMesh::ellipsoid({0, h - 8, 0}, {r, 8, r}, 12, 6), kGunmetal}});
  artMesh::bindTo(&post, 0);
  figureBuild::layOut(&m, {post});
  return m;
}

modelWriter::Model jokeProp() {
  const f32 hw = kJokePropHalfWidth, h = kJokePropHeight;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  // A low wooden stage before a striped board on two posts: the player
  // bows on its front (+z).
  Mesh prop = join({{artMesh::box({0, h / 2, 0}, {hw, h / 2, 30}), kWood},
                    {artMesh::box({0, h + 1, 0}, {hw + 2, 1, 32}), kRed},
                    {artMesh::cylinder({-hw + 6, h, -24}, {-hw + 6, h + 120, -24}, 3, 3, kSeg), kGunmetal},
                    {artMesh::cylinder({hw - 6, h, -24}, {hw - 6, h + 120, -24}, 3, 3, kSeg), kGunmetal},
                    {artMesh::box({0, h + 110, -24}, {hw, 12, 1.5f}), kYellow},
                    {artMesh::box({0, h + 110, -22}, {hw * 0.7f, 5, 0.5f}), kBlack}});
  artMesh::bindTo(&prop, 0);
  figureBuild::layOut(&m, {prop});
  return m;
}

modelWriter::Model goodsLift() {
  const f32 w = kLiftHalfWidth, top = kLiftTowerHeight, c = kLiftCage / 2, ch = kLiftCageHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kLiftTowerJoint, 255, {0, 0, 0}},
                                                          {kLiftCageJoint, kLiftTowerJoint, {0, 0, 0}},
                                                          {kLiftGateJoint, kLiftCageJoint, {-c, 0, c + 4}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The tower: four corner posts, cross beams at the top and halfway, the
  // hoist's wheel on the top beams and a yellow lamp on the front right post.
  std::vector<Piece> tower;
  for (f32 x : {-w, w})
    for (f32 z : {-w, w}) tower.push_back({artMesh::box({x, top / 2, z}, {6, top / 2, 6}), kGunmetal});
  for (f32 y : {top - 8, top / 2}) {
    tower.push_back({artMesh::box({0, y, -w}, {w, 6, 6}), kGunmetal});
    tower.push_back({artMesh::box({-w, y, 0}, {6, 6, w}), kGunmetal});
    tower.push_back({artMesh::box({w, y, 0}, {6, 6, w}), kGunmetal});
  }
  tower.push_back({artMesh::box({0, top - 8, w}, {w, 6, 6}), kGunmetal});
  tower.push_back({artMesh::cylinder({-20, top + 30, 0}, {20, top + 30, 0}, 34, 34, kSeg), kSteel});
  tower.push_back({artMesh::box({w + 8, 250, w}, {3, 10, 6}), kYellow});
  Mesh frame = join(tower);
  artMesh::bindTo(&frame, kLiftTowerJoint);
  // The cage: a plate floor, a back and two side walls of plate, a roof and
  // its hoist ring, and a red guard bar along the front above the gate.
  Mesh cage = join({{artMesh::box({0, 2, 0}, {c, 2, c}), kPlateSteel},
                    {artMesh::box({0, ch / 2, -c}, {c, ch / 2, 2}), kPlateSteel},
                    {artMesh::box({-c, ch / 2, 0}, {2, ch / 2, c}), kPlateSteel},
                    {artMesh::box({c, ch / 2, 0}, {2, ch / 2, c}), kPlateSteel},
                    {artMesh::box({0, ch, 0}, {c + 2, 3, c + 2}), kGunmetal},
                    {artMesh::box({0, ch - 15, c}, {c, 6, 3}), kRed},
                    {artMesh::cylinder({0, ch, 0}, {0, top, 0}, 2, 2, 6), kBlack}});
  artMesh::bindTo(&cage, kLiftCageJoint);
  artMesh::append(&frame, cage);
  // The gate: a frame of bars from its hinge along +x across the front.
  const f32 gw = kLiftCage, gh = kLiftGateHeight, gz = c + 4;
  std::vector<Piece> gate = {{artMesh::box({0, 6, gz}, {gw / 2, 4, 2}), kYellow},
                             {artMesh::box({0, gh - 4, gz}, {gw / 2, 4, 2}), kYellow},
                             {artMesh::box({-c + 3, gh / 2, gz}, {3, gh / 2, 2}), kYellow},
                             {artMesh::box({c - 3, gh / 2, gz}, {3, gh / 2, 2}), kYellow}};
  for (f32 x = 30; x < gw - 10; x += 30)
    gate.push_back({artMesh::box({x - c, gh / 2, gz}, {1.5f, gh / 2 - 6, 1.5f}), kBlack});
  Mesh leaf = join(gate);
  artMesh::bindTo(&leaf, kLiftGateJoint);
  artMesh::append(&frame, leaf);
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model hangingCage() {
  const f32 c = kHangCageHalf, ch = kHangCageHeight, beam = kHangCageBeam, foot = -kHangCageDrop;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kLiftTowerJoint, 255, {0, 0, 0}},
                                                          {kLiftCageJoint, kLiftTowerJoint, {0, 0, 0}},
                                                          {kLiftGateJoint, kLiftCageJoint, {-c, 0, c + 3}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The gantry behind the cage: two posts from the yard to the head beam,
  // an arm over the cage's middle carrying the pulley, and the two cables
  // from the pulley down to the roof's ring.
  const f32 postX = c + 16, postZ = -c - 14;
  std::vector<Piece> gantry;
  for (f32 x : {-postX, postX}) {
    gantry.push_back({artMesh::box({x, (foot + beam) / 2, postZ}, {7, (beam - foot) / 2, 7}), kGunmetal});
    gantry.push_back({artMesh::box({x, foot + 3, postZ}, {16, 3, 16}), kBlack});
  }
  gantry.push_back({artMesh::box({0, beam, postZ}, {postX + 8, 8, 8}), kGunmetal});
  gantry.push_back({artMesh::box({0, beam, (postZ + 20) / 2}, {8, 8, (20 - postZ) / 2}), kGunmetal});
  gantry.push_back({artMesh::cylinder({-8, beam - 22, 0}, {8, beam - 22, 0}, 18, 18, kSeg), kSteel});
  for (f32 x : {-6.0f, 6.0f}) gantry.push_back({artMesh::cylinder({x, beam - 22, 0}, {x, ch + 10, 0}, 1.5f, 1.5f, 6), kBlack});
  // Yellow and black hazard bands on the posts at a player's height.
  for (f32 x : {-postX, postX})
    for (f32 y : {20.0f, 60.0f}) gantry.push_back({artMesh::box({x, y, postZ}, {7.5f, 10, 7.5f}), kYellow});
  Mesh frame = join(gantry);
  artMesh::bindTo(&frame, kLiftTowerJoint);
  // The cage: a plate floor with a rim, a corner post at each corner, bars
  // along the back and both sides between a rail at the floor, one at the
  // middle and one at the top, a roof and the hoist's ring on it.
  std::vector<Piece> cage = {{artMesh::box({0, 2, 0}, {c, 2, c}), kPlateSteel},
                             {artMesh::box({0, ch, 0}, {c + 2, 3, c + 2}), kPlateSteel},
                             {artMesh::cylinder({0, ch + 3, 0}, {0, ch + 12, 0}, 7, 7, kSeg), kSteel}};
  for (f32 x : {-c, c})
    for (f32 z : {-c, c}) cage.push_back({artMesh::box({x, ch / 2, z}, {4, ch / 2, 4}), kGunmetal});
  for (f32 y : {8.0f, ch * 0.5f, ch - 6}) {
    cage.push_back({artMesh::box({0, y, -c}, {c, 3, 3}), kGunmetal});
    cage.push_back({artMesh::box({-c, y, 0}, {3, 3, c}), kGunmetal});
    cage.push_back({artMesh::box({c, y, 0}, {3, 3, c}), kGunmetal});
  }
  cage.push_back({artMesh::box({0, ch - 6, c}, {c, 3, 3}), kRed});
  for (f32 t = -c + 24; t < c - 10; t += 24) {
    cage.push_back({artMesh::box({t, ch / 2, -c}, {1.2f, ch / 2, 1.2f}), kBlack});
    cage.push_back({artMesh::box({-c, ch / 2, t}, {1.2f, ch / 2, 1.2f}), kBlack});
    cage.push_back({artMesh::box({c, ch / 2, t}, {1.2f, ch / 2, 1.2f}), kBlack});
  }
  Mesh body = join(cage);
  artMesh::bindTo(&body, kLiftCageJoint);
  artMesh::append(&frame, body);
  // The gate: a yellow folding gate folded open against the front left
  // post, its bars close together between two short rails.
  const f32 gh = ch * 0.8f, gz = c + 3, fold = 22;
  std::vector<Piece> gate = {{artMesh::box({-c + fold / 2, 8, gz}, {fold / 2, 3, 2}), kYellow},
                             {artMesh::box({-c + fold / 2, gh, gz}, {fold / 2, 3, 2}), kYellow}};
  for (f32 x = 4; x <= fold; x += 6)
    gate.push_back({artMesh::box({x - c, gh / 2 + 4, gz}, {1.5f, gh / 2 - 4, 1.5f}), kYellow});
  Mesh leaf = join(gate);
  artMesh::bindTo(&leaf, kLiftGateJoint);
  artMesh::append(&frame, leaf);
  figureBuild::layOut(&m, {frame});
  return m;
}

modelWriter::Model freeLadder() {
  const f32 l = kFreeLadderLength, hw = kFreeLadderHalfWidth;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kFreeLadderJoint, 0, {0, 0, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Two wooden rails along +z, lying on the ground at rest, and a rung
  // every 30 between them.
  std::vector<Piece> pieces = {{artMesh::box({-hw, 3, l / 2}, {3, 3, l / 2}), kWood},
                               {artMesh::box({hw, 3, l / 2}, {3, 3, l / 2}), kWood}};
  for (f32 z = 20; z < l - 5; z += 30) pieces.push_back({artMesh::cylinder({-hw, 3, z}, {hw, 3, z}, 2, 2, 6), kSteel});
  Mesh ladder = join(pieces);
  artMesh::bindTo(&ladder, kFreeLadderJoint);
  Mesh foot = join({{artMesh::box({0, 1, 0}, {1, 1, 1}), kBlack}});
  artMesh::bindTo(&foot, 0);
  artMesh::append(&foot, ladder);
  figureBuild::layOut(&m, {foot});
  return m;
}

modelWriter::Model trainingDummy() {
  const f32 y = kDummyBoardHeight, r = kDummyBoardRadius;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kDummyRootJoint, 255, {0, 0, 0}},
                                                          {kDummyBoardJoint, kDummyRootJoint, {0, y, 0}}};
  modelWriter::Model m = skinnedSwatchModel(joints);
  Mesh post = join({{artMesh::box({0, 2, 0}, {22, 2, 22}), kBlack},
                    {artMesh::cylinder({0, 4, 0}, {0, kDummyPostHeight, 0}, 6.0f, 5.0f, 12), kWood}});
  artMesh::bindTo(&post, kDummyRootJoint);
  // The board hangs before the post (its back at kDummyBoardBack); the
  // rings stand a little proud of each other toward the front, so no two
  // faces share a depth.
  const f32 z = kDummyBoardBack;
  Mesh board = join({{artMesh::cylinder({0, y, z}, {0, y, z + 4.0f}, r, r, 28), kWhite},
                     {artMesh::cylinder({0, y, z + 4.0f}, {0, y, z + 4.6f}, r * 0.75f, r * 0.75f, 28), kRed},
                     {artMesh::cylinder({0, y, z + 4.6f}, {0, y, z + 5.2f}, r * 0.5f, r * 0.5f, 24), kWhite},
                     {artMesh::cylinder({0, y, z + 5.2f}, {0, y, z + 5.8f}, r * 0.22f, r * 0.22f, 16), kRed}});
  artMesh::bindTo(&board, kDummyBoardJoint);
  artMesh::append(&post, board);
  figureBuild::layOut(&m, {post});
  return m;
}

namespace {
// A drum kBarrelHeight high of radius kBarrelRadius in `body` with a band of
// `band` about its middle, black hoops and a dark lid.
modelWriter::Model drum(u32 body, u32 band) {
  const f32 h = kBarrelHeight, r = kBarrelRadius;
  modelWriter::Model m = skinnedSwatchModel(
      {{kBarrelRootJoint, 255, {0, 0, 0}}, {kBarrelMiddleJoint, kBarrelRootJoint, {0, h * 0.5f, 0}}});
  std::vector<Piece> parts = {{artMesh::cylinder({0, 0, 0}, {0, h, 0}, r, r, 20), body},
                              {artMesh::cylinder({0, h * 0.42f, 0}, {0, h * 0.58f, 0}, r + 0.4f, r + 0.4f, 20), band},
                              {artMesh::cylinder({0, h - 1.0f, 0}, {0, h + 0.5f, 0}, r - 6.0f, r - 6.0f, 12), kBlack}};
  // Rolling hoops a third and two thirds up, and the rims.
  for (f32 y : {2.0f, h / 3.0f, h * 2.0f / 3.0f, h - 2.0f})
    parts.push_back({artMesh::cylinder({0, y - 1.5f, 0}, {0, y + 1.5f, 0}, r + 1.0f, r + 1.0f, 20), kBlack});
  Mesh all = join(parts);
  artMesh::bindTo(&all, kBarrelRootJoint);
  figureBuild::layOut(&m, {all});
  return m;
}
}  // namespace

modelWriter::Model explosiveBarrel() { return drum(kRed, kYellow); }

modelWriter::Model rollingDrum() { return drum(kBlue, kWhite); }

modelWriter::Model bottleCrate() {
  const f32 x = kBottleCrateSize[0] * 0.5f, y = kBottleCrateSize[1], z = kBottleCrateSize[2] * 0.5f;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  // The crate's walls, a darker slat round its top, and the bottles' green
  // necks in three rows of four.
  std::vector<Piece> parts = {{artMesh::box({0, y * 0.5f, 0}, {x, y * 0.5f, z}), kWood},
                              {artMesh::box({0, y - 2.0f, 0}, {x + 0.5f, 2.0f, z + 0.5f}), kOlive}};
  for (u32 row = 0; row < 3; ++row)
    for (u32 col = 0; col < 4; ++col) {
      const f32 bx = -x + x * 0.25f + f32(col) * x * 0.5f, bz = -z + z / 3.0f + f32(row) * z * 2.0f / 3.0f;
      parts.push_back({artMesh::cylinder({bx, y, bz}, {bx, y + 12.0f, bz}, 4.0f, 2.5f, 8), kGreen});
    }
  Mesh all = join(parts);
  artMesh::bindTo(&all, 0);
  figureBuild::layOut(&m, {all});
  return m;
}

namespace {
// A glass model: its frame in the swatch material, its glass in a second,
// blended material sampling the glass texture; both on part kBodyPart.
void layOutGlass(modelWriter::Model* m, const std::vector<Piece>& frame, const std::vector<Piece>& glass) {
  m->textures = {kSwatchTexture, kGlassTexture};
  modelWriter::Material clear = m->materials[0];
  clear.flags = (clear.flags & ~charBuild::kMaterialDepthWrite) | charBuild::kMaterialTypeBlended;
  clear.textures[modelWriter::kBaseMap] = 2;
  m->materials.push_back(clear);
  Mesh framed = join(frame), glazed = join(glass);
  artMesh::bindTo(&framed, 0);
  artMesh::bindTo(&glazed, 0);
  figureBuild::layOutParts(m, {{{figureBuild::kBodyPart, framed}, {figureBuild::kBodyPart, glazed, 0, 1}}});
}
}  // namespace

modelWriter::Model glassPane() {
  const f32 h = kGlassPaneSize, w = kGlassPaneSize * 0.5f;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}, {1, 0, {0, h * 0.5f, 0}}});
  // The glass and a thin dark putty line round it.
  std::vector<Piece> putty;
  for (const f32 y : {1.0f, h - 1.0f}) putty.push_back({artMesh::box({0, y, 0}, {w, 1.0f, 1.2f}), kGunmetal});
  for (const f32 x : {-w + 1.0f, w - 1.0f})
    putty.push_back({artMesh::box({x, h * 0.5f, 0}, {1.0f, h * 0.5f, 1.2f}), kGunmetal});
  layOutGlass(&m, putty, {{artMesh::box({0, h * 0.5f, 0}, {w - 1.0f, h * 0.5f - 1.0f, 1.0f}), kSteel}});
  return m;
}

modelWriter::Model displayCase() {
  const f32 c = kCaseHalf, s = kCaseStandHeight, g = kCaseGlassHeight;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}, {1, 0, {0, s + g * 0.5f, 0}}});
  // The stand, its dark top and steel edges; the glass walls and lid.
  std::vector<Piece> stand = {{artMesh::box({0, s * 0.5f, 0}, {c, s * 0.5f, c}), kWood},
                              {artMesh::box({0, s - 1.0f, 0}, {c + 1.0f, 1.0f, c + 1.0f}), kBlack}};
  for (const f32 x : {-c, c})
    for (const f32 z : {-c, c})
      stand.push_back({artMesh::box({x, s + g * 0.5f, z}, {1.0f, g * 0.5f, 1.0f}), kGunmetal});
  std::vector<Piece> glass = {{artMesh::box({0, s + g - 0.5f, 0}, {c - 1.0f, 0.5f, c - 1.0f}), kSteel}};
  for (const f32 z : {-c + 0.5f, c - 0.5f})
    glass.push_back({artMesh::box({0, s + g * 0.5f, z}, {c - 1.0f, g * 0.5f, 0.5f}), kSteel});
  for (const f32 x : {-c + 0.5f, c - 0.5f})
    glass.push_back({artMesh::box({x, s + g * 0.5f, 0}, {0.5f, g * 0.5f, c - 1.0f}), kSteel});
  layOutGlass(&m, stand, glass);
  return m;
}

modelWriter::Model spikeTrap() {
  const f32 half = kSpikePlateHalf;
  // Blended by the joint palette: the motions move the spikes' joint.
  modelWriter::Model m = skinnedSwatchModel({{kSpikeTrapRootJoint, 255, {0, 0, 0}},
                                             {kSpikeJoint, kSpikeTrapRootJoint, {0, 0, 0}},
                                             {kSpikeTipJoint, kSpikeJoint, {0, kSpikeHeight, 0}}},
                                            sceneVertex::kPaletteSkin);
  // The plate with a dark slot for each spike.
  std::vector<Piece> plate = {{artMesh::box({0, 2, 0}, {half, 2, half}), kPlateSteel}};
  for (f32 x : {-half * 0.6f, 0.0f, half * 0.6f})
    for (f32 z : {-half * 0.6f, 0.0f, half * 0.6f}) plate.push_back({artMesh::box({x, 4.1f, z}, {7, 0.2f, 7}), kBlack});
  Mesh all = join(plate);
  artMesh::bindTo(&all, kSpikeTrapRootJoint);
  std::vector<Piece> spikes;
  for (f32 x : {-half * 0.6f, 0.0f, half * 0.6f})
    for (f32 z : {-half * 0.6f, 0.0f, half * 0.6f})
      spikes.push_back({artMesh::cylinder({x, 0, z}, {x, kSpikeHeight, z}, 6.0f, 0.0f, 8), kSteel});
  Mesh points = join(spikes);
  artMesh::bindTo(&points, kSpikeJoint);
  artMesh::append(&all, points);
  figureBuild::layOut(&m, {all});
  return m;
}

std::vector<u8> trainingDummyMotionList() {
  motionBuild::Clip idle;
  idle.frames = 30;
  idle.loop = true;
  idle.poses = {{0.0f, {{kDummyBoardJoint, 0.0f}}}};
  return motionWriter::buildLmt({motionBuild::build(idle)});
}

modelWriter::Model switchBox() {
  const f32 m = kSwitchBoxMount;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kSwitchBoxJoint, 255, {0, m, 0}},
                                                          {kSwitchLeverJoint, kSwitchBoxJoint, {0, 28, 14}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh box = join({{artMesh::box({0, 3, 0}, {22, 3, 16}), kBlack},
                   {artMesh::box({0, m / 2, -4}, {5, m / 2, 5}), kGunmetal},
                   {artMesh::box({0, m + 6, 0}, {26, 28, 12}), kPlateSteel},
                   {artMesh::box({0, m + 18, 12.5f}, {22, 3, 0.5f}), kYellow},
                   {artMesh::box({-16, m + 36, 0}, {5, 3, 5}), kGreen},
                   {artMesh::box({0, m + 28, 13}, {6, 4, 2}), kBlack}});
  artMesh::bindTo(&box, kSwitchBoxJoint);
  const f32 l = kSwitchLeverLength;
  Mesh lever = join({{artMesh::cylinder({0, m + 28, 14}, {0, m + 28 + l, 14}, 2.5f, 2.5f, kSeg), kSteel},
                     {artMesh::cylinder({0, m + 22 + l, 14}, {0, m + 32 + l, 14}, 5.0f, 5.0f, kSeg), kRed}});
  artMesh::bindTo(&lever, kSwitchLeverJoint);
  artMesh::append(&box, lever);
  figureBuild::layOut(&model, {box});
  return model;
}

modelWriter::Model kickPlate() {
  const f32 h = kKickPlateHeight, w = kKickPlateHalfWidth;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kKickPlateJoint, 0, {0, 6, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh sill = join({{artMesh::box({0, 3, -2}, {w + 8, 3, 10}), kGunmetal}});
  artMesh::bindTo(&sill, 0);
  std::vector<Piece> plate = {{artMesh::box({0, 6 + h / 2, 0}, {w, h / 2, 2}), kYellow}};
  for (f32 y = 14; y < h; y += 20) plate.push_back({artMesh::box({0, 6 + y, 2.2f}, {w - 2, 4, 0.4f}), kBlack});
  Mesh leaf = join(plate);
  artMesh::bindTo(&leaf, kKickPlateJoint);
  artMesh::append(&sill, leaf);
  figureBuild::layOut(&model, {sill});
  return model;
}

modelWriter::Model pulley() {
  const f32 hx = kPulleyHandleAt[0], hy = kPulleyHandleAt[1], hz = kPulleyHandleAt[2];
  const f32 reach = kPulleyReach, boom = kPulleyBoomHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{kPulleyHandleJoint, 255, {hx, hy, hz}},
                                                          {kPulleyCarJoint, kPulleyHandleJoint, {0, -hy, -hz - reach}},
                                                          {kPulleyCrankJoint, kPulleyHandleJoint, {0, 0, 6}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The post from the deck at the handle, the boom back over the rail and
  // the sheave at its end.
  Mesh frame = join({{artMesh::box({0, 2, hz}, {20, 2, 20}), kBlack},
                     {artMesh::box({0, boom / 2, hz}, {6, boom / 2, 6}), kGunmetal},
                     {artMesh::box({0, boom, (hz - reach) / 2}, {5, 5, (hz + reach) / 2}), kGunmetal},
                     {artMesh::cylinder({-4, boom - 10, -reach}, {4, boom - 10, -reach}, 10, 10, kSeg), kSteel},
                     {artMesh::cylinder({-4, hy, hz + 6}, {4, hy, hz + 6}, 22, 22, kSeg), kYellow}});
  artMesh::bindTo(&frame, kPulleyHandleJoint);
  Mesh crank = join({{artMesh::box({0, hy + 16, hz + 12}, {2, 16, 2}), kRed}});
  artMesh::bindTo(&crank, kPulleyCrankJoint);
  artMesh::append(&frame, crank);
  // The car: a cage of bars under its hanger and a cable up to the sheave.
  const f32 top = 180.0f;
  Mesh car = join({{artMesh::box({0, 2, -reach}, {30, 2, 30}), kPlateSteel},
                   {artMesh::box({0, top, -reach}, {30, 3, 30}), kRed},
                   {artMesh::box({-28, top / 2, -reach - 28}, {2, top / 2, 2}), kGunmetal},
                   {artMesh::box({28, top / 2, -reach - 28}, {2, top / 2, 2}), kGunmetal},
                   {artMesh::box({-28, top / 2, -reach + 28}, {2, top / 2, 2}), kGunmetal},
                   {artMesh::box({28, top / 2, -reach + 28}, {2, top / 2, 2}), kGunmetal},
                   {artMesh::cylinder({0, top, -reach}, {0, boom - 10, -reach}, 1.5f, 1.5f, 6), kBlack}});
  artMesh::bindTo(&car, kPulleyCarJoint);
  artMesh::append(&frame, car);
  figureBuild::layOut(&model, {frame});
  return model;
}

modelWriter::Model laserEmitter() {
  const f32 h = kLaserEmitterHeight;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  Mesh body = join({{artMesh::box({0, -h + 3, 0}, {24, 3, 24}), kBlack},
                    {artMesh::box({0, -h / 2 - 6, 0}, {10, h / 2 - 6, 10}), kGunmetal},
                    {artMesh::box({0, 0, -4}, {16, 14, 20}), kPlateSteel},
                    {artMesh::cylinder({0, 0, 16}, {0, 0, 22}, 8, 8, kSeg), kGunmetal},
                    {artMesh::cylinder({0, 0, 22}, {0, 0, 24}, 6, 6, kSeg), kRed}});
  artMesh::bindTo(&body, 0);
  figureBuild::layOut(&model, {body});
  return model;
}

modelWriter::Model laserMirror() {
  const f32 w = kLaserMirrorHalfWidth, lo = kLaserMirrorBottom, hi = kLaserMirrorTop, d = kLaserMirrorHalfDepth;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh foot = join({{artMesh::box({0, 2, 0}, {w + 10, 2, 30}), kPlateSteel}});
  artMesh::bindTo(&foot, 0);
  const f32 mid = (lo + hi) / 2, half = (hi - lo) / 2;
  Mesh panel = join({{artMesh::box({0, mid, -d}, {w - 4, half - 4, 0.5f}), kWhite},
                     {artMesh::box({0, mid, 0}, {w, half, d - 0.6f}), kGunmetal},
                     {artMesh::box({-w + 4, lo / 2 + 2, 0}, {4, lo / 2, 4}), kGunmetal},
                     {artMesh::box({w - 4, lo / 2 + 2, 0}, {4, lo / 2, 4}), kGunmetal},
                     {artMesh::cylinder({-w + 10, 110, 16}, {w - 10, 110, 16}, 3, 3, kSeg), kYellow},
                     {artMesh::box({-w + 10, 110, 9}, {2, 2, 7}), kGunmetal},
                     {artMesh::box({w - 10, 110, 9}, {2, 2, 7}), kGunmetal}});
  artMesh::bindTo(&panel, 1);
  artMesh::append(&foot, panel);
  figureBuild::layOut(&model, {foot});
  return model;
}

modelWriter::Model laserTarget() {
  const f32 y = kLaserTargetHeight, a = kLaserTargetHalf, d = kLaserTargetHalfDepth;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  Mesh body = join({{artMesh::box({0, 3, -10}, {20, 3, 20}), kBlack},
                    {artMesh::box({0, (y - a) / 2, -10}, {5, (y - a) / 2, 5}), kGunmetal},
                    {artMesh::box({0, y, -d - 2}, {a + 4, a + 4, 2}), kGunmetal},
                    {artMesh::box({0, y, 0}, {a, a, d}), kRed},
                    {artMesh::box({0, y, d + 0.3f}, {a / 3, a / 3, 0.3f}), kWhite}});
  artMesh::bindTo(&body, 0);
  figureBuild::layOut(&model, {body});
  return model;
}

modelWriter::Model laserBlock(f32 x, f32 z) {
  const f32 w = kLaserBlockHalf, h = kLaserBlockHeight;
  // Each pivot in the model's frame, parented to the one before.
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}},
                                                          {1, 0, {x, 0, z + w}},
                                                          {2, 1, {x, 0, z - w}},
                                                          {3, 2, {x + w, 0, z}},
                                                          {kLaserBlockJoint, 3, {x - w, 0, z}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh block = join({{artMesh::box({x, h / 2, z}, {w, h / 2, w}), kGunmetal},
                     {artMesh::box({x, h - 12, z}, {w + 0.5f, 4, w + 0.5f}), kYellow},
                     {artMesh::box({x, 12, z}, {w + 0.5f, 4, w + 0.5f}), kYellow}});
  artMesh::bindTo(&block, kLaserBlockJoint);
  figureBuild::layOut(&model, {block});
  return model;
}

modelWriter::Model trapFloor() {
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kTrapFloorJoint, 0, {0, 0, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // Four panels with dark seams between them.
  const f32 w = kTrapFloorHalf, y = kTrapFloorTop - kTrapFloorThick / 2, flag = w / 2 - 3;
  std::vector<Piece> pieces = {{artMesh::box({0, y - 1, 0}, {w, kTrapFloorThick / 2, w}), kBlack}};
  for (const f32 x : {-w / 2, w / 2})
    for (const f32 z : {-w / 2, w / 2}) pieces.push_back({artMesh::box({x, y, z}, {flag, kTrapFloorThick / 2, flag}), kWood});
  Mesh slab = join(pieces);
  artMesh::bindTo(&slab, kTrapFloorJoint);
  figureBuild::layOut(&model, {slab});
  return model;
}

modelWriter::Model window() {
  const f32 w = kWindowHalfWidth, h = kWindowHeight, d = kWindowDepth / 2, mid = h / 2;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {kWindowPaneJoint, 0, {0, mid, 0}}, {kWindowFrameJoint, 0, {0, mid, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The frame's four bars, 6 wide, round the opening.
  constexpr f32 bar = 3.0f;
  const auto frame = [&](f32 depth) {
    return std::vector<Piece>{{artMesh::box({0, bar, 0}, {w, bar, depth}), kWood},
                              {artMesh::box({0, h - bar, 0}, {w, bar, depth}), kWood},
                              {artMesh::box({-w + bar, mid, 0}, {bar, mid - bar, depth}), kWood},
                              {artMesh::box({w - bar, mid, 0}, {bar, mid - bar, depth}), kWood}};
  };
  std::vector<Piece> pane = frame(d);
  pane.push_back({artMesh::box({0, mid, 0}, {w - 2 * bar, mid - 2 * bar, 0.6f}), kBlue});
  // The cross bars stand a little proud of the glass on both faces.
  pane.push_back({artMesh::box({0, mid, 0}, {1.5f, mid - 2 * bar, 1.6f}), kWood});
  pane.push_back({artMesh::box({0, mid, 0}, {w - 2 * bar, 1.5f, 1.6f}), kWood});
  Mesh glass = join(pane);
  artMesh::bindTo(&glass, kWindowPaneJoint);
  // The broken frame a little deeper than the pane's, so that the two never
  // share a face; splinters of glass stay in its corners.
  std::vector<Piece> broken = frame(d + 0.5f);
  const f32 sx = w - 2 * bar - 6, sy = mid - 2 * bar - 6;
  for (const f32 x : {-sx, sx})
    for (const f32 y : {mid - sy, mid + sy}) broken.push_back({artMesh::box({x, y, 0}, {6, 6, 0.6f}), kBlue});
  Mesh left = join(broken);
  artMesh::bindTo(&left, kWindowFrameJoint);
  artMesh::append(&glass, left);
  figureBuild::layOut(&model, {glass});
  return model;
}

modelWriter::Model flagLift() {
  const f32 w = kFlagLiftHalf, h = kFlagLiftPostHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {kFlagLiftPlatformJoint, 0, {0, 0, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh posts = join({{artMesh::box({-w - 12, h / 2, 0}, {8, h / 2, 8}), kGunmetal},
                     {artMesh::box({w + 12, h / 2, 0}, {8, h / 2, 8}), kGunmetal}});
  artMesh::bindTo(&posts, 0);
  Mesh platform = join({{artMesh::box({0, 10, 0}, {w, 10, w}), kPlateSteel},
                        {artMesh::box({0, 21, w - 6}, {w, 2, 6}), kYellow},
                        {artMesh::box({0, 21, -w + 6}, {w, 2, 6}), kYellow},
                        {artMesh::box({0, 60, 0}, {30, 40, 30}), kRed}});
  artMesh::bindTo(&platform, kFlagLiftPlatformJoint);
  artMesh::append(&posts, platform);
  figureBuild::layOut(&model, {posts});
  return model;
}

bool ropeIsRedAt(f32 u) {
  const f32 inRepeat = u - std::floor(u);
  return u32(inRepeat * f32(kRopeStripes)) % 2 == 0;
}

std::vector<u8> ropeTexture() {
  constexpr u32 kWidth = 64, kHeight = 8;
  art::Image picture;
  picture.width = kWidth, picture.height = kHeight;
  picture.rgba.resize(size_t(kWidth) * kHeight * 4);
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) {
      u8* texel = &picture.rgba[(size_t(y) * kWidth + x) * 4];
      const bool red = ropeIsRedAt((f32(x) + 0.5f) / f32(kWidth));
      texel[0] = red ? 205 : 236, texel[1] = red ? 30 : 236, texel[2] = red ? 30 : 236, texel[3] = 255;
    }
  return art::rgbaTexture(picture);
}

modelWriter::Model rope(const char* texture) {
  const f32 h = kRopeLength * 0.5f, t = kRopeThick * 0.5f;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  model.textures = {texture};
  Mesh band = artMesh::box({0, 0, 0}, {h, t, t});
  // u along the band; v across it (the stripes run across, so v is any).
  for (artMesh::Vertex& v : band.vertices) {
    v.uv[0] = (v.pos.x + h) / kRopeLength * kRopeRepeats;
    v.uv[1] = v.pos.y > 0.0f ? 0.0f : 1.0f;
  }
  artMesh::bindTo(&band, 0);
  figureBuild::layOut(&model, {band});
  return model;
}

modelWriter::Model leverLift() {
  const f32 l = kLeverLiftHalf, c = kLeverCrateHalf, post = kLeverLiftRise + 120.0f;
  const Vec3 handle{kLeverHandleAt[0], kLeverHandleAt[1], kLeverHandleAt[2]};
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}},
                                                 {kLeverHandleJoint, 0, {handle.x, handle.y, handle.z}},
                                                 {kLeverPlatformJoint, 0, {0, 0, 0}}},
                                                sceneVertex::kPaletteSkin);
  std::vector<Piece> frame = {
      {artMesh::box({handle.x, handle.y * 0.5f, handle.z}, {8, handle.y * 0.5f, 8}), kGunmetal}};
  for (const f32 x : {-l - 10.0f, l + 10.0f})
    frame.push_back({artMesh::box({x, post * 0.5f, -l}, {6, post * 0.5f, 6}), kGunmetal});
  Mesh all = join(frame);
  artMesh::bindTo(&all, 0);
  Mesh lever = join({{artMesh::box({handle.x + 24.0f, handle.y, handle.z}, {24, 5, 5}), kYellow}});
  artMesh::bindTo(&lever, kLeverHandleJoint);
  artMesh::append(&all, lever);
  Mesh platform = join(
      {{artMesh::box({0, 4, 0}, {l, 4, l}), kPlateSteel}, {artMesh::box({0, 8 + c, 0}, {c, c, c}), kGreen}});
  artMesh::bindTo(&platform, kLeverPlatformJoint);
  artMesh::append(&all, platform);
  figureBuild::layOut(&model, {all});
  return model;
}

modelWriter::Model firePump() {
  const f32 at = kPumpPistonAt;
  modelWriter::Model model =
      skinnedSwatchModel({{0, 255, {0, 0, 0}}, {kPumpPistonJoint, 0, {0, at, 0}}}, sceneVertex::kPaletteSkin);
  Mesh body = join({{artMesh::box({0, 4, 0}, {50, 4, 40}), kBlack},
                    {artMesh::box({0, at * 0.5f + 4.0f, 0}, {40, at * 0.5f - 4.0f, 30}), kRed}});
  artMesh::bindTo(&body, 0);
  Mesh piston = join({{artMesh::box({0, at + 20.0f, 0}, {10, 20, 10}), kPlateSteel},
                      {artMesh::box({0, at + 44.0f, 0}, {18, 4, 18}), kYellow}});
  artMesh::bindTo(&piston, kPumpPistonJoint);
  artMesh::append(&body, piston);
  figureBuild::layOut(&model, {body});
  return model;
}

modelWriter::Model tram(const f32 (&rest)[3]) {
  const f32 l = kTramHalfLength, w = kTramHalfWidth, r = kTramRoof;
  const Vec3 at{rest[0], rest[1], rest[2]};
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {at.x, at.y, at.z}}, {kTramRideJoint, 0, {at.x, at.y, at.z}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  std::vector<Piece> parts = {{artMesh::box({0, 20, 0}, {w - 6, 6, l - 4}), kBlack},
                              {artMesh::box({0, 38, 0}, {w, 12, l}), kBlue},
                              {artMesh::box({0, 54, 0}, {w + 1, 4, l + 1}), kWhite},
                              {artMesh::box({0, r - 2, 0}, {w, 2, l}), kPlateSteel},
                              {artMesh::box({0, 38, l + 2}, {w - 10, 8, 2}), kYellow},
                              {artMesh::box({0, 38, -l - 2}, {w - 10, 8, 2}), kYellow}};
  for (const f32 x : {-w + 4, w - 4})
    for (const f32 z : {-l + 30, l - 30}) parts.push_back({artMesh::cylinder({x - 6, 14, z}, {x + 6, 14, z}, 14, 14, 12), kGunmetal});
  Mesh car = join(parts);
  artMesh::bindTo(&car, 0);
  // The rider's seat: a red mat on the roof where he is held.
  Mesh seat = join({{artMesh::box({0, r + 1, 0}, {30, 1, 30}), kRed}});
  artMesh::bindTo(&seat, kTramRideJoint);
  artMesh::append(&car, seat);
  // Built round the origin, laid where the joints rest.
  for (artMesh::Vertex& v : car.vertices) v.pos = {v.pos.x + at.x, v.pos.y + at.y, v.pos.z + at.z};
  figureBuild::layOut(&model, {car});
  return model;
}

modelWriter::Model boulder() {
  const f32 r = kBoulderRadius;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  // The bands a little proud of the stone; their caps stay inside it.
  Mesh ball = join({{artMesh::ellipsoid({0, 0, 0}, {r, r, r}, 20, 14), kPlateSteel},
                    {artMesh::cylinder({-12, 0, 0}, {12, 0, 0}, r + 2, r + 2, 20), kBlack},
                    {artMesh::cylinder({0, 0, -12}, {0, 0, 12}, r + 2, r + 2, 20), kBlack}});
  artMesh::bindTo(&ball, 0);
  figureBuild::layOut(&m, {ball});
  return m;
}

modelWriter::Model fence() {
  const f32 w = kFenceHalfWidth, h = kFenceHeight, d = kFenceHalfDepth;
  modelWriter::Model m = skinnedSwatchModel(
      {{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}, {kFenceStandJoint, 0, {0, 0, 0}}, {kFenceFallJoint, 0, {0, 0, 0}}},
      sceneVertex::kPaletteSkin);
  const auto panel = [&](u8 joint) {
    Mesh out = join({{artMesh::box({-w + 6, h / 2, 0}, {6, h / 2, d + 2}), kGunmetal},
                     {artMesh::box({w - 6, h / 2, 0}, {6, h / 2, d + 2}), kGunmetal},
                     {artMesh::box({0, 30, 0}, {w - 12, 22, d}), kWood},
                     {artMesh::box({0, 90, 0}, {w - 12, 22, d}), kWood},
                     {artMesh::box({0, 150, 0}, {w - 12, 22, d}), kWood}});
    artMesh::bindTo(&out, joint);
    return out;
  };
  Mesh both = panel(kFenceStandJoint);
  artMesh::append(&both, panel(kFenceFallJoint));
  figureBuild::layOut(&m, {both});
  return m;
}

modelWriter::Model platform() {
  const f32 h = kPlatformHalf, d = kPlatformDeck;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  std::vector<Piece> pieces = {{artMesh::box({0, -d / 2, 0}, {h, d / 2, h}), kPlateSteel}};
  for (const f32 s : {-1.0f, 1.0f}) {
    pieces.push_back({artMesh::box({s * (h - 8), 4, 0}, {8, 4, h}), kYellow});
    pieces.push_back({artMesh::box({0, 4, s * (h - 8)}, {h - 16, 4, 8}), kYellow});
  }
  Mesh deck = join(pieces);
  artMesh::bindTo(&deck, 0);
  figureBuild::layOut(&m, {deck});
  return m;
}

modelWriter::Model barrier() {
  const f32 w = kBarrierHalfWidth, h = kBarrierHeight, d = kBarrierHalfDepth;
  modelWriter::Model m = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  // Three courses of bags, the middle one set back a little, and the band
  // across the top course's face.
  std::vector<Piece> pieces;
  constexpr u32 kCourses = 3;
  const f32 course = h / f32(kCourses);
  for (u32 c = 0; c < kCourses; ++c) {
    const f32 inset = c == 1 ? 6.0f : 0.0f;
    pieces.push_back({artMesh::box({0, course * (f32(c) + 0.5f), 0}, {w - inset, course / 2 - 2, d - inset}), kOlive});
  }
  pieces.push_back({artMesh::box({0, h - course / 2, -d - 1}, {w - 20, 8, 1}), kYellow});
  pieces.push_back({artMesh::box({0, h - course / 2, d + 1}, {w - 20, 8, 1}), kYellow});
  Mesh wall = join(pieces);
  artMesh::bindTo(&wall, 0);
  figureBuild::layOut(&m, {wall});
  return m;
}

modelWriter::Model jeep() {
  const f32 l = kJeepHalfLength, w = kJeepHalfWidth, bed = kJeepBedHeight;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}},
                                                          {1, 0, {-60, bed, 40}},
                                                          {2, 0, {-60, bed, -40}},
                                                          {21, 0, {-90, bed, -40}},
                                                          {28, 0, {-90, bed, 40}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // An open tub on the chassis: the hood and grille at the front (+x), the
  // windscreen frame, two seats, the bed with its sides, the gun mounts'
  // rings over joints 21 and 28, wheels and the spare on the tailgate.
  std::vector<Piece> pieces = {{artMesh::box({0, 55, 0}, {l, 20, w}), kOlive},
                               {artMesh::box({l - 55, 92, 0}, {55, 17, w - 8}), kOlive},
                               {artMesh::box({l + 2, 70, 0}, {3, 20, w - 22}), kBlack},
                               {artMesh::box({l + 3, 84, w - 34}, {2, 7, 7}), kWhite},
                               {artMesh::box({l + 3, 84, -w + 34}, {2, 7, 7}), kWhite},
                               {artMesh::box({l - 112, 136, 0}, {2, 28, w - 6}), kGunmetal},
                               {artMesh::box({l - 112, 136, 0}, {1, 22, w - 14}), kBlue},
                               {artMesh::box({-50, 95, w - 4}, {l - 50, 20, 4}), kOlive},
                               {artMesh::box({-50, 95, -w + 4}, {l - 50, 20, 4}), kOlive},
                               {artMesh::box({-l + 4, 95, 0}, {4, 20, w - 8}), kOlive},
                               {artMesh::box({10, 92, 36}, {18, 10, 22}), kBlack},
                               {artMesh::box({10, 92, -36}, {18, 10, 22}), kBlack},
                               {artMesh::cylinder({-90, bed - 8, 40}, {-90, bed + 2, 40}, 24, 24, 16), kGunmetal},
                               {artMesh::cylinder({-90, bed - 8, -40}, {-90, bed + 2, -40}, 24, 24, 16), kGunmetal},
                               {artMesh::cylinder({-l - 14, 80, 0}, {-l - 2, 80, 0}, 30, 30, 16), kBlack}};
  for (const f32 x : {-l + 50, l - 50})
    for (const f32 z : {-w, w}) {
      const f32 out = z < 0 ? -14.0f : 14.0f;
      pieces.push_back({artMesh::cylinder({x, 32, z - out}, {x, 32, z + out}, 32, 32, 16), kBlack});
      pieces.push_back({artMesh::cylinder({x, 32, z + out}, {x, 32, z + out * 1.1f}, 14, 14, 10), kGunmetal});
      // The fender over it.
      pieces.push_back({artMesh::box({x, 70, z}, {38, 4, 15}), kOlive});
    }
  Mesh body = join(pieces);
  artMesh::bindTo(&body, 0);
  figureBuild::layOut(&model, {body});
  return model;
}

modelWriter::Model jeepRail() {
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}, {2, 1, {0, 0, 0}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh block = join({{artMesh::box({0, 60, 0}, {4, 4, 4}), kBlack}});
  artMesh::bindTo(&block, 2);
  figureBuild::layOut(&model, {block});
  return model;
}

modelWriter::Model airBoat() {
  const f32 w = kBoatHalfWidth, l = kBoatHalfLength, d = kBoatDraft;
  const f32 fx = kBoatFanCentre[0], fy = kBoatFanCentre[1], fz = kBoatFanCentre[2];
  const f32 rx = kBoatRudderPivot[0], ry = kBoatRudderPivot[1], rz = kBoatRudderPivot[2];
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}},     {1, 0, {0, 0, 0}},          {2, 0, {0, 0, 0}},        {3, 0, {-rx, ry, rz}},
      {4, 0, {rx, ry, rz}},    {5, 0, {0, 0, 0}},          {6, 0, {fx, fy, fz}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The hull to 90 short of the bow, then two narrowing steps to its tip.
  const f32 stern = -l + 50.0f, bow = l - 90.0f;
  Mesh hull = join({{artMesh::box({0, -d / 2, (stern + bow) / 2}, {w, d / 2, (bow - stern) / 2}), kWhite},
                    {artMesh::box({0, -d / 2 + 4, bow + 25}, {w - 20, d / 2 - 4, 25}), kWhite},
                    {artMesh::box({0, -d / 2 + 8, bow + 65}, {w - 50, d / 2 - 8, 25}), kWhite},
                    // The gunwales, red along both sides.
                    {artMesh::box({-w + 4, 8, (stern + bow) / 2}, {4, 8, (bow - stern) / 2}), kRed},
                    {artMesh::box({w - 4, 8, (stern + bow) / 2}, {4, 8, (bow - stern) / 2}), kRed},
                    // The passenger's raised bow deck, its top under the seat at 38.77.
                    {artMesh::box({0, 18, 150}, {w - 20, 19, 70}), kPlateSteel},
                    // The console before the driver and its screen.
                    {artMesh::box({0, 45, 60}, {45, 45, 8}), kGunmetal},
                    {artMesh::box({0, 105, 62}, {45, 15, 2}), kSteel},
                    // The engine, the propeller's shaft housing and the cage round the blades.
                    {artMesh::box({0, 35, -170}, {40, 35, 40}), kBlack},
                    {artMesh::box({0, 100, fz + 20}, {10, 30, 12}), kGunmetal},
                    {artMesh::box({0, fy + 100, fz - 8}, {104, 4, 4}), kSteel},
                    {artMesh::box({0, fy - 100, fz - 8}, {104, 4, 4}), kSteel},
                    {artMesh::box({-100, fy, fz - 8}, {4, 100, 4}), kSteel},
                    {artMesh::box({100, fy, fz - 8}, {4, 100, 4}), kSteel},
                    {artMesh::box({-70, fy / 2 - 10, fz - 8}, {4, fy / 2 - 20, 4}), kSteel},
                    {artMesh::box({70, fy / 2 - 10, fz - 8}, {4, fy / 2 - 20, 4}), kSteel}});
  artMesh::bindTo(&hull, kBoatHullJoint);
  // Two blades across the hub; yellow tips show the turn.
  Mesh fan = join({{artMesh::cylinder({fx, fy, fz - 10}, {fx, fy, fz + 10}, 12, 12, 10), kBlack},
                   {artMesh::box({fx, fy + 42, fz}, {9, 38, 3}), kWood},
                   {artMesh::box({fx, fy - 42, fz}, {9, 38, 3}), kWood},
                   {artMesh::box({fx, fy + 86, fz}, {9, 6, 3}), kYellow},
                   {artMesh::box({fx, fy - 86, fz}, {9, 6, 3}), kYellow}});
  artMesh::bindTo(&fan, kBoatFanJoint);
  artMesh::append(&hull, fan);
  for (u32 n = 0; n < 2; ++n) {
    const f32 x = n == 0 ? -rx : rx;
    Mesh vane = join({{artMesh::box({x, ry, rz - 28}, {3, 72, 28}), kRed}});
    artMesh::bindTo(&vane, kBoatRudderJoints[n]);
    artMesh::append(&hull, vane);
  }
  figureBuild::layOut(&model, {hull});
  return model;
}

modelWriter::Model motorBoat() {
  const f32 w = kMotorBoatHalfWidth, keel = -kMotorBoatKeel, deck = kMotorBoatDeck;
  const f32 stern = kMotorBoatStern, bow = kMotorBoatBow, px = kMotorBoatPennant[0], py = kMotorBoatPennant[1],
            pz = kMotorBoatPennant[2];
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}},
      {1, 0, {kMotorBoatHelm[0], kMotorBoatHelm[1], kMotorBoatHelm[2]}},
      {2, 0, {px, py, pz}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The hull to 100 short of the bow, then two narrowing steps to its stem.
  const f32 body = bow - 100.0f, mid = (stern + body) / 2, half = (body - stern) / 2, h = (deck - keel) / 2;
  Mesh hull = join({{artMesh::box({0, keel + h, mid}, {w, h, half}), kWhite},
                    {artMesh::box({0, keel + h + 8, body + 30}, {w - 30, h - 8, 30}), kWhite},
                    {artMesh::box({0, keel + h + 16, body + 80}, {w - 70, h - 16, 20}), kWhite},
                    // The red stripe along both sides under the gunwales.
                    {artMesh::box({-w - 1, deck - 18, mid}, {2, 8, half}), kRed},
                    {artMesh::box({w + 1, deck - 18, mid}, {2, 8, half}), kRed},
                    // The deck's planks and the gunwales round it.
                    {artMesh::box({0, deck - 2, mid}, {w - 8, 2, half - 8}), kWood},
                    {artMesh::box({-w + 5, deck + 12, mid}, {5, 12, half}), kWood},
                    {artMesh::box({w - 5, deck + 12, mid}, {5, 12, half}), kWood},
                    {artMesh::box({0, deck + 12, stern + 5}, {w, 12, 5}), kWood},
                    // The helm's console and its wheel before the helmsman.
                    {artMesh::box({0, deck + 45, -200}, {50, 45, 14}), kGunmetal},
                    {artMesh::box({0, deck + 80, -218}, {18, 18, 3}), kBlack},
                    // The outboard engine on the transom.
                    {artMesh::box({0, deck + 10, stern - 35}, {28, 45, 30}), kBlack},
                    {artMesh::box({0, keel + 10, stern - 45}, {8, 40, 8}), kGunmetal},
                    // The pennant's mast beside the console.
                    {artMesh::box({px, (deck + py) / 2, pz}, {3, (py - deck) / 2, 3}), kSteel}});
  artMesh::bindTo(&hull, kMotorBoatRootJoint);
  Mesh pennant = join({{artMesh::box({px, py - 12, pz - 30}, {1.5f, 12, 30}), kYellow}});
  artMesh::bindTo(&pennant, kMotorBoatPennantJoint);
  artMesh::append(&hull, pennant);
  figureBuild::layOut(&model, {hull});
  return model;
}

modelWriter::Model dockCrane() {
  constexpr f32 rz = kCraneRailZ, top = kCraneBridgeTop, lx = kCraneLegHalfX;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}},          {2, 1, {0, top, 0}},
      {3, 2, {0, top + kCraneHookUp, 0}}, {4, 1, {-lx - 22, 0, -rz}}, {5, 1, {lx, 0, rz + 22}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh rails = join({{artMesh::box({0, 6, -rz}, {kCraneRailHalfX, 6, 12}), kPlateSteel},
                     {artMesh::box({0, 6, rz}, {kCraneRailHalfX, 6, 12}), kPlateSteel}});
  artMesh::bindTo(&rails, 0);
  std::vector<Piece> gantry;
  for (const f32 z : {-rz, rz}) {
    // A leg frame: two posts on a bogie, a cross beam under the bridge.
    gantry.push_back({artMesh::box({0, 25, z}, {lx + 40, 20, 22}), kGunmetal});
    for (const f32 x : {-lx, lx}) gantry.push_back({artMesh::box({x, (top - 40) / 2 + 45, z}, {18, (top - 40) / 2 - 5, 18}), kYellow});
    gantry.push_back({artMesh::box({0, top - 60, z}, {lx + 18, 20, 20}), kYellow});
  }
  // The ladders' rails and rungs: on the -z leg up the -x post's outer face
  // (climbed from -x), on the +z leg up the +x post's outer face (from +z).
  for (const f32 d : {-22.0f, 22.0f}) {
    gantry.push_back({artMesh::box({-lx - 22, top / 2, -rz + d}, {3, top / 2, 3}), kSteel});
    gantry.push_back({artMesh::box({lx + d, top / 2, rz + 22}, {3, top / 2, 3}), kSteel});
  }
  for (f32 y = 30; y < top - 40; y += 35) {
    gantry.push_back({artMesh::box({-lx - 22, y, -rz}, {3, 2, 22}), kSteel});
    gantry.push_back({artMesh::box({lx, y, rz + 22}, {22, 2, 3}), kSteel});
  }
  // The bridge: two girders across the rails and the trolley's track on them.
  for (const f32 x : {-60.0f, 60.0f}) gantry.push_back({artMesh::box({x, top - 25, 0}, {16, 25, rz + 40}), kYellow});
  // The cab on the -z leg, its windows toward the yard.
  gantry.push_back({artMesh::box({-lx - 70, top - 150, -rz + 60}, {50, 45, 50}), kWhite});
  gantry.push_back({artMesh::box({-lx - 70, top - 140, -rz + 111}, {40, 20, 2}), kBlue});
  Mesh frame = join(gantry);
  artMesh::bindTo(&frame, kCraneGantryJoint);
  Mesh trolley = join({{artMesh::box({0, top + 30, 0}, {95, 30, 70}), kGunmetal},
                       {artMesh::box({0, top + 64, 0}, {60, 4, 40}), kRed}});
  artMesh::bindTo(&trolley, kCraneTrolleyJoint);
  // The hook's cables reach up from the spreader into the trolley with the
  // hook up (lowered, they hang short of it).
  const f32 hook = top + kCraneHookUp;
  Mesh spreader = join({{artMesh::box({0, hook + 10, 0}, {kDockContainerHalfX, 10, 40}), kYellow},
                        {artMesh::box({0, hook + 35, 0}, {30, 15, 30}), kBlack},
                        {artMesh::box({-20, hook + 175, 0}, {2, 125, 2}), kBlack},
                        {artMesh::box({20, hook + 175, 0}, {2, 125, 2}), kBlack}});
  artMesh::bindTo(&spreader, kCraneHookJoint);
  artMesh::append(&rails, frame);
  artMesh::append(&rails, trolley);
  artMesh::append(&rails, spreader);
  figureBuild::layOut(&model, {rails});
  return model;
}

modelWriter::Model dockContainer() {
  constexpr f32 hx = kDockContainerHalfX, h = kDockContainerHeight, hz = kDockContainerHalfZ;
  modelWriter::Model model =
      skinnedSwatchModel({{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  std::vector<Piece> pieces = {{artMesh::box({0, h / 2, 0}, {hx, h / 2, hz}), kBlue},
                               {artMesh::box({hx - 4, h / 2, 0}, {6, h / 2 - 10, hz - 10}), kWhite}};
  for (f32 x = -hx + 40; x < hx - 20; x += 60)
    for (const f32 z : {-hz - 2, hz + 2}) pieces.push_back({artMesh::box({x, h / 2, z}, {5, h / 2 - 8, 2}), kWhite});
  Mesh box = join(pieces);
  artMesh::bindTo(&box, 1);
  figureBuild::layOut(&model, {box});
  return model;
}

modelWriter::Model hoistContainer() {
  constexpr f32 hx = kHoistHalfX, h = kHoistHeight, hz = kHoistHalfZ;
  modelWriter::Model model =
      skinnedSwatchModel({{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  std::vector<Piece> posts;
  for (const f32 x : {-hx - 25, hx + 25})
    for (const f32 z : {-hz - 25, hz + 25})
      posts.push_back({artMesh::box({x, (h + kHoistRise + 60) / 2, z}, {15, (h + kHoistRise + 60) / 2, 15}), kPlateSteel});
  posts.push_back({artMesh::box({hx + 45, 120, -hz - 10}, {20, 30, 25}), kYellow});
  Mesh frame = join(posts);
  artMesh::bindTo(&frame, 0);
  std::vector<Piece> body = {{artMesh::box({0, h / 2, 0}, {hx, h / 2, hz}), kRed}};
  for (f32 z = -hz + 50; z < hz - 20; z += 70)
    for (const f32 x : {-hx - 2, hx + 2}) body.push_back({artMesh::box({x, h / 2, z}, {2, h / 2 - 8, 5}), kWhite});
  Mesh box = join(body);
  artMesh::bindTo(&box, 1);
  artMesh::append(&frame, box);
  figureBuild::layOut(&model, {frame});
  return model;
}

modelWriter::Model shellBattery() {
  constexpr f32 kColumn = 49.54f, kRow = 48.59f, kTubeY = 72.885f;
  modelWriter::Model model =
      skinnedSwatchModel({{0, 255, {0, 0, 0}}, {1, 0, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  Mesh base = join({{artMesh::box({0, 15, -kRow / 2}, {90, 15, 70}), kGunmetal},
                    {artMesh::box({-70, 45, -kRow / 2}, {8, 30, 50}), kGunmetal},
                    {artMesh::box({70, 45, -kRow / 2}, {8, 30, 50}), kGunmetal}});
  artMesh::bindTo(&base, 0);
  std::vector<Piece> rack;
  // Each tube runs along z, where a shell turned a quarter from the
  // battery's yaw points.
  for (u32 n = 0; n < 6; ++n) {
    const f32 x = f32(n % 3) * kColumn - kColumn, z = -f32(n / 3) * kRow;
    rack.push_back({artMesh::box({x, kTubeY, z}, {20, 20, 24}), n % 2 ? kOlive : kGunmetal});
    rack.push_back({artMesh::box({x, kTubeY, z + 25}, {14, 14, 2}), kBlack});
  }
  Mesh tubes = join(rack);
  artMesh::bindTo(&tubes, 1);
  artMesh::append(&base, tubes);
  figureBuild::layOut(&model, {base});
  return model;
}

modelWriter::Model dockShell() {
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}});
  Mesh shell = join({{artMesh::cylinder({20, 0, 0}, {-20, 0, 0}, 9, 9, kSeg), kOlive},
                     {artMesh::cylinder({-20, 0, 0}, {-34, 0, 0}, 9, 2, kSeg), kRed},
                     {artMesh::box({24, 0, 0}, {6, 12, 2}), kGunmetal},
                     {artMesh::box({24, 0, 0}, {6, 2, 12}), kGunmetal}});
  figureBuild::layOut(&model, {shell});
  return model;
}

modelWriter::Model jeepRoof() {
  const f32 w = kJeepHalfWidth, bed = kJeepBedHeight;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  constexpr f32 kBarX = -20.0f, kBarTop = 250.0f, kTube = 4.0f;
  const f32 z = w - 8.0f;
  Mesh bar = join({{artMesh::cylinder({kBarX, bed, -z}, {kBarX, kBarTop, -z}, kTube, kTube, kSeg), kGunmetal},
                   {artMesh::cylinder({kBarX, bed, z}, {kBarX, kBarTop, z}, kTube, kTube, kSeg), kGunmetal},
                   {artMesh::cylinder({kBarX, kBarTop, -z}, {kBarX, kBarTop, z}, kTube, kTube, kSeg), kGunmetal},
                   // Braces back to the tailgate.
                   {artMesh::cylinder({kBarX, kBarTop, -z}, {-kJeepHalfLength + 10, bed, -z}, 3, 3, kSeg), kGunmetal},
                   {artMesh::cylinder({kBarX, kBarTop, z}, {-kJeepHalfLength + 10, bed, z}, 3, 3, kSeg), kGunmetal}});
  artMesh::bindTo(&bar, 0);
  figureBuild::layOut(&model, {bar});
  return model;
}

modelWriter::Model jeepAntenna() {
  const f32 l = kJeepHalfLength, w = kJeepHalfWidth, bed = kJeepBedHeight;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  const f32 x = -l + 18.0f, z = -w + 12.0f;
  Mesh whip = join({{artMesh::box({x, bed + 12, z}, {10, 12, 10}), kBlack},
                    {artMesh::cylinder({x, bed + 24, z}, {x, bed + 300, z}, 2.0f, 0.8f, 6), kBlack}});
  artMesh::bindTo(&whip, 0);
  figureBuild::layOut(&model, {whip});
  return model;
}

modelWriter::Model jeepGun() {
  const f32 y = kJeepGunPivotHeight, len = kJeepGunBarrelLength;
  const std::vector<figureBuild::SkeletonJoint> joints = {
      {0, 255, {0, 0, 0}},          {1, 0, {0, y, 0}},           {2, 1, {0, y + 18, 30}},
      {3, 1, {0, y + 18, 30 + len}}, {4, 1, {0, y + 12, -34}},    {5, 1, {-16, y + 10, 4}},
      {6, 1, {0, y + 18, 10}},      {7, 1, {0, y + 18, 20}},     {8, 1, {0, y + 10, 46}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  Mesh post = join({{artMesh::cylinder({0, 0, 0}, {0, y - 6, 0}, 7, 5, kSeg), kGunmetal},
                    {artMesh::cylinder({0, 0, 0}, {0, 6, 0}, 18, 18, kSeg), kGunmetal}});
  artMesh::bindTo(&post, 0);
  Mesh gun = join({{artMesh::cylinder({0, y - 6, 0}, {0, y + 4, 0}, 9, 9, kSeg), kBlack},
                   {artMesh::box({0, y + 16, 0}, {7, 9, 30}), kGunmetal},
                   {artMesh::cylinder({0, y + 18, 30}, {0, y + 18, 30 + len}, 3.2f, 2.6f, kSeg), kBlack},
                   {artMesh::cylinder({0, y + 18, 30}, {0, y + 18, 72}, 6, 6, kSeg), kGunmetal},
                   {artMesh::cylinder({0, y + 18, 30 + len - 8}, {0, y + 18, 30 + len + 4}, 4.2f, 4.2f, kSeg), kBlack},
                   {artMesh::cylinder({-22, y + 10, 4}, {-10, y + 10, 4}, 11, 11, 14), kOlive},
                   {artMesh::box({-6, y + 8, -36}, {2, 8, 3}), kBlack},
                   {artMesh::box({6, y + 8, -36}, {2, 8, 3}), kBlack},
                   {artMesh::box({0, y + 28, 12}, {1, 5, 1}), kSteel}});
  artMesh::bindTo(&gun, 1);
  artMesh::append(&post, gun);
  figureBuild::layOut(&model, {post});
  return model;
}

modelWriter::Model jeepGunShield() {
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}}, sceneVertex::kPaletteSkin);
  // Either side of the barrel's slot and over and under it.
  Mesh plate = join({{artMesh::box({-24, 8, 0}, {16, 30, 1.5f}), kOlive},
                     {artMesh::box({24, 8, 0}, {16, 30, 1.5f}), kOlive},
                     {artMesh::box({0, 30, 0}, {8, 8, 1.5f}), kOlive},
                     {artMesh::box({0, -14, 0}, {8, 8, 1.5f}), kOlive}});
  artMesh::bindTo(&plate, 0);
  figureBuild::layOut(&model, {plate});
  return model;
}

modelWriter::Model wallChips() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  m.materials = {figureBuild::swatchMaterial(false)};
  // Each chip a part of its own: the effect draws one primitive a particle.
  // Two of brick, one of the pale mortar between.
  const Piece chips[kWallChipPartNum] = {
      {artMesh::taperedBox({0, 0, 0}, 1.0f, 3.2f, 2.2f, 1.4f, 0.8f), kWood},
      {artMesh::box({0, 0, 0}, {2.1f, 1.6f, 2.5f}), kWood},
      {artMesh::ellipsoid({0, 0, 0}, {2.6f, 1.4f, 2.0f}, 6, 4), kWhite}};
  std::vector<figureBuild::PartMesh> parts;
  for (u32 n = 0; n < kWallChipPartNum; ++n) parts.push_back({n, join({chips[n]})});
  figureBuild::layOutParts(&m, {parts});
  return m;
}

modelWriter::Model coal() {
  modelWriter::Model m;
  m.textures = {kSwatchTexture};
  // Not lit by the scene: an effect binds no light group, and a coal glows.
  modelWriter::Material mat = flatBoxes::material(false, 0, false);
  mat.textures[modelWriter::kBaseMap] = 1;
  m.materials = {mat};
  figureBuild::layOut(&m, {join({{artMesh::ellipsoid({0, 0, 0}, {kCoalRadius, 0.7f * kCoalRadius, 0.85f * kCoalRadius},
                                                      8, 5),
                                  kYellow}})});
  return m;
}

modelWriter::Model truck104() {
  const f32 w = kTruckHalfWidth, l = kTruckHalfLength;
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}},
                                                          {1, 0, {kTruckCab[0], kTruckCab[1], kTruckCab[2]}},
                                                          {4, 0, {kTruckTankA[0], kTruckTankA[1], kTruckTankA[2]}},
                                                          {6, 0, {kTruckTankB[0], kTruckTankB[1], kTruckTankB[2]}},
                                                          {13, 0, {0, 150, -150}}};
  modelWriter::Model model = skinnedSwatchModel(joints, sceneVertex::kPaletteSkin);
  // The chassis, the cab with its dark window band and bumper, the bed's box
  // with its ribs, the wheels and the two tanks under the flanks.
  std::vector<Piece> pieces = {{artMesh::box({0, 70, 0}, {w - 10, 14, l}), kGunmetal},
                               {artMesh::box({0, 175, l - 100}, {w, 95, 100}), kRed},
                               {artMesh::box({0, 225, l + 1}, {w - 12, 30, 1}), kBlack},
                               {artMesh::box({0, 75, l + 8}, {w + 4, 14, 8}), kPlateSteel},
                               {artMesh::box({0, 195, -110}, {w + 4, 115, l - 150}), kPlateSteel},
                               {artMesh::box({0, kTruckRoof + 2, -110}, {w + 6, 2, l - 148}), kWhite}};
  for (const f32 z : {-400.0f, -250.0f, -100.0f, 50.0f, 170.0f})
    for (const f32 x : {-w - 5, w + 5}) pieces.push_back({artMesh::box({x, 195, z}, {2, 110, 6}), kGunmetal});
  for (const f32 z : {l - 90, -l + 120})
    for (const f32 x : {-w + 10, w - 10}) {
      const f32 out = x < 0 ? -22.0f : 22.0f;
      pieces.push_back({artMesh::cylinder({x - out, 45, z}, {x + out, 45, z}, 45, 45, 16), kBlack});
    }
  for (const f32* tank : {kTruckTankA, kTruckTankB})
    pieces.push_back(
        {artMesh::cylinder({tank[0], tank[1], tank[2] - 60}, {tank[0], tank[1], tank[2] + 60}, 26, 26, 14), kYellow});
  Mesh body = join(pieces);
  artMesh::bindTo(&body, 0);
  figureBuild::layOut(&model, {body});
  return model;
}

modelWriter::Model truckGlass() {
  // The cab's front face, from the cab joint: its middle at x 50, z 100.
  const f32 x = -kTruckCab[0], z = kTruckHalfLength - kTruckCab[2] + 3.0f;
  modelWriter::Model model = skinnedSwatchModel({{0, 255, {0, 0, 0}}, {2, 0, {x, 125, z}}, {3, 0, {x, 125, z}}},
                                                sceneVertex::kPaletteSkin);
  Mesh whole = join({{artMesh::box({x, 125, z}, {kTruckHalfWidth - 14, 28, 1.5f}), kBlue}});
  Mesh cracked = join({{artMesh::box({x, 125, z + 0.5f}, {kTruckHalfWidth - 14, 28, 1.5f}), kWhite}});
  artMesh::bindTo(&whole, 2);
  artMesh::bindTo(&cracked, 3);
  artMesh::append(&whole, cracked);
  figureBuild::layOut(&model, {whole});
  return model;
}

}  // namespace heldModels
