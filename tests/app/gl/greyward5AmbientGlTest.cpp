// Stage 100 on the GL backend: player 0 at the foot of the north wall,
// inside the wall-foot shadow light's full strength, shows at most 0.7 of
// the brightness it shows at the same place with the shadow light taken
// out (its intensity 0), everything else alike. The player's pixels are
// those that change when the player is hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/object/ZeObject.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uShadowLightKinds.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageAmbientUnits.h"
#include "tools/stage/StageWriter.h"

namespace {

class AmbientGl : public demogl::DemoStageGl {
protected:
  // Frames, then the last one's picture.
  void present(u32 frames) {
    for (u32 i = 0; i < frames; ++i) mpMain->move();
    sRender::get()->finishTranslation();
    ASSERT_TRUE(gl()->readPresented(&mImage, &mWidth, &mHeight));
    if (const char* shot = std::getenv("GW_AMBIENT_GL_SHOT"))
      pngFile::write(std::string(shot) + std::to_string(mShots++) + ".png", mImage, mWidth, mHeight);
  }

  sApp mApp;
  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0, mShots = 0;
};

TEST_F(AmbientGl, ThePlayerAtTheWallsFootIsDarkenedByTheWallFootShadowLight) {
  mApp.mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(dorin, nullptr);
  gametest::startStorySession(dorin->getId(), stagetool::kStageNo, 1100);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && player->mpModel);
  uCapsuleShadowLight* wallFoot = nullptr;
  for (u32 i = 0; i < sLight::get()->getShadowLightNum() && !wallFoot; ++i)
    wallFoot = sLight::get()->getShadowLight(i)->castTo<uCapsuleShadowLight>();
  ASSERT_NE(wallFoot, nullptr);
  // The stage's fade-in is over.
  for (u32 i = 0; i < 90; ++i) mpMain->move();

  // Halfway along the segment, under it.
  const f32 x = (stagetool::kWallFootA[0] + stagetool::kWallFootB[0]) * 0.5f, z = stagetool::kWallFootA[2];
  const auto hold = [&](u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      player->mPos = ZeVector3(x, 0, z);
      mpMain->move();
    }
  };
  // The shoulder camera settles behind the player first.
  hold(90);
  present(1);
  const std::vector<u8> shaded = mImage;
  wallFoot->mIntensity = 0.0f;
  hold(2);
  present(1);
  const std::vector<u8> open = mImage;
  player->setDraw(false);
  hold(2);
  present(1);
  const std::vector<u8> hidden = mImage;
  player->setDraw(true);
  wallFoot->mIntensity = stagetool::kWallFootIntensity;

  u64 shadedSum = 0, openSum = 0, pixels = 0;
  for (size_t i = 0; i + 3 < open.size(); i += 4) {
    s32 change = 0;
    for (u32 c = 0; c < 3; ++c) change += std::abs(s32(open[i + c]) - s32(hidden[i + c]));
    if (change < 24) continue;
    ++pixels;
    for (u32 c = 0; c < 3; ++c) {
      shadedSum += shaded[i + c];
      openSum += open[i + c];
    }
  }
  ASSERT_GT(pixels, 50u) << "the player is not in the picture";
  EXPECT_LE(shadedSum * 10, openSum * 7) << shadedSum << " in the shade, " << openSum << " without it, over "
                                         << pixels << " pixels";
}

}  // namespace
