// The map overlay: set-up from the stage's map layout and goal list, the
// open state and its sounds, the floors, the markers and the picture layers.
#include "game/interface/hud/uIdMap00.h"

#include <cmath>

#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/sound/sNoxSound.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"

// Keeps one player's map window up to date and draws the floor pictures inside it. move() repeats
// setUp() until the stage area and both layout slots are there, then runs frameStep() each frame.
// frameStep() decides whether the map shows, then updateMap() works out the floor, map centre and
// rotation, and the marker placement and computeLayers() read those three, so that order must
// hold. draw() computes no placement of its own: it submits the marker copies and the quads the
// frame step left behind. The floor data comes from one of three sources chosen in setUpFloors():
// a plain stage row, a special stage's sets, or a single unscrolled picture.
ZE_DTI_DEFINE(uIdMap00, cUnit, 0, 0)

// Constant-initialised: the start-up step that settles them may run first.
constinit u32 uIdMap00::sDrawState[kDrawStateNum] = {kDrawStateDefault, kDrawStateDefault};

// Icon layout indices that frameStep() switches together with mShown. The run has gaps at 51 and
// 66, so it cannot become a plain range. Markers are not handled through this list: hideMarkers()
// clears them and updateMap() shows the ones it places.
const s32 uIdMap00::kDecor[kDecorNum] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54, 55,
                                         56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 67, 101};

