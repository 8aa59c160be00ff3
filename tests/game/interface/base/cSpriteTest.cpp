// The sprite's rotation accessors, called directly and through the "mRot"
// property that reaches the rotation only through them.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "game/interface/base/cSprite.h"

namespace spritetest {

// Angles must come back exactly as they were given, with no wrapping into one turn (370.25 and 720
// stay as they are), and setting them must leave position and scale alone.
TEST(SpriteRotation, SetThenGetGivesBackTheAnglesAndTouchesNothingElse) {
  cSprite sprite;
  sprite.setPos({1, 2, 3});
  const ZeVector3 angles(12.5f, -90.0f, 370.25f);
  sprite.setRot(angles);
  ZeVector3 out(7, 7, 7);
  EXPECT_EQ(sprite.getRot(&out), &out);
  EXPECT_EQ(out.x, angles.x);
  EXPECT_EQ(out.y, angles.y);
  EXPECT_EQ(out.z, angles.z);
  ZeVector3 pos, scale;
  EXPECT_EQ(*sprite.getPos(&pos), ZeVector3(1, 2, 3));
  EXPECT_EQ(*sprite.getScale(&scale), ZeVector3(1, 1, 1));
}

TEST(SpriteRotation, PropertyReadsAndWritesThroughTheAccessors) {
  cSprite sprite;
  ZePropertyList list;
  sprite.registerProperties(&list);
  ZeProperty* rot = list.findProperty(ZeProperty::kVector3, "mRot");
  ASSERT_NE(rot, nullptr);
  EXPECT_TRUE(rot->isAccessor());
  ASSERT_TRUE(rot->set(ZeVector3(30, 45, -60)));
  ZeVector3 out;
  sprite.getRot(&out);
  EXPECT_EQ(out, ZeVector3(30, 45, -60));
  // The other direction: the angles now change on the sprite, and the property must report the new
  // ones, not those last written through it.
  sprite.setRot({-1, 0.5f, 720});
  ZeVector3 read;
  ASSERT_TRUE(rot->get(&read));
  EXPECT_EQ(read, ZeVector3(-1, 0.5f, 720));
}

}  // namespace spritetest
