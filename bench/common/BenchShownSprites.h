// What the HUD benchmarks compare: the sprites a HUD frame left shown (with
// what it wrote on them), a hand-written frame that hides a plain vector of
// the same sprites and writes that set again, and the quads a frame recorded
// in the primitive batcher's first context.
#pragma once

#include <vector>

#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace benchhud {

struct ShownSprite {
  cSprite* mpSprite;
  f32 mFrame;
  u32 mColor;
  ZeVector3 mPos, mRot, mScale;
  const void* mpOwner;  // the layout unit, or the HUD for sprites it draws itself
};

inline void captureSprite(std::vector<ShownSprite>* out, cSprite* s, const void* owner) {
  out->push_back({s, s->mFrame, s->mColor, s->mPos, s->mRot, s->mScale, owner});
}

// The shown sprites of a layout, in its draw order.
inline void captureLayout(std::vector<ShownSprite>* out, cLayoutSprite* layout, const void* owner) {
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* s = layout->getSprite(s32(i)); s->mIsDisp) captureSprite(out, s, owner);
}

// The hand-written frame: every node hidden, the shown set written, its
// matrices made, and drawn.
inline void replayShown(cTrans* trans, const std::vector<cSprite*>& nodes, const std::vector<ShownSprite>& shown) {
  for (cSprite* s : nodes) s->mIsDisp = false;
  for (const ShownSprite& n : shown) {
    cSprite* s = n.mpSprite;
    s->mIsDisp = true;
    s->mFrameApplied = 0;
    s->setFrame(n.mFrame);
    s->mColor = n.mColor;
    s->mPos = n.mPos;
    s->mRot = n.mRot;
    s->mScale = n.mScale;
    s->calcWorldPriColor();
  }
  for (const ShownSprite& n : shown) n.mpSprite->mMatrixDone = 0;
  for (const ShownSprite& n : shown) n.mpSprite->calcWorldMatrix();
  for (const ShownSprite& n : shown) n.mpSprite->draw(trans, n.mpOwner);
}

// The quads (vertices and sort keys) of context 0; their number.
inline u32 recordedQuads(const sPrim& prim, std::vector<u8>* out) {
  out->clear();
  const sPrim::Context* c = prim.getContext(0);
  for (u32 i = 0; i < c->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
    const auto* bytes = reinterpret_cast<const u8*>(r->vertices());
    out->insert(out->end(), bytes, bytes + 4 * sizeof(sPrim::Vertex));
    const auto* key = reinterpret_cast<const u8*>(&c->mpItem[i].mKey);
    out->insert(out->end(), key, key + sizeof c->mpItem[i].mKey);
  }
  return c->mItemNum;
}

}  // namespace benchhud
