// The game's shader system: the texture level by path, as the texture loader
// asks it, and its place in the main system.
#include <gtest/gtest.h>

#include "game/flow/system/sNoxMain.h"
#include "game/view/sNoxShader.h"
#include "render/resource/rTexture.h"

TEST(NoxShader, TextureLevelByPath) {
  sNoxShader shader;
  shader.mTextureDetail = 2;
  struct Case {
    const char* path;
    s32 level;
  } cases[] = {
      {"id\\hud\\icon00", 0},
      {"ui\\id\\frame", 0},
      {"movie\\opening", 0},
      {"stage\\s100\\mirror_RTT", 0},
      {"stage\\s100\\wall", 2},
      {"kid_a", 2},
      {"movie", 2},
      {"stage\\rtt", 2},
      {"", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(rTexture::getTextureLevel(c.path), c.level) << c.path;
  EXPECT_EQ(shader.getTextureDetail(nullptr), 2u);
  shader.mTextureDetail = 1;
  EXPECT_EQ(rTexture::getTextureLevel("stage\\s100\\wall"), 1);
}

TEST(NoxShader, MainSystemMakesTheGameShaderSystem) {
  sNoxMain main;
  ASSERT_NE(sShader::get(), nullptr);
  EXPECT_TRUE(sShader::get()->getDTI()->isKindOf(&sNoxShader::DTI));
}
