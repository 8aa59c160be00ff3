// What the two HUDs (the cockpit and the vehicle HUD) share: the node table
// over a layout slot's sprites with its list of shown nodes, the gauge's
// quarter arcs, the panel's rise-hold-sink machine and the colour helpers.
#pragma once

#include "core/ZeTypes.h"

class cLayoutSprite;
class cSprite;

namespace cockpit {

// A HUD's node table: the sprites (not owned) by index, and the nodes shown
// since the last hiding, each listed once, so that the frame's hiding and
// matrices visit the shown nodes only. Every operation skips a negative
// index, one past the table and a node the layout lacks; lists end at -1.
// The view points into its HUD's arrays; it is made anew for each use.
class cHudNodes {
public:
  cHudNodes(cSprite** nodes, s16* shownList, u8* listed, s32* shownNum, s32 num)
      : mpNode(nodes), mpShownList(shownList), mpListed(listed), mpShownNum(shownNum), mNum(num) {}

  cSprite* get(s32 n) const { return n >= 0 && n < mNum ? mpNode[n] : nullptr; }
  void setDisp(s32 n, bool disp) const;
  void setFrame(s32 n, f32 frame) const;
  // A stereo node becomes a depth sprite at depth z; a flat one draws in the
  // interface pass.
  void setPos(s32 n, f32 x, f32 y, u8 stereo, f32 z) const;
  void setScale(s32 n, f32 scale) const;
  // The world colour follows in calcShownMatrices.
  void setColor(s32 n, u32 rgb) const;
  void setColorAlpha(s32 n, u32 rgb, f32 alpha255) const;
  void setAlpha(s32 n, f32 alpha255) const;
  void calcMatrix(s32 n) const;
  void setAllDisp(bool disp) const;
  // Forgets every node and the shown list (the layout went).
  void clear() const;
  void hideShown() const;
  void calcShownMatrices() const;
  // Position (x, y, 0), flat pass, and the scale when given (> 0).
  void place(s32 n, f32 x, f32 y, f32 scale) const;
  void showAt(s32 n, f32 frame) const;
  // One gauge arc from a to `end` over the quarter nodes at ring positions
  // first, first + 2, + 4, + 6: the quarter holding the end turns to it,
  // the later ones lie at the start, the earlier ones stay hidden.
  void composeArc(const s32* ring, s32 first, f32 a, f32 end, u32 colour, f32 alpha) const;

private:
  cSprite** mpNode;
  s16* mpShownList;
  u8* mpListed;
  s32* mpShownNum;
  s32 mNum;
};

// The panel's appearance machine: 0 reset, 1 waiting for a need, 2 risen
// (the hold refreshed while the need lasts, sinking when it ran out after
// the rise), 3 sinking (a need raises it again at once).
struct PanelMachine {
  u8& mStep;
  u8& mVisible;
  s32& mPhase;
  f32& mHold;
  f32& mFrame;
  f32& mAlpha;
  f32 (&mWave)[2];
};
// One frame of it: delta in frames, deltaSec in seconds.
void stepPanel(const PanelMachine& m, bool needed, f32 delta, f32 deltaSec);

// The slot still holds the layout a HUD's table was made from.
bool isSlotLayout(s32 slot, const cLayoutSprite* layout);
// The y of the display's top-left corner in the layout space: not 0 when
// the display's aspect letterboxes the layout.
f32 virtualTop();
// Whether the back buffer's size differs from the one cached in width and
// height, which take the new size.
bool backBufferChanged(s32* width, s32* height);
// One frame of a gauge's lagging shown life: a heal rises `step` a frame at
// once; a loss waits until the hold ran out, then sinks `step` a frame; the
// hold refills to `hold` while the two agree.
void stepShownLife(s32* shown, s32* lagHold, s32 life, s32 step, s32 hold);

// Each of red, green and blue from the first to the second colour by r.
u32 lerpRgb(u32 a, u32 b, f32 r);
u8 alphaByte(f32 a255);
// Advances a looping counter; true when it wrapped.
bool loopCounter(f32* counter, f32 delta, f32 length);
// A gauge's pulse (0-1) at a wave counter and speed.
f32 gaugePulse(f32 wave, s32 speed);

}  // namespace cockpit
