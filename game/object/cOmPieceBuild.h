// The piece build of the breaking objects (the co-op box, the breakables and
// the buildings): the broken model put in place of the standing one, the body
// set rebuilt from its collision with its rigid-body info list, and the
// pieces pushed apart.
#pragma once

#include "core/math/ZeVector.h"

class cHavok;
class cResourceRef;
class rModel;
class uCoord;
class uObjModel;
class uModel;

namespace ompieces {

// The unit flag a breaking object raises while its first pieces fly.
constexpr u32 kBreakFlag = 0x200000u;

// The end of a break, shared by the box, the breakables and the buildings,
// its timer counted down by the caller: step 1 waits out the flying time,
// then drops kBreakFlag (with `viewCull` the view cull starts) and sets the
// timer to `cullSeconds`; step 2 waits that out; step 3 answers true while
// no view sees the unit, for the caller to end it.
bool stepBreakEnd(uObjModel& unit, u8* step, f32* timer, f32 cullSeconds, bool viewCull);
// A model from a breaking object's resource table: the first becomes the
// unit's model, a later one is kept as the broken model. `count` counts them.
void takeModel(uModel& unit, rModel* model, u32* count, cResourceRef* broken);

// The broken model becomes the unit's model; position, angles, the unit's
// flag word and (with keepJoint0) joint 0's transform carry over, positions
// only within range. False without a model.
bool swapModel(uModel& unit, rModel* broken, bool keepJoint0);
// Rebuilds the set from its collision resource with every build flag off and
// applies its info list, both held by an extra reference meanwhile; with
// `dynamic` the pieces become dynamic (quality 3, body parameter 10); the
// bodies are placed on the model's joints. False when nothing was built.
bool rebuild(cHavok& set, uCoord* unit, bool dynamic);
// The mean of the bodies' positions in centimetres; (0, 0, 0) without bodies.
ZeVector3 centreOf(const cHavok& set);
// Every body gets `strength` along its own position minus the centre,
// normalised; a piece at the centre (closer than 1e-6) goes along `up`.
void pushApart(const cHavok& set, const ZeVector3& centre, f32 strength, const ZeVector3& up);
// Every body gets `strength` along the unit direction.
void pushAlong(const cHavok& set, const ZeVector3& direction, f32 strength);
// The direction a piece at `body` (centimetres) takes from the centre.
ZeVector3 apartDirection(const ZeVector3& body, const ZeVector3& centre, const ZeVector3& up);

}  // namespace ompieces
