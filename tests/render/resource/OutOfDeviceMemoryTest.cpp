// Loaders on a device whose memory runs out: textures, render targets and
// models larger than what is left are refused with one diagnostic, nothing
// kept, and the program goes on; with room again the same files load.
#include <gtest/gtest.h>

#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"

class OutOfDeviceMemory : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
  }
  // Undoes SetUp backwards: the shader system, made after the render, is deleted before the base
  // fixture takes the rest down.
  void TearDown() override {
    delete mpShader;
    RenderFixture::TearDown();
  }
  sShader* mpShader = nullptr;
};

TEST_F(OutOfDeviceMemory, LoadersRefuseInsteadOfEnding) {
  texWriter::Texture tex;  // 4 MiB of 8-bit RGBA
  tex.width = tex.height = 1024;
  texWriter::fillPattern(&tex, [](u32, u32, u32 i) { return u8(i); });
  rtxWriter::Target target;  // 16 MiB
  target.width = target.height = 2048;
  modelWriter::Model model = modelWriter::sampleModel(154);
  model.textures.clear();
  // With the names gone and the slots at 0, the model asks for no texture files, so its buffers
  // are what meets the budget.
  for (modelWriter::Material& m : model.materials)
    for (u32& t : m.textures) t = 0;
  model.vertices.assign(2u << 20, 7);  // 2 MiB
  struct Case {
    const char* field;
    std::vector<u8> bytes;
    cResource* resource;
  };
  rTexture texture;
  rRenderTargetTexture renderTarget;
  rModel mesh;
  Case cases[] = {
      {"texture element", texWriter::build(tex), &texture},
      {"render target", rtxWriter::build(target), &renderTarget},
      {"vertex or index buffer", modelWriter::build(model), &mesh},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.field);
    const u32 elements = mpRender->getDeviceResourceCount();
    // Leaves 1 MiB free, less than the 2 MiB of the smallest case, so each of the three loads has
    // to fail.
    mpControl->setMemoryBudget(mpControl->getMemoryInUse() + (1u << 20));
    {
      ImageErrorCapture errors;
      EXPECT_FALSE(loadBytes(*c.resource, c.bytes));
      ASSERT_EQ(errors.lines().size(), 1u);
      EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos)
          << errors.lines()[0];
    }
    // A refused load must give back whatever it had already made; the count would stay higher
    // otherwise.
    EXPECT_EQ(mpRender->getDeviceResourceCount(), elements);
    // A budget of 0 lifts the limit. The load goes into the object that has just failed, so a
    // refusal must leave it reusable.
    mpControl->setMemoryBudget(0);
    EXPECT_TRUE(loadBytes(*c.resource, c.bytes));
  }
  // The mesh still holds the last case's load: 2 << 20 = 2097152 bytes.
  EXPECT_EQ(mesh.mpVertexBuffer->getSize(), 2u << 20);
}
