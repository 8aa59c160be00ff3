// The courtyard's table and the faces made from it.
#include "tools/stage/Courtyard.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "tools/ai/ModXmlWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageCollapse.h"
#include "tools/stage/StageRides.h"

namespace courtyard {

namespace {

using art::kBrick;
using art::kConcrete;
using art::kMetal;
using art::kPaving;
using art::kWood;

constexpr f32 kOutX = kHalfX + kWallThick, kOutZ = kHalfZ + kWallThick;

Piece box(const char* name, art::Surface surface, f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
  return Piece{name, kBox, surface, {x0, y0, z0}, {x1, y1, z1}};
}
Piece shaped(const char* name, Shape shape, art::Surface surface, f32 x0, f32 y0, f32 z0, f32 x1, f32 y1,
             f32 z1, Rise rise, u8 steps) {
  return Piece{name, shape, surface, {x0, y0, z0}, {x1, y1, z1}, rise, steps};
}
// A crate of side `s` with its near corner at (x, y, z).
Piece crate(const char* name, f32 x, f32 y, f32 z, f32 s) {
  return box(name, kWood, x, y, z, x + s, y + s, z + s);
}
// A barrel 60 across and 90 high standing on the paving, centred on (x, z).
Piece barrel(const char* name, f32 x, f32 z) {
  return shaped(name, kBarrel, kMetal, x - 30, 0, z - 30, x + 30, 90, z + 30, kRisePlusX, 0);
}

std::vector<Piece> makeLevel() {
  std::vector<Piece> out = {
      // The paving, under the outer walls too.
      box("paving", kPaving, -kOutX, -20, -kOutZ, kOutX, 0, kOutZ),
      // Outer walls; the south one holds a door frame with a shut metal door.
      box("wall_north", kBrick, -kOutX, 0, kHalfZ, kOutX, kWallHeight, kOutZ),
      box("wall_west", kBrick, -kOutX, 0, -kHalfZ, -kHalfX, kWallHeight, kHalfZ),
      box("wall_east", kBrick, kHalfX, 0, -kHalfZ, kOutX, kWallHeight, kHalfZ),
      box("wall_south_left", kBrick, -kOutX, 0, -kOutZ, -120, kWallHeight, -kHalfZ),
      box("wall_south_right", kBrick, 120, 0, -kOutZ, kOutX, kWallHeight, -kHalfZ),
      box("wall_south_top", kBrick, -120, 290, -kOutZ, 120, kWallHeight, -kHalfZ),
      box("door_jamb_left", kConcrete, -120, 0, -kOutZ - 10, -100, 260, -kHalfZ + 10),
      box("door_jamb_right", kConcrete, 100, 0, -kOutZ - 10, 120, 260, -kHalfZ + 10),
      box("door_lintel", kConcrete, -120, 260, -kOutZ - 10, 120, 290, -kHalfZ + 10),
      box("gate", kMetal, -100, 0, -kHalfZ - 25, 100, 260, -kHalfZ - 15),
      // The back building against the north wall, its doorway facing the yard.
      box("building_front_left", kConcrete, -1800, 0, 700, -1300, 600, 730),
      // Its upper window, 120 across, out of the front's right part.
      box("building_front_right", kConcrete, -1140, 0, 700, -600, 380, 730),
      box("building_front_right_top", kConcrete, -1140, 500, 700, -600, 600, 730),
      box("building_window_west", kConcrete, -1140, 380, 700, -920, 500, 730),
      box("building_window_east", kConcrete, -800, 380, 700, -600, 500, 730),
      box("building_front_top", kConcrete, -1300, 240, 700, -1140, 600, 730),
      box("building_west", kConcrete, -1800, 0, 730, -1770, 600, kHalfZ),
      box("building_east", kConcrete, -630, 0, 730, -600, 600, kHalfZ),
      box("building_roof", kConcrete, -1800, 600, 700, -600, kBuildingTop, kHalfZ),
      // Its back above the north wall, under the roof (seen through the window).
      box("building_back", kConcrete, -1800, kWallHeight, kHalfZ, -600, 600, kOutZ),
      // A ladder up the building's east side to its roof, its rails ending
      // at the roof's top (higher, they would stop a climber stepping off
      // onto the roof).
      box("ladder_rail_south", kMetal, -600, 0, 1000, -590, kBuildingTop, 1008),
      box("ladder_rail_north", kMetal, -600, 0, 1052, -590, kBuildingTop, 1060),
      // The raised walkway along the north wall, in sight of the players'
      // start, its stairs up from the south by the east wall.
      box("walkway_deck", kConcrete, -400, kWalkwayTop - 20, 1100, kHalfX, kWalkwayTop, kHalfZ),
      box("walkway_pillar_west", kConcrete, -400, 0, 1100, -360, kWalkwayTop - 20, 1140),
      box("walkway_pillar_middle", kConcrete, 580, 0, 1100, 620, kWalkwayTop - 20, 1140),
      box("walkway_pillar_east", kConcrete, 1560, 0, 1100, 1600, kWalkwayTop - 20, 1140),
      box("walkway_rail", kMetal, -400, kWalkwayTop + 85, 1100, 1600, kWalkwayTop + 95, 1108),
      shaped("walkway_stairs", kStairs, kConcrete, 1600, 0, 400, kHalfX, kWalkwayTop, 1100, kRisePlusZ, 10),
      // The loading dock by the west wall and the ramp up to it.
      box("dock", kConcrete, -kHalfX, 0, -1300, -1500, kDockTop, -500),
      shaped("dock_ramp", kRamp, kConcrete, -1500, 0, -1300, -1000, kDockTop, -1000, kRiseMinusX, 0),
      // A low wall to take cover behind.
      box("cover_wall", kConcrete, 200, 0, -700, 700, 100, -670),
      // Crates and barrels.
      crate("crate_a", -900, 0, 200, 100),
      crate("crate_b", -800, 0, 200, 100),
      crate("crate_c", -860, 100, 210, 100),
      crate("crate_d", 700, 0, 900, 150),
      crate("crate_e", 1000, 0, -1000, 100),
      crate("crate_dock", -1900, kDockTop, -1200, 100),
      barrel("barrel_a", 900, 300),
      barrel("barrel_b", 980, 330),
      barrel("barrel_c", 950, 410),
      barrel("barrel_d", -300, 1200),
      barrel("barrel_e", 1300, -1300),
  };
  // The ladder's rungs, 30 apart.
  static const char* const kRungs[] = {"ladder_rung_01", "ladder_rung_02", "ladder_rung_03", "ladder_rung_04",
                                       "ladder_rung_05", "ladder_rung_06", "ladder_rung_07", "ladder_rung_08",
                                       "ladder_rung_09", "ladder_rung_10", "ladder_rung_11", "ladder_rung_12",
                                       "ladder_rung_13", "ladder_rung_14", "ladder_rung_15", "ladder_rung_16",
                                       "ladder_rung_17", "ladder_rung_18", "ladder_rung_19", "ladder_rung_20",
                                       "ladder_rung_21"};
  for (u32 i = 0; i < std::size(kRungs); ++i) {
    const f32 y = 30.0f * f32(i + 1);
    out.push_back(box(kRungs[i], kMetal, -598, y, 1008, -592, y + 4, 1052));
  }
  // The walkway rail's posts.
  static const char* const kPosts[] = {"walkway_post_1", "walkway_post_2", "walkway_post_3", "walkway_post_4",
                                       "walkway_post_5"};
  for (u32 i = 0; i < std::size(kPosts); ++i) {
    const f32 x = -400.0f + 492.0f * f32(i);
    out.push_back(box(kPosts[i], kMetal, x, kWalkwayTop, 1100, x + 8, kWalkwayTop + 85, 1108));
  }
  return out;
}

// A stage's own pieces, after the shared table.
std::vector<Piece> makeStageLevel(s32 stage) {
  std::vector<Piece> out = level();
  if (stage == kPoolStage) {
    // The curbs: west and east run the basin's whole length, south and
    // north close it between them.
    const f32 c = kPoolCurb;
    out.push_back(box("pool_curb_west", kConcrete, kPoolX0 - c, 0, kPoolZ0 - c, kPoolX0, c, kPoolZ1 + c));
    out.push_back(box("pool_curb_east", kConcrete, kPoolX1, 0, kPoolZ0 - c, kPoolX1 + c, c, kPoolZ1 + c));
    out.push_back(box("pool_curb_south", kConcrete, kPoolX0, 0, kPoolZ0 - c, kPoolX1, c, kPoolZ0));
    out.push_back(box("pool_curb_north", kConcrete, kPoolX0, 0, kPoolZ1, kPoolX1, c, kPoolZ1 + c));
    out.push_back(box("fountain_curb_west", kConcrete, kFountainX0 - c, 0, kFountainZ0 - c, kFountainX0, c,
                      kFountainZ1 + c));
    out.push_back(box("fountain_curb_east", kConcrete, kFountainX1, 0, kFountainZ0 - c, kFountainX1 + c, c,
                      kFountainZ1 + c));
    out.push_back(box("fountain_curb_south", kConcrete, kFountainX0, 0, kFountainZ0 - c, kFountainX1, c, kFountainZ0));
    out.push_back(box("fountain_curb_north", kConcrete, kFountainX0, 0, kFountainZ1, kFountainX1, c, kFountainZ1 + c));
    out.push_back(box("loft", kConcrete, kLoftX0, 0, kLoftZ0, kLoftX1, kLoftTop, kLoftZ1));
    // The window wall: the piers either side of the hole, the sill under it
    // and the lintel over it.
    const f32 z0 = kWindowWallZ0, z1 = kWindowWallZ1, top = kWindowWallTop;
    out.push_back(box("window_wall_west", kBrick, kWindowWallX0, 0, z0, kWindowHoleX0, top, z1));
    out.push_back(box("window_wall_east", kBrick, kWindowHoleX1, 0, z0, kWindowWallX1, top, z1));
    out.push_back(box("window_wall_sill", kBrick, kWindowHoleX0, 0, z0, kWindowHoleX1, kWindowHoleY0, z1));
    out.push_back(box("window_wall_lintel", kBrick, kWindowHoleX0, kWindowHoleY1, z0, kWindowHoleX1, top, z1));
  }
  if (stage == kSlopeStage) {
    // The yard's north wall opens on a gap (a boulder's release starts at
    // the origin and is swept from there to the chute on its first frame)
    // onto the field that runs north to the course. The slope is a wedge
    // rising toward +z, the chute's deck level with its top; the side walls
    // run past both ends, and the chute's rails stand on the deck (short of
    // the mouth: a boulder takes what its probe meets 280 ahead for a wall).
    const f32 t = kSlopeWallThick, h = kSlopeWallHeight;
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const Piece& p) { return std::string_view(p.mName) == "wall_north"; }),
              out.end());
    out.push_back(box("wall_north_west", kBrick, -kOutX, 0, kHalfZ, -kNorthGapHalf, kWallHeight, kOutZ));
    out.push_back(box("wall_north_east", kBrick, kNorthGapHalf, 0, kHalfZ, kOutX, kWallHeight, kOutZ));
    out.push_back(box("slope_field", kPaving, -3000, -20, kOutZ, 2400, 0, 43400));
    out.push_back(shaped("slope", kRamp, kConcrete, kSlopeX0, 0, kSlopeZ0, kSlopeX1, kSlopeTop, kSlopeZ1, kRisePlusZ, 0));
    out.push_back(box("slope_deck", kConcrete, kSlopeX0, 0, kSlopeZ1, kSlopeX1, kSlopeTop, kChuteZ1));
    out.push_back(box("slope_wall_west", kBrick, kSlopeX0 - t, 0, kSlopeZ0, kSlopeX0, h, kChuteZ1));
    out.push_back(box("slope_wall_east", kBrick, kSlopeX1, 0, kSlopeZ0, kSlopeX1 + t, h, kChuteZ1));
    out.push_back(box("slope_back", kBrick, kSlopeX0 - t, 0, kChuteZ1, kSlopeX1 + t, h, kChuteZ1 + t));
    out.push_back(box("chute_rail_west", kMetal, kChuteRailX0 - 20, kSlopeTop, kSlopeZ1, kChuteRailX0, kSlopeTop + 300,
                      kChuteZ1));
    out.push_back(box("chute_rail_east", kMetal, kChuteRailX1, kSlopeTop, kSlopeZ1, kChuteRailX1 + 20, kSlopeTop + 300,
                      kChuteZ1));
  }
  if (stage == kCorridorStage) {
    out.push_back(box("corridor_floor", kPaving, kCorridorX0, -20, kCorridorZ0, kCorridorX1, 0, kCorridorZ1));
    out.push_back(box("corridor_wall_west", kConcrete, kCorridorX0 - kWallThick, 0, kCorridorZ0, kCorridorX0,
                      kWallHeight, kCorridorZ1));
    out.push_back(box("corridor_wall_east", kConcrete, kCorridorX1, 0, kCorridorZ0, kCorridorX1 + kWallThick,
                      kWallHeight, kCorridorZ1));
  }
  if (stage == kBasinStage) {
    // The east wall either side of the gap; the quay and the basin's floor
    // are slabs whose tops are the quay and the floor, so the quay's edge is
    // a wall 120 high under the water that keeps the boat off it.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const Piece& p) { return std::string_view(p.mName) == "wall_east"; }),
              out.end());
    const f32 t = kWallThick, z = kBasinHalfZ, x1 = kBasinX1, top = kBasinWallTop, deep = kBasinFloor - 20;
    out.push_back(box("wall_east_south", kBrick, kHalfX, 0, -kHalfZ, kOutX, kWallHeight, kBasinGapZ0));
    out.push_back(box("wall_east_north", kBrick, kHalfX, 0, kBasinGapZ1, kOutX, kWallHeight, kHalfZ));
    out.push_back(box("basin_quay", kConcrete, kOutX, deep, -z, kBasinQuayX, 0, z));
    out.push_back(box("basin_floor", kConcrete, kBasinQuayX, deep, -z, x1, kBasinFloor, z));
    out.push_back(box("basin_wall_south", kConcrete, kOutX, deep, -z - t, x1 + t, top, -z));
    out.push_back(box("basin_wall_north", kConcrete, kOutX, deep, z, x1 + t, top, z + t));
    out.push_back(box("basin_wall_east", kConcrete, x1, deep, -z, x1 + t, top, z));
  }
  if (stage == kRiverStage) {
    // The banks and the bed are slabs whose tops are the banks and the bed,
    // so each bank's edge is a wall down to the bed.
    const f32 x = kRiverHalfX, bx = kRiverBankX, z0 = kRiverZ0, z1 = kRiverZ1, bed = kRiverBed, t = kWallThick;
    const f32 deep = bed - 20.0f, wall = 150.0f;
    out.push_back(box("river_quay", kPaving, -bx, deep, kRiverZ1, bx, 0, -kOutZ));
    out.push_back(box("river_bank_west", kPaving, -bx, deep, z0, -x, 0, z1));
    out.push_back(box("river_bank_east", kPaving, x, deep, z0, bx, 0, z1));
    out.push_back(box("river_bed", kConcrete, -x, deep, z0, x, bed, z1));
    out.push_back(box("river_wall_west", kBrick, -bx - t, deep, z0 - t, -bx, wall, -kOutZ));
    out.push_back(box("river_wall_east", kBrick, bx, deep, z0 - t, bx + t, wall, -kOutZ));
    out.push_back(box("river_wall_south", kBrick, -bx, deep, z0 - t, bx, wall, z0));
    out.push_back(box("river_weir", kConcrete, -x, bed, z1 - t, x, kRiverWater + 10.0f, z1));
    static const char* const kBeams[2][3] = {{"river_beam_0", "river_post_0w", "river_post_0e"},
                                             {"river_beam_1", "river_post_1w", "river_post_1e"}};
    for (u32 n = 0; n < 2; ++n) {
      const f32 z = kRiverBeamZ[n], low = kRiverBeamLow, high = kRiverBeamLow + kRiverBeamDepth;
      out.push_back(box(kBeams[n][0], kWood, -x - 60, low, z - 20, x + 60, high, z + 20));
      out.push_back(box(kBeams[n][1], kWood, -x - 60, 0, z - 20, -x - 20, low, z + 20));
      out.push_back(box(kBeams[n][2], kWood, x + 20, 0, z - 20, x + 60, low, z + 20));
    }
    out.push_back(box("loading_platform", kWood, -kRiverPlatformHalfX, 0, -kRiverPlatformHalfZ, kRiverPlatformHalfX,
                      kRiverPlatform, kRiverPlatformHalfZ));
  }
  if (stage == kRidesStage) {
    out.push_back(box("s203_lift_block", kConcrete, kS203X0, 0, kS203Z0, kS203X1, kS203Low, kS203Z1));
    out.push_back(
        box("s203_top_deck", kConcrete, kS203DeckX0, kS203Top - 20, kS203Z0, kS203X1, kS203Top, kS203Z1));
    const f32* c = kS203CageAt;
    out.push_back(box("s203_cage_pad", kConcrete, c[0] - kS203CagePad, c[1] - 40, c[2] - kS203CagePad,
                      c[0] + kS203CagePad, c[1], c[2] + kS203CagePadFront));
  }
  if (stage == kTramStage) {
    out.push_back(box("tram_platform", kConcrete, kTramPlatformX0, -420, kTramPlatformZ0, kTramPlatformX1,
                      kTramPlatformTop, kTramPlatformZ1));
    // The pads' names live as long as the table: made once.
    static const std::vector<std::string> kPadNames = [] {
      std::vector<std::string> names;
      for (u32 i = 0; i < kTramTrackPads; ++i) names.push_back("tram_track_" + std::to_string(i));
      return names;
    }();
    const f32* a = kTramTrackStart;
    const f32* b = kTramTrackEnd;
    for (u32 i = 0; i < kTramTrackPads; ++i) {
      const f32 t = f32(i) / f32(kTramTrackPads - 1);
      const f32 x = a[0] + (b[0] - a[0]) * t, y = a[1] + (b[1] - a[1]) * t, z = a[2] + (b[2] - a[2]) * t;
      out.push_back(box(kPadNames[i].c_str(), kMetal, x - 60, y - 12, z - 60, x + 60, y, z + 60));
    }
    out.push_back(box("tram_ledge", kConcrete, kTramLedgeX0, kTramLedgeTop - 40, kTramLedgeZ0, kTramLedgeX1,
                      kTramLedgeTop, kTramLedgeZ1));
  }
  if (stage == kShaftStage) {
    // Each floor a frame of four slabs round the footprint; the pit's floor
    // under the platform's bottom rest.
    const auto frame = [&](const char* const names[4], art::Surface surface, f32 top, f32 x0, f32 z0, f32 x1, f32 z1) {
      const f32 y0 = top - 20.0f;
      out.push_back(box(names[0], surface, x0, y0, z0, kShaftX0, top, z1));
      out.push_back(box(names[1], surface, kShaftX1, y0, z0, x1, top, z1));
      out.push_back(box(names[2], surface, kShaftX0, y0, z0, kShaftX1, top, kShaftZ0));
      out.push_back(box(names[3], surface, kShaftX0, y0, kShaftZ1, kShaftX1, top, z1));
    };
    static const char* const kLower[4] = {"shaft_lower_west", "shaft_lower_east", "shaft_lower_south",
                                          "shaft_lower_north"};
    static const char* const kUpper[4] = {"shaft_upper_west", "shaft_upper_east", "shaft_upper_south",
                                          "shaft_upper_north"};
    frame(kLower, kConcrete, kShaftLowerTop, -5200.0f, 2100.0f, -2600.0f, 3800.0f);
    frame(kUpper, kMetal, kShaftUpperTop, kShaftUpperX0, kShaftUpperZ0, kShaftUpperX1, kShaftUpperZ1);
    // The shaft's lining between the floors on its north, south and east
    // sides; the west side opens onto the lower floor.
    const f32 t = kWallThick, y0 = kShaftLowerTop, y1 = kShaftUpperTop - 20.0f;
    out.push_back(box("shaft_wall_east", kBrick, kShaftX1, y0, kShaftZ0 - t, kShaftX1 + t, y1, kShaftZ1 + t));
    out.push_back(box("shaft_wall_south", kBrick, kShaftX0, y0, kShaftZ0 - t, kShaftX1, y1, kShaftZ0));
    out.push_back(box("shaft_wall_north", kBrick, kShaftX0, y0, kShaftZ1, kShaftX1, y1, kShaftZ1 + t));
    out.push_back(box("shaft_pit", kConcrete, kShaftX0, kShaftPitTop - 20.0f, kShaftZ0, kShaftX1, kShaftPitTop, kShaftZ1));
  }
  if (stage == kLandingStage)
    out.push_back(box("landing", kConcrete, kLandingX0, kLandingTop - 40, kLandingZ0, kLandingX1, kLandingTop, kLandingZ1));
  if (stage == kStairsStage) {
    const f32 low = kStairsLowTop, mid = kStairsMidTop, high = kStairsHighTop;
    out.push_back(box("stairs_pit", kPaving, -1800, low - 20, 24800, 2900, low, 32800));
    out.push_back(box("stairs_hub", kConcrete, kStairsHubX0, low, kStairsHubZ0, kStairsHubX1, high, kStairsHubZ1));
    // The piers: west and east split their arm's width, south and north
    // their arm's breadth.
    out.push_back(box("stairs_west_mid", kConcrete, -1595, low, 27103, -1200, mid, 27338));
    out.push_back(box("stairs_west_high", kConcrete, -1595, low, 27338, -1200, high, 27573));
    out.push_back(box("stairs_east_mid", kConcrete, 2330, low, 27097, 2722, mid, 27320));
    out.push_back(box("stairs_east_high", kConcrete, 2330, low, 27320, 2722, high, 27544));
    out.push_back(box("stairs_south_mid", kConcrete, 386, low, 25042, 610, mid, 25440));
    out.push_back(box("stairs_south_high", kConcrete, 610, low, 25042, 835, high, 25440));
    out.push_back(box("stairs_north_mid", kConcrete, 369, low, 29280, 576, mid, 29677));
    out.push_back(box("stairs_north_high", kConcrete, 576, low, 29280, 783, high, 29677));
    out.push_back(box("stairs_exit", kConcrete, 399, low, 30761, 785, high, 32526));
    // The collapse escape's walkway course west of the pit.
    for (const Piece& p : stagetool::collapseCoursePieces()) out.push_back(p);
  }
  if (stage == kRoadStage) {
    out.push_back(box("road", kPaving, kRoadX0, -20, kRoadZ0, kRoadX1, 0, kRoadZ1));
    out.push_back(box("road_kerb_west", kConcrete, kRoadX0 - 40, -20, kRoadZ0, kRoadX0, 25, kRoadZ1));
    out.push_back(box("road_kerb_east", kConcrete, kRoadX1, -20, kRoadZ0, kRoadX1 + 40, 25, kRoadZ1));
    // The ground either side, a little lower than the road.
    out.push_back(box("road_verge", kConcrete, kRoadX0 - 1500, -60, kRoadZ0 - 600, kRoadX1 + 1500, -20, kRoadZ1));
  }
  if (stage == kFloorPitStage) {
    const f32 x0 = kFloorPitX - kFloorLandingHalfX, x1 = kFloorPitX + kFloorLandingHalfX;
    out.push_back(box("floor_pit", kPaving, x0 - 1500, -20, kFloorLandingBZ0 - 500, x1 + 1500, 0, kFloorLandingAZ1 + 500));
    out.push_back(box("landing_a", kConcrete, x0, 0, kFloorLandingAZ0, x1, kFloorLandingTop, kFloorLandingAZ1));
    out.push_back(box("landing_b", kConcrete, x0, 0, kFloorLandingBZ0, x1, kFloorLandingTop, kFloorLandingBZ1));
  }
  return out;
}