namespace {

// Lookup from player slot to that player's map, holding plain pointers without ownership.
// setPlayer() fills an entry, and an entry is cleared only while it still points at the map that
// is leaving.
uIdMap00* gIdMapOfPlayer[uIdMap00::kPlayerNum] = {};

constexpr f32 kMapPi = 3.14159265358979f;
constexpr f32 kMapToDeg = 180.0f / kMapPi;
// The two stop bits act differently. 0x8000 ends frameStep() early, before the sound and clock
// steps; 0x1000 only makes isAvailable() fail, so the rest of the frame step still runs with the
// map hidden.
constexpr u32 kMapStopMix = 0x8000, kMapStopHold = 0x1000;
constexpr u32 kMapStatusOff = 0x400 | 0x200 | 0x20;
constexpr s32 kMapNoMapStage[] = {109, 111};
// The view number becomes a bit of a u8 mask, so views 0 to 7 are the ones that fit.
constexpr s32 kMapViewMax = 8;
// Taken off each half size of the window, so edge icons stop short of the border: a window 200
// wide clamps markers at 100 - 4 = 96 from its centre.
constexpr f32 kMapEdgeInset = 4.0f;
constexpr u32 kMapBatchMode = 2;
constexpr s32 kMapSeOpen[2] = {84, 284}, kMapSeClose[2] = {85, 285};
// Window anchors by view number (0-2; the second split kind's 3-4 take 1-2)
// and HUD style, and the window's scale.
constexpr s32 kMapAnchor[3][2] = {{102, 103}, {104, 106}, {107, 105}};
constexpr f32 kMapWindowScale[3] = {1.0f, 0.6f, 0.6f};
// Indexed by mark type minus 1, for types 1 to 4. Type 0 is a goal and goes through the goal icons
// instead.
constexpr s32 kMapPointIcon[4] = {72, 100, 74, 81};
// Player marker colours (0xAARRGGBB): by team in team versus, by slot (and
// the slot's darker one for the other-floor icon) otherwise.
constexpr u32 kMapTeamColour[2] = {0xC0111EFFu, 0xC0A6B378u};
constexpr u32 kMapSlotColour[4] = {0xC04497ECu, 0xC0D65B5Bu, 0xC0E0E050u, 0xC0C0C0C0u};
constexpr u32 kMapSlotDark[4] = {0x8D0D4C8Bu, 0x8D7A1E1Eu, 0x8D818117u, 0x8D4C4C4Cu};

// The floor tables. Stage 100's yard is the demo tree's; the other
// stages' tables hold the floor counts their levels have, over a common
// extent, until each level's own map picture is made.
constexpr uIdMap00::Floor kMapEndRow = {uIdMap00::kFloorEnd, 0, 0, 0, 0, 0, 0, 0};
constexpr uIdMap00::Floor kMapFloors100[] = {
    {1, 1, 0.0f, 4400.0f, 0.0f, 9100.0f, 8400.0f, 0},
    kMapEndRow,
};
constexpr uIdMap00::Floor kMapFloorsOne[] = {
    {1, 1, 0.0f, -2000.0f, -1500.0f, 4000.0f, 3000.0f, 0},
    kMapEndRow,
};
// Rows must rise in base height and finish with kMapEndRow, because floorOf() climbs until the
// next base is above the given height. The last field keeps a floor drawn beneath the higher ones:
// here the lower floor stays visible while the player stands on the upper one.
constexpr uIdMap00::Floor kMapFloors102[] = {
    {1, 1, 0.0f, -2000.0f, -1500.0f, 4000.0f, 3000.0f, 1},
    {2, 2, 350.0f, -2000.0f, -1500.0f, 4000.0f, 3000.0f, 0},
    kMapEndRow,
};
constexpr uIdMap00::Floor kMapFloors501[] = {
    {1, 1, 0.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 1},
    {2, 2, 400.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 0},
    {3, 3, 800.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 1},
    {4, 4, 1200.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 0},
    {5, 5, 1600.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 0},
    {6, 6, 2000.0f, -3000.0f, -3000.0f, 6000.0f, 6000.0f, 0},
    kMapEndRow,
};
constexpr uIdMap00::StageRow kMapStages[] = {
    {100, kMapFloors100, 1.0f}, {102, kMapFloors102, 1.5f}, {103, kMapFloorsOne, 1.5f},
    {104, kMapFloorsOne, 1.5f}, {105, kMapFloorsOne, 1.5f}, {106, kMapFloorsOne, 1.5f},
    {107, kMapFloorsOne, 1.5f}, {108, kMapFloorsOne, 1.5f}, {113, kMapFloorsOne, 1.5f},
    {114, kMapFloorsOne, 1.5f}, {115, kMapFloorsOne, 1.5f}, {116, kMapFloorsOne, 1.5f},
    {117, kMapFloorsOne, 1.5f}, {118, kMapFloorsOne, 1.5f}, {119, kMapFloorsOne, 1.5f},
    {201, kMapFloorsOne, 1.5f}, {202, kMapFloorsOne, 1.5f}, {203, kMapFloorsOne, 1.5f},
    {205, kMapFloorsOne, 1.5f}, {207, kMapFloorsOne, 1.5f}, {209, kMapFloorsOne, 1.5f},
    {300, kMapFloorsOne, 1.5f}, {301, kMapFloorsOne, 1.5f}, {302, kMapFloorsOne, 1.5f},
    {303, kMapFloorsOne, 1.5f}, {304, kMapFloorsOne, 1.5f}, {305, kMapFloorsOne, 1.5f},
    {307, kMapFloorsOne, 1.5f}, {308, kMapFloorsOne, 1.5f}, {309, kMapFloorsOne, 1.5f},
    {310, kMapFloorsOne, 1.5f}, {311, kMapFloorsOne, 1.5f}, {312, kMapFloorsOne, 1.5f},
    {313, kMapFloorsOne, 1.5f}, {314, kMapFloorsOne, 1.5f}, {315, kMapFloorsOne, 1.5f},
    {316, kMapFloorsOne, 1.5f}, {400, kMapFloorsOne, 1.5f}, {401, kMapFloorsOne, 1.5f},
    {402, kMapFloorsOne, 1.5f}, {403, kMapFloorsOne, 1.5f}, {404, kMapFloorsOne, 1.5f},
    {405, kMapFloorsOne, 1.5f}, {406, kMapFloorsOne, 1.5f}, {407, kMapFloorsOne, 1.5f},
    {501, kMapFloors501, 1.2f}, {503, kMapFloorsOne, 1.5f}, {504, kMapFloorsOne, 1.5f},
    {505, kMapFloorsOne, 1.5f}, {506, kMapFloorsOne, 1.5f}, {511, kMapFloorsOne, 1.5f},
    {512, kMapFloorsOne, 1.5f}, {-1, nullptr, 1.5f},
};
// Leaves out the closing -1 row. That row still sits at index kMapStageRowNum, and stageRow()
// returns it for an index past the end, with a null floor table.
constexpr u32 kMapStageRowNum = sizeof(kMapStages) / sizeof(kMapStages[0]) - 1;
static_assert(kMapStageRowNum == 52);

// A stage not listed takes stage 105's floor table, found in the table at
// compile time so the two cannot part, at the zoom the map starts with.
constexpr s32 kMapUnlistedTable = 105;
constexpr const uIdMap00::Floor* mapStageFloors(s32 stage) {
  for (const uIdMap00::StageRow& row : kMapStages)
    if (row.mStage == stage) return row.mpFloors;
  return nullptr;
}
constexpr bool mapStageHasFloors(s32 stage) { return mapStageFloors(stage) != nullptr; }
// Stops the build if the row for 105 is taken out of the table, since kMapUnlisted would otherwise
// carry a null floor table to all unlisted stages.
static_assert(mapStageHasFloors(kMapUnlistedTable));
constexpr uIdMap00::StageRow kMapUnlisted{-1, mapStageFloors(kMapUnlistedTable), 1.5f};

// The special stages' floor sets: one table per set, set s's picture being
// sprite s + 1 of the stage's map layout (set 0 of the boat and flag kinds
// is the fixed picture, sprite 1).
template <u32 kSet>
constexpr uIdMap00::Floor kMapSetFloors[] = {
    {1, kSet + 1, 0.0f, -2000.0f, -1500.0f, 4000.0f, 3000.0f, 0},
    kMapEndRow,
};
// chooseFloorSet() results index this array through FloorSets, so a row's set count must not
// exceed the tables listed here. Stage 200 uses all nine.
constexpr const uIdMap00::Floor* kMapSetTables[uIdMap00::kFloorSetMax] = {
    kMapSetFloors<0>, kMapSetFloors<1>, kMapSetFloors<2>, kMapSetFloors<3>, kMapSetFloors<4>,
    kMapSetFloors<5>, kMapSetFloors<6>, kMapSetFloors<7>, kMapSetFloors<8>,
};
// The boat of stage 200 and the crane of stage 500 by their placement.
constexpr uIdMap00::SpecialPlace kMapNoSpecial{0, 0, 0, nullptr};
constexpr uIdMap00::SpecialPlace kMapBoat{3, 0, 12, &uOmBoatAir::DTI};
constexpr uIdMap00::SpecialPlace kMapCrane{2, 0, 110, &uOm0927_Crane::DTI};
// These stages are absent from kMapStages, so setUpFloors() has to look here first; findStage()
// would answer with the unlisted row. The eight sets of stage 508 match the three yes/no inputs of
// its rule.
constexpr uIdMap00::FloorSets kMapFloorSets[] = {
    {200, uIdMap00::kSetsByBoat, 9, kMapSetTables, 1.0f, uIdMap00::kRuleNone, 0, kMapBoat},
    {204, uIdMap00::kSetsByFlags, 3, kMapSetTables, 1.3f, uIdMap00::kRuleNone, 0, kMapNoSpecial},
    {500, uIdMap00::kSetsByStage, 2, kMapSetTables, 1.1f, uIdMap00::kRuleCrane, 0, kMapCrane},
    {508, uIdMap00::kSetsByStage, 8, kMapSetTables, 1.5f, uIdMap00::kRuleQueries, 1, kMapNoSpecial},
};
constexpr u32 kMapCraneOnSecond = 4;
constexpr u32 kMapFlagSet1 = 10, kMapFlagSet2 = 11, kMapFlagQuery = 64;
constexpr s32 kMapNoScrollSprite = 2, kMapFixedSprite = 1;
constexpr f32 kMapCycle5 = 5, kMapCycle19 = 19;
constexpr s32 kMapSetPri = 6;

// Stands in until sStageQuery is replaced. With both queries false, stage 508 can choose only set
// 0 or set 4, depending on game flag 64.
bool mapNoStageQuery(s32) { return false; }

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -450 gives -90,
// then 270.
f32 mapWrapDeg(f32 a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// Accepts null because icon() returns null for a sprite the layout does not have.
void mapShow(cSprite* s, bool on) {
  if (s) s->mIsDisp = on;
}

// The parent test comes first, so a pawn attached to something takes its place from getWorldPos().
// A pawn without a parent uses its offset position, and other units use mPos as it is.
ZeVector3 mapWorldPos(const uCoord& unit) {
  if (unit.getParent()) {
    ZeVector3 out;
    unit.getWorldPos(&out, 0);
    return out;
  }
  if (const auto* pawn = const_cast<uCoord&>(unit).castTo<uPawn>()) {
    ZeVector3 out;
    pawn->getOffsetPos(&out);
    return out;
  }
  return unit.mPos;
}

// The heading of a unit from its world matrix's third axis, in [0, 2pi).
f32 mapUnitHeading(const uCoord& unit) {
  const ZeVector4& axis = unit.mWorldMat.m[2];
  return cSub::wrapAnglePositive(uIdMap00::headingOf(ZeVector3(axis.x, axis.y, axis.z)));
}

}  // namespace

// ---- Tables and the marker geometry

uIdMap00::StageQuery uIdMap00::sStageQuery = &mapNoStageQuery;

const uIdMap00::StageRow& uIdMap00::findStage(s32 stage) {
  for (const StageRow& row : kMapStages) {
    if (row.mStage < 0) break;
    if (row.mStage == stage) return row;
  }
  return kMapUnlisted;
}

u32 uIdMap00::stageRowNum() { return kMapStageRowNum; }

const uIdMap00::StageRow& uIdMap00::stageRow(u32 n) { return kMapStages[n < kMapStageRowNum ? n : kMapStageRowNum]; }

// Null means the stage has no special sets, and setUpFloors() then takes the plain row.
const uIdMap00::FloorSets* uIdMap00::findFloorSets(s32 stage) {
  for (const FloorSets& sets : kMapFloorSets)
    if (sets.mStage == stage) return &sets;
  return nullptr;
}

// Picks the set for this frame from the state gathered in SetInput. It touches no members, so the
// same input gives the same choice. mFixed set to 1 asks for the unturned picture instead of the
// scrolling one.
uIdMap00::SetChoice uIdMap00::chooseFloorSet(const FloorSets& sets, const SetInput& in) {
  SetChoice choice{0, 0};
  switch (sets.mKind) {
    case kSetsByBoat: {
      // The point number sits in bits 12 to 15. Values 11, 13 and 14 are folded onto 6, 0 and 1,
      // and only those three results scroll. For example 0xB000 gives 11, then 6, then set 7.
      u32 state = (in.mBoatState >> 12) & 0xF;
      state = state == 11 ? 6 : (state == 13 ? 0 : (state == 14 ? 1 : state));
      const bool scrolls = state == 0 || state == 1 || state == 6;
      // Bit 0x100 or the force switch overrides a scrolling point: 0xB100 would reach set 7 by its
      // number but ends on the fixed picture of set 0.
      if (!scrolls || (in.mBoatState & 0x100) || in.mForced) choice = SetChoice{0, 1};
      else choice.mSet = state + 1;
      break;
    }
    case kSetsByFlags:
      // Flag 10 is tested first, so it wins when both flags are set. With neither, the fixed
      // picture is used.
      if (in.mFlag10) choice.mSet = 1;
      else if (in.mFlag11) choice.mSet = 2;
      else choice = SetChoice{0, 1};
      break;
    default:
      // The query rule builds a three-bit number: query 0 adds 1, query 1 adds 2 and flag 64 adds
      // 4. Query 0 with flag 64 therefore chooses set 5.
      if (sets.mRule == kRuleCrane) choice.mSet = in.mCraneState == kMapCraneOnSecond ? 1 : 0;
      else if (sets.mRule == kRuleQueries)
        choice.mSet = (in.mQuery[0] ? 1u : 0u) + 2u * (in.mQuery[1] ? 1u : 0u) + 4u * (in.mFlag64 ? 1u : 0u);
      break;
  }
  // Callers index the set arrays with mSet unchecked, so it is held to the last set the row has.
  if (choice.mSet >= sets.mSetNum) choice.mSet = sets.mSetNum ? sets.mSetNum - 1 : 0;
  return choice;
}

// Returns the highest floor whose base is not above the height. With bases 0 and 350, a height of
// 349 gives floor 0 and exactly 350 gives floor 1; a height below the first base still gives floor
// 0. The check for the end row keeps the index on a real floor.
u32 uIdMap00::floorOf(const Floor* floors, f32 height) {
  if (!floors) return 0;
  u32 i = 0;
  while (i + 1 < kFloorMax && floors[i].mId != kFloorEnd && floors[i + 1].mId != kFloorEnd &&
         !(floors[i + 1].mBase > height))
    ++i;
  return i;
}

// Turns an offset from the map centre into a window offset and, when it falls outside, pulls it
// back along the line to the centre. mSide reports the border reached: 1 top, 2 bottom, 3 left, 4
// right, 0 inside.
uIdMap00::Placed uIdMap00::placeOffset(f32 dx, f32 dy, f32 rotation, f32 zoom, f32 halfWidth, f32 halfHeight) {
  // windowToMap's turn: given the negative map rotation, its inverse.
  const f32 c = std::cos(rotation), s = std::sin(rotation);
  Placed p{(dx * c + dy * s) * zoom, (-dx * s + dy * c) * zoom, 0};
  // With half sizes of 96, the point (192, -480) is first halved to (96, -240) on side 4. The
  // height test then scales by 96 / 240 = 0.4 to (38.4, -96) and changes the side to 1. The test
  // against zero guards the division when the inset leaves a negative half size.
  if (std::fabs(p.mX) > halfWidth && p.mX != 0) {
    const f32 k = halfWidth / std::fabs(p.mX);
    p.mSide = p.mX < 0 ? 3 : 4;
    p.mX = p.mX < 0 ? -halfWidth : halfWidth;
    p.mY *= k;
  }
  if (std::fabs(p.mY) > halfHeight && p.mY != 0) {
    const f32 k = halfHeight / std::fabs(p.mY);
    p.mSide = p.mY < 0 ? 1 : 2;
    p.mY = p.mY < 0 ? -halfHeight : halfHeight;
    p.mX *= k;
  }
  return p;
}

// Goes from a window corner to picture coordinates, undoing placeOffset() when given the positive
// rotation and one over the zoom. Both must use the same mRotation and mZoom, or markers drift off
// the picture. The floor snaps the result to whole picture pixels.
void uIdMap00::windowToMap(f32 wx, f32 wy, f32 rotation, f32 scale, f32 centreX, f32 centreY, f32* u, f32* v) {
  const f32 c = std::cos(rotation), s = std::sin(rotation);
  const f32 x = wx * scale, y = wy * scale;
  *u = std::floor(x * c + y * s + centreX);
  *v = std::floor(-x * s + y * c + centreY);
}

f32 uIdMap00::edgeAngle(s32 side) {
  constexpr f32 kAngles[5] = {0, 0, 180, -90, 90};
  return side >= 0 && side <= 4 ? kAngles[side] : 0;
}

// Half a turn is added so that looking along -Z gives heading 0: atan2(0, -1) is pi, and pi + pi
// is a full turn. World Z grows down the picture, so heading 0 means up on the map.
f32 uIdMap00::headingOf(const ZeVector3& forward) {
  return cSub::wrapAngle(std::atan2(forward.x, forward.z) + kMapPi);
}

// ---- Life cycle

uIdMap00::~uIdMap00() {
  // The entry may already belong to a newer map of the same player, so it is cleared only if it is
  // still this one.
  if (mPlayer >= 0 && gIdMapOfPlayer[mPlayer] == this) gIdMapOfPlayer[mPlayer] = nullptr;
  // Only the picture slot is released, as setUp() bound it. The icon slot is used here but bound
  // elsewhere.
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && mPlayer >= 0) layouts->releaseSlot(kSlotPicture + mPlayer);
}

