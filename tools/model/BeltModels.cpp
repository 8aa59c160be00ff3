// The belt line's and the moving floor's models and their shared picture.
#include "tools/model/BeltModels.h"

#include <algorithm>
#include <cmath>

#include "tools/art/Mesh.h"
#include "tools/art/Textures.h"
#include "tools/model/FigureBuilder.h"

namespace beltModels {

namespace {

// The plain colours' columns on the picture's right half, and where a face
// painted in one samples it (a column's middle, clear of its neighbours'
// texels when the texture is filtered).
enum Colour : u32 { kFrame, kPlate, kYellow, kBlack };
constexpr f32 kColumnU0 = 0.5f, kColumnWidth = 0.125f;
void paintIn(artMesh::Mesh* m, Colour c) { artMesh::paint(m, kColumnU0 + (f32(c) + 0.5f) * kColumnWidth, 0.5f); }

// A model of the shared picture on a skeleton, its one lit material
// moved by the joint palette.
modelWriter::Model onSkeleton(const std::string& texture, const std::vector<figureBuild::SkeletonJoint>& joints) {
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, joints, 1.0f);
  m.textures = {texture};
  m.materials = {figureBuild::swatchMaterial(true)};
  return m;
}

artMesh::Mesh painted(const artMesh::Vec3& centre, const artMesh::Vec3& half, Colour c, u8 joint = 0) {
  artMesh::Mesh box = artMesh::box(centre, half);
  paintIn(&box, c);
  artMesh::bindTo(&box, joint);
  return box;
}

}  // namespace

void colourAt(f32 u, f32 v, u8 rgb[3]) {
  static const u8 kColumns[4][3] = {{62, 66, 74}, {128, 134, 142}, {228, 188, 40}, {26, 26, 30}};
  static const u8 kRib[3] = {160, 160, 156}, kRubber[3] = {34, 34, 38};
  const u8* c = nullptr;
  if (u >= kColumnU0) {
    c = kColumns[std::min(3u, u32((u - kColumnU0) / kColumnWidth))];
  } else {
    const f32 along = v * f32(kRibsPerRepeat);
    c = along - std::floor(along) < 0.3f ? kRib : kRubber;
  }
  for (u32 k = 0; k < 3; ++k) rgb[k] = c[k];
}

std::vector<u8> texture() {
  art::Image picture;
  picture.width = picture.height = kPictureSize;
  picture.rgba.resize(size_t(kPictureSize) * kPictureSize * 4);
  for (u32 y = 0; y < kPictureSize; ++y)
    for (u32 x = 0; x < kPictureSize; ++x) {
      u8* texel = &picture.rgba[(size_t(y) * kPictureSize + x) * 4];
      colourAt((f32(x) + 0.5f) / f32(kPictureSize), (f32(y) + 0.5f) / f32(kPictureSize), texel);
      texel[3] = 255;
    }
  return art::bc1Texture(picture);
}

modelWriter::Model belt(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{0, 255, {0, 0, 0}}});
  const f32 l = kBeltHalfLength, w = kBeltHalfWidth, h = kBeltHeight;
  // The rubber: a thin slab whose texture runs u across it (within the
  // ribs' half) and v along it, a repeat every kRibRepeat.
  artMesh::Mesh top = artMesh::box({0, h - 2, 0}, {l, 2, w});
  for (artMesh::Vertex& v : top.vertices) {
    v.uv[0] = 0.05f + 0.4f * (v.pos.z + w) / (2 * w);
    v.uv[1] = (v.pos.x + l) / kRibRepeat;
  }
  artMesh::bindTo(&top, 0);
  // The frame's side rails and the rollers' housings at both ends.
  for (const f32 z : {-w - 6, w + 6}) artMesh::append(&top, painted({0, h / 2, z}, {l + 12, h / 2 + 2, 6}, kFrame));
  for (const f32 x : {-l - 8, l + 8}) artMesh::append(&top, painted({x, h / 2, 0}, {8, h / 2, w}, kBlack));
  figureBuild::layOut(&m, {top});
  return m;
}