// ---- Vectors of three

struct V3 {
  f32 x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, f32 s) { return {a.x * s, a.y * s, a.z * s}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
f32 dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 unit(V3 a) {
  const f32 n = std::sqrt(dot(a, a));
  return n > 0 ? a * (1.0f / n) : a;
}
void store(V3 v, f32 out[3]) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
V3 load(const f32 v[3]) { return {v[0], v[1], v[2]}; }

Face faceOf(V3 c0, V3 c1, V3 c2, V3 c3, V3 right, bool triangle) {
  Face f;
  store(c0, f.mCorner[0]);
  store(c1, f.mCorner[1]);
  store(c2, f.mCorner[2]);
  store(c3, f.mCorner[3]);
  store(unit(cross(c1 - c0, c2 - c0)), f.mNormal);
  store(unit(right), f.mRight);
  f.mTriangle = triangle;
  return f;
}

// The parallelogram origin + s u + t v (s, t in 0..1), cut into cells of at
// most kCell along each edge; u is its right.
void addQuad(std::vector<Face>& out, V3 origin, V3 u, V3 v, bool cut = true) {
  const auto cells = [&](V3 e) {
    return cut ? std::max(1u, u32(std::ceil(std::sqrt(dot(e, e)) / kCell - 1e-3f))) : 1u;
  };
  const u32 nu = cells(u), nv = cells(v);
  for (u32 j = 0; j < nv; ++j)
    for (u32 i = 0; i < nu; ++i) {
      const V3 a = origin + u * (f32(i) / f32(nu)) + v * (f32(j) / f32(nv));
      const V3 du = u * (1.0f / f32(nu)), dv = v * (1.0f / f32(nv));
      out.push_back(faceOf(a, a + du, a + du + dv, a + dv, u, false));
    }
}
void addTriangle(std::vector<Face>& out, V3 a, V3 b, V3 c) { out.push_back(faceOf(a, b, c, c, b - a, true)); }

// A piece's own frame: a rising shape rises along local +x over [0, length],
// is [0, height] high and [0, width] across; `toWorld` turns local points
// and directions into the level's (a turn about y, which keeps windings).
struct Frame {
  V3 lo, hi;
  Rise rise;
  f32 length() const { return rise <= kRiseMinusX ? hi.x - lo.x : hi.z - lo.z; }
  f32 width() const { return rise <= kRiseMinusX ? hi.z - lo.z : hi.x - lo.x; }
  f32 height() const { return hi.y - lo.y; }
  V3 dir(V3 d) const {
    switch (rise) {
      case kRisePlusX:
        return d;
      case kRiseMinusX:
        return {-d.x, d.y, -d.z};
      case kRisePlusZ:
        return {-d.z, d.y, d.x};
      default:
        return {d.z, d.y, -d.x};
    }
  }
  V3 point(V3 p) const {
    switch (rise) {
      case kRisePlusX:
        return lo + p;
      case kRiseMinusX:
        return V3{hi.x - p.x, lo.y + p.y, hi.z - p.z};
      case kRisePlusZ:
        return V3{hi.x - p.z, lo.y + p.y, lo.z + p.x};
      default:
        return V3{lo.x + p.z, lo.y + p.y, hi.z - p.x};
    }
  }
};

// A box's faces in its frame; the bottom only when `bottom`.
void addBox(std::vector<Face>& out, const Frame& f, V3 lo, V3 hi, bool bottom) {
  const V3 d = hi - lo;
  const auto q = [&](V3 o, V3 u, V3 v) { addQuad(out, f.point(o), f.dir(u), f.dir(v)); };
  q({lo.x, lo.y, hi.z}, {d.x, 0, 0}, {0, d.y, 0});   // +z
  q({hi.x, lo.y, lo.z}, {-d.x, 0, 0}, {0, d.y, 0});  // -z
  q({hi.x, lo.y, hi.z}, {0, 0, -d.z}, {0, d.y, 0});  // +x
  q({lo.x, lo.y, lo.z}, {0, 0, d.z}, {0, d.y, 0});   // -x
  q({lo.x, hi.y, hi.z}, {d.x, 0, 0}, {0, 0, -d.z});  // top
  if (bottom) q({lo.x, lo.y, lo.z}, {d.x, 0, 0}, {0, 0, d.z});
}

// A wedge over the frame rising along local +x: its slope, its high end and
// its two sides.
void addWedge(std::vector<Face>& out, const Frame& f) {
  const f32 l = f.length(), h = f.height(), w = f.width();
  addQuad(out, f.point({0, 0, w}), f.dir({l, h, 0}), f.dir({0, 0, -w}));
  addQuad(out, f.point({l, 0, w}), f.dir({0, 0, -w}), f.dir({0, h, 0}));
  addTriangle(out, f.point({0, 0, w}), f.point({l, 0, w}), f.point({l, h, w}));
  addTriangle(out, f.point({l, 0, 0}), f.point({0, 0, 0}), f.point({l, h, 0}));
}

void addBarrel(std::vector<Face>& out, const Piece& p) {
  constexpr u32 kSides = 8;
  constexpr f32 kPi = 3.14159265f;
  const V3 centre{0.5f * (p.mLo[0] + p.mHi[0]), p.mHi[1], 0.5f * (p.mLo[2] + p.mHi[2])};
  const f32 r = 0.5f * std::min(p.mHi[0] - p.mLo[0], p.mHi[2] - p.mLo[2]), h = p.mHi[1] - p.mLo[1];
  V3 rim[kSides];
  for (u32 k = 0; k < kSides; ++k) {
    const f32 a = (f32(k) + 0.5f) * 2.0f * kPi / f32(kSides);
    rim[k] = {centre.x + r * std::cos(a), p.mLo[1], centre.z + r * std::sin(a)};
  }
  for (u32 k = 0; k < kSides; ++k) {
    const V3 from = rim[(k + 1) % kSides], to = rim[k];
    addQuad(out, from, to - from, {0, h, 0}, false);
  }
  for (u32 k = 0; k < kSides; ++k)
    addTriangle(out, centre, rim[(k + 1) % kSides] + V3{0, h, 0}, rim[k] + V3{0, h, 0});
}

std::vector<Face> faces(const Piece& p, bool solid) {
  std::vector<Face> out;
  const Frame frame{load(p.mLo), load(p.mHi), p.mRise};
  const bool bottom = p.mLo[1] > 0.0f;  // seen from below
  switch (p.mShape) {
    case kBox:
      addBox(out, Frame{load(p.mLo), load(p.mHi), kRisePlusX}, {0, 0, 0}, load(p.mHi) - load(p.mLo), bottom);
      break;
    case kRamp:
      addWedge(out, frame);
      break;
    case kStairs:
      if (solid) {
        addWedge(out, frame);
        break;
      }
      for (u32 i = 0; i < p.mSteps; ++i) {
        const f32 run = frame.length() / f32(p.mSteps), rise = frame.height() / f32(p.mSteps);
        addBox(out, frame, {run * f32(i), 0, 0}, {run * f32(i + 1), rise * f32(i + 1), frame.width()}, false);
      }
      break;
    case kBarrel:
      addBarrel(out, p);
      break;
  }
  return out;
}

// True when the footprints of the cell and of a piece overlap.
bool covers(const Piece& p, f32 x0, f32 z0, f32 x1, f32 z1) {
  constexpr f32 kSlack = 1.0f;
  return p.mLo[0] < x1 - kSlack && p.mHi[0] > x0 + kSlack && p.mLo[2] < z1 - kSlack && p.mHi[2] > z0 + kSlack;
}

}  // namespace