uIdMap00* uIdMap00::getForPlayer(s32 player) {
  return player >= 0 && player < kPlayerNum ? gIdMapOfPlayer[player] : nullptr;
}

// A bad slot number returns false and changes nothing. Moving to another slot first gives up the
// old entry, so getForPlayer() does not find one map under two players.
bool uIdMap00::setPlayer(s32 player) {
  if (player < 0 || player >= kPlayerNum) return false;
  if (mPlayer >= 0 && gIdMapOfPlayer[mPlayer] == this) gIdMapOfPlayer[mPlayer] = nullptr;
  mPlayer = player;
  mOtherSlot = player == 0 ? 1 : 0;
  gIdMapOfPlayer[player] = this;
  return true;
}

uIdMap00* uIdMap00::create(s32 player, cUnit* owner, u8 hudStyle) {
  auto* map = new uIdMap00;
  map->setFix(true);
  sUnit* units = sUnit::get();
  // Registration with the player waits until the unit has been added, so a map deleted on failure
  // has not entered the lookup table.
  if (!units || !units->addUnit(uIdCockpit00::kMoveLine, map)) {
    delete map;
    return nullptr;
  }
  map->setPlayer(player);
  map->mpOwner = owner;
  map->mHudStyle = hudStyle;
  return map;
}

void uIdMap00::init() {
  mRno = 0;
  setTransMode(1);
}

