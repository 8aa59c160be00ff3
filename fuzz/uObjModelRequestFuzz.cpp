// Fuzz target: the objects' side of the protocol. Each input picks an object
// (one of the co-op boxes, a probe family that reserves its entry for the
// asking player as the usual families do, an input-prompt target, the
// crank, a treasure box, a use-item point, the hourglass, the goods lift,
// a free-standing or vertical ladder, the dive spot, a single door, a
// double door, the window, a crouch spot, a wall spot, the jeep or stage
// 104's truck) and
// then gives a run of (slot, code, argument) triples that the object takes
// as host requests (onRequest) or object events (onNetEvent) by the
// triple's top bit (the prompt target also as a done input of that slot),
// one a frame for up to 60 frames, its actions stepped between them. Slots,
// sides and codes outside the object's tables must be dropped, never read
// past one.
#include <cstdint>
#include <iterator>

#include "fuzz/FuzzCoop.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopBoxActions.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmHourGlass.h"
#include "game/object/uOmJeep.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmLadderV.h"
#include "game/object/uOmTest.h"
#include "game/object/uOmTreasureBox.h"
#include "game/object/uOmUseItem.h"
#include "game/object/uOmWallStick.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/item/cItAction.h"

namespace {

using namespace fuzzcoop;

// The picks past the table's families: a single door and a double door;
// then the window, the crouch spot and the wall spot, set up in their init.
constexpr u8 kPickSingleDoor = 15, kPickDoubleDoor = 16, kPickWindow = 17, kPickCrouch = 18, kPickWallStick = 19,
             kPickJeep = 20, kPickTruck = 21, kPickNum = 22;

// A family of the usual reservation rule: the asking player's bit into a
// free entry grants the use (action 1 with the player as partner), any
// other request is refused back to every member.
class tFuzzProbe : public uObjModel {
  ZE_DTI_DECLARE(tFuzzProbe)
public:
  const ActionRow* getActionTable() override {
    static const ActionRow rows[] = {
        {&cOmAction_om_act_wait::DTI, 0}, {&cOmAction_om_act_wait::DTI, 1}, {&cOmAction_om_act_wait::DTI, 2}};
    return rows;
  }
  u32 getActionCount() override { return 3; }
  void onRequest(s32 a, s32 b, s32 c) override {
    if (tryReserveShared(a)) onNetEvent(a, b, 1);
    else sendNetRequest(a, b, 0);
  }
  void onNetEvent(s32 a, s32 b, s32 granted) override {
    sPlayer* players = sPlayer::get();
    uPlayer* player = players ? players->getPlayer(a) : nullptr;
    if (granted) requestAction(1 + (b & 1), 0, player, -1, 0);
    else if (player) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    if (b == 241) returnSharedToHost();
  }
};
ZE_DTI_DEFINE(tFuzzProbe, uObjModel, 0, 0)

// The object of the input's first byte, set up, with a work id. Picks 8-10
// (the treasure box, the use-item point with two records first and the
// hourglass) set themselves up in their init; 11-14 (the goods lift, a
// free-standing and a vertical ladder, the dive spot) take the requests
// without it; 15-16 (a single and a double door) set up in their init.
uObjModel* makeObject(u8 pick) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  ZeDTI* records[] = {&uOm00031mBox::DTI, &uOm1302Track::DTI, &uOm089b::DTI,         &uOm089aSelf::DTI,
                      &uOm0856S114::DTI,  &tFuzzProbe::DTI,    &uOm0000ActRenda::DTI, &uOm0872::DTI,
                      &uOm088a::DTI,      &uOmUseItem::DTI,    &uOm0100::DTI,         &uOm08b1::DTI,
                      &uOm002a::DTI,      &uOmf200::DTI,       &uOmf106_Dive::DTI};
  static_assert(std::size(records) == kPickSingleDoor);
  constexpr u8 kInitKinds = 8, kInitEnd = 11;
  const u8 kind = u8(pick % kPickNum);
  const bool door = kind == kPickSingleDoor || kind == kPickDoubleDoor;
  ZeDTI* const spots[] = {&uOm1103::DTI, &uOmCrouch::DTI, &uOmWallStick::DTI};
  static_assert(std::size(spots) == kPickJeep - kPickWindow && kPickCrouch == kPickWindow + 1 &&
                kPickWallStick == kPickCrouch + 1);
  const bool jeep = kind == kPickJeep;
  const bool truck = kind == kPickTruck;
  const bool spot = kind >= kPickWindow && !jeep && !truck;
  // The truck runs over network players from the members' message: the
  // peer's player stands in slot 1 for it.
  if (truck) peerPlayer();
  ZeDTI* record = truck  ? &uOm1303_Truck::DTI
                  : jeep ? &uOm1304::DTI
                  : door ? &uOm1003::DTI
                  : spot ? spots[kind - kPickWindow]
                         : records[kind];
  auto* object = static_cast<uObjModel*>(objects->create(record, sObjModel::kMoveLine, true, 1));
  if (!object) return nullptr;
  if (uOmDoor* leaf = object->castTo<uOmDoor>()) {
    if (kind == kPickDoubleDoor) leaf->mSetArg = uOmDoor::kModeDouble;
    leaf->init();
    // Without the door's files the set-up refuses the unit; the door is
    // kept on for the requests.
    leaf->setState(cUnit::kStateActive);
    if (uOmDoor* twin = leaf->mpLinkedDoor.get()) twin->setState(cUnit::kStateActive);
  }
  if (spot) {
    // Set up as placed (the window without its files keeps its rows).
    object->setState(cUnit::kStateActive);
    objects->update();
    object->init();
  }
  if (kind >= kInitKinds && kind < kInitEnd) {
    if (auto* point = object->castTo<uOmUseItem>()) {
      uOmUseItem::UseItem key;
      key.mActType = uOmUseItem::kActTypeOnce;
      point->addUseItem(&key);
      point->addUseItem(nullptr);
    }
    object->init();
  }
  object->setState(cUnit::kStateActive);
  if (!object->getActionTableNum()) object->buildActionTable(object->getActionTable(), object->getActionCount());
  if (kind < kInitKinds) object->setupObject();
  // The jeep without its files, in its first prompt: the answers decide
  // its result, which runs on into the route.
  if (jeep) object->requestAction(uOmJeep::kActBtn6, 0, nullptr, -1, 0);
  return object;
}

