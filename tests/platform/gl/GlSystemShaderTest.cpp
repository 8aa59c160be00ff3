// The system shader package on the GL driver: every program a technique can
// select compiles and links, and each uniform block member sits at the offset
// the package's parameter references give it (the render core writes values
// there).
#include <map>
#include <set>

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
    std::set<std::pair<u32, u32>> pairs;
    for (u32 word : t.pipeline) pairs.insert({(word >> 11) & 0x7FF, word & 0x7FF});
    for (const auto& [v, p] : pairs) {
      SCOPED_TRACE(testing::Message() << std::hex << t.hash << std::dec << " vertex " << v << " pixel " << p);
      ASSERT_LT(v, t.vertex.size());
      ASSERT_LT(p, t.pixel.size());
      gpu::VertexShader* vs = nullptr;
      gpu::PixelShader* ps = nullptr;
      ASSERT_EQ(mpDevice->createVertexShader(t.vertex[v].code.data(), u32(t.vertex[v].code.size()), &vs), gpu::kOk);
      keep(vs);
      ASSERT_EQ(mpDevice->createPixelShader(t.pixel[p].code.data(), u32(t.pixel[p].code.size()), &ps), gpu::kOk);
      keep(ps);
      ++programs;
      for (const auto& [key, members] : want) {
        const auto& [hash, stage, record, block] = key;
        if (hash != t.hash || record != (stage == 0 ? v : p)) continue;
        std::vector<std::pair<std::string, u32>> got;
        ASSERT_TRUE(mpGl->blockOffsets(vs, ps, block.c_str(), &got)) << block;
        EXPECT_EQ(got, members) << block;
        ++blocks;
      }
    }
  }
  EXPECT_GE(programs, 20u);
  EXPECT_GE(blocks, 8u);
}

}  // namespace
