// The laser sight of a weapon: the beam from the muzzle to the point the aim
// hit, with a dot at its far end, drawn in the views its owner lets it show
// in. The owner (a player's weapon aim, an enemy that aims) does the ray
// tests and hands the sight its ends and switches every frame; the sight
// only shows what it is given. This form draws the beam as a line fading
// out towards its end and the dot as a small square facing the view's
// camera; the beam's nested models, its textured strips and the dot's
// particle effect are the view units' own work, still to come.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class cTrans;

class uLaserSight : public cUnit {
  ZE_DTI_DECLARE(uLaserSight)
public:
  // The view units' move line.
  static constexpr u32 kMoveLine = 17;

  uLaserSight() = default;

  // Joins its move line, kept alive until its player kills it; null when the
  // unit heap is full or there is no unit manager.
  static uLaserSight* create();

  // Every aim step starts from nothing: no line, no beam, the player's number.
  void reset(s32 playerNo) {
    mOrigin = mEnd = ZeVector3(0, 0, 0);
    mPlayerNo = playerNo;
    mbVisible = 0;
  }

  // The frame's line and the two hit-node words of its player.
  void setLine(const ZeVector3& origin, const ZeVector3& end, const u32 (&nodeWord)[2]) {
    mOrigin = origin;
    mEnd = end;
    mNodeWord[0] = nodeWord[0];
    mNodeWord[1] = nodeWord[1];
  }

  // The owner's per-frame call: whether the beam shows, its two ends, the
  // owner's player number, the own-view suppression (the owner looks through
  // a scope: its own view draws no beam and no dot), the owner's matrix (kept
  // only) and the satellite mode (the designator's beam, straight down and
  // enlarged).
  void set(bool visible, const ZeVector3& start, const ZeVector3& end, s32 ownerPlayer,
           bool ownViewSuppression, const ZeMatrix& ownerMatrix, bool satellite) {
    mbVisible = visible ? 1 : 0;
    mOrigin = start;
    mEnd = end;
    mPlayerNo = ownerPlayer;
    mbOwnViewSuppression = ownViewSuppression ? 1 : 0;
    mOwnerMatrix = ownerMatrix;
    mbSatellite = satellite ? 1 : 0;
  }

  // Per view: the beam in its view colour, then the dot in the owner's view.
  void draw(cTrans* context) override;
  // The dot's scale for its distance from a camera: near at or below the near
  // distance, far at or above the far one, blended between; satellite mode
  // enlarges it.
  f32 getDotScale(f32 distance) const;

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

  // What set() keeps, and what the owner writes directly: the hit marker
  // (the dot and its distance scaling run) and the end dot (0 hides it).
  u8 mbVisible = 0;
  u8 mbOwnViewSuppression = 0;
  u8 mbSatellite = 0;
  ZeMatrix mOwnerMatrix;
  u8 mbDotOn = 0;
  u8 mbShowDot = 1;
  // The look: the beam's colour in its owner's view and in the others, the
  // distance from the start at which the beam has faded to its end colour,
  // and the dot's scales by the camera's distance.
  ZeVector4 mColorOwn{2.0f, 0.0f, 0.0f, 1.0f};
  ZeVector4 mColorOther{1.3f, 0.0f, 0.0f, 1.0f};
  f32 mVanishLength = 200.0f;
  f32 mNearScale = 0.7f, mNearDist = 100.0f, mFarScale = 2.5f, mFarDist = 1000.0f;
  f32 mSatelliteScale = 20.0f;
};