fuzz::Seeds requestSeeds() {
  fuzz::Seeds seeds;
  // Engage from side 1, start, let go; then a two-player box's in-position.
  seeds.emplace_back("one-player-stroke.req", std::vector<u8>{0, 0, 0, 1, 0, 241, 1, 0, 1, 0});
  seeds.emplace_back("two-player-ready.req", std::vector<u8>{2, 0, 0, 2, 1, 0, 2, 0, 240, 2, 0, 241, 0});
  seeds.emplace_back("bad-side-and-slot.req", std::vector<u8>{0, 0, 0, 9, 7, 0, 0, 0x80, 0, 4, 0x85, 1, 0});
  // The probe: granted, refused, a slot past the players and the byte, released.
  seeds.emplace_back("probe-reserve.req", std::vector<u8>{5, 0, 7, 0, 1, 7, 0, 9, 7, 0, 0x7f, 7, 0, 0, 241, 0});
  // The prompt target: done inputs of present and absent slots.
  seeds.emplace_back("prompt-inputs.req", std::vector<u8>{6, 0, 0, 0, 0x80, 1, 0, 3, 0, 0, 0x7f, 0, 0});
  // The crank: wind granted, the full and stage-end asks, a leave, a slot
  // past the players.
  seeds.emplace_back("crank-wind.req", std::vector<u8>{7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 2, 0, 0, 1, 0, 9, 0, 1});
  // The treasure box: open, a second presser, finish, a granted event of an
  // absent slot and an unknown what.
  seeds.emplace_back("box-open.req", std::vector<u8>{8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x85, 0, 1, 0x80, 7, 1});
  // The use-item point: check, use, refusal, a slot past the players.
  seeds.emplace_back("use-item.req", std::vector<u8>{9, 0, 0, 0, 0, 1, 0, 0x80, 2, 0, 9, 1, 0, 0x80, 5, 0});
  // The hourglass: granted, refused, granted again, an absent slot.
  seeds.emplace_back("hourglass.req", std::vector<u8>{10, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0x83, 0, 1, 0x7f, 0, 0});
  // The lift: a call, boarding, the ready, the departure and its refusal, a
  // leave, a call-back, a slot past the players.
  seeds.emplace_back("lift-ride.req", std::vector<u8>{11, 0, 64, 0, 0, 0, 4, 0x80, 0, 4, 1, 240, 0, 0, 241, 0, 0x80,
                                                      242, 0, 0, 1, 0, 0, 65, 0, 9, 0, 0, 0x85, 240, 0});
  // The ladders: stand, kick, climb and the vertical climb, twice, and bad kinds.
  seeds.emplace_back("ladder-use.req", std::vector<u8>{12, 0, 0, 0, 1, 0, 0, 0x80, 1, 1, 0, 2, 0, 0, 3, 0, 0, 200, 0});
  seeds.emplace_back("ladderv-climb.req", std::vector<u8>{13, 0, 3, 0, 1, 3, 0, 0x80, 3, 0, 7, 3, 0});
  // The dive: granted, a second refused, a refusal event, a bad slot.
  seeds.emplace_back("dive.req", std::vector<u8>{14, 0, 0, 0, 1, 0, 0, 0x81, 0, 0, 9, 0, 0});
  // Doors: a press of each leaf, a kick of both, a peer's answer past the
  // kinds and a leaf argument past 0/1.
  seeds.emplace_back("door-press.req", std::vector<u8>{15, 0, 0, 0, 0, 1, 3, 0, 0x80, 5, 1, 0, 7});
  seeds.emplace_back("double-door.req", std::vector<u8>{16, 0, 0, 0, 0, 0, 1, 0, 1, 3, 0x80, 2, 3, 0, 0, 200});
  // The window: a dive granted, a second player's vault refused, a refusal
  // event, a kind past the two, an absent slot.
  seeds.emplace_back("window.req", std::vector<u8>{17, 0, 1, 0, 1, 0, 0, 0x80, 1, 0, 0, 7, 0, 0x89, 1, 1});
  // The crouch spot: a crouch, its stand-up, a granted event of a slot past
  // the players, an unknown kind.
  seeds.emplace_back("crouch.req", std::vector<u8>{18, 0, 0, 0, 0, 1, 0, 0x85, 0, 1, 0, 9, 0});
  // The wall spot: a stick, a second player's stick, the release, bad kinds.
  seeds.emplace_back("wallstick.req", std::vector<u8>{19, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x80, 200, 5, 0x7f, 0, 0});
  // The jeep: answers of players 0-7 (a press, a miss, a late miss, slots
  // past the seats), kinds past the two.
  seeds.emplace_back("jeep-answers.req", std::vector<u8>{20, 0, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 0, 7, 1, 0, 3, 9, 0});
  // The truck: run-overs of the peer's player (request and members'
  // message, twice), of the local player, and of slots past the players.
  seeds.emplace_back("truck-run-over.req",
                     std::vector<u8>{21, 1, 0, 0, 0x81, 0, 0, 0x81, 0, 0, 0x80, 0, 0, 0x84, 0, 0, 0xff, 0, 0, 9, 0, 0});
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size < 1 || size > 1 + 3 * 60) return 0;
  if (!session(false)) return 0;
  localPlayer();
  uObjModel* object = makeObject(data[0]);
  if (!object) return 0;
  uOmCoopBox* box = object->castTo<uOmCoopBox>();
  uOmTest* prompts = object->castTo<uOmTest>();
  uOmCrank* crank = object->castTo<uOmCrank>();
  uOmElevator* lift = object->castTo<uOmElevator>();
  uOmLadder* ladder = object->castTo<uOmLadder>();
  uOmWindow* window = object->castTo<uOmWindow>();
  uOmJeep* jeep = object->castTo<uOmJeep>();
  uOm1303_Truck* truck = object->castTo<uOm1303_Truck>();
  for (size_t i = 1; i + 3 <= size; i += 3) {
    const s32 slot = s32(data[i] & 0x7f);
    const s32 code = s32(data[i + 1]);
    const s32 argument = s32(data[i + 2]);
    if (data[i] & 0x80) object->onNetEvent(slot, code, argument);
    else object->onRequest(slot, code, argument);
    if (prompts) uOmTest::onInputDone(prompts, slot, code, argument, 0.0f);
    object->stepActionHook();
    if (box && (box->mPushDir < 0 || box->mPushDir > 3)) __builtin_trap();
    if (crank && (crank->getUser() > uOmCrank::kNoUser || crank->mVol < 0.0f || crank->mVol > crank->mMaxVol))
      __builtin_trap();
    if (lift && (lift->mCarriedNum < 0 || lift->mCarriedNum > uOmElevator::kCarriedMax)) __builtin_trap();
    if (ladder && (ladder->mLadderState < uOmLadder::kStateLying || ladder->mLadderState > uOmLadder::kStateKicked))
      __builtin_trap();
    if (window && (window->mPromptNum < 0 || window->mPromptNum > 2 || window->mbBroken != (window->isBroken() ? 1 : 0)))
      __builtin_trap();
    if (jeep)
      for (u8 answer : jeep->mAnswer)
        if (answer > uOmJeep::kAnswerMissed) __builtin_trap();
    if (truck && (truck->mRanOverMask & 0xF0)) __builtin_trap();
    if (object->mActionNo != uPawn::kEventAction && u32(object->mActionNo) >= object->getActionTableNum() &&
        object->getActionTableNum())
      __builtin_trap();
  }
  if (prompts) prompts->preDelete();
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* p = sPlayer::get() ? sPlayer::get()->getPlayer(slot) : nullptr) p->clearActions();
  if (uOmDoor* door = object->castTo<uOmDoor>())
    if (uOmDoor* twin = door->mpLinkedDoor.get()) {
      twin->clearActions();
      twin->kill();
    }
  object->clearActions();
  sObjModel::get()->releaseUnitIds(object);
  object->kill();
  sObjModel::get()->update();
  return 0;
}
