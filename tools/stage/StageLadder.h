// Stage 100's vertical ladder up the back building's east side and the dive
// spot on the loading dock, and the score-attack maps' hourglass (their rows are in the placed object list 1,
// StageObjects.h): the climber's motion lists and the ladder's zone, the
// diver's motions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"
#include "core/object/ZeObject.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"

class uWork;

namespace stagetool {

// The climber's motions 0xf00-0xf04: the grab, the two rung cycles that
// each rise 50, the two exits that rise the last 150 (and 10 clear of the
// roof's edge), then step 150 ahead onto the roof.
constexpr u32 kLadderGrabFrames = 12, kLadderCycleFrames = 16, kLadderExitFrames = 24;
constexpr f32 kLadderCycleRise = 50.0f, kLadderExitRise = 150.0f, kLadderExitClear = 10.0f, kLadderExitStep = 150.0f;
std::vector<u8> ladderClimberMotionList();
// The climb zone in the ladder's frame: a box 120 wide reaching 110 out in
// front of the rungs (+z), 200 high from the ladder's foot.
std::vector<u8> ladderZoneFile();
bool writeLadderFiles(const std::string& root);
// The dives 0xf00 and 0xf01 (the second body's): 30 frames carrying the
// diver 300 ahead and 200 down, off the dock into the pool.
constexpr u32 kDiveFrames = 30;
constexpr f32 kDiveAhead = 300.0f, kDiveDrop = 200.0f;
std::vector<u8> diveMotionList();
bool writeDiveFiles(const std::string& root);
// The score-attack hourglass's press zone: a cylinder round it, 110 in
// radius and 200 high from its foot.
constexpr f32 kHourglassZoneRadius = 110.0f, kHourglassZoneHeight = 200.0f;
std::vector<u8> hourglassZoneFile();
// Its class archive, its zone and its rows' other files (the model is the
// model tool's).
bool writeHourglassFiles(const std::string& root);

// Stage 100's goods lift (StageObjects.h kGoodsLift): its motions on the
// lift's joints (tools/model HeldModels.h goodsLift): 0 the gate swinging
// open (its event bit 0x1 as it stands open), 1 swinging shut, 2 and 3 the
// ride raising the cage kLiftRise in kLiftRideFrames, 4 and 5 the cage
// coming back down.
constexpr u32 kLiftGateFrames = 48, kLiftRideFrames = 360, kLiftReturnFrames = 240;
constexpr f32 kLiftRise = 600.0f, kLiftGateOpen = -1.45f;
// The hoist's hum in its rides, every kLiftHumFrames (its two seconds).
constexpr u32 kLiftHumFrames = 120;
std::vector<u8> liftMotionList();
// A lift motion: the gate turned `gate0` to `gate1` and the cage raised
// `rise0` to `rise1` over its frames (the cage's place rides the hips'
// track on the cage's joint), with its events (bits, frames).
motionWriter::Motion liftClip(u32 frames, f32 gate0, f32 gate1, f32 rise0, f32 rise1,
                              std::vector<std::pair<u32, u32>> events = {});
// A motion of the lift's joints lowering the cage `drop` over its frames,
// the gate shut, with its events (bits, frames).
motionWriter::Motion liftCageDrop(u32 frames, f32 drop, std::vector<std::pair<u32, u32>> events = {});
// Its motion sound records: 0 silent (the bits that sound nothing), 1 the
// hoist's hum, 2 the gate's clank, of the lift's own set.
constexpr u32 kLiftHumRecord = 1, kLiftClankRecord = 2;
std::vector<u8> liftMotionSeFile();
// The same records for another ride: its own set's hum and clank (the goods
// lift's sounds, demoSounds::goodsLiftSetFiles) at `joint`.
std::vector<u8> liftMotionSeFile(uWork& ride, s32 joint);
// A ride motion's hum events: the hum's mark every kLiftHumFrames from its
// start, as long as a whole hum fits in the motion's frames.
std::vector<std::pair<u32, u32>> liftHumEvents(u32 frames);
// Its move effects (on the cage's joint): 0 while shut or riding, the
// hoist's sparks off the cage's roof; 1 while open, the glow of the tower's
// lamp.
constexpr u32 kLiftSparksEffect = 0, kLiftLampEffect = 1;
// Where they play in the cage joint's frame: the hoist's ring on the roof,
// the lamp on the tower's front right post (the cage stands at the foot
// whenever it is open).
constexpr f32 kLiftSparksAt[3] = {0.0f, heldModels::kLiftCageHeight + 6.0f, 0.0f};
constexpr f32 kLiftLampAt[3] = {heldModels::kLiftHalfWidth + 12.0f, 250.0f, heldModels::kLiftHalfWidth};
// Its zones in the lift's frame: 0 the call box before the gate, 1 the
// cage's floor (boarding), 2 and 3 the cage's volume.
std::vector<u8> liftZoneFile();
// The same zones of a cage `cageHalf` square and `cageHeight` high inside a
// frame `halfWidth` wide.
std::vector<u8> liftZoneFile(f32 halfWidth, f32 cageHalf, f32 cageHeight);
// Its boarding points, one per player, on the cage's floor facing the gate.
std::vector<std::pair<f32, f32>> liftBoardPoints();
bool writeLiftFiles(const std::string& root);
// A loose resource file of the type at the path (its folders made); false
// without bytes or on a write failure.
bool writeResourceFile(const std::string& root, const ZeDTI& type, const char* path, const std::vector<u8>& bytes);
// The free-standing ladder (StageObjects.h kFreeLadder): the ladder's
// motions (0 standing, 1 lying, 2 and 3 falling after a kick, landing at
// kFreeLadderLandFrame, 4 and 5 stood up) and the climber's (0 the grab, 1
// a rung cycle, 2 and 3 the exit onto the loft, 4 and 5 the kick, 6 the
// lift that stands it up). Standing, the ladder leans from its foot to the
// loft's edge kFreeLadderTopAhead behind its front and kFreeLadderTop high.
constexpr f32 kFreeLadderTop = 320.0f, kFreeLadderTopAhead = 225.0f;
constexpr u32 kFreeLadderFallFrames = 48, kFreeLadderLandFrame = 40, kFreeLadderStandFrames = 60;
// The dust where the kicked ladder lands (its effect number at the landing's
// event bit 0x2): the demo dust burst.
constexpr u32 kFreeLadderDustEffect = 42;
constexpr u32 kFreeClimbGrabFrames = 12, kFreeClimbCycleFrames = 20, kFreeClimbExitFrames = 30;
constexpr f32 kFreeClimbCycleRise = 100.0f, kFreeClimbExitRise = 110.0f, kFreeClimbExitStep = 170.0f;
f32 freeLadderStandAngle();
std::vector<u8> freeLadderMotionList();
std::vector<u8> freeLadderClimberMotionList();
bool writeFreeLadderFiles(const std::string& root);

}  // namespace stagetool
