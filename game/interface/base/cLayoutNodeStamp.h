// Which layout a screen's kept node pointers were found in: the layout's
// address and its list stamp (a layout loaded again, or one whose sprite
// list changed, takes a new stamp). A screen that finds its nodes once per
// layout asks whether they still stand before it writes through them.
#pragma once

#include "game/interface/base/cLayoutSprite.h"

struct cLayoutNodeStamp {
  const cLayoutSprite* mpLayout = nullptr;
  u32 mStamp = 0;

  // The nodes found in the stamped layout still stand in `layout`.
  bool holds(const cLayoutSprite* layout) const {
    return layout == mpLayout && (!layout || layout->getListStamp() == mStamp);
  }
  void take(const cLayoutSprite* layout) {
    mpLayout = layout;
    mStamp = layout ? layout->getListStamp() : 0;
  }
};
