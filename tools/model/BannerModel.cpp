// The banner: a skinned sheet, its picture and texture, the rod's sway and
// the cloth definition that swings its columns.
#include "tools/model/BannerModel.h"

#include <cmath>

#include "tools/art/Mesh.h"
#include "tools/art/Textures.h"
#include "tools/formats/CdfWriter.h"
#include "tools/model/FigureBuilder.h"

namespace bannerModel {

namespace {

constexpr f32 kPi = 3.14159265f;
// Vertex columns: one on each column of joints and one halfway between
// neighbours, the sheet's side edges on the outer columns' halfway marks.
constexpr u32 kVertexColumns = 2 * kColumns + 1;
// Vertex rows: one on each row of joints, and the bottom edge.
constexpr u32 kVertexRows = kRows + 1;

}  // namespace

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
  const f32 width = right - left, step = (top - bottom) / f32(kRows);
  const f32 columnWidth = width / f32(kColumns);
  std::vector<figureBuild::SkeletonJoint> skeleton = {{kRootJoint, 255, {0, 0, 0}},
                                                      {kRodJoint, 0, {left + 0.5f * width, top, z}}};
  for (u32 c = 0; c < kColumns; ++c)
    for (u32 r = 0; r < kRows; ++r)
      skeleton.push_back({columnJoint(c, r), u8(r == 0 ? kRodJoint : columnJoint(c, r - 1)),
                          {left + (f32(c) + 0.5f) * columnWidth, top - f32(r) * step, z}});
  modelWriter::Model m;
  figureBuild::addSkeleton(&m, skeleton, 1.0f);

  // One face standing at z, seen from -z (a cloth on a wall shows no back
  // or edges). Each band between two vertex rows is a strip of (lower,
  // upper) pairs from left to right, so its first triangle turns
  // counter-clockwise from the front; a band's 2 · kVertexColumns indices
  // keep the next band's turn after the two that join them.
  artMesh::Mesh sheet;
  for (u32 r = 0; r < kVertexRows; ++r)
    for (u32 i = 0; i < kVertexColumns; ++i) {
      artMesh::Vertex v;
      const f32 x = left + f32(i) * 0.5f * columnWidth, y = r < kRows ? top - f32(r) * step : bottom;
      v.pos = {x, y, z};
      v.normal = {0, 0, -1};
      v.uv[0] = (x - left) / width * kRepeats;
      v.uv[1] = (top - y) / (top - bottom);
      // The bottom edge rides the lowest joints, turning with their last
      // segment; a vertex between two columns takes half of each.
      const u32 row = r < kRows ? r : kRows - 1;
      const u32 before = i == 0 ? 0 : (i - 1) / 2, after = i / 2 < kColumns ? i / 2 : kColumns - 1;
      v.joints[0] = columnJoint(before, row);
      v.joints[1] = columnJoint(after, row);
      v.weights[0] = before == after ? 255 : 128;
      v.weights[1] = u8(255 - v.weights[0]);
      sheet.vertices.push_back(v);
    }
  for (u32 r = 0; r + 1 < kVertexRows; ++r) {
    const u16 upper = u16(r * kVertexColumns), lower = u16((r + 1) * kVertexColumns);
    if (r > 0) {
      sheet.strip.push_back(sheet.strip.back());
      sheet.strip.push_back(lower);
    }
    for (u16 i = 0; i < kVertexColumns; ++i) {
      sheet.strip.push_back(u16(lower + i));
      sheet.strip.push_back(u16(upper + i));
    }
  }
  m.textures = {texture};
  m.materials = {figureBuild::swatchMaterial(true)};
  // The lower edge swings out of the sheet's rest box.
  figureBuild::layOut(&m, {sheet}, 1.5f);
  return m;
}

f32 swayAt(f32 frame) { return kSwayAcross * std::sin(2.0f * kPi * frame / f32(kSwayFrames)); }

std::vector<u8> swayMotionList(const f32 rod[3]) {
  motionWriter::Motion sway;
  sway.frameNum = kSwayFrames;
  sway.loopFrame = 0;
  std::vector<ZeVector3> place;
  for (u32 f = 0; f < kSwayFrames; ++f) place.push_back({rod[0] + swayAt(f32(f)), rod[1], rod[2]});
  motionWriter::Track t;
  t.format = 1;
  t.kind = 1;
  t.jointNo = kRodJoint;
  t.keys = motionWriter::encodeVectors(place);
  // What the last frame blends towards: the loop's start again.
  t.reference[0] = place.front().x, t.reference[1] = place.front().y, t.reference[2] = place.front().z;
  sway.tracks.push_back(std::move(t));
  return motionWriter::buildLmt({sway});
}

std::vector<u8> clothDefine(f32 height) {
  CdfWriter writer;
  for (u32 c = 0; c < kColumns; ++c) {
    CdfWriter::Chain chain;
    chain.applyWpos = true;
    chain.iteration = 4;
    chain.tailLength = height / f32(kRows);
    for (u32 r = 0; r < kRows; ++r) chain.joints.push_back(columnJoint(c, r));
    chain.constraints.push_back({0, 0, 0, 0, {-180, -180, -180}, {180, 180, 180}, 0});
    for (u8 r = 1; r < kRows; ++r)
      chain.constraints.push_back({r, 1, u8(r - 1), 0, {-kLimitDegrees, -kLimitDegrees, -kLimitDegrees},
                                   {kLimitDegrees, kLimitDegrees, kLimitDegrees}, 1.0f});
    writer.chains.push_back(std::move(chain));
  }
  return writer.build();
}

}  // namespace bannerModel