const std::vector<Piece>& level() {
  static const std::vector<Piece> kLevel = makeLevel();
  return kLevel;
}

const std::vector<Piece>& level(s32 stage) {
  // Stages 100, 103, 104, 118, 119, 300, 301, 302, 309 and 314 have pieces of their own; every other stage is the table.
  if (stage == kSlopeStage) {
    static const std::vector<Piece> kSlopeLevel = makeStageLevel(kSlopeStage);
    return kSlopeLevel;
  }
  if (stage == kCorridorStage) {
    static const std::vector<Piece> kCorridorLevel = makeStageLevel(kCorridorStage);
    return kCorridorLevel;
  }
  if (stage == kTramStage) {
    static const std::vector<Piece> kTramLevel = makeStageLevel(kTramStage);
    return kTramLevel;
  }
  if (stage == kRidesStage) {
    static const std::vector<Piece> kRidesLevel = makeStageLevel(kRidesStage);
    return kRidesLevel;
  }
  if (stage == kLandingStage) {
    static const std::vector<Piece> kLandingLevel = makeStageLevel(kLandingStage);
    return kLandingLevel;
  }
  if (stage == kFloorPitStage) {
    static const std::vector<Piece> kFloorPitLevel = makeStageLevel(kFloorPitStage);
    return kFloorPitLevel;
  }
  if (stage == kStairsStage) {
    static const std::vector<Piece> kStairsLevel = makeStageLevel(kStairsStage);
    return kStairsLevel;
  }
  if (stage == kRiverStage) {
    static const std::vector<Piece> kRiverLevel = makeStageLevel(kRiverStage);
    return kRiverLevel;
  }
  if (stage == kBasinStage) {
    static const std::vector<Piece> kBasinLevel = makeStageLevel(kBasinStage);
    return kBasinLevel;
  }
  if (stage == kRoadStage) {
    static const std::vector<Piece> kRoadLevel = makeStageLevel(kRoadStage);
    return kRoadLevel;
  }
  if (stage == kShaftStage) {
    static const std::vector<Piece> kShaftLevel = makeStageLevel(kShaftStage);
    return kShaftLevel;
  }
  if (stage != kPoolStage) return level();
  static const std::vector<Piece> kPoolLevel = makeStageLevel(kPoolStage);
  return kPoolLevel;
}

