// The system shader package on the GL driver: every program a technique can
// select compiles and links, and each uniform block member sits at the offset
// the package's parameter references give it (the render core writes values
// there).
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "tests/platform/gl/DeviceSuiteSupport.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

namespace spw = shaderPackageWriter;

class GlSystemShaderTest : public DeviceSuiteFixture {};

TEST_F(GlSystemShaderTest, EveryProgramLinksWithThePackagesBlockOffsets) {
  ASSERT_TRUE(isGl());
  const spw::Package package = systemShaders::buildPackage();
  // Expected members per technique hash, stage, record and block.
  using Key = std::tuple<u32, u32, u32, std::string>;
  std::map<Key, std::vector<std::pair<std::string, u32>>> want;
  for (const systemShaders::Placement& p : systemShaders::placements())
    want[{spw::hashName(p.technique.c_str()), p.stage, p.shader, p.block}].push_back({p.member, p.offset});
  for (auto& [key, members] : want) std::sort(members.begin(), members.end());

  u32 programs = 0, blocks = 0;
  for (const spw::Technique& t : package.techniques) {
    // Vertex, pixel and geometry record (0x3FF: none) of each pipeline.
    std::set<std::tuple<u32, u32, u32>> triples;
    for (u32 word : t.pipeline) triples.insert({(word >> 11) & 0x7FF, word & 0x7FF, word >> 22});
    for (const auto& [v, p, g] : triples) {
      SCOPED_TRACE(testing::Message() << std::hex << t.hash << std::dec << " vertex " << v << " pixel " << p
                                      << " geometry " << g);
      ASSERT_LT(v, t.vertex.size());
      ASSERT_LT(p, t.pixel.size());
      gpu::VertexShader* vs = nullptr;
      gpu::PixelShader* ps = nullptr;
      gpu::GeometryShader* gs = nullptr;
      ASSERT_EQ(mpDevice->createVertexShader(t.vertex[v].code.data(), u32(t.vertex[v].code.size()), &vs), gpu::kOk);
      keep(vs);
      ASSERT_EQ(mpDevice->createPixelShader(t.pixel[p].code.data(), u32(t.pixel[p].code.size()), &ps), gpu::kOk);
      keep(ps);
      if (g != 0x3FF) {
        ASSERT_LT(g, t.geometry.size());
        ASSERT_EQ(mpDevice->createGeometryShader(t.geometry[g].code.data(), u32(t.geometry[g].code.size()), &gs),
                  gpu::kOk);
        keep(gs);
      }
      ++programs;
      for (const auto& [key, members] : want) {
        const auto& [hash, stage, record, block] = key;
        if (hash != t.hash || record != (stage == 0 ? v : stage == 2 ? g : p)) continue;
        std::vector<std::pair<std::string, u32>> got;
        ASSERT_TRUE(mpGl->blockOffsets(vs, ps, block.c_str(), &got, gs)) << block;
        // The driver names an array member by its first element.
        for (auto& member : got)
          if (member.first.ends_with("[0]")) member.first.resize(member.first.size() - 3);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, members) << block;
        ++blocks;
      }
    }
  }
  EXPECT_GE(programs, 20u);
  EXPECT_GE(blocks, 8u);
}

// The units' own packages link too: each stage pair a technique selects
// (the model decals' three vertex stages, by the material's skin digit,
// against the decal pixel stage) agrees on what the vertex stage hands on,
// which the driver checks only when it links.
TEST_F(GlSystemShaderTest, EveryUnitPackageProgramLinks) {
  ASSERT_TRUE(isGl());
  for (const char* name : systemShaders::kUnitPackages) {
    const spw::Package package = systemShaders::buildPackage(name);
    for (const spw::Technique& t : package.techniques) {
      std::set<std::pair<u32, u32>> pairs;
      for (u32 word : t.pipeline) pairs.insert({(word >> 11) & 0x7FF, word & 0x7FF});
      for (const auto& [v, p] : pairs) {
        SCOPED_TRACE(testing::Message() << name << " vertex " << v << " pixel " << p);
        ASSERT_LT(v, t.vertex.size());
        ASSERT_LT(p, t.pixel.size());
        gpu::VertexShader* vs = nullptr;
        gpu::PixelShader* ps = nullptr;
        ASSERT_EQ(mpDevice->createVertexShader(t.vertex[v].code.data(), u32(t.vertex[v].code.size()), &vs), gpu::kOk);
        keep(vs);
        ASSERT_EQ(mpDevice->createPixelShader(t.pixel[p].code.data(), u32(t.pixel[p].code.size()), &ps), gpu::kOk);
        keep(ps);
        // A block of either stage is looked up in the linked program.
        const std::vector<u32>& refs = t.pixel[p].constants.empty() ? t.vertex[v].constants : t.pixel[p].constants;
        ASSERT_FALSE(refs.empty());
        std::vector<std::pair<std::string, u32>> got;
        EXPECT_TRUE(mpGl->blockOffsets(vs, ps, package.buffers[refs[0] & 0xFF].name.c_str(), &got));
      }
    }
  }
}


