// The GL shader blob reader: every table read back as written, and each bad
// field refused with its name (no display needed).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gpu/GlShaderBlob.h"
#include "tools/shaderpack/GlBlobWriter.h"

namespace {

using namespace gpu::gl;

// The valid baseline for the tests below, which serialise it with build() and hand readShaderBlob
// the bytes whole, cut short, or with one field spoiled. It must stay acceptable to the reader,
// since a refusal is then down to the one change made. Keep two entries in the block, sampler and
// input tables, because the tests index entries 0 and 1.
glBlobWriter::Blob fullBlob() {
  glBlobWriter::Blob b;
  b.stage = glBlobWriter::kVertex;
  b.technique = "tQdPrimStandard";
  // Slot 11 is accepted here while the refusal table expects 12 to fail, so this entry sits on the
  // upper edge.
  b.blocks = {{"cbView", 0, 64}, {"cbObject", 11, 16}};
  // The first entry's texture and sampler slots differ (0 and 3), so a reader that swapped them
  // would be noticed.
  b.samplers = {{"gAlbedo", 0, 3}, {"gNormal", 15, 15}};
  b.inputs = {{"POSITION", 0, 0}, {"texcoord", 1, 15}};
  b.varyings = {{"vPosition"}};
  b.source = "#version 330 core\nvoid main() {}\n";
  return b;
}

TEST(GlShaderBlob, ReadsBackEveryTable) {
  const std::vector<u8> bytes = glBlobWriter::build(fullBlob());
  ShaderBlob blob;
  std::string error;
  ASSERT_TRUE(readShaderBlob(bytes.data(), bytes.size(), &blob, &error)) << error;
  EXPECT_EQ(blob.mStage, 0u);
  EXPECT_EQ(blob.mTechnique, "tQdPrimStandard");
  ASSERT_EQ(blob.mBlocks.size(), 2u);
  EXPECT_EQ(blob.mBlocks[1].mName, "cbObject");
  EXPECT_EQ(blob.mBlocks[1].mSlot, 11u);
  EXPECT_EQ(blob.mBlocks[0].mSize, 64u);
  ASSERT_EQ(blob.mSamplers.size(), 2u);
  EXPECT_EQ(blob.mSamplers[0].mSamplerSlot, 3u);
  EXPECT_EQ(blob.mSamplers[1].mTextureSlot, 15u);
  ASSERT_EQ(blob.mInputs.size(), 2u);
  EXPECT_EQ(blob.mInputs[1].mSemantic, "TEXCOORD");  // semantics match in any case
  EXPECT_EQ(blob.mInputs[1].mIndex, 1u);
  EXPECT_EQ(blob.mInputs[1].mLocation, 15u);
  EXPECT_EQ(blob.mVaryings, std::vector<std::string>{"vPosition"});
  EXPECT_EQ(blob.mSource, "#version 330 core\nvoid main() {}\n");
}

TEST(GlShaderBlob, EveryCutIsRefused) {
  const std::vector<u8> bytes = glBlobWriter::build(fullBlob());
  // The bound excludes the full size, so each length tried is a strict prefix, starting with zero
  // bytes.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<u8> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));  // its own buffer: ASan sees overreads
    ShaderBlob blob;
    std::string error;
    EXPECT_FALSE(readShaderBlob(cut.data(), cut.size(), &blob, &error)) << n;
  }
}

TEST(GlShaderBlob, RefusesBadFieldsNamingThem) {
  // Each row sets one of the two hooks. An edit changes the description before it is serialised; a
  // patch changes the finished bytes. For example, giving block 1 slot 0 collides with block 0,
  // and switching to the pixel stage with the varyings cleared leaves two inputs, so the input
  // count is refused.
  struct Case {
    const char* field;
    std::function<void(glBlobWriter::Blob&)> edit;
    std::function<void(std::vector<u8>&)> patch;
  } cases[] = {
      {"bad magic", nullptr, [](std::vector<u8>& b) { b[1] ^= 1; }},
      {"version", nullptr, [](std::vector<u8>& b) { b[4] = 2; }},
      {"stage", nullptr, [](std::vector<u8>& b) { b[6] = 3; }},
      {"block count", [](glBlobWriter::Blob& b) { b.blocks.resize(13, {"cbX", 0, 16}); }, nullptr},
      {"block 1 slot", [](glBlobWriter::Blob& b) { b.blocks[1].slot = 12; }, nullptr},
      {"block 0 size", [](glBlobWriter::Blob& b) { b.blocks[0].size = 20; }, nullptr},
      {"block 1 repeats a slot or name", [](glBlobWriter::Blob& b) { b.blocks[1].slot = 0; }, nullptr},
      {"sampler 0 slot", [](glBlobWriter::Blob& b) { b.samplers[0].texture = 16; }, nullptr},
      {"input 1 unknown semantic WEIGHTS", [](glBlobWriter::Blob& b) { b.inputs[1].semantic = "WEIGHTS"; }, nullptr},
      {"input 1 location", [](glBlobWriter::Blob& b) { b.inputs[1].location = 16; }, nullptr},
      {"input 1 repeats a location or semantic", [](glBlobWriter::Blob& b) { b.inputs[1].location = 0; }, nullptr},
      {"input count", [](glBlobWriter::Blob& b) { b.stage = glBlobWriter::kPixel, b.varyings.clear(); }, nullptr},
      {"varying count", [](glBlobWriter::Blob& b) { b.stage = glBlobWriter::kPixel, b.inputs.clear(); }, nullptr},
      {"block 0 name", [](glBlobWriter::Blob& b) { b.blocks[0].name.clear(); }, nullptr},
      {"source size", nullptr, [](std::vector<u8>& b) { b.push_back(0); }},
      {"source not terminated", nullptr, [](std::vector<u8>& b) { b[b.size() - 5] = 0; }},
      {"source size", nullptr, [](std::vector<u8>& b) { b[12] = 0xFF, b[13] = 0xFF, b[14] = 0xFF, b[15] = 0x7F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    glBlobWriter::Blob b = fullBlob();
    // An empty std::function tests false, and calling one would throw, hence the check on both
    // hooks.
    if (c.edit) c.edit(b);
    std::vector<u8> bytes = glBlobWriter::build(b);
    if (c.patch) c.patch(bytes);
    ShaderBlob blob;
    std::string error;
    EXPECT_FALSE(readShaderBlob(bytes.data(), bytes.size(), &blob, &error));
    EXPECT_EQ(error, c.field);
    // The technique name has to be filled in even when the blob is refused, including the row with
    // the wrong magic.
    EXPECT_EQ(blob.mTechnique, "tQdPrimStandard");
  }
}

}  // namespace