// Replaces whatever the slot held; passing null empties it. The unit is returned even when the
// slot number is out of range and nothing was stored.
cUnit* uIdMap00::setTrackedUnit(cUnit* unit, u32 slot) {
  if (slot >= kTrackNum) return unit;
  mpTrack[slot] = unit;
  if (auto* enemy = unit ? unit->castTo<uEnemy>() : nullptr) enemy->mIsTracked = 1;
  return unit;
}

// Returns the slot that was freed, or kTrackNum when the unit was in none of them. A null unit
// returns 0 without touching a slot. Only the first matching slot is cleared.
u32 uIdMap00::removeTrackedUnit(cUnit* unit) {
  if (!unit) return 0;
  for (u32 n = 0; n < kTrackNum; ++n)
    if (mpTrack[n].get() == unit) {
      mpTrack[n].clear();
      return n;
    }
  return kTrackNum;
}

uPlayer* uIdMap00::getPlayer() const {
  cUnit* owner = mpOwner.get();
  auto* player = owner ? owner->castTo<uPlayer>() : nullptr;
  return cockpit::isPlayer(player) ? player : nullptr;
}

cLayoutSprite* uIdMap00::iconLayout() const {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  return layouts && mPlayer >= 0 ? layouts->getSlotLayout(kSlotIcons + mPlayer) : nullptr;
}

cLayoutSprite* uIdMap00::pictureLayout() const {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  return layouts && mPlayer >= 0 ? layouts->getSlotLayout(kSlotPicture + mPlayer) : nullptr;
}

// Null covers both a layout that is not bound and an index outside it, so callers test the result
// before use.
cSprite* uIdMap00::icon(s32 n) const {
  const cLayoutSprite* layout = iconLayout();
  return layout && n >= 0 && u32(n) < layout->getSpriteNum() ? layout->getSprite(n) : nullptr;
}

// ---- Set-up

bool uIdMap00::setUp() {
  const sNoxArea* areas = sNoxArea::get();
  aStageBase* stage = areas ? areas->getStageArea() : nullptr;
  sLayoutSpr* layouts = sLayoutSpr::get();
  // Returning false leaves mRno at 0, and move() tries again next frame. Nothing has been changed
  // yet at this point, so waiting here has no side effects.
  if (!stage || !layouts || !iconLayout() || !areas->isStageAreaReady() || mPlayer < 0) return false;
  const s32 stageNo = cockpit::liveStage();
  // These stages fail on each try, so their map stays in the set-up state and frameStep() does not
  // run.
  for (s32 none : kMapNoMapStage)
    if (stageNo == none) return false;
  const s32 slotA = kSlotPicture + mPlayer;
  layouts->releaseSlot(slotA);
  auto* resource = stage->getMapLayout() ? stage->getMapLayout()->castTo<rLayoutSpr>() : nullptr;
  if (!resource || !layouts->bindSlot(resource, slotA, nullptr)) return false;
  cLayoutSprite* pictures = pictureLayout();
  if (!pictures) return false;
  if (cSprite* root = pictures->findSysRoot()) root->setPri(128);
  // All pictures start hidden, since scrolling floors are drawn as quads by draw(). Only the fixed
  // picture or the unscrolled stage's picture is shown as a sprite later.
  for (u32 i = 0; i < pictures->getSpriteNum(); ++i) mapShow(pictures->getSprite(s32(i)), false);
  pictures->calcWorldPriColors();

  // Player markers.
  const cGameSys* game = cockpit::gameSys();
  const bool versus = cockpit::gameMode() == cGameSys::kModeVersus;
  const bool teams = game && game->isVersusTeam();
  mPlayerMarkNum = versus ? 4 : 2;
  for (u32 r = 0; r < kPlayerNum; ++r) mPlayerMark[r] = PlayerMark{};
  for (u32 r = 0; r < mPlayerMarkNum; ++r) {
    PlayerMark& mark = mPlayerMark[r];
    if (versus) {
      // In versus the map's own player has a separate icon: on player 2's map the four marks take
      // 83, 84, 98 and 86.
      mark.mpSame = icon(s32(r) == mPlayer ? 98 : 83 + s32(r));
      mark.mpOther = icon(87 + s32(r));
      mark.mpEdge = icon(91 + s32(r));
      const s32 team = game ? game->getTeamOf(s32(r)) : 0;
      const u32 bright = teams ? kMapTeamColour[team == 0 ? 0 : 1] : kMapSlotColour[r];
      const u32 dark = teams ? bright : kMapSlotDark[r];
      if (mark.mpSame) mark.mpSame->setColor(bright);
      if (mark.mpEdge) mark.mpEdge->setColor(bright);
      if (mark.mpOther) mark.mpOther->setColor(dark);
    } else {
      mark.mpSame = icon(68 + s32(r));
      mark.mpOther = icon(77 + s32(r));
      mark.mpEdge = icon(79 + s32(r));
    }
  }
  if (u32(mOtherSlot) < mPlayerMarkNum && mPlayerMark[mOtherSlot].mpSame) mPlayerMark[mOtherSlot].mpSame->setPri(4);
  if (u32(mPlayer) < mPlayerMarkNum)
    if (cSprite* own = mPlayerMark[mPlayer].mpSame) {
      own->mPos.x = own->mPos.y = 0;
      own->mRot.z = 0;
    }

  setUpFloors(stageNo, *pictures);

  setUpGoals(stage->getGoalPos() ? stage->getGoalPos()->castTo<rGoalPos>() : nullptr);
  // Several tracked units can be visible at once while the layout has a single icon, so each slot
  // gets its own copy to place.
  for (u32 n = 0; n < kTrackNum; ++n)
    if (const cSprite* source = icon(kTrackIcon)) {
      mTrackCopy[n].copyFrom(*source);
      mTrackCopy[n].mpParent = source->mpParent;
    }

  layouts->setSlotDraw(0, slotA);
  layouts->setSlotPause(true, slotA);
  layouts->setSlotStop(true, slotA);
  layouts->calcSlotMatrices(slotA);
  // Reads back the open state that decideShown() stores with setExtraByte(), so a newly made map
  // in toggle mode resumes as the last one was left.
  if (mToggleMode && game) mToggle = game->getExtraByte(mPlayer) ? 1 : 0;
  return true;
}

// Floors: stage 107's picture, the special stages' sets, else the stage's
// row or the unlisted stages' table.
void uIdMap00::setUpGoals(const rGoalPos* goals) {
  mGoalNum = mPointCopyNum = 0;
  for (u32 n = 0; goals && n < goals->getGoalNum() && mGoalNum < kGoalMax; ++n) {
    // The loop ends when the copies run out, whatever the type of the remaining goals.
    if (mPointCopyNum >= kPointCopyNum) break;
    const cGoalPos* entry = goals->getGoal(n);
    if (!entry) continue;
    Goal& goal = mGoal[mGoalNum++];
    // The goal keeps a pointer to its entry, and updateMap() reads position, type and activity
    // through it each frame. A copy index of -1 stays for type 0, which uses the shared goal
    // icons, and for types outside 1 to 4, which are not drawn.
    goal = Goal{entry, -1, 0};
    if (entry->mMarkType >= 1 && entry->mMarkType <= 4)
      if (const cSprite* source = icon(kMapPointIcon[entry->mMarkType - 1])) {
        mPointCopy[mPointCopyNum].copyFrom(*source);
        mPointCopy[mPointCopyNum].mpParent = source->mpParent;
        goal.mCopy = s32(mPointCopyNum++);
      }
  }
}

