// A layout resource of two sprites, "SysRoot" and its child "item", as the
// slot and screen tests bind it.
#pragma once

#include "game/interface/base/rLayoutSpr.h"

inline rLayoutSpr* makeTwoSpriteLayout(const char* path) {
  auto* resource = new rLayoutSpr;
  resource->setPath(path);
  auto* root = new cSprite;
  root->mName = "SysRoot";
  resource->mLayoutSpr.addSprite(root);
  auto* item = new cSprite;
  item->mName = "item";
  item->mpParent = root;
  resource->mLayoutSpr.addSprite(item);
  return resource;
}
