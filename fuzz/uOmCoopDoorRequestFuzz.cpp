// Fuzz target: the two-player objects' requests and events with fuzzed
// player slots, codes and arguments, the objects and their players stepped
// for 60 frames in between. Offline, so every request is decided here. Each
// step is four bytes: the object (door, exit area, gate, jump point, card
// door; the low three bits modulo five) and the
// path (bit 7: an event as a peer's would arrive), the slot, the code, the
// argument. Nothing may crash or read past a table; the doors' and the
// gate's player states stay sides (readers) they have; the jump point's reservation is only
// ever held by a slot with a player (0 or 1 here).
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/object/uOmCoopCardDoor.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopDoorArea.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "tests/game/object/CardDoorTestSupport.h"

namespace {

constexpr s32 kFrames = 60;
constexpr s32 kCodes[] = {0, 1, 240, 241, 242, 128, 2, 255};

// A door, an exit area, a gate, a jump point and a card door (both readers'
// zones from code-built shapes) made fresh for every input,
// so what an input does never depends on the inputs before it (an opened
// door stays opened).
struct Family {
  Family() {
    mpDoor->buildActionTable(mpDoor->getActionTable(), mpDoor->getActionCount());
    AHShapeBoxRotate box;
    mpArea->setDoorShape(&box);
    mpArea->buildActionTable(mpArea->getActionTable(), mpArea->getActionCount());
    for (uOmCoopDoor* o : {static_cast<uOmCoopDoor*>(mpDoor.get()), static_cast<uOmCoopDoor*>(mpArea.get())}) {
      o->setState(cUnit::kStateActive);
      o->requestAction(uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
    }
    mpGate->buildActionTable(mpGate->getActionTable(), mpGate->getActionCount());
    mpGate->setState(cUnit::kStateActive);
    mpGate->setupObject();
    mpJump->buildActionTable(mpJump->getActionTable(), mpJump->getActionCount());
    mpJump->setState(cUnit::kStateActive);
    mpJump->setJumpShape(&box);
    // A work id gives the jump point its shared reservation entry.
    if (sObjModel* objects = sObjModel::get()) objects->entryWorkId(mpJump.get(), 0, 1);
    mpJump->requestAction(uOmCoopJumpBroad::kActWait, uPawn::kNetFlagLocal);
    // The wait starts now: its start hands the entry back to the host, which
    // would wipe what the first input reserved.
    mpJump->stepAction();
    mpCard->setState(cUnit::kStateActive);
    coopfixture::giveCardReaders(*mpCard);
    mpCard->buildActionTable(mpCard->getActionTable(), mpCard->getActionCount());
    mpCard->requestAction(uOmCoopCardDoor::kActWait, uPawn::kNetFlagLocal);
    mpCard->buildReaders();
  }
  ~Family() {
    if (sObjModel* objects = sObjModel::get()) {
      objects->releaseUnitIds(mpJump.get());
      objects->releaseUnitIds(mpCard.get());
    }
  }
  std::unique_ptr<uOm1010> mpDoor = std::make_unique<uOm1010>();
  std::unique_ptr<uOmf300> mpArea = std::make_unique<uOmf300>();
  std::unique_ptr<uOm0893> mpGate = std::make_unique<uOm0893>();
  std::unique_ptr<uOmf111> mpJump = std::make_unique<uOmf111>();
  std::unique_ptr<uOm0919> mpCard = std::make_unique<uOm0919>();
};

uPlayer* fuzzPlayer(s32 slot) {
  static const uPawn::ActionRow kRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
  sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  if (uPlayer* p = players->getPlayer(slot)) return p;
  uPlayer* p = players->createPlayer(&fzNetPlayer::DTI, slot);
  if (p) {
    p->mControlKind = uPlayer::kControlPad;
    p->buildActionTable(kRows, 4);
    p->setState(cUnit::kStateActive);
  }
  return p;
}

fuzz::Seeds requestSeeds() {
  // Two players engage the door's side 0, stand ready and ask to kick; a
  // peer's side 2; the exit area's engage and let-go.
  return {{"door-kick.req", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 1, 2, 0, 0, 0, 3, 0}},
          {"door-bad-side.req", {0x80, 1, 0, 2, 0x80, 0, 0, 0x7f, 0, 5, 0, 0}},
          {"area-engage.req", {1, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1}},
          // Both players push the gate from side 1; a peer's side 3.
          {"gate-open.req", {2, 0, 0, 1, 2, 1, 0, 1, 0x82, 1, 0, 3}},
          // Player 1 takes the jump point, player 0 jumps, player 1 steps away.
          {"jump.req", {3, 1, 0, 0, 3, 0, 6, 0, 3, 1, 1, 0}},
          // Slots without a player (5, 2) take the jump point, then player 1.
          {"jump-ghost-take.req", {3, 5, 0, 0, 3, 2, 0, 0, 3, 1, 0, 0}},
          // Both players swipe the card door's readers; a peer's reader 2.
          {"card-swipe.req", {4, 0, 0, 0, 4, 1, 0, 1, 0x84, 1, 0, 2}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  fuzzPlayer(0);
  fuzzPlayer(1);
  Family f;
  uObjModel* objects[5] = {f.mpDoor.get(), f.mpArea.get(), f.mpGate.get(), f.mpJump.get(), f.mpCard.get()};
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      uObjModel* o = objects[(s[0] & 7) % 5];
      const s32 slot = s32(int8_t(s[1]));
      const s32 code = s[2] < 8 ? kCodes[s[2]] : s32(s[2]);
      const s32 argument = s32(int8_t(s[3]));
      if (s[0] & 0x80)
        o->onNetEvent(slot, code, argument);
      else
        o->onRequest(slot, code, argument);
      // Checked at once: the spot's next frame may hand the entry back.
      if (f.mpJump->getSharedBits() & ~0x3u) __builtin_trap();
    }
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (uObjModel* o : objects) {
      o->stepActionHook();
      if (o == f.mpJump.get()) continue;
      // Each object's states count its own sides or readers.
      const s32 limit = o == f.mpCard.get()   ? uOmCoopCardDoor::kReaderNum
                        : o == f.mpGate.get() ? uOmCoopGate::kSideNum
                                              : uOmCoopDoor::kSideNum;
      for (s32 n = 0; n < 4; ++n)
        if (o->getPlayerState(n) >= u32(limit)) __builtin_trap();
    }
  }
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
  return 0;
}