// Resets everything first because each branch fills only its part. On the unscrolled stage the
// floor count stays 0, which makes placeMarker() and computeLayers() return early.
void uIdMap00::setUpFloors(s32 stageNo, cLayoutSprite& pictures) {
  mNoScroll = 0;
  mFixedPicture = 0;
  mpSets = nullptr;
  mpNoScrollSprite = nullptr;
  mpFixedSprite = pictures.getSpriteNum() > u32(kMapFixedSprite) ? pictures.getSprite(kMapFixedSprite) : nullptr;
  mpSpecial.clear();
  mpFloors = nullptr;
  mFloorNum = 0;
  if (stageNo == kNoScrollStage) {
    mNoScroll = 1;
    mpNoScrollSprite =
        pictures.getSpriteNum() > u32(kMapNoScrollSprite) ? pictures.getSprite(kMapNoScrollSprite) : nullptr;
  } else if (findFloorSets(stageNo)) {
    setUpFloorSets(stageNo, pictures);
  } else {
    const StageRow& row = findStage(stageNo);
    mpFloors = row.mpFloors;
    mZoom = mOverlayZoom = row.mZoom;
    mFloorNum = 0;
    // A floor whose picture is missing still takes a null entry, so sprite indices keep matching
    // the floor table.
    for (u32 i = 0; i < kFloorMax && mpFloors && mpFloors[i].mId != kFloorEnd; ++i) {
      mpFloorSprite[mFloorNum++] =
          mpFloors[i].mSprite < pictures.getSpriteNum() ? pictures.getSprite(s32(mpFloors[i].mSprite)) : nullptr;
    }
  }
}

// Looks up the sprites of all sets once, so selectFloorSet() only switches pointers during play.
// The stage must have a row in kMapFloorSets: the result of the lookup is used without a test.
void uIdMap00::setUpFloorSets(s32 stageNo, cLayoutSprite& pictures) {
  mpSets = findFloorSets(stageNo);
  mZoom = mOverlayZoom = mpSets->mZoom;
  for (u32 set = 0; set < kFloorSetMax; ++set) {
    mSetFloorNum[set] = 0;
    for (cSprite*& sprite : mpSetSprite[set]) sprite = nullptr;
    const Floor* floors = set < mpSets->mSetNum ? mpSets->mpSets[set] : nullptr;
    for (u32 i = 0; floors && i < kFloorMax && floors[i].mId != kFloorEnd; ++i) {
      cSprite* sprite =
          floors[i].mSprite < pictures.getSpriteNum() ? pictures.getSprite(s32(floors[i].mSprite)) : nullptr;
      if (sprite) {
        sprite->setPri(kMapSetPri);
        sprite->setColor(mLayerColour[0]);
      }
      mpSetSprite[set][mSetFloorNum[set]++] = sprite;
    }
  }
  if (mpSets->mOneColour) mLayerColour[1] = mLayerColour[2] = mLayerColour[0];
  const SpecialPlace& place = mpSets->mSpecial;
  sObjModel* objects = sObjModel::get();
  if (place.mpClass && objects) {
    uNoxModel* unit = objects->findBySetStageRoom(place.mStage, place.mRoom, place.mNumber);
    if (unit && unit->isKindOf(place.mpClass)) mpSpecial = unit;
  }
  mSet = 0;
  selectFloorSet();
}

// Runs at set-up and again on each frame the map is shown, since the boat, the crane and the game
// flags change during play. On plain stages it returns at once and leaves the data from
// setUpFloors() alone.
void uIdMap00::selectFloorSet() {
  if (!mpSets) return;
  SetInput in;
  cUnit* special = mpSpecial.get();
  if (const auto* boat = special ? special->castTo<uOmBoatAir>() : nullptr) in.mBoatState = boat->mShared[0];  // the ridden bit and the point number
  if (const auto* crane = special ? special->castTo<uOm0927_Crane>() : nullptr) in.mCraneState = crane->mCraneState;
  in.mForced = mSwitch[kSwitchForce];
  if (const cNoxMainState* main = cNoxMainState::get()) {
    in.mFlag10 = main->checkGameFlag(kMapFlagSet1) ? 1 : 0;
    in.mFlag11 = main->checkGameFlag(kMapFlagSet2) ? 1 : 0;
    in.mFlag64 = main->checkGameFlag(kMapFlagQuery) ? 1 : 0;
  }
  if (mpSets->mRule == kRuleQueries)
    for (s32 n = 0; n < 2; ++n) in.mQuery[n] = sStageQuery && sStageQuery(n) ? 1 : 0;
  const SetChoice choice = chooseFloorSet(*mpSets, in);
  mSet = choice.mSet;
  mFixedPicture = choice.mFixed;
  mpFloors = mpSets->mpSets[mSet];
  mFloorNum = mSetFloorNum[mSet];
  for (u32 i = 0; i < kFloorMax; ++i) mpFloorSprite[i] = i < mFloorNum ? mpSetSprite[mSet][i] : nullptr;
  // The floor index may come from a set with more floors, so it falls back to 0 until updateMap()
  // computes it again.
  if (mFloor >= mFloorNum) mFloor = 0;
}

// The picture is in a different layout slot from the window, so the window's place is worked out
// by hand. A root at x 640 with scale 0.6 and a window at x 100 gives 640 + 100 * 0.6 = 700.
void uIdMap00::placeFixedPicture() {
  cSprite* picture = mpFixedSprite;
  const cSprite* root = icon(kWindowRoot);
  const cSprite* window = icon(kWindow);
  if (!picture || !root || !window) return;
  picture->mPos.x = root->mPos.x + window->mPos.x * root->mScale.x;
  picture->mPos.y = root->mPos.y + window->mPos.y * root->mScale.y;
  picture->mIsDisp = mShown != 0;
}

void uIdMap00::move() {
  if (mRno == 0) {
    if (setUp()) mRno = 1;
    return;
  }
  frameStep();
}

// ---- Frame step

void uIdMap00::hideMarkers() {
  for (const PlayerMark& mark : mPlayerMark) {
    mapShow(mark.mpSame, false);
    mapShow(mark.mpOther, false);
    mapShow(mark.mpEdge, false);
  }
  for (s32 n : {kGoalIcon, kGoalRing, kGoalUp, kGoalDown, kGoalEdge, kTrackIcon, kTrackOther, kTrackEdge})
    mapShow(icon(n), false);
  for (u8& shown : mPointShown) shown = 0;
  for (u8& shown : mTrackShown) shown = 0;
}

bool uIdMap00::isAvailable(const uPlayer& player) const {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && ((main->getStatusFlag() & kMapStatusOff) || (main->getStopFlag(cNoxMainState::kStopMix) & kMapStopHold)))
    return false;
  if (cockpit::isPlayerStopped(mPlayer) || player.isMapBlocked()) return false;
  const sNoxCamera* camera = sNoxCamera::get();
  return !camera || camera->isOwnCameraShown(player.getViewKey());
}

