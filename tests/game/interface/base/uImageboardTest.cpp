// The picture board and the caption: made by name, the board holds one
// reference on its picture and draws it over the layout.
#include <gtest/gtest.h>

#include "core/object/ZeDTI.h"
#include "game/interface/base/uCaption.h"
#include "game/interface/base/uImageboard.h"
#include "render/resource/rTexture.h"

namespace {

TEST(Imageboard, HoldsOnePictureReferenceAndIsMadeByName) {
  ZeDTI* board = ZeDTI::findByName("uImageboard", &cUnit::DTI);
  ASSERT_NE(board, nullptr);
  ZeObject* made = board->newInstance();
  ASSERT_NE(made, nullptr);
  auto* unit = made->castTo<uImageboard>();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getTransMode(), 1u);
  EXPECT_EQ(unit->getTransView(), 15u);
  auto* picture = new rTexture;
  unit->setPicture(picture);
  unit->setPicture(picture);
  EXPECT_EQ(picture->mRefCount, 2);
  unit->setPicture(nullptr);
  EXPECT_EQ(picture->mRefCount, 1);
  unit->draw(nullptr);
  unit->setPicture(picture);
  delete unit;
  EXPECT_EQ(picture->mRefCount, 1);
  picture->release();

  ZeDTI* caption = ZeDTI::findByName("uCaption", &cUnit::DTI);
  ASSERT_NE(caption, nullptr);
  auto* text = caption->newInstance()->castTo<uCaption>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mMessageNo, -1);
  EXPECT_EQ(text->mPosY, 600u);
  delete text;
}

}  // namespace
