// The layout unit may draw a screen's layout on another job thread while the
// screen draws, so a screen places its nodes with its move and its draw
// leaves them: after every node is hidden one move shows `shown`, and a draw
// then keeps every node's display bit as the move left it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/uIdBase.h"

namespace nodetest {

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
  std::vector<bool> before;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) before.push_back(layout->getSprite(s32(i))->mIsDisp);
  page.draw(nullptr);
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    EXPECT_EQ(layout->getSprite(s32(i))->mIsDisp, before[i]) << layout->getSprite(s32(i))->mName.getText();
}

}  // namespace nodetest