f32 slopeGroundAt(f32 z) {
  if (z <= kSlopeZ0) return 0.0f;
  if (z >= kSlopeZ1) return kSlopeTop;
  return kSlopeTop * (z - kSlopeZ0) / (kSlopeZ1 - kSlopeZ0);
}

void skyCentre(s32 stage, f32 out[2]) {
  if (stage == kStairsStage) {
    out[0] = kStairsCentre[0];
    out[1] = kStairsCentre[1];
    return;
  }
  out[0] = stage == kSlopeStage ? 0.5f * (kSlopeX0 + kSlopeX1) : stage == kFloorPitStage ? kFloorPitX : 0.0f;
  out[1] = stage == kSlopeStage      ? 0.5f * (kSlopeZ0 + kChuteZ1)
           : stage == kFloorPitStage ? 0.5f * (kFloorLandingBZ0 + kFloorLandingAZ1)
                                     : 0.0f;
  if (stage == kRoadStage) {
    out[0] = 0.5f * (kRoadX0 + kRoadX1);
    out[1] = 0.5f * (kRoadZ0 + kRoadZ1);
  }
  if (stage == kTramStage) {
    out[0] = 0.5f * (kTramTrackStart[0] + kTramTrackEnd[0]);
    out[1] = 0.5f * (kTramTrackStart[2] + kTramTrackEnd[2]);
  }
}