// A model's scene vertex (written out by hand from the renderer's first
// built-in declaration): quantised position, joint indices and weights,
// normal, tangent and two coordinate pairs; no colour. The model material
// technique's vertex shaders take it; the primitive batcher's, which wants a
// colour, is refused, as a model drawn through it would be.
const gpu::InputElement kSkinnedSceneVertex[] = {
    {"POSITION", 0, gpu::kFormatR16G16B16A16Snorm, 0, 0},  {"BLENDINDICES", 0, gpu::kFormatR8G8B8A8Uint, 0, 8},
    {"BLENDWEIGHT", 0, gpu::kFormatR8G8B8A8Unorm, 0, 12}, {"NORMAL", 0, gpu::kFormatR8G8B8A8Unorm, 0, 16},
    {"TANGENT", 0, gpu::kFormatR8G8B8A8Unorm, 0, 20},     {"TEXCOORD", 0, gpu::kFormatR16G16Float, 0, 24},
    {"TEXCOORD", 1, gpu::kFormatR16G16Float, 0, 28},
};
// A rigid model's vertex (the second built-in declaration): float position,
// normal and tangent bytes, texture coordinates.
const gpu::InputElement kRigidSceneVertex[] = {
    {"POSITION", 0, gpu::kFormatR32G32B32Float, 0, 0}, {"NORMAL", 0, gpu::kFormatR8G8B8A8Unorm, 0, 12},
    {"TANGENT", 0, gpu::kFormatR8G8B8A8Unorm, 0, 16},  {"TEXCOORD", 0, gpu::kFormatR16G16Float, 0, 20},
};
// Without the coordinates the material's base map cannot be sampled.
const gpu::InputElement kUntexturedVertex[] = {
    {"POSITION", 0, gpu::kFormatR32G32B32Float, 0, 0},
    {"NORMAL", 0, gpu::kFormatR8G8B8A8Unorm, 0, 12},
};

const spw::Technique* techniqueNamed(const spw::Package& package, const char* name) {
  for (const spw::Technique& t : package.techniques)
    if (t.hash == spw::hashName(name)) return &t;
  return nullptr;
}

TEST_F(GlSystemShaderTest, ModelVertexLayoutsAreTakenByTheMaterialTechniqueOnly) {
  ASSERT_TRUE(isGl());
  const spw::Package package = systemShaders::buildPackage();
  const spw::Technique* material = techniqueNamed(package, "tQdMaterialStandard");
  const spw::Technique* prim = techniqueNamed(package, "tQdPrimStandard");
  ASSERT_TRUE(material && prim);
  // The lighting digit (stride 8) and every switch the model resource packs.
  ASSERT_EQ(material->variations, 23040u);
  ASSERT_EQ(material->switches.size(), 6u);
  EXPECT_EQ(material->switches[1].stride, 8u);

  // Taken by record 0, 1, 2 (rigid, box-quantised, palette-skinned); the
  // primitive batcher has record 0 only.
  struct Case {
    const spw::Technique* technique;
    const gpu::InputElement* elements;
    u32 count;
    bool taken[3];
  };
  const Case cases[] = {
      {material, kSkinnedSceneVertex, u32(std::size(kSkinnedSceneVertex)), {true, true, true}},
      // The palette-skinned stage reads the joints and weights a rigid vertex lacks.
      {material, kRigidSceneVertex, u32(std::size(kRigidSceneVertex)), {true, true, false}},
      {material, kUntexturedVertex, u32(std::size(kUntexturedVertex)), {false, false, false}},
      {prim, kSkinnedSceneVertex, u32(std::size(kSkinnedSceneVertex)), {false}},
  };
  ASSERT_EQ(material->vertex.size(), 3u);
  for (const Case& c : cases)
    for (size_t record = 0; record < (c.technique == material ? 3u : 1u); ++record) {
      const std::vector<u8>& code = c.technique->vertex[record].code;
      gpu::InputLayout* layout = nullptr;
      const gpu::Result r = mpDevice->createInputLayout(c.elements, c.count, code.data(), u32(code.size()), &layout);
      if (layout) keep(layout);
      EXPECT_EQ(!gpu::failed(r) && layout, c.taken[record])
          << std::hex << c.technique->hash << " record " << record << " with " << c.count << " elements";
    }
}

}  // namespace
