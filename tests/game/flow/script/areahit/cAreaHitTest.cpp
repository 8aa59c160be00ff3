// The area hit's height: the height field of each shape kind.
#include <gtest/gtest.h>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"

namespace areahittest {

// Every other size field differs from the height, so a wrong field shows.
TEST(AreaHitHeight, TheHeightFieldOfEachShapeKind) {
  struct Case {
    s32 type;
    f32 height;
  } cases[] = {{AreaHitShape::kBox, 11},     {AreaHitShape::kSphere, 0},    {AreaHitShape::kCylinder, 33},
               {AreaHitShape::kPolygon, 44}, {AreaHitShape::kBoxRotate, 55}, {AreaHitShape::kCone, 66}};
  for (const Case& c : cases) {
    cAreaHit zone;
    AreaHitShape* shape = zone.init(c.type, nullptr);
    ASSERT_NE(shape, nullptr) << c.type;
    if (auto* box = shape->castTo<AHShapeBox>()) {
      box->mPosY = 7;
      box->mHeight = 11;
    } else if (auto* sphere = shape->castTo<AHShapeSphere>()) {
      sphere->mRadius = 22;
    } else if (auto* cylinder = shape->castTo<AHShapeCylinder>()) {
      cylinder->mRadius = 7;
      cylinder->mHeight = 33;
    } else if (auto* polygon = shape->castTo<AHShapePolygon>()) {
      polygon->PosY = 7;
      polygon->Height = 44;
    } else if (auto* turned = shape->castTo<AHShapeBoxRotate>()) {
      turned->mHeight = 55;
    } else if (auto* cone = shape->castTo<AHShapeCone>()) {
      cone->mTopRadius = 7;
      cone->mBottomRadius = 8;
      cone->mHeight = 66;
    }
    EXPECT_EQ(zone.getHeight(), c.height) << c.type;
    EXPECT_EQ(cAreaHit::getHeight(shape), c.height) << c.type;
  }
  cAreaHit empty;
  EXPECT_EQ(empty.getHeight(), 0.0f);
  EXPECT_EQ(cAreaHit::getHeight(nullptr), 0.0f);
}

}  // namespace areahittest
