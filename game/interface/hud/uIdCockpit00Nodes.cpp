// The HUD's node table operations, on the table shared with the vehicle HUD.
#include "game/interface/hud/cHudNodes.h"
#include "game/interface/hud/uIdCockpit00.h"

// Node operations go through a cHudNodes built on each call over this HUD's own node and
// shown-list arrays, so state lives in the HUD and not in the returned object. The shown count is
// passed by address so that it can be updated through that object. The list forms repeat the
// single-node call for each entry.
cockpit::cHudNodes uIdCockpit00::nodes() { return {mpNode, mShownList, mListed, &mShownNum, kNodeNum}; }

void uIdCockpit00::setNodeDisp(s32 n, bool disp) { nodes().setDisp(n, disp); }

// A list ends at its first negative entry, so {5, 9, -1} makes two calls; a null list does
// nothing. Without a negative terminator the loop would run past the array. The other list forms
// follow the same rule.
void uIdCockpit00::setNodesDisp(const s32* list, bool disp) {
  for (; list && *list >= 0; ++list) setNodeDisp(*list, disp);
}

void uIdCockpit00::setNodeFrame(s32 n, f32 frame) { nodes().setFrame(n, frame); }

void uIdCockpit00::setNodesFrame(const s32* list, f32 frame) {
  for (; list && *list >= 0; ++list) setNodeFrame(*list, frame);
}

void uIdCockpit00::setNodePos(s32 n, f32 x, f32 y, u8 stereo, f32 z) { nodes().setPos(n, x, y, stereo, z); }

// Puts every listed node at the same point, with stereo and z both zero.
void uIdCockpit00::setNodesPos(const s32* list, f32 x, f32 y) {
  for (; list && *list >= 0; ++list) setNodePos(*list, x, y, 0, 0.0f);
}

void uIdCockpit00::setNodeScale(s32 n, f32 scale) { nodes().setScale(n, scale); }

void uIdCockpit00::setNodesScale(const s32* list, f32 scale) {
  for (; list && *list >= 0; ++list) setNodeScale(*list, scale);
}

void uIdCockpit00::setNodeColor(s32 n, u32 rgb) { nodes().setColor(n, rgb); }

void uIdCockpit00::setNodesColor(const s32* list, u32 rgb) {
  for (; list && *list >= 0; ++list) setNodeColor(*list, rgb);
}

// Writes the sprite directly instead of going through nodes(), leaving x and z as they were. A
// node without a sprite is skipped.
void uIdCockpit00::setNodeY(s32 n, f32 y) {
  if (cSprite* s = getNode(n)) s->mPos.y = y;
}

void uIdCockpit00::calcNodeMatrix(s32 n) { nodes().calcMatrix(n); }

void uIdCockpit00::calcNodesMatrix(const s32* list) {
  for (; list && *list >= 0; ++list) calcNodeMatrix(*list);
}

void uIdCockpit00::setAllNodesDisp(bool disp) { nodes().setAllDisp(disp); }
void uIdCockpit00::hideShownNodes() { nodes().hideShown(); }
void uIdCockpit00::calcShownMatrices() { nodes().calcShownMatrices(); }
void uIdCockpit00::placeNode(s32 n, f32 x, f32 y, f32 scale) { nodes().place(n, x, y, scale); }
void uIdCockpit00::showNodeAt(s32 n, f32 frame) { nodes().showAt(n, frame); }
// Alpha is a float on a 0 to 255 scale, separate from the colour, so callers strip the top byte
// first, as composeMarkers does.
void uIdCockpit00::setNodeColorAlpha(s32 n, u32 rgb, f32 alpha255) { nodes().setColorAlpha(n, rgb, alpha255); }
void uIdCockpit00::setNodeAlpha(s32 n, f32 alpha255) { nodes().setAlpha(n, alpha255); }
