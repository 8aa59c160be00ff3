// The laser sight of a player's weapon. This form keeps the player number it
// belongs to (set by that player), its line and whether it is shown (the
// unit's draw bit); the beam's dot and drawing are not here yet.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uLaserSight : public cUnit {
  ZE_DTI_DECLARE(uLaserSight)
public:
  // The view units' move line.
  static constexpr u32 kMoveLine = 17;

  uLaserSight() = default;

  // Joins its move line, kept alive until its player kills it; null when the
  // unit heap is full or there is no unit manager.
  static uLaserSight* create();

  // Every aim step starts from nothing: no line, hidden, the player's number.
  void reset(s32 playerNo) {
    mOrigin = mEnd = ZeVector3(0, 0, 0);
    mPlayerNo = playerNo;
    setDraw(false);
  }

  // The frame's line and the two hit-node words of its player.
  void setLine(const ZeVector3& origin, const ZeVector3& end, const u32 (&nodeWord)[2]) {
    mOrigin = origin;
    mEnd = end;
    mNodeWord[0] = nodeWord[0];
    mNodeWord[1] = nodeWord[1];
  }

  s32 mPlayerNo = -1;
  // The beam's four colour slots (an enemy's sight sets them while it fires).
  ZeVector4 mColour[4];
  ZeVector3 mOrigin{0, 0, 0}, mEnd{0, 0, 0};
  u32 mNodeWord[2] = {};
  // The hit node the line shows: both display bytes up, the unit's node
  // state (0 and 2 offer the node), its owner (weak) and the node's index in
  // the owner's hit set.
  u8 mbNodeDisp[2] = {};
  s32 mNodeState = 0;
  cUnitHandle mpNodeOwner;
  s32 mNodeNo = -1;
  bool showsNode() const { return mbNodeDisp[0] && mbNodeDisp[1] && (mNodeState == 0 || mNodeState == 2); }
};