std::vector<Face> renderFaces(const Piece& piece) { return faces(piece, false); }
std::vector<Face> solidFaces(const Piece& piece) { return faces(piece, true); }

std::vector<KeyedPart> keyedParts(s32 stage) {
  if (stage == kRidesStage) {
    // The lever lift's floors (its keys 2-4; key 1 rides on its platform,
    // collisionMesh): its platform's plate at the bottom and at the top,
    // and while it travels a rail round the foot of its shaft.
    const f32* at = stagetool::kLeverLiftAt;
    const f32 l = heldModels::kLeverLiftHalf, up = heldModels::kLeverLiftRise, plate = 8.0f, rail = 40.0f;
    const f32 x0 = at[0] - l, x1 = at[0] + l, z0 = at[2] - l, z1 = at[2] + l, y = at[1];
    return {{2, {x0, y, z0}, {x1, y + plate, z1}},
            {3, {x0, y + up, z0}, {x1, y + up + plate, z1}},
            {4, {x0 - 4, y, z0 - 4}, {x0, y + rail, z1 + 4}},
            {4, {x1, y, z0 - 4}, {x1 + 4, y + rail, z1 + 4}},
            {4, {x0, y, z0 - 4}, {x1, y + rail, z0}},
            {4, {x0, y, z1}, {x1, y + rail, z1 + 4}}};
  }
  if (stage != kShaftStage) return {};
  // The guard: a rail 200 high round the opening, just inside its edges.
  const f32 y0 = kShaftUpperTop, y1 = kShaftUpperTop + 200.0f, t = 10.0f;
  std::vector<KeyedPart> out = {
      {kShaftGuardKey, {kShaftX0, y0, kShaftZ0}, {kShaftX0 + t, y1, kShaftZ1}},
      {kShaftGuardKey, {kShaftX1 - t, y0, kShaftZ0}, {kShaftX1, y1, kShaftZ1}},
      {kShaftGuardKey, {kShaftX0, y0, kShaftZ0}, {kShaftX1, y1, kShaftZ0 + t}},
      {kShaftGuardKey, {kShaftX0, y0, kShaftZ1 - t}, {kShaftX1, y1, kShaftZ1}},
  };
  for (u32 n = 0; n < 2; ++n)
    out.push_back({kShaftWallKeys[n], {kShaftWallX[n] - 10.0f, y0, kShaftUpperZ0}, {kShaftWallX[n] + 10.0f, y0 + 300.0f, kShaftUpperZ1}});
  for (u32 n = 0; n < 2; ++n)
    out.push_back({kShaftBarrierKeys[n], {kShaftBarrierX - 30.0f, y0, kShaftBarrierZ[n] - 200.0f},
                   {kShaftBarrierX + 30.0f, y0 + 150.0f, kShaftBarrierZ[n] + 200.0f}});
  return out;
}

