// Fuzz target: the co-op box's side of the protocol. Each input is a run of
// (slot, code, argument) triples that the box takes as host requests
// (onRequest) or object events (onNetEvent) by the triple's top bit, one a
// frame for up to 60 frames, its actions stepped between them. Slots, sides
// and codes outside the box's tables must be dropped, never read past one.
#include <cstdint>

#include "fuzz/FuzzCoop.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopBoxActions.h"

namespace {

using namespace fuzzcoop;

// A fresh box of the variant the input chooses, set up, with a work id.
uOmCoopBox* makeBox(u8 pick) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  ZeDTI* records[] = {&uOm00031mBox::DTI, &uOm1302Track::DTI, &uOm089b::DTI, &uOm089aSelf::DTI,
                      &uOm0856S114::DTI};
  auto* box = static_cast<uOmCoopBox*>(objects->create(records[pick % 5], sObjModel::kMoveLine, true, 1));
  if (!box) return nullptr;
  box->setState(cUnit::kStateActive);
  if (!box->getActionTableNum()) box->buildActionTable(box->getActionTable(), box->getActionCount());
  box->setupObject();
  return box;
}

fuzz::Seeds requestSeeds() {
  fuzz::Seeds seeds;
  // Engage from side 1, start, let go; then a two-player box's in-position.
  seeds.emplace_back("one-player-stroke.req", std::vector<u8>{0, 0, 0, 1, 0, 241, 1, 0, 1, 0});
  seeds.emplace_back("two-player-ready.req", std::vector<u8>{2, 0, 0, 2, 1, 0, 2, 0, 240, 2, 0, 241, 0});
  seeds.emplace_back("bad-side-and-slot.req", std::vector<u8>{0, 0, 0, 9, 7, 0, 0, 0x80, 0, 4, 0x85, 1, 0});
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
  uOmCoopBox* box = makeBox(data[0]);
  if (!box) return 0;
  for (size_t i = 1; i + 3 <= size; i += 3) {
    const s32 slot = s32(data[i] & 0x7f);
    const s32 code = s32(data[i + 1]);
    const s32 argument = s32(data[i + 2]);
    if (data[i] & 0x80) box->onNetEvent(slot, code, argument);
    else box->onRequest(slot, code, argument);
    box->stepActionHook();
    if (box->mPushDir < 0 || box->mPushDir > 3) __builtin_trap();
  }
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* p = sPlayer::get() ? sPlayer::get()->getPlayer(slot) : nullptr) p->clearActions();
  box->clearActions();
  sObjModel::get()->releaseUnitIds(box);
  box->kill();
  sObjModel::get()->update();
  return 0;
}
