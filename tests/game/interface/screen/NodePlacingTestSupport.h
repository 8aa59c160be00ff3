// The layout unit may draw a screen's layout on another job thread while the
// screen draws, so a screen places its nodes with its move and its draw
// leaves them: after every node is hidden one move shows `shown`, and a draw
// then keeps every node as the move left it (shown or hidden, place, scale,
// colour, picture).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/uIdBase.h"

namespace nodetest {

struct NodeState {
  bool mShown;
  f32 mX, mY, mScaleX;
  u32 mColour;
  const void* mTexture;
  s32 mImageX, mImageY;

  static NodeState of(const cSprite& s) {
    return {s.mIsDisp, s.mPos.x, s.mPos.y, s.mScale.x, s.mColor, s.getTexture(), s.mImageRect.left, s.mImageRect.top};
  }
};

inline void expectMovePlacesAndDrawLeaves(uIdBase& page, const std::vector<const char*>& shown) {
  page.hideAllSprites();
  page.move();
  const cLayoutSprite* layout = page.getLayout();
  ASSERT_NE(layout, nullptr);
  for (const char* name : shown) {
    const cSprite* node = page.findNode(name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_TRUE(node->mIsDisp) << name;
  }
  std::vector<NodeState> before;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) before.push_back(NodeState::of(*layout->getSprite(s32(i))));
  page.draw(nullptr);
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) {
    const cSprite& s = *layout->getSprite(s32(i));
    const NodeState now = NodeState::of(s);
    const NodeState& was = before[i];
    SCOPED_TRACE(s.mName.getText());
    EXPECT_EQ(now.mShown, was.mShown);
    EXPECT_EQ(now.mX, was.mX);
    EXPECT_EQ(now.mY, was.mY);
    EXPECT_EQ(now.mScaleX, was.mScaleX);
    EXPECT_EQ(now.mColour, was.mColour);
    EXPECT_EQ(now.mTexture, was.mTexture);
    EXPECT_EQ(now.mImageX, was.mImageX);
    EXPECT_EQ(now.mImageY, was.mImageY);
  }
}

}  // namespace nodetest