SbcBuilder::Mesh collisionMesh(s32 stage, u32 attr, u32 (*ground)(art::Surface), bool keyed, u32 slot) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  const auto at = [](const f32 c[3]) { return ZeVector3(c[0], c[1], c[2]); };
  const auto addFaces = [&](SbcBuilder::Part& part, const Piece& p, u32 word) {
    for (const Face& f : solidFaces(p)) {
      if (f.mTriangle)
        part.addTriangle(at(f.mCorner[0]), at(f.mCorner[1]), at(f.mCorner[2]), attr, word);
      else
        part.addQuad(at(f.mCorner[0]), at(f.mCorner[1]), at(f.mCorner[2]), at(f.mCorner[3]), attr, word);
    }
  };
  for (const Piece& p : level(stage)) addFaces(mesh.mParts[0], p, ground ? ground(p.mSurface) : 0);
  if (stage == kStairsStage) mesh.mParts[0].mKey = kStairsLevelKey;
  if (stage == kTramStage) mesh.mParts[0].mKey = kTramLevelKey;
  if (stage == kRidesStage) mesh.mParts[0].mKey = kRidesLevelKey;
  if (stage == kRiverStage) mesh.mParts[0].mKey = kRiverLevelKey;
  if (!keyed) return mesh;
  for (const KeyedPart& k : keyedParts(stage)) {
    SbcBuilder::Part part;
    part.mKey = k.mKey;
    addFaces(part, box("keyed", kMetal, k.mLo[0], k.mLo[1], k.mLo[2], k.mHi[0], k.mHi[1], k.mHi[2]),
             ground ? ground(kMetal) : 0);
    mesh.mParts.push_back(std::move(part));
  }
  if (stage == kTramStage) {
    // The car's body in the car's frame, the part the tram places at itself.
    SbcBuilder::Part car;
    const f32 w = heldModels::kTramHalfWidth, l = heldModels::kTramHalfLength;
    addFaces(car, box("tram_car", kMetal, -w, 0, -l, w, heldModels::kTramRoof, l), 0);
    mesh.mParts.push_back(std::move(car));
  }
  if (stage == kRidesStage) {
    // The closing cage's floor in its cage joint's frame, the part of key
    // 0 (the cage places it 5 above the joint: its top is where riders
    // stand).
    SbcBuilder::Part floor;
    const f32 c = heldModels::kLiftCage * 0.5f;
    addFaces(floor, box("cage_floor", kMetal, -c, -5.0f, -c, c, 0.0f, c), ground ? ground(kMetal) : 0);
    mesh.mParts.push_back(std::move(floor));
    // The lever lift's moving floor (key 1) in its platform joint's frame,
    // which the lift places at the joint while it travels.
    SbcBuilder::Part moving;
    moving.mKey = 1;
    const f32 l = heldModels::kLeverLiftHalf;
    addFaces(moving, box("lever_floor", kMetal, -l, 0.0f, -l, l, 8.0f, l), ground ? ground(kMetal) : 0);
    mesh.mParts.push_back(std::move(moving));
  }
  if (stage == kRiverStage) {
    // The boat's deck in the frame it is placed by (its root joint raised by
    // the deck height): the floor the riders stand on and the gunwales round
    // it, under the key the slot's boat moves.
    SbcBuilder::Part deck;
    deck.mKey = slot == 0 ? 1 : 0;
    const u32 word = ground ? ground(kWood) : 0;
    const f32 w = heldModels::kMotorBoatHalfWidth, top = heldModels::kMotorBoatDeckTop, rail = top + 60.0f;
    const f32 z0 = heldModels::kMotorBoatStern, z1 = heldModels::kMotorBoatBow;
    addFaces(deck, box("boat_deck", kWood, -w, top - 10.0f, z0, w, top, z1), word);
    addFaces(deck, box("boat_rail_west", kWood, -w - 10.0f, top, z0, -w, rail, z1), word);
    addFaces(deck, box("boat_rail_east", kWood, w, top, z0, w + 10.0f, rail, z1), word);
    addFaces(deck, box("boat_rail_stern", kWood, -w, top, z0 - 10.0f, w, rail, z0), word);
    addFaces(deck, box("boat_rail_bow", kWood, -w, top, z1, w, rail, z1 + 10.0f), word);
    mesh.mParts.push_back(std::move(deck));
  }
  return mesh;
}