// The return value says whether the map is available; whether it is open is in mShown. frameStep()
// needs both to tell a closed map from one that is merely hidden.
bool uIdMap00::decideShown(const uPlayer& player) {
  if (!isAvailable(player)) {
    mShown = 0;
    return false;
  }
  // The player's camera forcing the map shows it; the button is not read then.
  const uCameraCtrl* camera = player.getCameraCtrl();
  if (camera && camera->mbMapForce) {
    mShown = 1;
    return true;
  }
  const cPad* pad = player.getIntelPad();
  u8& forced = mSwitch[kSwitchForce];
  const u8 locked = mSwitch[kSwitchLock];
  if (mToggleMode) {
    if (pad && (pad->Trg & kButton)) {
      // A press on a forced map drops the force and closes it, even when the lock is set. Without
      // force, the lock makes the press change nothing.
      if (forced) {
        forced = 0;
        mToggle = 0;
      } else if (!locked) {
        mToggle ^= 1;
      }
      if (cGameSys* game = cockpit::gameSys()) game->setExtraByte(mPlayer, mToggle);
    }
  } else {
    mToggle = pad && (pad->On & kButton) ? 1 : 0;
  }
  // Force beats the lock: with both set the map shows, and once a press clears the force it stays
  // closed until the lock is lifted.
  mShown = forced || (!locked && mToggle) ? 1 : 0;
  return true;
}

void uIdMap00::frameStep() {
  hideMarkers();
  const cNoxMainState* main = cNoxMainState::get();
  const uPlayer* player = getPlayer();
  if ((main && (main->getStopFlag(cNoxMainState::kStopMix) & kMapStopMix)) || !player || player->mbMapSuppress) {
    // Stopped here: an open map's window and its slots must not stay on
    // screen (the closed byte is kept, so no sound either way).
    mShown = 0;
    for (s32 n : kDecor) mapShow(icon(n), false);
    if (sLayoutSpr* layouts = sLayoutSpr::get()) {
      layouts->setSlotDraw(0, kSlotPicture + mPlayer);
      layouts->setSlotDraw(0, kSlotIcons + mPlayer);
    }
    return;
  }
  // An unavailable map is hidden but keeps its closed byte: an event or
  // another camera taking the view over an open map plays no closing sound,
  // and giving it back plays no opening one.
  const bool available = decideShown(*player);
  const u8 closed = available ? (mShown ? 0 : 1) : mClosed;
  if (closed != mClosed) {
    mClosed = closed;
    const s32 style = mHudStyle == 1 ? 1 : 0;
    if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(closed ? kMapSeClose[style] : kMapSeOpen[style], this);
  }
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(player->getViewKey()) : 0;
  if (view < 0 || view >= kMapViewMax) return;
  mViewIndex = view;
  mViewNo = sNoxCamera::getViewNoForPlayer(view);
  const u8 mask = u8(1u << view);
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (layouts) {
    layouts->setSlotViewportMask(kSlotPicture + mPlayer, mask);
    layouts->setSlotViewportMask(kSlotIcons + mPlayer, mask);
  }
  setTransView(mask);
  // The copies do not belong to a layout slot, so the slot masks set above do not reach them.
  for (cSprite& copy : mPointCopy) copy.mTransView = mask;
  for (cSprite& copy : mTrackCopy) copy.mTransView = mask;

  for (s32 n : kDecor) mapShow(icon(n), mShown);
  if (mShown) updateMap(*player);

  // Closing resets the clocks, so the animations begin at frame 0 on the next opening. A map
  // hidden by an event while open keeps mClosed at 0, and its clocks run on.
  if (closed) {
    mOpenClock = mMarkerClock = 0;
  } else {
    const f32 delta = cockpit::deltaFrame();
    mOpenClock += delta;
    mMarkerClock = std::fmod(mMarkerClock + delta, f32(kMarkerCycle));
  }
  if (layouts) {
    // Slot A itself is drawn only as the fixed picture or stage 107's.
    layouts->setSlotDraw(mShown && (mFixedPicture || mNoScroll) ? 1 : 0, kSlotPicture + mPlayer);
    layouts->setSlotDraw(mShown ? 1 : 0, kSlotIcons + mPlayer);
    if (mShown) {
      // The matrices are computed after updateMap() has moved the sprites, and before the copies
      // below, whose parents come from the icon slot. draw() also relies on the window matrix from
      // here.
      layouts->calcSlotMatrices(kSlotPicture + mPlayer);
      layouts->calcSlotMatrices(kSlotIcons + mPlayer);
    }
  }
  if (mShown) {
    for (cSprite* copies : {mPointCopy, mTrackCopy}) {
      const u32 num = copies == mPointCopy ? kPointCopyNum : kTrackNum;
      for (u32 n = 0; n < num; ++n) {
        copies[n].mMatrixDone = 0;
        copies[n].calcWorldPriColor();
        copies[n].calcWorldMatrix();
      }
    }
    computeLayers();
  }
}

// ---- Map update

ZeVector3 uIdMap00::mapPointOf(const ZeVector3& world, u32 floor) const {
  // World X and Z become pixels from the picture's corner: with an origin of -2000, an extent of
  // 4000 and a picture 512 wide, world x 0 lands at 2000 / 4000 * 512 = 256. A missing picture or
  // a zero extent gives 0 on that axis.
  if (!mpFloors || floor >= mFloorNum) return ZeVector3(0, 0, 0);
  const Floor& f = mpFloors[floor];
  const cSprite* picture = mpFloorSprite[floor];
  const f32 w = picture ? f32(picture->mImageRect.right - picture->mImageRect.left) : 0;
  const f32 h = picture ? f32(picture->mImageRect.bottom - picture->mImageRect.top) : 0;
  const f32 x = f.mExtentX != 0 ? (world.x - f.mOriginX) / f.mExtentX * w : 0;
  const f32 z = f.mExtentZ != 0 ? (world.z - f.mOriginZ) / f.mExtentZ * h : 0;
  return ZeVector3(x, z, 0);
}

bool uIdMap00::mapPoint(const ZeVector3& world, f32* x, f32* y) const {
  const ZeVector3 p = mapPointOf(world, mFloor);
  *x = p.x;
  *y = p.y;
  return mFloorNum > 0;
}

void uIdMap00::placeWindow() {
  // View numbers from 3 up are lowered by 2, so 3 and 4 use rows 1 and 2; the next line holds
  // anything larger to row 2.
  const s32 viewNo = mViewNo >= 3 ? mViewNo - 2 : (mViewNo < 0 ? 0 : mViewNo);
  const s32 row = viewNo > 2 ? 2 : viewNo;
  cSprite* window = icon(kWindowRoot);
  const cSprite* anchor = icon(kMapAnchor[row][mHudStyle == 1 ? 1 : 0]);
  if (!window || !anchor) return;
  window->mPos.x = anchor->mPos.x;
  window->mPos.y = anchor->mPos.y;
  if (const sPrim* prim = sPrim::get()) {
    const s32 in[2] = {0, 0};
    s32 out[2] = {0, 0};
    prim->toVirtualScreen(out, in);
    window->mPos.y += f32(out[1]);
  }
  window->mScale.x = window->mScale.y = kMapWindowScale[row];
}

