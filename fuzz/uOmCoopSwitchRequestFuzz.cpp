// Fuzz target: the two-lever switch's, the co-op twist's, the co-op chest's,
// the grabbing object's, the one-player switch's, the pulley's and the
// lever's requests
// and events with fuzzed player slots, codes and arguments (lever,
// position), the object and its players stepped for 60 frames in between.
// Offline, so every request is decided here. The first byte's low three bits
// pick the object (switch variant 0, switch variant 5, the twist, the chest,
// the grabbing object, the one-player switch (with bit 5: the kick switch),
// the pulley, the lever), its bits 3-4 the switch's mode;
// each step is four
// bytes: the path (bit 7: an event as a peer's would arrive), the slot, the
// code, the argument. Nothing may crash or read past a table; every
// player's lever stays 0, 1 or none.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmClutch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/object/uOmCoopTwist.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOmSwitch3.h"
#include "game/object/uOmKickSwitch.h"

namespace {

constexpr s32 kFrames = 60;
constexpr s32 kCodes[] = {0, 1, 240, 241, 242, 128, 2, 255};
constexpr s32 kSwitchModes[] = {uOmSwitch::kModeSwitch, uOmSwitch::kModeOffTrigger, uOmSwitch::kModeHold,
                                uOmSwitch::kModePulleyReturn};

// A switch made fresh for every input (an opened switch stays opened):
// variant 0 (partner help) or 5 (levers placed by code).
std::unique_ptr<uOmCoopSwitch_S301> makeSwitch(bool placed) {
  std::unique_ptr<uOmCoopSwitch_S301> sw;
  if (placed)
    sw = std::make_unique<uOma006>();
  else
    sw = std::make_unique<uOm0939>();
  sw->setState(cUnit::kStateActive);
  sw->createLevers();
  sw->buildActionTable(sw->getActionTable(), sw->getActionCount());
  sw->requestAction(uOmCoopSwitch_S301::kActWait, uPawn::kNetFlagLocal);
  return sw;
}

fuzz::Seeds requestSeeds() {
  // Two players take the two levers and stand ready; a peer's lever 2 and
  // 255 and slot 9; a take, a second take of the same lever, a release.
  return {{"switch-both-levers.req", {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0, 1, 2, 0, 0, 0, 3, 0}},
          {"switch-bad-lever.req", {0x80, 1, 0, 2, 0x80, 0, 0, 0xff, 0x80, 9, 0, 0, 0, 0, 0, 0xfe}},
          {"switch-refuse-release.req", {1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0x81, 1, 5, 0}},
          // The twist: two takes from zone 1, both brace and ask; a peer's position 4.
          {"twist-turn.req", {2, 0, 0, 1, 2, 1, 0, 1, 2, 0, 2, 0, 2, 1, 3, 0, 0x82, 1, 0, 4}},
          // The chest: two engage and ask, a peer's engage with argument 3.
          {"chest-open.req", {3, 0, 0, 0, 3, 1, 0, 0, 3, 0, 2, 0, 0x83, 1, 0, 3, 3, 0, 3, 0}},
          // The grabbing object: a wake, a front grab, two escapes, a grant refused.
          {"clutch-grab.req", {4, 0, 0, 0, 4, 0, 1, 0, 4, 0, 3, 0, 4, 0, 3, 0, 0x84, 1, 2, 0}},
          // The one-player switch in hold mode: a grant, a release, what 8 and 10
          // as a peer's, a slot past the players. The pulley: on, go, a bad what.
          {"switch-hold.req", {0x15, 0, 0, 0, 0x95, 0, 0, 0, 0x95, 0, 8, 0, 0x95, 0, 10, 0, 5, 7, 0, 0, 0x85, 0, 3, 0}},
          // The lever: grab, push, pull, let go, a what past its five.
          {"lever-push.req", {7, 0, 0, 0, 0x87, 0, 0, 0, 0x87, 0, 6, 0, 0x87, 0, 241, 0, 0x87, 0, 1, 0, 7, 0, 9, 0}},
          // The kick switch: a kick, a second, a cancel-like bad what, a peer's grant.
          {"kick-twice.req", {0x25, 0, 0, 0, 0x25, 1, 0, 0, 0x25, 0, 9, 0, 0xa5, 1, 0, 0}},
          {"pulley-ride.req", {6, 0, 0, 0, 0x86, 0, 0, 0, 0x86, 0, 6, 0, 0x86, 1, 2, 0, 0x86, 0, 99, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  fuzzcoop::padPlayer(0);
  fuzzcoop::padPlayer(1);
  const u8 pick = size > 0 ? data[0] & 7 : 0;
  std::unique_ptr<uOmCoopSwitch_S301> sw = pick < 2 ? makeSwitch(pick == 1) : nullptr;
  std::unique_ptr<uObjModel> other;
  if (!sw) {
    if (pick == 2)
      other = std::make_unique<uOm08e4>();
    else if (pick == 4)
      other = std::make_unique<uOmdc10>();
    else if (pick == 5 && (data[0] & 0x20))
      other = std::make_unique<uOm08d5>();
    else if (pick == 5)
      other = std::make_unique<uOm08bc>();
    else if (pick == 6)
      other = std::make_unique<uOm08ec>();
    else if (pick == 7)
      other = std::make_unique<uOmSwitch3>();
    else
      other = std::make_unique<uOm08e2>();
    if (auto* one = other->castTo<uOmSwitch>()) one->mUnitMode = kSwitchModes[(data[0] >> 3) & 3];
    other->setState(cUnit::kStateActive);
    other->buildActionTable(other->getActionTable(), other->getActionCount());
    other->requestAction(0, uPawn::kNetFlagLocal);
  }
  uObjModel* object = sw ? static_cast<uObjModel*>(sw.get()) : other.get();
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const s32 slot = s32(int8_t(s[1]));
      const s32 code = s[2] < 8 ? kCodes[s[2]] : s32(s[2]);
      const s32 lever = s32(int8_t(s[3]));
      if (s[0] & 0x80)
        object->onNetEvent(slot, code, lever);
      else
        object->onRequest(slot, code, lever);
    }
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    uOmSwitch* one = object->castTo<uOmSwitch>();
    uOmKickSwitch* kick = object->castTo<uOmKickSwitch>();
    if (one || kick)
      object->moveObject();
    else
      object->stepActionHook();
    if (kick && kick->mKickerNo != uOmKickSwitch::kKickerNone && kick->mKickerNo > 3) __builtin_trap();
    if (auto* lever = object->castTo<uOmSwitch3>();
        lever && lever->mPosition != 0 && (lever->mPosition < 4 || lever->mPosition > 6))
      __builtin_trap();
    if (one && (one->mHolderNo < -1 || one->mHolderNo > 3 || uOmSwitch::sPair[0] > 1 || uOmSwitch::sPair[1] > 1))
      __builtin_trap();
    if (sw)
      for (u8 lever : sw->mPlayerLever)
        if (lever > uOmCoopSwitch_S301::kLeverNone) __builtin_trap();
    (void)object->getPartnerTarget();
  }
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
  sw.reset();
  other.reset();
  return 0;
}
