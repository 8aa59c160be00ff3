// Shapes and art of the start-up scene's demo resources: plates for the
// menu's entries with their words on the front face and a glow quad before
// it, the cursor, the plate and the logo; the entries' words rendered by the
// font kit into one texture; a camera that slides sideways between page
// views.
#include "tools/model/MenuSceneBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/interface/screen/TopMenuCameras.h"
#include "tools/art/Mesh.h"
#include "tools/font/FontKit.h"
#include "tools/effect/EflBuilder.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/SceneVertex.h"

namespace menuScene {

namespace {

constexpr const char* kLanguageSuffixes[] = {"j", "e", "g", "f", "s", "i", "r", "p", "c"};

// The glow's halo reaches kGlowRadius texels past the ink twice over (two box
// blurs).
constexpr u32 kGlowRadius = 4;
// The glow quad stands this far (cm) before its plate's face.
constexpr f32 kGlowLift = 0.5f;

// Every model here has joints and draws in the skinned scene vertex.
constexpr u32 kStride = sceneVertex::kStride;
constexpr u32 kShadowCasterAndReceiver = 1u << 29 | 1u << 30;
// Material flag words: bits 2-13 the type code (32 blended; 0 keeps the
// constructed solid type). The solid ones write depth (and so draw in the
// depth pre-pass too), as our other models' do; the blended glows do not.
constexpr u32 kTypeSolid = 0;
constexpr u32 kTypeBlended = 32u << 2;

using Vec3 = std::array<f32, 3>;

struct Corner {
  Vec3 pos, normal, tangent;
  f32 uv[2];
};
struct Mesh {
  u16 material = 0;
  std::vector<Corner> corners;
  std::vector<u16> triangles;
};
// Texture coordinates of a face: u0 at its left edge, v0 at its top, as
// seen from outside.
struct UvRect {
  f32 u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// A box face's outward normal and its right and up as seen from outside
// (right x up = normal, so both triangles turn the way the boxes of our other
// models do).
struct FaceFrame {
  Vec3 normal, right, up;
};
constexpr FaceFrame kFront = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};  // toward the scene's camera
// The face toward the camera comes last, so that even without depth writes
// nothing behind it would cover it.
constexpr FaceFrame kFaces[6] = {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                 {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                                 {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  kFront};

// The face of a box of half extents `half` around `centre` on the side of
// f's normal: corners bottom left, bottom right, top left, top right.
void addFace(Mesh* m, const Vec3& centre, const Vec3& half, const FaceFrame& f, const UvRect& uv) {
  const u16 base = u16(m->corners.size());
  for (u32 k = 0; k < 4; ++k) {
    const f32 r = (k & 1) ? 1.0f : -1.0f, u = (k & 2) ? 1.0f : -1.0f;
    Corner c;
    for (u32 a = 0; a < 3; ++a) c.pos[a] = centre[a] + (f.normal[a] + r * f.right[a] + u * f.up[a]) * half[a];
    c.normal = f.normal;
    c.tangent = f.right;
    c.uv[0] = r < 0 ? uv.u0 : uv.u1;
    c.uv[1] = u > 0 ? uv.v0 : uv.v1;
    m->corners.push_back(c);
  }
  for (u16 t : {0, 1, 2, 1, 3, 2}) m->triangles.push_back(u16(base + t));
}

void addBox(Mesh* m, const Vec3& centre, const Vec3& half, const UvRect& front = {},
            const UvRect& sides = {}) {
  for (const FaceFrame& f : kFaces) addFace(m, centre, half, f, &f == &kFaces[5] ? front : sides);
}

Mesh boxMesh(u16 material, const Vec3& centre, const Vec3& half) {
  Mesh m;
  m.material = material;
  addBox(&m, centre, half);
  return m;
}

// ---- Vertex bytes

void putVertex(std::vector<u8>* out, const Corner& c, const f32 lo[3], const f32 size[3]) {
  sceneVertex::Vertex v;  // held still: all on joint slot 0
  for (u32 a = 0; a < 3; ++a) {
    v.position[a] = c.pos[a];
    v.normal[a] = c.normal[a];
    v.tangent[a] = c.tangent[a];
  }
  v.uv[0] = c.uv[0];
  v.uv[1] = c.uv[1];
  sceneVertex::putSkinned(out, v, lo, size);
}

// The box and bounding sphere of some corners.
struct Bounds {
  f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  void add(const Vec3& p) {
    for (u32 a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  }
  f32 centre(u32 a) const { return 0.5f * (lo[a] + hi[a]); }
  f32 size(u32 a) const { return hi[a] - lo[a]; }
};

// A rigid model of one part (number 1) whose primitives are the meshes, one
// bound record each, its vertices in the layout above.
modelWriter::Model meshModel(const std::vector<Mesh>& meshes, std::vector<modelWriter::Material> materials) {
  modelWriter::Model m;
  m.version = 154;
  modelWriter::Part part;
  part.number = 1;
  m.parts.push_back(part);
  m.materials = std::move(materials);
  Bounds all;
  for (const Mesh& mesh : meshes)
    for (const Corner& c : mesh.corners) all.add(c.pos);
  f32 size[3];
  for (u32 a = 0; a < 3; ++a) {
    size[a] = all.size(a);
    m.boxMin[a] = all.lo[a];
    m.boxMax[a] = all.hi[a];
    m.sphere[a] = all.centre(a);
  }
  m.sphere[3] = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);

  u32 vertexNum = 0;
  for (const Mesh& mesh : meshes) {
    modelWriter::Primitive p;
    p.partNo = 1;
    p.materialNo = mesh.material;
    p.flags = kStride | kShadowCasterAndReceiver;
    p.vertexMin = u16(vertexNum);
    p.vertexMax = u16(vertexNum + mesh.corners.size() - 1);
    p.indexFirst = u32(m.indices.size());
    // Model primitives draw as triangle strips: the triangles go in as one.
    const std::vector<u16> strip = artMesh::stripOfTriangles(mesh.triangles);
    p.indexNum = u32(strip.size());
    p.boundNum = 1;
    m.primitives.push_back(p);

    Bounds own;
    for (const Corner& c : mesh.corners) own.add(c.pos);
    modelWriter::Bound b;
    for (u32 a = 0; a < 3; ++a) b.min[a] = own.lo[a], b.max[a] = own.hi[a], b.sphere[a] = own.centre(a);
    for (const Corner& c : mesh.corners) {
      f32 d = 0;
      for (u32 a = 0; a < 3; ++a) d += (c.pos[a] - b.sphere[a]) * (c.pos[a] - b.sphere[a]);
      b.sphere[3] = std::max(b.sphere[3], std::sqrt(d));
    }
    m.bounds.push_back(b);

    for (const Corner& c : mesh.corners) putVertex(&m.vertices, c, all.lo, size);
    for (u16 t : strip) m.indices.push_back(u16(vertexNum + t));
    m.polygonNum += u32(mesh.triangles.size() / 3);
    vertexNum += u32(mesh.corners.size());
  }
  m.vertexNum = vertexNum;
  return m;
}

// A material of the standard model technique, of a type above, in material
// group `group`; `textured` samples the model's first texture as its base map.
modelWriter::Material material(u32 group, u32 type, bool textured) {
  modelWriter::Material mat;
  mat.techniqueHash = shaderPackageWriter::hashName("tQdMaterialStandard");
  mat.switches = modelWriter::switchWord(1, 0, 0, 0, 0, 0);
  mat.flags = type | (group & 0xFF) << charBuild::kMaterialIdShift |
              (type == kTypeSolid ? charBuild::kMaterialDepthWrite : 0);
  if (textured) mat.textures[modelWriter::kBaseMap] = 1;
  return mat;
}

// ---- The words' texture

// Coordinates of a band of entry i, kept one texel inside it so that the
// filter never reaches the neighbouring band.
UvRect bandUv(u32 entry, bool glow) {
  const f32 x = glow ? f32(kWordWidth) : 0.0f, y = f32(entry * kWordHeight);
  return {(x + 1) / kWordTextureWidth, (y + 1) / kWordTextureHeight, (x + kWordWidth - 1) / kWordTextureWidth,
          (y + kWordHeight - 1) / kWordTextureHeight};
}
// One texel of plate without ink in entry i's face band: the plate's sides.
UvRect plateUv(u32 entry) {
  const f32 u = 2.5f / kWordTextureWidth, v = (f32(entry * kWordHeight) + 2.5f) / kWordTextureHeight;
  return {u, v, u, v};
}

// A box blur of radius r along rows (or columns) of a width x height image.
std::vector<f32> blurred(const std::vector<f32>& in, u32 width, u32 height, bool columns, s32 r) {
  std::vector<f32> out(in.size(), 0.0f);
  const s32 n = s32(columns ? height : width), lines = s32(columns ? width : height);
  auto at = [&](s32 line, s32 i) {
    return columns ? size_t(i) * width + size_t(line) : size_t(line) * width + size_t(i);
  };
  for (s32 line = 0; line < lines; ++line)
    for (s32 i = 0; i < n; ++i) {
      f32 sum = 0;
      for (s32 j = std::max(0, i - r); j <= std::min(n - 1, i + r); ++j) sum += in[at(line, j)];
      out[at(line, i)] = sum / f32(2 * r + 1);
    }
  return out;
}

// The glow's alpha: the coverage blurred twice each way, doubled so that the
// halo's core stays opaque, and never below the coverage itself.
std::vector<u8> halo(const std::vector<u8>& coverage, u32 width, u32 height) {
  std::vector<f32> v(coverage.begin(), coverage.end());
  for (u32 pass = 0; pass < 2; ++pass)
    for (bool columns : {false, true}) v = blurred(v, width, height, columns, s32(kGlowRadius));
  std::vector<u8> out(coverage.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::max(coverage[i], u8(std::min(255.0f, 2.0f * v[i])));
  return out;
}

// A joint standing alone (no parent) at a point: its local pose holds the
// point, its base matrix the way back.
void addJoint(modelWriter::Model* m, u8 number, f32 x, f32 y, f32 z) {
  modelWriter::Joint joint;
  joint.number = number;
  joint.offset[0] = x, joint.offset[1] = y, joint.offset[2] = z;
  m->joints.push_back(joint);
  m->localMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
  m->baseMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1});
}

f32 entryY(u32 i) { return kEntryTop - kEntryStep * f32(i); }

}  // namespace

bool endsOnTopMenu(u32 cut) {
  for (const topMenuCameras::Row& row : topMenuCameras::kTable)
    if (row.to == topMenuCameras::kTopMenuPage && row.motion >= 0 && u32(row.motion) == cut) return true;
  return false;
}

// The view of a camera cut's end: the menu's own for the cuts that end on
// the top menu; far beside it, a step sideways per motion, for every other
// page, whose words would otherwise lie over the menu's plates.
f32 viewX(u32 cut) { return endsOnTopMenu(cut) ? 0.0f : kAwayViewX + 60.0f * (f32(cut % 5) - 2.0f); }

namespace {

motionWriter::Motion plainMotion(u32 frames, bool loop) {
  motionWriter::Motion m;
  m.frameNum = frames;
  m.loopFrame = loop ? 0 : -1;
  return m;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<u8>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

std::optional<texWriter::Texture> wordTexture() {
  texWriter::Texture t;
  t.width = kWordTextureWidth;
  t.height = kWordTextureHeight;
  t.code = 21;  // four bytes a texel (red and blue swapped, which grey and white ignore)
  std::vector<u8> texels(size_t(t.width) * t.height * 4, 0);
  auto put = [&](u32 x, u32 y, u8 grey, u8 alpha) {
    u8* p = &texels[(size_t(y) * t.width + x) * 4];
    p[0] = p[1] = p[2] = grey;
    p[3] = alpha;
  };
  for (u32 e = 0; e < kEntryNum; ++e) {
    std::vector<u8> coverage;
    if (!fontKit::renderLine(fontKit::kBold, kEntryWords[e], kWordPixelSize, kWordWidth, kWordHeight,
                             kWordMargin, &coverage))
      return std::nullopt;
    const std::vector<u8> glow = halo(coverage, kWordWidth, kWordHeight);
    for (u32 y = 0; y < kWordHeight; ++y)
      for (u32 x = 0; x < kWordWidth; ++x) {
        const u32 c = coverage[size_t(y) * kWordWidth + x];
        put(x, e * kWordHeight + y, u8(kPlateGrey + (255 - kPlateGrey) * c / 255), 255);
        put(kWordWidth + x, e * kWordHeight + y, 255, glow[size_t(y) * kWordWidth + x]);
      }
  }
  t.runs.push_back(std::move(texels));
  return t;
}

LcmWriter cameraList() {
  LcmWriter w;
  for (u32 cut = 0; cut < kCameraCutNum; ++cut) {
    LcmWriter::Track t;
    const f32 from = viewX(cut + 4), to = viewX(cut);
    for (u32 f = 0; f < kCameraFrames; ++f) {
      const f32 x = from + (to - from) * f32(f) / f32(kCameraFrames - 1);
      t.positions.insert(t.positions.end(), {x, 60.0f, 600.0f});
      t.targets.insert(t.targets.end(), {x, 60.0f, 0.0f});
      t.rotations.insert(t.rotations.end(), {0, 0, 0, 1});
      t.fovs.push_back(40.0f);
    }
    w.present.push_back(true);
    w.slots.push_back(std::move(t));
  }
  return w;
}

modelWriter::Model menuModel() {
  const Vec3 half = {kEntryHalf[0], kEntryHalf[1], kEntryHalf[2]};
  std::vector<Mesh> meshes;
  std::vector<modelWriter::Material> materials;
  for (u32 i = 0; i < kEntryNum; ++i) {
    const f32 y = entryY(i);
    Mesh plate;
    plate.material = u16(materials.size());
    addBox(&plate, {0, y, 0}, half, bandUv(i, false), plateUv(i));
    meshes.push_back(std::move(plate));
    materials.push_back(material(i + 1, kTypeSolid, true));
    Mesh glow;
    glow.material = u16(materials.size());
    addFace(&glow, {0, y, half[2] + kGlowLift}, {half[0], half[1], 0}, kFront, bandUv(i, true));
    meshes.push_back(std::move(glow));
    materials.push_back(material(i + 10, kTypeBlended, true));
  }
  meshes.push_back(boxMesh(u16(materials.size()), {0, entryY(kEntryNum - 1) - 30, -12}, {140, 4, 2}));
  materials.push_back(material(24, kTypeSolid, false));
  modelWriter::Model m = meshModel(meshes, std::move(materials));
  m.textures = {kWordTexturePath};
  for (u32 i = 0; i < kEntryNum; ++i) addJoint(&m, u8(i), -half[0], entryY(i) + half[1], half[2]);
  // Three joints per entry: left of it, its centre line and right of it.
  for (u32 n = kFirstCursorJoint; n <= kLastCursorJoint; ++n) {
    const u32 entry = (n - kFirstCursorJoint) / 3, side = (n - kFirstCursorJoint) % 3;
    addJoint(&m, u8(n), side == 0 ? -130.0f : side == 1 ? 0.0f : 130.0f, entryY(entry < kEntryNum ? entry : kEntryNum - 1), 0);
  }
  return m;
}

modelWriter::Model cursorModel() {
  modelWriter::Model m = meshModel({boxMesh(0, {0, 0, 0}, {8, 8, 8})}, {material(0, kTypeSolid, false)});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

modelWriter::Model plateModel() {
  modelWriter::Model m =
      meshModel({boxMesh(0, {0, 230, -20}, {160, 30, 4}), boxMesh(1, {0, 230, -24}, {170, 34, 2})},
                {material(0, kTypeSolid, false), material(1, kTypeSolid, false)});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

modelWriter::Model logoModel() {
  modelWriter::Model m =
      meshModel({boxMesh(0, {0, 290, -40}, {90, 20, 4})}, {material(0, kTypeSolid, false)});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

std::vector<std::optional<motionWriter::Motion>> menuMotions() {
  std::vector<std::optional<motionWriter::Motion>> list(65);
  for (u32 i = 0; i < kEntryNum; ++i) {
    list[5 + i] = plainMotion(60, true);
    list[48 + i] = plainMotion(12, false);
  }
  list[11] = plainMotion(20, false);
  list[17] = plainMotion(60, true);
  list[32] = plainMotion(10, false);
  list[64] = plainMotion(20, false);
  return list;
}

SdlWriter lightSchedule() {
  SdlWriter w;
  w.frameWord = 120;
  return w;
}

bool writeAssets(const std::string& nativeFolder) {
  const std::filesystem::path root(nativeFolder);
  const std::filesystem::path menu = root / "id" / "jpn" / "menu";
  const std::optional<texWriter::Texture> words = wordTexture();
  std::string wordFile = std::string(kWordTexturePath) + ".tex";
  std::replace(wordFile.begin(), wordFile.end(), '\\', '/');
  bool ok = words && writeBytes(root / wordFile, texWriter::build(*words)) &&
            writeBytes(menu / "soft" / "menu00.lcm", cameraList().build()) &&
            writeBytes(menu / "top01" / "top01_light00.sdl", lightSchedule().build());
  const std::vector<u8> model = modelWriter::build(menuModel());
  for (const char* suffix : kLanguageSuffixes)
    ok = ok && writeBytes(menu / "top01" / "model" / (std::string("title_01_") + suffix + ".mod"), model);
  const std::vector<u8> effect = effectkit::emptyList();
  for (const char* name : {"id0000_cf.efl", "id0001.efl", "id0002.efl"})
    ok = ok && writeBytes(root / "effect" / "efl" / "id" / "id00" / name, effect);
  return ok && writeBytes(menu / "top01" / "model" / "cursor_01.mod", modelWriter::build(cursorModel())) &&
         writeBytes(menu / "top01" / "model" / "title_02.mod", modelWriter::build(plateModel())) &&
         writeBytes(menu / "top00" / "model" / "title_00.mod", modelWriter::build(logoModel())) &&
         writeBytes(menu / "top01" / "motion" / "menu.lmt", motionWriter::buildLmt(menuMotions()));
}

}  // namespace menuScene