ModDesc walkMesh(s32 stage) {
  ModDesc desc;
  desc.materials.push_back(ModXmlWriter::floorMaterial());
  ModDesc::Geometry g;
  g.name = "courtyard-geometry";
  ModDesc::Cluster cluster;
  cluster.material = desc.materials[0].name;
  const auto polygon = [&](const f32(*corners)[3], u32 n) {
    std::vector<u32> indices;
    for (u32 k = 0; k < n; ++k) {
      indices.push_back(u32(g.positions.size() / 3));
      g.positions.insert(g.positions.end(), corners[k], corners[k] + 3);
    }
    cluster.polygons.push_back(std::move(indices));
  };
  const std::vector<Piece>& pieces = level(stage);
  // The paving's open cells.
  const u32 nx = u32(2 * kHalfX / kWalkCell), nz = u32(2 * kHalfZ / kWalkCell);
  for (u32 j = 0; j < nz; ++j)
    for (u32 i = 0; i < nx; ++i) {
      const f32 x0 = -kHalfX + kWalkCell * f32(i), z0 = -kHalfZ + kWalkCell * f32(j);
      const f32 x1 = x0 + kWalkCell, z1 = z0 + kWalkCell;
      bool open = true;
      for (size_t k = 1; k < pieces.size() && open; ++k)
        open = !(pieces[k].mLo[1] <= 0.0f && covers(pieces[k], x0, z0, x1, z1));
      if (!open) continue;
      const f32 cell[4][3] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
      polygon(cell, 4);
    }
  // The tops of everything else.
  constexpr f32 kUpward = 0.5f;
  for (size_t k = 1; k < pieces.size(); ++k)
    for (const Face& f : solidFaces(pieces[k]))
      if (f.mNormal[1] > kUpward) polygon(f.mCorner, f.mTriangle ? 3 : 4);
  g.clusters.push_back(std::move(cluster));
  desc.geometries.push_back(std::move(g));
  return desc;
}

