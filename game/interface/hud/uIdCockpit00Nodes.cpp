// The HUD's node table operations. Every one skips a negative index, an
// index of 597 or more and a node the layout lacks; lists end at -1.
#include "game/interface/hud/uIdCockpit00.h"

// A node shown is listed once, so that the frame's hiding and matrices
// visit the shown nodes only.
void uIdCockpit00::setNodeDisp(s32 n, bool disp) {
  cSprite* s = getNode(n);
  if (!s) return;
  s->mIsDisp = disp;
  if (disp && !mListed[n]) {
    mListed[n] = 1;
    mShownList[mShownNum++] = s16(n);
  }
}

void uIdCockpit00::setNodesDisp(const s32* list, bool disp) {
  for (; list && *list >= 0; ++list) setNodeDisp(*list, disp);
}

void uIdCockpit00::setNodeFrame(s32 n, f32 frame) {
  cSprite* s = getNode(n);
  if (!s) return;
  s->mFrameApplied = 0;
  s->setFrame(frame);
}

void uIdCockpit00::setNodesFrame(const s32* list, f32 frame) {
  for (; list && *list >= 0; ++list) setNodeFrame(*list, frame);
}

// A stereo node becomes a depth sprite at depth z; a flat one draws in the
// interface pass.
void uIdCockpit00::setNodePos(s32 n, f32 x, f32 y, u8 stereo, f32 z) {
  cSprite* s = getNode(n);
  if (!s) return;
  s->mPos = ZeVector3(x, y, stereo ? z : 0.0f);
  s->mbTransZ = stereo != 0;
  s->mPass = stereo ? cSprite::kBatchDepth : cSprite::kBatchFlat;
}

void uIdCockpit00::setNodesPos(const s32* list, f32 x, f32 y) {
  for (; list && *list >= 0; ++list) setNodePos(*list, x, y, 0, 0.0f);
}

void uIdCockpit00::setNodeScale(s32 n, f32 scale) {
  cSprite* s = getNode(n);
  if (!s) return;
  s->mScale.x = scale;
  s->mScale.y = scale;
}

void uIdCockpit00::setNodesScale(const s32* list, f32 scale) {
  for (; list && *list >= 0; ++list) setNodeScale(*list, scale);
}

// The world colour follows in calcShownMatrices, once for each shown node
// however many writes the frame made.
void uIdCockpit00::setNodeColor(s32 n, u32 rgb) {
  if (cSprite* s = getNode(n)) s->mColor = (s->mColor & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

void uIdCockpit00::setNodesColor(const s32* list, u32 rgb) {
  for (; list && *list >= 0; ++list) setNodeColor(*list, rgb);
}

void uIdCockpit00::setNodeY(s32 n, f32 y) {
  if (cSprite* s = getNode(n)) s->mPos.y = y;
}

void uIdCockpit00::calcNodeMatrix(s32 n) {
  if (cSprite* s = getNode(n)) s->calcWorldMatrix();
}

void uIdCockpit00::calcNodesMatrix(const s32* list) {
  for (; list && *list >= 0; ++list) calcNodeMatrix(*list);
}

void uIdCockpit00::setAllNodesDisp(bool disp) {
  mShownNum = 0;
  for (s32 n = 0; n < kNodeNum; ++n) {
    mListed[n] = 0;
    if (mpNode[n]) setNodeDisp(n, disp);
  }
}

// Every node shown since the last hiding is hidden again: the same as
// hiding all 597, as nothing but these operations shows a node.
void uIdCockpit00::hideShownNodes() {
  for (s32 i = 0; i < mShownNum; ++i) {
    const s32 n = mShownList[i];
    mListed[n] = 0;
    if (mpNode[n]) mpNode[n]->mIsDisp = false;
  }
  mShownNum = 0;
}

// A node's frame setting computes its matrix and marks it made for the
// pass; the frame's later writes (a quarter's turn, a panel's place) would
// then lag a frame. The shown nodes' matrices and world colours are made
// anew here, after them all (the anchors above them are placed before any
// frame is set).
void uIdCockpit00::calcShownMatrices() {
  for (s32 i = 0; i < mShownNum; ++i)
    if (cSprite* s = mpNode[mShownList[i]]; s && s->mIsDisp) s->mMatrixDone = 0;
  for (s32 i = 0; i < mShownNum; ++i)
    if (cSprite* s = mpNode[mShownList[i]]; s && s->mIsDisp) {
      s->calcWorldPriColor();
      s->calcWorldMatrix();
    }
}

void uIdCockpit00::placeNode(s32 n, f32 x, f32 y, f32 scale) {
  setNodePos(n, x, y, 0, 0.0f);
  if (scale > 0.0f) setNodeScale(n, scale);
}
