// Where the item manager lets a unit drop an item: the scenario's no-drop
// volumes (its area-hit list 7) and the stage's no-drop ground.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sScenario.h"
#include "tests/game/flow/manager/sItemTestSupport.h"

namespace {

struct ItemNoDropWorld : itemtest::ItemWorld {
  // A scenario list of the stage with one sphere of radius 50 at x.
  std::unique_ptr<rScenario> listAt(const char* path, f32 x) {
    auto list = std::make_unique<rScenario>();
    list->setPath(path);
    cScenarioData* data = new cScenarioData;
    data->mpParam = new cScenarioParam;
    AHShapeSphere* shape = new AHShapeSphere;
    shape->mCenterPos = ZeVector3(x, 0, 0);
    shape->mRadius = 50.0f;
    data->mpShape = shape;
    list->addRecord(data);
    return list;
  }
  uPlayer* unitAt(f32 x) { return addPlayer(0, 100, 100, ZeVector3(x, 0, 0)); }
  sScenario mScenario;
};

TEST_F(ItemNoDropWorld, ScenarioNoDropVolumesRefuseTheDrop) {
  auto noItem = listAt("stage\\s100\\s100_noitem.sce", 1000);
  auto other = listAt("stage\\s100\\s100_sce.sce", 0);  // a list of another kind
  SCE_AH_LIST* list = mScenario.buildAHList(noItem.get());
  ASSERT_EQ(mScenario.getAHList(7), list);
  mScenario.buildAHList(other.get());
  uPlayer* unit = unitAt(0);
  EXPECT_TRUE(items().canDropAt(unit)) << "only list 7 forbids drops";
  unit->mPos.x = 1040;
  EXPECT_FALSE(items().canDropAt(unit));
  unit->mPos.x = 1060;
  EXPECT_TRUE(items().canDropAt(unit));
  mScenario.cleanup();
}

}  // namespace
