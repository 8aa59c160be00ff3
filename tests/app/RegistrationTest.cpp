// Every library's class records are registered before main, even though
// nothing in this program references them directly.
#include <gtest/gtest.h>

#include "core/object/ZeDTI.h"

TEST(Registration, RecordOfEveryLibraryFoundByName) {
  const char* perLibrary[] = {
      "ZeObject",      // core
      "rArchive",      // resource
      "ZeGeomSphere",  // geometry
      "sCollision",    // geometry (stage collision)
      "sRender",       // render
      "sEffect",       // effect
      "sPad",          // input
      "sSoundN",       // sound
      "sNoxMain",      // game
  };
  for (const char* name : perLibrary) EXPECT_NE(ZeDTI::findByName(name, &ZeDTI::root()), nullptr) << name;
}

// These base classes are only ever created through a class of their own; their
// records keep the base new-instance operation. Classes of libraries not built
// yet are simply absent.
TEST(Registration, BaseClassesCreateNothing) {
  const char* bases[] = {"cArea",  "cUnit",   "cSystem",      "cResource",          "uFilter",       "uCoord",
                         "uCamera", "uLight",  "uModel::Constraint", "uWater", "uShadowLight", "sEffectBase",
                         "uJointAnimator", "ZeAllocator", "ZeObjectGroup", "ZeCollada::Element"};
  int present = 0;
  for (const char* name : bases) {
    ZeDTI* dti = ZeDTI::findByName(name, &ZeDTI::root());
    if (!dti) continue;
    ++present;
    EXPECT_EQ(dti->newInstance(), nullptr) << name;
  }
  EXPECT_GE(present, 7);  // the engine core's and the resource manager's bases exist already
}
