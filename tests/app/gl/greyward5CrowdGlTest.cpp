// The program's main system on the GL backend plays stage 100 from the demo
// tree: the crawlers running round their nest and the lamp hung from the
// beam over the back building's door are drawn. Each is taken from a held
// camera ("crawlers.png", "lamp.png") and again with it hidden
// ("crawlers_hidden.png", "lamp_hidden.png"): the pictures differ where it
// stands. The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/view/model/uNoxActorModel.h"
#include "game/view/model/uPathModel.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/resource/rModel.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageCrowd.h"
#include "tools/stage/StageLamp.h"

namespace {

class CrowdGl : public demogl::DemoStageGl {
protected:
  // The first live unit of exactly that class, and with that model when one
  // is given.
  static cUnit* unitOf(const ZeDTI& dti, const char* model = nullptr) {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext) {
        if (unit->getDTI() != &dti || !unit->isAlive()) continue;
        const rModel* own = static_cast<uModel*>(unit)->mpModel;
        if (!model || (own && std::strcmp(own->getPath(), model) == 0)) return unit;
      }
    return nullptr;
  }
  void startStage() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(120);  // the fade-in
    // The humanoids stay out of the pictures.
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(CrowdGl, TheCrawlersRunRoundTheirNest) {
  ASSERT_NO_FATAL_FAILURE(startStage());
  auto* crowd = static_cast<uNoxActorModel*>(unitOf(uNoxActorModel::DTI, stagetool::kCrowdNestModel));
  ASSERT_NE(crowd, nullptr);
  ASSERT_EQ(crowd->mPathControl.getUnitNum(), stagetool::kCrowdNum);
  using namespace stagetool;
  const ZeVector3 nest(kCrowdPos[0], kCrowdPos[1], kCrowdPos[2]);
  // From high over the nest: the crate beside it (towards the start) never
  // hides a crawler whichever way round its run they are.
  const ZeVector3 eye = nest + ZeVector3(0.0f, 420.0f, -100.0f);
  // The camera holds still while the crawlers stop where they are.
  const std::vector<u8> shown = captureHeld(eye, nest, 30, "crawlers", &mW, &mH);
  ASSERT_FALSE(shown.empty());
  std::vector<ZeVector3> heads;
  for (u32 i = 0; i < kCrowdNum; ++i) {
    uPathModel* crawler = crowd->mPathControl.getUnit(i);
    ASSERT_NE(crawler, nullptr);
    heads.push_back(ZeVector3(crawler->mWorldMat[3].x, crawler->mWorldMat[3].y, crawler->mWorldMat[3].z));
    crawler->setDrawEnable(false);
  }
  crowd->mPathControl.stopAll(true);
  const std::vector<u8> hidden = captureHeld(eye, nest, 2, "crawlers_hidden", &mW, &mH);
  ASSERT_FALSE(hidden.empty());
  u32 seen = 0;
  for (const ZeVector3& head : heads) {
    const f64 change = demogl::meanChangeAround(shown, hidden, head, 3, mW, mH);
    std::cout << "change at a crawler " << change << "\n";
    seen += change > 8.0;
  }
  EXPECT_GE(seen, kCrowdNum / 2) << "the crawlers are not drawn where they run";
}

TEST_F(CrowdGl, TheLampHangsUnderTheBeam) {
  ASSERT_NO_FATAL_FAILURE(startStage());
  auto* lamp = static_cast<uModel*>(unitOf(uModel::DTI, stagetool::kLampModel));
  ASSERT_NE(lamp, nullptr);
  using namespace stagetool;
  const ZeVector3 bulb(kLampBeamPos[0] + kLampHang[0],
                       kLampBeamPos[1] + kLampHang[1] - heldModels::kLampBulbCentre,
                       kLampBeamPos[2] + kLampHang[2]);
  const ZeVector3 eye = bulb + ZeVector3(180.0f, -40.0f, -320.0f);
  const std::vector<u8> shown = captureHeld(eye, bulb + ZeVector3(0, 20, 0), 30, "lamp", &mW, &mH);
  ASSERT_FALSE(shown.empty());
  lamp->setDraw(false);
  const std::vector<u8> hidden = captureHeld(eye, bulb + ZeVector3(0, 20, 0), 2, "lamp_hidden", &mW, &mH);
  ASSERT_FALSE(hidden.empty());
  const f64 change = demogl::meanChangeAround(shown, hidden, bulb, 6, mW, mH);
  std::cout << "change at the bulb " << change << "\n";
  EXPECT_GT(change, 15.0) << "the lamp is not drawn under the beam";
}

}  // namespace