void faceUv(const Face& face, u32 corner, f32 span, f32 uv[2]) {
  const V3 right = load(face.mRight), up = unit(cross(load(face.mNormal), right));
  f32 lo[2] = {1e30f, 1e30f};
  for (u32 k = 0; k < 4; ++k) {
    const V3 p = load(face.mCorner[k]);
    lo[0] = std::min(lo[0], dot(p, right) / span);
    lo[1] = std::min(lo[1], -dot(p, up) / span);
  }
  const V3 p = load(face.mCorner[corner]);
  uv[0] = dot(p, right) / span - std::floor(lo[0]);
  uv[1] = -dot(p, up) / span - std::floor(lo[1]);
}

std::vector<Face> skyFaces() {
  constexpr u32 kRings = 12, kSegments = 24;
  constexpr f32 kPi = 3.14159265f;
  const auto at = [](f32 elevation, u32 segment) {
    const f32 a = 2.0f * kPi * f32(segment % kSegments) / f32(kSegments);
    return V3{kSkyRadius * std::cos(elevation) * std::cos(a), kSkyRadius * std::sin(elevation),
              kSkyRadius * std::cos(elevation) * std::sin(a)};
  };
  const V3 zenith{0, kSkyRadius, 0}, nadir{0, -kSkyRadius, 0};
  std::vector<Face> out;
  for (u32 ring = 0; ring < kRings; ++ring) {
    const f32 upper = 0.5f * kPi - kPi * f32(ring) / f32(kRings);
    const f32 lower = 0.5f * kPi - kPi * f32(ring + 1) / f32(kRings);
    for (u32 s = 0; s < kSegments; ++s) {
      // Seen from the centre: along the ring with rising angle, then up;
      // the first and last rings close on the poles.
      const V3 a = at(lower, s), b = at(lower, s + 1), c = at(upper, s + 1), d = at(upper, s);
      Face f = ring == 0            ? faceOf(a, b, zenith, zenith, b - a, true)
               : ring + 1 == kRings ? faceOf(nadir, c, d, d, d - c, true)
                                    : faceOf(a, b, c, d, b - a, false);
      store(V3{0, 1, 0}, f.mNormal);
      out.push_back(f);
    }
  }
  return out;
}

void skyUv(const Face& face, u32 corner, f32 uv[2]) {
  constexpr f32 kPi = 3.14159265f;
  const f32 y = std::clamp(face.mCorner[corner][1] / kSkyRadius, -1.0f, 1.0f);
  const f32 elevation = std::max(0.0f, std::asin(y));
  // Texel centres of the 64-row map: 0.5 / 64 to 63.5 / 64.
  uv[0] = 0.5f;
  uv[1] = (0.5f + 63.0f * (1.0f - elevation / (0.5f * kPi))) / 64.0f;
}

}  // namespace courtyard
