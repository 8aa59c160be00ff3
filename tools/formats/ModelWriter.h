// Writer of models ("mod", MOD versions 153, 154 and 412): every section of
// the file from plain records, for tests, fuzz seeds, the demo tree and the
// test characters of the animation code.
//
// Layout written: the 144-byte header; for version 412 the 32-byte
// normal-update block and its arrays (map entries, vertices, triangles);
// then, each at a 16-byte boundary, the joint section (records, local
// matrices, base matrices, the 256-byte joint map, palettes), the parts,
// the texture names followed by the materials, the primitives followed by
// the bound-record count and records, vertex data 1, vertex data 2 and the
// 16-bit indices. Empty sections are not written; their offsets hold the
// position where they would start.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace modelWriter {

constexpr u32 kMagic = 0x00444F4D;  // "MOD\0"

// Joint record (24 bytes).
struct Joint {
  u8 number = 0;    // joint number (the joint map's key)
  u8 parent = 255;  // parent index, 255 for a root
  u8 mirror = 255;  // mirror joint index
  u8 reserved = 0;
  u32 word4 = 0;
  f32 length = 0;
  f32 offset[3] = {0, 0, 0};
};

// Matrix palette (36 bytes): the number of matrices and their joint indices.
struct Palette {
  u32 count = 0;
  u8 joints[32] = {};
};

// Part record (32 bytes).
struct Part {
  u32 number = 0;
  u32 reserved[3] = {};
  f32 centre[3] = {0, 0, 0};
  u32 reserved2 = 0;
};

// Texture slots of a material in file order: nine at bytes 24-56, then 120,
// 124, 152 and 156.
enum TextureSlot : u32 {
  kBaseMap,
  kNormalMap,
  kMaskMap,
  kLightMap,
  kShadowMap,
  kAdditionalMap,
  kEnvMap,
  kDetailMap,
  kOcclusionMap,
  kLightBlendMap,
  kShadowBlendMap,
  kHeightMap,
  kGlossMap,
  kTextureSlotNum
};

// Material record (160 bytes). Words not named here are written as 0.
struct Material {
  u32 flags = 0;                       // bits 27-29: blend mode (see blendFlags)
  u32 switches = 0;                    // technique switches (see switchWord)
  u32 techniqueHash = 0;               // hash of the technique name
  u32 textures[kTextureSlotNum] = {};  // 1-based numbers of texture names, 0 none
  f32 baseMapFactorW = 1.0f;
  f32 fresnelFactor = 0, fresnelBias = 0, specularPow = 0, envMapPower = 0;
  f32 lightMapFactor[3] = {1, 1, 1};
  f32 detailPower = 0, detailWrap = 0, ambientOccBias = 0;
  f32 parallaxFactor[2] = {0, 0};
  f32 normalMapFlip = 1.0f, heightMapOcc = 0;
  u32 blend = 0;
  u8 alphaRef = 0;
};

// Primitive record (52 bytes).
struct Primitive {
  u16 partNo = 0;
  u16 materialNo = 0;
  u8 enable = 1;
  u8 lodMask = 0xFF;
  u8 orderOffset = 0;
  u32 flags = 0;
  u16 vertexMax = 0;  // highest vertex index: the end mark
  u32 vertexOffset[2] = {0, 0};
  u32 indexFirst = 0;
  u32 indexNum = 0;
  u32 baseVertex = 0;
  u8 declIds[2] = {0, 0};
  u16 vertexMin = 0;  // lowest vertex index: the start mark
  u8 boundNum = 0;    // bound records of this primitive, consecutive in file order
  u8 paletteNo = 0;
  u16 normalMapFirst = 0;
};

// Bound record (144 bytes).
struct Bound {
  u32 joint = 0;
  f32 sphere[4] = {0, 0, 0, 0};  // centre and radius
  f32 min[3] = {0, 0, 0};
  f32 max[3] = {0, 0, 0};
  f32 box[20] = {};  // oriented box
};

struct Model {
  u16 version = 154;  // 153, 154 or 412
  std::vector<Joint> joints;
  std::vector<std::array<f32, 16>> localMatrices;  // one per joint, row by row
  std::vector<std::array<f32, 16>> baseMatrices;   // one per joint
  bool deriveJointMap = true;  // map[number] = index for every joint; else jointMap as given
  std::array<u8, 256> jointMap = filledMap();
  std::vector<Palette> palettes;
  std::vector<Part> parts;
  std::vector<std::string> textures;  // at most 63 characters each
  std::vector<Material> materials;
  std::vector<Primitive> primitives;
  std::vector<Bound> bounds;
  std::vector<u8> vertices, vertices2;
  std::vector<u16> indices;
  u32 vertexNum = 0, polygonNum = 0;
  f32 sphere[4] = {0, 0, 0, 0};
  f32 boxMin[4] = {0, 0, 0, 0}, boxMax[4] = {0, 0, 0, 0};
  u8 headerExtra[16] = {};
  // Version 412: the normal-update block.
  std::vector<u64> triangles;  // three 21-bit vertex numbers each
  std::vector<std::array<u8, 16>> normalVertices;
  std::vector<u32> vertexMap;
  u32 partMask = 0;
  u32 blockWord = 0;  // the block's last word

  static std::array<u8, 256> filledMap() {
    std::array<u8, 256> m;
    m.fill(255);
    return m;
  }
};

std::vector<u8> build(const Model& model);

// Technique switch word of digits a-f (4 bits each at bits 0, 6, 10, 14,
// 18 and 22).
u32 switchWord(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f);

// The light groups a model unit takes its lights from (a mask; the lights'
// own default is groups 0 and 1): the u32 after the two level-of-detail
// distances in the header's extra bytes. Zero, the writer's default, takes
// no light.
void setLightGroup(Model* m, u32 groups);
constexpr u32 kDefaultLightGroups = 3;
// Material flags carrying a blend mode (0-7).
u32 blendFlags(u32 mode);
// A small complete model: two joints, two palettes, a part, two textures,
// two materials, three primitives with bound records, both vertex streams,
// indices and, for version 412, the normal-update block (fuzz seeds, demo
// data, tests). `sample` is the version 412 file of it.
Model sampleModel(u16 version = 154);
std::vector<u8> sample();

}  // namespace modelWriter