modelWriter::Model shutter(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{kShutterGateJoint, 255, {0, 0, 0}}, {kShutterFrameJoint, 255, {0, 0, 0}}});
  const f32 w = kShutterHalfWidth, g = kShutterGateHeight, f = kShutterFrameHeight;
  artMesh::Mesh all = painted({0, g / 2 + 20, 0}, {5, g / 2 - 20, w}, kPlate, kShutterGateJoint);
  // Hazard stripes along the gate's foot: yellow and black blocks.
  for (u32 k = 0; k < 8; ++k) {
    const f32 z = -w + (f32(k) + 0.5f) * (2 * w / 8);
    artMesh::append(&all, painted({0, 10, z}, {6, 10, w / 8}, k % 2 ? kBlack : kYellow, kShutterGateJoint));
  }
  for (const f32 z : {-w - 10, w + 10}) artMesh::append(&all, painted({0, f / 2, z}, {10, f / 2, 10}, kFrame, kShutterFrameJoint));
  artMesh::append(&all, painted({0, f - 10, 0}, {12, 10, w + 20}, kFrame, kShutterFrameJoint));
  figureBuild::layOut(&m, {all}, 2.0f);
  return m;
}

modelWriter::Model steelBox(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{0, 255, {0, 0, 0}}});
  const f32 s = kSteelBoxHalf;
  artMesh::Mesh all = painted({0, s, 0}, {s, s, s}, kPlate);
  // Dark bands round the top and the foot.
  for (const f32 y : {3.0f, 2 * s - 3}) artMesh::append(&all, painted({0, y, 0}, {s + 1, 3, s + 1}, kBlack));
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model floorSection(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{0, 255, {0, 0, 0}}});
  const f32 x = kFloorHalf[0], y = kFloorHalf[1], z = kFloorHalf[2];
  artMesh::Mesh all = painted({0, -y, 0}, {x, y, z}, kPlate);
  for (const f32 side : {-1.0f, 1.0f}) {
    artMesh::append(&all, painted({0, -y, side * (z - 10)}, {x + 1, y + 1, 10}, kYellow));
    artMesh::append(&all, painted({side * (x - 10), -y, 0}, {10, y + 1, z + 1}, kYellow));
    artMesh::append(&all, painted({side * x * 0.6f, -3 * y, 0}, {12, y, z - 20}, kBlack));
  }
  figureBuild::layOut(&m, {all});
  return m;
}

modelWriter::Model stairFlight(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{0, 255, {0, 0, 0}}, {kFlightJoint, 0, {0, 0, 0}}});
  const f32 l = kFlightHalfLength, w = kFlightHalfWidth;
  const f32 run = 2 * l / f32(kFlightSteps), rise = kFlightRise / f32(kFlightSteps);
  artMesh::Mesh all;
  for (u32 i = 0; i < kFlightSteps; ++i) {
    const f32 x = -l + run * (f32(i) + 0.5f), top = rise * f32(i + 1);
    artMesh::append(&all, painted({x, top / 2, 0}, {run / 2, top / 2, w - 12}, kPlate, kFlightJoint));
    artMesh::append(&all, painted({x + run / 2 - 6, top + 1, 0}, {6, 1.5f, w - 12}, kYellow, kFlightJoint));
  }
  // Dark side plates along each step's riser, so a flight seen from its side reads as steps.
  for (u32 i = 0; i < kFlightSteps; ++i)
    for (const f32 z : {-w + 6, w - 6}) {
      const f32 x = -l + run * (f32(i) + 0.5f), top = rise * f32(i + 1);
      artMesh::append(&all, painted({x, top / 2, z}, {run / 2, top / 2, 6}, kFrame, kFlightJoint));
    }
  figureBuild::layOut(&m, {all}, 2.0f);
  return m;
}

modelWriter::Model collapsePole(const std::string& texture) {
  modelWriter::Model m = onSkeleton(texture, {{0, 255, {0, 0, 0}}, {kPoleJoint, 0, {0, 0, 0}}});
  const f32 h = kPoleHeight, r = kPoleHalf;
  artMesh::Mesh all = painted({0, h / 2, 0}, {r, h / 2, r}, kPlate, kPoleJoint);
  artMesh::append(&all, painted({0, h - 60, 0}, {r + 2, 24, r + 2}, kYellow, kPoleJoint));
  artMesh::append(&all, painted({0, h - 4, 0}, {r + 4, 4, r + 4}, kFrame, kPoleJoint));
  artMesh::append(&all, painted({0, 4, 0}, {r + 16, 4, r + 16}, kFrame));
  figureBuild::layOut(&m, {all}, 2.0f);
  return m;
}

}  // namespace beltModels