uIdMap00::Placed uIdMap00::placeInWindow(const cSprite& window, const ZeVector3& pos) const {
  // Uses the player's floor even for a marker on another floor, so that it lies over the picture
  // being shown. The rotation is negated: facing +X the heading is -90 degrees, placeOffset() gets
  // 90, and a point 10 ahead moves to (0, -10), above the centre.
  const ZeVector3 map = mapPointOf(pos, mFloor);
  const f32 halfW = f32(window.mSprRect.right - window.mSprRect.left) / 2.0f - kMapEdgeInset;
  const f32 halfH = f32(window.mSprRect.bottom - window.mSprRect.top) / 2.0f - kMapEdgeInset;
  return placeOffset(map.x - mMapX, map.y - mMapY, -mRotation, mZoom, halfW, halfH);
}

void uIdMap00::placeMarker(cSprite* same, cSprite* other, cSprite* edge, const ZeVector3& pos, f32 heading, bool turn,
                           cSprite* into) {
  const cSprite* window = icon(kWindow);
  if (!window || mFloorNum == 0) return;
  const Placed p = mFixedPicture ? Placed{0, 0, 0} : placeInWindow(*window, pos);
  const bool sameFloor = floorOf(mpFloors, pos.y) == mFloor;
  // The edge icon takes precedence over the floor test, so a marker outside the window looks the
  // same on whichever floor it is.
  const cSprite* chosen = p.mSide ? edge : (sameFloor ? same : other);
  cSprite* target = into ? into : const_cast<cSprite*>(chosen);
  if (!target || !chosen) return;
  // The chosen icon serves as a template here. The copy has to come before position and rotation
  // are written, as it would overwrite them.
  if (into) {
    into->copyFrom(*chosen);
    into->mpParent = chosen->mpParent;
  }
  target->mPos.x = window->mPos.x + p.mX;
  target->mPos.y = window->mPos.y + p.mY;
  if (mFixedPicture) fixedPoint(pos, &target->mPos.x, &target->mPos.y);
  // Edge icons turn to their border. Inside, the angle is relative to the map: a unit heading the
  // same way as the player gets 0, and one at 90 degrees on an unturned map gets 270.
  target->mRot.z = p.mSide ? edgeAngle(p.mSide) : (turn ? mapWrapDeg(-(heading - mRotation) * kMapToDeg) : 0);
  target->mIsDisp = true;
}

// The picture's position is taken as its corner, and no zoom or rotation applies. Without a
// picture the caller's coordinates stay as they were.
void uIdMap00::fixedPoint(const ZeVector3& world, f32* x, f32* y) const {
  const cSprite* picture = mpFixedSprite;
  if (!picture) return;
  const ZeVector3 map = mapPointOf(world, mFloor);
  *x = picture->mPos.x + map.x;
  *y = picture->mPos.y + map.y;
}

void uIdMap00::updateMap(const uPlayer& player) {
  selectFloorSet();
  placeWindow();
  if (mFixedPicture || mNoScroll) placeFixedPicture();
  mapShow(icon(kToggleHint), mShown && !mToggleMode);
  for (s32 n : {44, 49, 50}) {
    // Sprite 50 is held on its first frame until the clock reaches 50, then continues from frame
    // 50.
    if (cSprite* s = icon(n)) s->setFrame(n == 50 && mOpenClock < 50.0f ? 0.0f : mOpenClock);
  }
  if (mNoScroll) {
    // Stage 107: its picture's own animation and the blink, nothing placed.
    if (mpNoScrollSprite) {
      mpNoScrollSprite->setFrame(std::fmod(mOpenClock, kMapCycle5));
      mpNoScrollSprite->mIsDisp = true;
    }
    if (cSprite* blink = icon(kBlink)) {
      blink->setFrame(std::fmod(mOpenClock, kMapCycle19));
      blink->mIsDisp = true;
    }
    return;
  }
  // The player.
  mPlayerPos = mapWorldPos(player);
  mFloor = floorOf(mpFloors, mPlayerPos.y);
  if (mFloor >= mFloorNum) mFloor = mFloorNum ? mFloorNum - 1 : 0;
  mapPoint(mPlayerPos, &mMapX, &mMapY);
  if (const uCameraCtrl* camera = player.getCameraCtrl()) {
    // The map follows the camera's direction, not the body's. A view straight up or down has no
    // heading, so the last one is kept.
    const ZeVector3 forward = camera->mTargetPos - camera->mCameraPos;
    if (forward.x != 0 || forward.z != 0) mHeading = headingOf(forward);
  }
  // The fixed picture does not turn: its markers turn by their own heading.
  mRotation = mFixedPicture ? 0.0f : mHeading;
  if (u32(mPlayer) < mPlayerMarkNum) {
    PlayerMark& own = mPlayerMark[mPlayer];
    if (const cSprite* window = icon(kWindow); own.mpSame && window) {
      own.mpSame->mPos.x = window->mPos.x;
      own.mpSame->mPos.y = window->mPos.y;
      own.mpSame->mRot.z = 0;
      if (mFixedPicture) {
        // On the fixed picture the marker moves and turns; the picture does not.
        fixedPoint(mPlayerPos, &own.mpSame->mPos.x, &own.mpSame->mPos.y);
        own.mpSame->mRot.z = mapWrapDeg(-mHeading * kMapToDeg);
      }
      own.mpSame->mIsDisp = true;
    }
  }
  // Other players.
  const sPlayer* players = sPlayer::get();
  for (u32 r = 0; r < mPlayerMarkNum; ++r) {
    if (s32(r) == mPlayer) continue;
    if (mPlayerMarkNum == 2 && s32(r) != mOtherSlot) continue;
    uPlayer* other = players ? players->getPlayer(s32(r)) : nullptr;
    if (!cockpit::isPlayer(other)) continue;
    // Only the two-marker layout turns its icons by the other player's heading; in versus they
    // stay upright.
    placeMarker(mPlayerMark[r].mpSame, mPlayerMark[r].mpOther, mPlayerMark[r].mpEdge, mapWorldPos(*other),
                mapUnitHeading(*other), mPlayerMarkNum == 2);
  }
  // Goals and point markers.
  sInfoMan* info = sInfoMan::get();
  const u32 scenario = info ? u32(info->getLiveGameInfo().mProgress.mProgress) : 0;
  for (u32 n = 0; n < mGoalNum; ++n) {
    Goal& goal = mGoal[n];
    goal.mShown = goal.mpEntry && goal.mpEntry->isActive(scenario) ? 1 : 0;
    if (!goal.mShown) continue;
    const ZeVector3& pos = goal.mpEntry->mPos;
    if (goal.mpEntry->mMarkType == 0) {
      const u32 floor = floorOf(mpFloors, pos.y);
      // The icon already expresses the floor, so it is passed as both the same-floor and the
      // other-floor choice.
      cSprite* inside = icon(floor > mFloor ? kGoalUp : (floor < mFloor ? kGoalDown : kGoalIcon));
      placeMarker(inside, inside, icon(kGoalEdge), pos, 0, false);
      cSprite* ring = icon(kGoalRing);
      const cSprite* placed = icon(kGoalIcon);
      // The ring follows the plain goal icon, so it appears only once a goal on the player's floor
      // has been placed inside the window.
      if (ring && placed && placed->mIsDisp) {
        ring->mPos = placed->mPos;
        ring->setFrame(mMarkerClock);
        ring->mIsDisp = true;
      }
    } else if (goal.mCopy >= 0) {
      cSprite& copy = mPointCopy[goal.mCopy];
      const cSprite* window = icon(kWindow);
      // Point markers have no edge or other-floor icon: off the player's floor or outside the
      // window they are left hidden.
      if (!window || floorOf(mpFloors, pos.y) != mFloor) continue;
      const Placed p = mFixedPicture ? Placed{0, 0, 0} : placeInWindow(*window, pos);
      if (p.mSide) continue;
      copy.mPos.x = window->mPos.x + p.mX;
      copy.mPos.y = window->mPos.y + p.mY;
      if (mFixedPicture) fixedPoint(pos, &copy.mPos.x, &copy.mPos.y);
      copy.setFrame(mOpenClock);
      // The copy was taken from a hidden icon: the draw skips it unless shown.
      copy.mIsDisp = true;
      mPointShown[goal.mCopy] = 1;
    }
  }
  // Tracked units.
  for (u32 n = 0; n < kTrackNum; ++n) {
    cUnit* unit = mpTrack[n].get();
    if (!unit) continue;
    // Only units in states 1 and 2 keep their slot; any other state frees it for a later
    // setTrackedUnit().
    if (unit->mRno != 1 && unit->mRno != 2) {
      mpTrack[n].clear();
      continue;
    }
    const auto* coord = unit->castTo<uCoord>();
    if (!coord) continue;
    placeMarker(icon(kTrackIcon), icon(kTrackOther), icon(kTrackEdge), mapWorldPos(*coord), mapUnitHeading(*coord),
                true, &mTrackCopy[n]);
    mTrackShown[n] = mTrackCopy[n].mIsDisp ? 1 : 0;
  }
  if (cSprite* compass = icon(kCompass)) compass->mRot.z = mFixedPicture ? 0 : mapWrapDeg(mHeading * kMapToDeg);
}

