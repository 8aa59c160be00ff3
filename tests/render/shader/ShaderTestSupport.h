// Fixture of the shader-system tests: the renderer on the null device and a
// fresh shader system over it, torn down in the reverse order.
#pragma once

#include "render/shader/sShader.h"
#include "tests/render/RenderTestSupport.h"

class ShaderFixture : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
  }
  void TearDown() override {
    delete mpShader;
    mpShader = nullptr;
    RenderFixture::TearDown();
  }
  sShader::SamplerState& sampler(u32 parameter) {
    return *mpShader->getParameterDesc(parameter)->getSamplerState();
  }

  sShader* mpShader = nullptr;
};
