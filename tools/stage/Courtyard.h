// The level of the test stages: a courtyard of 4,000 x 3,000 units (1 unit =
// 1 cm) centred on the origin, its paving's top at height 0, written once as
// a table of pieces (boxes, ramps, stairs, barrels). The render models, the
// collision meshes and the walk mesh are all made from the faces of that
// table, so what a player sees is what a player stands on.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/art/Textures.h"
#include "tools/collision/SbcBuilder.h"

struct ModDesc;

namespace courtyard {

// The paving reaches kHalfX and kHalfZ from the origin; the outer walls,
// kWallThick thick and kWallHeight high, stand just outside its edges.
constexpr f32 kHalfX = 2000.0f;
constexpr f32 kHalfZ = 1500.0f;
constexpr f32 kWallHeight = 400.0f;
constexpr f32 kWallThick = 40.0f;
// The raised walkway's deck top and the loading dock's top.
constexpr f32 kWalkwayTop = 300.0f;
constexpr f32 kDockTop = 120.0f;
// The back building's roof top.
constexpr f32 kBuildingTop = 630.0f;

enum Shape : u8 {
  kBox,
  kRamp,    // a wedge rising from its low end to its high end
  kStairs,  // `steps` steps rising the same way; collides and walks as its slope
  kBarrel,  // an upright eight-sided prism inside the footprint
};
// The way a ramp or stairs rise.
enum Rise : u8 { kRisePlusX, kRiseMinusX, kRisePlusZ, kRiseMinusZ };

struct Piece {
  const char* mName;
  Shape mShape;
  art::Surface mSurface;
  f32 mLo[3], mHi[3];
  Rise mRise = kRisePlusX;
  u8 mSteps = 0;
};

// The level, ground first. Every piece but the ground casts a shadow.
// `level()` is the table every stage on the courtyard shares; `level(stage)`
// is that table followed by the stage's own pieces (stage 100's pool basin, fountain, loft and window wall),
// which is what the stage's models, collision, walk and navigation meshes
// and map are made from.
const std::vector<Piece>& level();
const std::vector<Piece>& level(s32 stage);
inline bool casts(const Piece& piece) { return piece.mSurface != art::kPaving; }

// Stage 100's pool: a stone basin against the loading dock's east face and
// the dock ramp's north side, its curbs kPoolCurb thick and high round the
// water's inner rectangle, the water's rest height kPoolWater above the
// paving (the paving inside is the basin's floor).
constexpr s32 kPoolStage = 100;
// Stage 302's laser corridor, north of the courtyard under the traps'
// projectors: a floor slab from (kCorridorX0, kCorridorZ0) to (kCorridorX1,
// kCorridorZ1), its top at height 0, with a wall along each long side.
constexpr s32 kCorridorStage = 302;
constexpr f32 kCorridorX0 = -2000.0f, kCorridorX1 = 1500.0f, kCorridorZ0 = 9500.0f, kCorridorZ1 = 11500.0f;
// Stage 309's landing: a slab whose top is kLandingTop high east of the
// rising cage's shaft, from (kLandingX0, kLandingZ0) to (kLandingX1,
// kLandingZ1).
constexpr s32 kLandingStage = 309;
constexpr f32 kLandingTop = 2000.0f;
constexpr f32 kLandingX0 = 160.0f, kLandingX1 = 900.0f, kLandingZ0 = 500.0f, kLandingZ1 = 1100.0f;
// Stage 314's floor pit, far south of the yard: the moving floor's two
// landings, piers whose tops are kFloorLandingTop high, north of landing A
// (z kFloorLandingAZ0-Z1) and south of landing B (kFloorLandingBZ0-Z1),
// kFloorLandingHalfX either side of x kFloorPitX, over a paved pit floor.
// kFloorPitStart is a place over landing A to stand a player on (he drops
// onto it); the sky is centred on the pit.
constexpr s32 kFloorPitStage = 314;
constexpr f32 kFloorPitX = -3750.0f, kFloorLandingHalfX = 300.0f, kFloorLandingTop = 900.0f;
constexpr f32 kFloorLandingAZ0 = -16240.0f, kFloorLandingAZ1 = -15640.0f;
constexpr f32 kFloorLandingBZ0 = -19025.0f, kFloorLandingBZ1 = -18425.0f;
constexpr f32 kFloorPitStart[3] = {-3750.0f, 1000.0f, -15900.0f};
// Stage 301's stairs pit, far north of the yard and deep under it: a paved
// floor whose top is kStairsLowTop under the colour stairs' thirteen boxes,
// the hub tower between the four arms (top kStairsHighTop, the levers on
// it), at each arm's far end a pier at the middle level (kStairsMidTop)
// beside one at the high level, and the exit pier under the pink box (top
// kStairsHighTop). Every level lies inside its boxes, so the walk mesh
// (and the navigation mesh made from it) has faces in all of them. The
// sky is centred on the pit. The level's own collision part carries
// kStairsLevelKey: the stairs switch the stage's parts of keys 0-21.
constexpr s32 kStairsStage = 301;
constexpr f32 kStairsLowTop = -2100.0f, kStairsMidTop = -1500.0f, kStairsHighTop = -1150.0f;
constexpr f32 kStairsHubX0 = 270.0f, kStairsHubX1 = 950.0f, kStairsHubZ0 = 26990.0f, kStairsHubZ1 = 27930.0f;
constexpr f32 kStairsCentre[2] = {600.0f, 28500.0f};
constexpr u32 kStairsLevelKey = 64;
// Stage 119's tram line, far south-east of the yard: the platform, a block
// whose top is kTramPlatformTop (x kTramPlatformX0-X1, z kTramPlatformZ0-Z1),
// the track, a row of pads falling from kTramTrackStart beside its edge to
// kTramTrackEnd at the lift, and the ledge beside the lift, whose top is
// kTramLedgeTop (x kTramLedgeX0-X1, z kTramLedgeZ0-Z1).
constexpr s32 kTramStage = 119;
constexpr f32 kTramPlatformTop = 264.0f, kTramPlatformX0 = 11400.0f, kTramPlatformX1 = 11800.0f;
constexpr f32 kTramPlatformZ0 = -8250.0f, kTramPlatformZ1 = -7750.0f;
constexpr f32 kTramTrackStart[3] = {11963.655f, -286.3f, -8022.873f};
constexpr f32 kTramTrackEnd[3] = {15033.602f, -382.158f, -9784.895f};
constexpr u32 kTramTrackPads = 32;
constexpr f32 kTramLedgeTop = -390.0f, kTramLedgeX0 = 14650.0f, kTramLedgeX1 = 14910.0f;
constexpr f32 kTramLedgeZ0 = -9850.0f, kTramLedgeZ1 = -9550.0f;
// Stage 203's lift east of the yard (its unit at kS203LiftAt, the cage's
// floor at the low height) stands on a block whose top is that height (x
// kS203X0-X1, z kS203Z0-Z1), and a deck at the top height runs beside it
// from kS203DeckX0 (clear of the lift's tower) east to the block's end.
constexpr s32 kRidesStage = 203;
constexpr f32 kS203LiftAt[3] = {4569.0f, 300.0f, -460.0f};
constexpr f32 kS203Low = 300.0f, kS203Top = 600.0f;
// Its closing cage's tower stands at kS203CageAt on a pad whose top is the
// low stop (x and z kS203CagePad round it, and before its door to +z).
constexpr f32 kS203CageAt[3] = {3000.0f, 0.0f, 0.0f};
constexpr f32 kS203CagePad = 220.0f, kS203CagePadFront = 400.0f;
constexpr f32 kS203X0 = 4300.0f, kS203X1 = 5100.0f, kS203Z0 = -720.0f, kS203Z1 = 100.0f,
              kS203DeckX0 = 4720.0f;
// The tram places the parts of key 0 of the stage's collision slots at
// itself (its body) and turns those of key 1 off: stage 119's level is a part
// of key kTramLevelKey, and its key-0 part is the car's body in the car's frame.
constexpr u32 kTramLevelKey = 2;
// Stage 203's rides switch and move the parts of its collision slot 0 by
// key: the closing cage turns key 0 on and off and places it at its cage
// (its floor, a part in the cage's frame), the lever lift keys 1-4: the
// level is a part of key kRidesLevelKey.
constexpr u32 kRidesLevelKey = 8;
constexpr f32 kPoolX0 = -1460.0f, kPoolX1 = -860.0f;
constexpr f32 kPoolZ0 = -960.0f, kPoolZ1 = -560.0f;
constexpr f32 kPoolCurb = 40.0f;
constexpr f32 kPoolWater = 30.0f;
// Stage 100's fountain in the east yard: a basin of curbs kPoolCurb thick
// and high round its inner square, the interactive water kFountainWater
// above the paving.
constexpr f32 kFountainX0 = 1150.0f, kFountainX1 = 1450.0f;
constexpr f32 kFountainZ0 = -50.0f, kFountainZ1 = 250.0f;
constexpr f32 kFountainWater = 35.0f;
// Stage 100's loft in the south-east corner: a concrete block kLoftTop
// high against the east and south walls, which the free-standing ladder
// stood against its north face reaches.
constexpr f32 kLoftX0 = 1750.0f, kLoftX1 = 2000.0f;
constexpr f32 kLoftZ0 = -1500.0f, kLoftZ1 = -1300.0f;
constexpr f32 kLoftTop = 300.0f;
// Stage 100's window wall in the south-east yard: brick, kWindowWallTop
// high, between x kWindowWallX0-X1 and z kWindowWallZ0-Z1, with the
// window's hole (x kWindowHoleX0-X1, y kWindowHoleY0-Y1) through it; the
// glazed window stands in the hole (StageWindow.h).
constexpr f32 kWindowWallX0 = 600.0f, kWindowWallX1 = 1000.0f;
constexpr f32 kWindowWallZ0 = -1115.0f, kWindowWallZ1 = -1085.0f;
constexpr f32 kWindowWallTop = 300.0f;
constexpr f32 kWindowHoleX0 = 760.0f, kWindowHoleX1 = 880.0f;
constexpr f32 kWindowHoleY0 = 100.0f, kWindowHoleY1 = 220.0f;

// Stage 300's boulder course, far north of the yard on the field beyond the
// gap in its north wall:
// a walled slope kSlopeWidth wide (x kSlopeX0-X1) falling from kSlopeTop at
// z kSlopeZ1 to the field at z kSlopeZ0, the flat deck of its chute beyond
// the top (to kChuteZ1) between the chute's rails, the chute's mouth on the
// slope's head at kChuteMouthZ, and the side walls
// kSlopeWallHeight high along the whole course. The players start on the
// field beside its foot (kSlopeStart) and the sky is centred on the course.
constexpr s32 kSlopeStage = 300;
constexpr f32 kSlopeX0 = -800.0f, kSlopeX1 = 0.0f, kSlopeWidth = kSlopeX1 - kSlopeX0;
constexpr f32 kSlopeZ0 = 36500.0f, kSlopeZ1 = 42000.0f, kSlopeTop = 600.0f;
constexpr f32 kChuteZ1 = 42600.0f, kChuteRailX0 = -600.0f, kChuteRailX1 = -200.0f, kChuteMouthZ = 41500.0f;
constexpr f32 kSlopeWallThick = 40.0f, kSlopeWallHeight = 1000.0f;
constexpr f32 kSlopeStart[3] = {300.0f, 0.0f, 37000.0f};
// Stage 118's boat basin east of the yard: a gap in the east wall (z
// kBasinGapZ0-Z1) opens onto a quay (x kHalfX to kBasinQuayX, its top at
// height 0) along the basin, whose floor lies kBasinFloor deep under the
// water at height 0 (the boat's water level) between x kBasinQuayX and
// kBasinX1 and z -kBasinHalfZ to kBasinHalfZ; walls kBasinWallTop high
// close the quay's ends and the basin's other three sides.
constexpr s32 kBasinStage = 118;
constexpr f32 kBasinGapZ0 = -300.0f, kBasinGapZ1 = 300.0f;
constexpr f32 kBasinQuayX = 2500.0f, kBasinX1 = 6600.0f, kBasinHalfZ = kHalfZ + kWallThick;
constexpr f32 kBasinFloor = -120.0f, kBasinWallTop = 80.0f;
// Stage 204's river, a channel south of the yard running north-south: its
// water at height kRiverWater between x -kRiverHalfX and kRiverHalfX, its
// bed kRiverBed deep, from z kRiverZ0 in the south to a weir wall at
// kRiverZ1 short of the yard's south wall; paved banks at the yard's height
// either side (to x +-kRiverBankX), walls along their outer edges and the
// channel's south end. Two low beams cross the channel at kRiverBeamZ, their
// undersides kRiverBeamLow high, on posts on the banks. In the yard's
// middle a low loading platform (kRiverPlatform high and half wide, its
// length along z) covers the boat's deck parts before the boat first
// places them.
constexpr s32 kRiverStage = 204;
constexpr f32 kRiverWater = -60.0f, kRiverBed = -260.0f, kRiverHalfX = 450.0f, kRiverBankX = 1100.0f;
constexpr f32 kRiverZ0 = -9600.0f, kRiverZ1 = -1700.0f;
constexpr f32 kRiverBeamZ[2] = {-7300.0f, -5300.0f};
constexpr f32 kRiverBeamLow = 185.0f, kRiverBeamDepth = 40.0f;
constexpr f32 kRiverPlatform = 120.0f, kRiverPlatformHalfX = 140.0f, kRiverPlatformHalfZ = 420.0f;
// The river's level part carries kRiverLevelKey: the boat moves the parts
// of key 1 of collision slot 0 and key 0 of slot 1 (its deck).
constexpr u32 kRiverLevelKey = 8;
// The gap in the yard's north wall, either side of x 0.
constexpr f32 kNorthGapHalf = 300.0f;
// The course's ground height at z on the slope's middle (the field below
// its foot, the deck beyond its top).
f32 slopeGroundAt(f32 z);
// Where a stage's sky dome is centred (x, z): the origin but on stages 300,
// 301, 314 and 119 (between the tram's platform and its lift).
void skyCentre(s32 stage, f32 out[2]);

// Stage 103's shaft, far west of the yard: the platform's square footprint
// (x kShaftX0-X1, z kShaftZ0-Z1) through two floors, a lower one whose top
// is kShaftLowerTop round its foot and an upper one whose top is
// kShaftUpperTop round its head, and the pit under the platform's bottom
// rest. The upper floor runs on east of the shaft, where the two barriers
// stand across it.
constexpr s32 kShaftStage = 103;
constexpr f32 kShaftX0 = -4515.0f, kShaftX1 = -4015.0f, kShaftZ0 = 2719.0f, kShaftZ1 = 3219.0f;
constexpr f32 kShaftLowerTop = -1000.0f, kShaftUpperTop = -735.0f, kShaftPitTop = -1060.0f;
constexpr f32 kShaftUpperX0 = -4715.0f, kShaftUpperX1 = -3200.0f, kShaftUpperZ0 = 2519.0f, kShaftUpperZ1 = 3419.0f;
// Stage 104's road, south of the yard: a paved slab (x kRoadX0-X1, z
// kRoadZ0-Z1) its top at height 0, low kerbs along its long sides, on
// lower ground that runs 1500 out either side and 600 on past its end; the
// players start on its north end (kRoadStart) and the sky is centred on it.
constexpr s32 kRoadStage = 104;
constexpr f32 kRoadX0 = 3000.0f, kRoadX1 = 4600.0f, kRoadZ0 = -9000.0f, kRoadZ1 = -2500.0f;
constexpr f32 kRoadStart[3] = {3750.0f, 0.0f, -3200.0f};
// A stage's keyed collision parts: invisible boxes (x, y, z low and high
// corners) in the collision meshes only, each its own part with the key
// its stage's pieces switch it by. On stage 103: the shaft's guard (key
// kShaftGuardKey) round the upper floor's opening, the two movable walls
// (keys kShaftWallKeys) across the upper floor east of the shaft, at their
// place with their unit at the origin (a unit places its part by its own
// place), and the two barriers' parts (kShaftBarrierKeys) under their
// models at kShaftBarrierX, z kShaftBarrierZ.
constexpr u32 kShaftGuardKey = 7;
constexpr u32 kShaftWallKeys[2] = {8, 9};
constexpr u32 kShaftBarrierKeys[2] = {20, 21};
constexpr f32 kShaftWallX[2] = {-3900.0f, -3700.0f};
constexpr f32 kShaftBarrierX = -3450.0f;
constexpr f32 kShaftBarrierZ[2] = {2769.0f, 3169.0f};
struct KeyedPart {
  u32 mKey;
  f32 mLo[3], mHi[3];
};
std::vector<KeyedPart> keyedParts(s32 stage);

// A face seen from outside: corners counter-clockwise (the normal is
// (c1 - c0) x (c2 - c0)); a triangle repeats its third corner. `right` is
// the direction texture u grows in, v grows against the face's up.
struct Face {
  f32 mCorner[4][3];
  f32 mNormal[3];
  f32 mRight[3];
  bool mTriangle = false;
};

// What a piece shows: every face but the bottom of what stands on the
// paving, the big ones cut into cells of at most kCell each way.
constexpr f32 kCell = 500.0f;
std::vector<Face> renderFaces(const Piece& piece);
// What a piece is to collisions and walking: its render faces, but stairs
// as their slope (a player walks up the step noses).
std::vector<Face> solidFaces(const Piece& piece);

// The collision mesh of a stage's whole level, one part, every triangle
// carrying `attr`, and as its ground attribute word what `ground` answers
// for its piece's surface (none without it).
// The stage's keyed parts follow as parts of their own (not with `keyed`
// false: the physics world's statics take none).
// `slot` is the stage collision slot the mesh is for (0 the players', 1 the
// effects'): stage 204's deck part takes the key its slot's boat moves.
SbcBuilder::Mesh collisionMesh(s32 stage, u32 attr, u32 (*ground)(art::Surface) = nullptr, bool keyed = true,
                               u32 slot = 0);
// The walk mesh: the faces a character stands on (facing up, not steeper
// than the walk mesh's slope limit), the paving as a grid of kWalkCell
// cells without those under a piece standing on it.
constexpr f32 kWalkCell = 100.0f;
ModDesc walkMesh(s32 stage);

// A face's texture coordinates for a corner: world units over the texture's
// span, shifted by whole spans so the face's smallest are in [0, 1).
void faceUv(const Face& face, u32 corner, f32 span, f32 uv[2]);

// The sky dome around the origin: a whole sphere of rings from the zenith
// to the nadir (a view over the walls and down sees its horizon colour,
// never the clear colour), seen from inside, its normals straight up so it
// is lit as the paving is.
constexpr f32 kSkyRadius = 20000.0f;
std::vector<Face> skyFaces();
// A dome corner's place on the gradient maps: v 0 at the zenith, 1 at the
// horizon and below it, u across the middle.
void skyUv(const Face& face, u32 corner, f32 uv[2]);

}  // namespace courtyard