// The picture layers: the current floor, and below it down to the last
// floor kept beneath (at most three), each a quad over the window.
void uIdMap00::computeLayers() {
  mLayerNum = 0;
  mOverlayOn = 0;
  const cSprite* window = icon(kWindow);
  if (!window || mFloorNum == 0 || mFixedPicture) return;
  // Ends on the lowest flagged floor, not the nearest one. In the six-floor table the first and
  // third are flagged, so from the sixth floor the result is the first.
  u32 lowest = mFloor;
  for (u32 f = mFloor; f-- > 0;)
    if (mpFloors[f].mBelow) lowest = f;
  const ZeRect& r = window->mSprRect;
  const f32 cx = f32(r.left + r.right) / 2.0f, cy = f32(r.top + r.bottom) / 2.0f;
  const f32 xs[4] = {f32(r.left) - cx, f32(r.right) - cx, f32(r.left) - cx, f32(r.right) - cx};
  const f32 ys[4] = {f32(r.top) - cy, f32(r.top) - cy, f32(r.bottom) - cy, f32(r.bottom) - cy};
  auto fill = [&](Layer& layer, u32 floor, f32 scale, u32 colour) {
    layer.mpPicture = mpFloorSprite[floor];
    layer.mColour = colour;
    // The centre is worked out for each floor separately, because pictures and extents may differ
    // between floors and the layers must still line up under the player.
    const ZeVector3 centre = mapPointOf(mPlayerPos, floor);
    for (u32 i = 0; i < 4; ++i) windowToMap(xs[i], ys[i], mRotation, scale, centre.x, centre.y, &layer.mU[i], &layer.mV[i]);
  };
  // Walks down from the player's floor, skipping floors without a picture. When the span exceeds
  // kLayerMax the lowest floors are dropped, and the colour goes by layer, not by floor.
  for (u32 f = mFloor + 1; f-- > lowest && mLayerNum < kLayerMax;)
    if (mpFloorSprite[f]) {
      fill(mLayer[mLayerNum], f, 1.0f / mZoom, mLayerColour[mLayerNum]);
      ++mLayerNum;
    }
  if (icon(kOverlay) && mpFloorSprite[lowest]) {
    // Set-up gives both zooms the same value, so this scale starts at 1 and the overlay is not
    // enlarged with the map. fill() stores the floor's picture, so the overlay sprite has to be
    // assigned after it.
    fill(mOverlayLayer, lowest, mOverlayZoom / mZoom, mOverlayColour);
    mOverlayLayer.mpPicture = icon(kOverlay);
    mOverlayOn = 1;
  }
}

void uIdMap00::draw(cTrans* context) {
  const cNoxMainState* main = cNoxMainState::get();
  const uPlayer* player = getPlayer();
  if ((main && (main->getStopFlag(cNoxMainState::kStopMix) & kMapStopMix)) || !player || player->mbMapSuppress ||
      !mShown || mNoScroll)
    return;
  // The copies are drawn here by hand because they are in no layout slot; the shared icons come
  // out with the icon slot.
  for (u32 n = 0; n < mPointCopyNum; ++n)
    if (mPointShown[n]) mPointCopy[n].draw(context, this);
  for (u32 n = 0; n < kTrackNum; ++n)
    if (mTrackShown[n] && mpTrack[n].get()) mTrackCopy[n].draw(context, this);
  if (mFixedPicture) return;
  sPrim* prim = sPrim::get();
  const cSprite* window = icon(kWindow);
  if (!prim || !window) return;
  const ZeRect& r = window->mSprRect;
  // The corner order must match computeLayers(), whose texture coordinates are paired with these
  // by index.
  const f32 xs[4] = {f32(r.left), f32(r.right), f32(r.left), f32(r.right)};
  const f32 ys[4] = {f32(r.top), f32(r.top), f32(r.bottom), f32(r.bottom)};
  const ZeMatrix& m = window->mWMat;
  auto drawLayer = [&](const Layer& layer, s32 priority) {
    const cSprite* picture = layer.mpPicture;
    rTexture* texture = picture ? picture->mprTexture : nullptr;
    if (!texture || texture->mWidth == 0 || texture->mHeight == 0) return;
    sPrim::Context* batch = prim->beginSimple(context, kMapBatchMode, this);
    if (!batch) return;
    batch->mTextureSetNo = prim->registerTextureSet(texture, nullptr, nullptr);
    sPrim::QuadVertex v[4] = {};
    for (u32 i = 0; i < 4; ++i) {
      // Applies the window's world matrix in two dimensions, so the quads follow the window's
      // anchor and scale.
      v[i].mPos[0] = xs[i] * m.m[0].x + ys[i] * m.m[1].x + m.m[3].x;
      v[i].mPos[1] = xs[i] * m.m[0].y + ys[i] * m.m[1].y + m.m[3].y;
      v[i].mColour = layer.mColour;
      // The picture may be a part of its texture, so its corner is added before scaling to the 0
      // to 1 range: left 64 plus 192 is 256, which is 0.5 in a texture 512 wide.
      v[i].mU = (f32(picture->mImageRect.left) + layer.mU[i]) * texture->mInvWidth;
      v[i].mV = (f32(picture->mImageRect.top) + layer.mV[i]) * texture->mInvHeight;
    }
    batch->drawQuad(v, sDrawState[0], 0, priority);
  };
  // Layer 0 is the player's floor, and each floor further down takes the next priority number.
  for (u32 k = 0; k < mLayerNum; ++k) drawLayer(mLayer[k], kLayerPri + s32(k));
  if (mOverlayOn) drawLayer(mOverlayLayer, kOverlayPri);
}
