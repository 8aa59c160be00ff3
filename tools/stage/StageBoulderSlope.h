// Stage 300's boulder course (the courtyard copy's own pieces: Courtyard.h):
// the players start on the field beside the slope's foot; the stage script
// (a test stands in for it) sets the rank and releases boulders from the
// chute. A set piece of no rows: the boulder is made at its release, not
// placed. Here are the boulder's files: its model (tools/model), its release
// and start motions, whose root track carries it from the chute's deck down
// to the mouth, its effect lists and its sound set, and the stage's start.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kBoulderStage = 300;
constexpr s32 kBoulderGroup = 1;
// The release's root path: from the chute's deck at kBoulderDeckZ down the
// slope's head to the mouth, kBoulderReleaseFrames long, speeding up as it
// goes; the ball's centre kBoulderRadius over the ground on the slope's
// middle line.
constexpr f32 kBoulderDeckZ = 42450.0f;
constexpr u32 kBoulderReleaseFrames = 60;
// The ball's place on the release path at frame f (0 to the last frame).
void boulderReleaseAt(u32 frame, f32 out[3]);
// Motions 0-3: the right and left releases (0, 2) and the starts (1, 3),
// all on that path.
std::vector<u8> boulderMotionList();

// The class archive, model, motions, effect lists, sound set and stage 300's
// start position.
bool writeBoulderSlopeFiles(const std::string& root);

}  // namespace stagetool
