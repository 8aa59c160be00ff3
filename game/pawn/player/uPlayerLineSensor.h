// The line sensors of a player: each of its sub hit sets holds one sensor
// node that lies along a line from the frame the line is drawn (mHitSub the
// laser's, mHitSub2 the sight's), taking the player's two hit words as its
// masks; a frame without the line switches it off. The collision pass finds
// the nearest hit node on it, which the line's unit then shows, and the
// sight and laser node tests read from there.
#pragma once

#include "core/math/ZeVector.h"

class cHit;
class uLaserSight;
class uPlayer;

namespace plline {

// Both sensors off until their lines are placed again this frame.
void switchOff(uPlayer& player);
// The set's sensor along from-to (world ends), with the player's hit words.
void place(uPlayer& player, cHit& set, const ZeVector3& from, const ZeVector3& to);
// After the set's hit pass (`ran`: the pass ran this frame): the sensor's
// nearest node, when it is a node of a pawn's own hit set, shown by the
// line with its owner, its index there and the owner's state; else nothing
// (the first display byte tells whether the sensor took part at all).
void show(uLaserSight* line, const cHit& set, bool ran);

}  // namespace plline
