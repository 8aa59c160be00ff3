// The helpers the elevators' actions share (uOmElevatorActions.cpp): the
// host test, the unit's step, a motion's frames and end, a motion held at
// its last frame, and the cage's prompts with their lock byte.
#pragma once

#include "game/interface/sActionButton.h"

class uModel;
class uOmElevator;
class uPawn;
class cOmPromptRef;
class cAreaHit;

namespace omelevatoract {

// Offline, or the session's host.
bool isHost();
// The unit's time scale times the frame's seconds.
f32 step(const uPawn& unit);
// Frames of motion n of the unit's own list (slot 0); 0 when it is missing.
u32 motionFrames(const uModel& model, u32 n);
bool motionOver(const uModel& model);
// Motion n on layer 0 held at its last frame.
void holdAtEnd(uModel& model, u32 n);
// The prompt's two enable bytes follow the cage's lock byte.
void followLock(const cOmPromptRef& prompt, const uOmElevator& lift);
// A prompt of the cage (enabled unless locked) in the zone, calling back
// with `extra`.
cActionButton* prompt(uOmElevator& lift, s32 player, s32 group, s32 button, cAreaHit* zone,
                      cActionButton::Callback callback, s32 extra);

}  // namespace omelevatoract
