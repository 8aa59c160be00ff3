// The game's vibration requests: target words to pad masks, the tools'
// request line, and the stop while the keyboard is the input.
#include "game/view/sNoxVibration.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "input/rVibration.h"

ZE_DTI_DEFINE(sNoxVibration, sVibration, 0, 0)

namespace {
// The pad word of a slot's first option: 1 turns its pad's vibration off.
constexpr s32 kVibrationOff = 1;
constexpr u32 kPadBitNum = 4;
constexpr u16 kAttrGroup = 6, kAttrEvent = 10, kAttrGroupEnd = 2;

bool isWindowActive() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->isWindowActive();
}

bool isPadInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() == sNoxPad::kInputPad;
}

// The player of slot s when it is live and played on a local pad.
const uPlayer* localPadPlayer(const sPlayer* players, s32 s) {
  const uPlayer* p = players->getPlayer(s);
  if (!p || !players->isPlayer(p) || p->mControlKind != uPlayer::kControlPad) return nullptr;
  return p;
}
}  // namespace

void sNoxVibration::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Resource", kAttrGroup);
  list->addCustom(this, "mpVibration", "resource", &mpVibration);
  list->addMember(this, "mVibListNo", P::kU32, &mVibListNo);
  list->addEvent<&sNoxVibration::reload>(this, "Reload", kAttrEvent);
  list->addMarker(this, P::kGroupEnd, "", kAttrGroupEnd);
  list->addMarker(this, P::kGroup, "Request Parameter", kAttrGroup);
  list->addMember(this, "mRequestLine", P::kS32, &mRequestLine);
  list->addMember(this, "mVibTarget", P::kU32, &mVibTarget);
  list->addEvent<&sNoxVibration::releaseAll>(this, "StopAll", kAttrEvent);
  list->addMarker(this, P::kGroupEnd, "", kAttrGroupEnd);
}

// A slot bit selects its player; failing that, the player's character id
// 0-3 selects it through bits 4-7. A pad whose slot turned vibration off
// is left out; pad numbers past the four bits add nothing.
void sNoxVibration::computePadMask(u32 target) {
  mVibPad = 0;
  const sPlayer* players = sPlayer::get();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (!players || !game) return;
  for (s32 s = 0; s < s32(kSlotNum); ++s) {
    const uPlayer* p = localPadPlayer(players, s);
    if (!p) continue;
    const u32 id = p->getCharacterId();
    const bool selected = (target >> s & 1u) || (id < kSlotNum && (target >> (kTargetSlotBits + id) & 1u));
    const s32 pad = game->getUserIndex(s);
    if (selected && pad >= 0 && pad < s32(kPadBitNum)) mVibPad |= 1u << pad;
  }
  for (u32 pad = 0; pad < kPadBitNum; ++pad) {
    if (!(mVibPad >> pad & 1u)) continue;
    for (s32 s = 0; s < s32(kSlotNum); ++s)
      if (game->getUserIndex(s) == s32(pad) && game->getSlotOptionA(s) == kVibrationOff)
        mVibPad &= ~(1u << pad);
  }
}

s32 sNoxVibration::requestVibration(u32 list, u32 target) {
  const cNoxMainState* main = cNoxMainState::get();
  if (!isWindowActive() || (main->mSystemFlag & cNoxMainState::kSystemFlagInputBlock) ||
      (main->mStatusFlag & cNoxMainState::kStatusHalt))
    return -1;
  mVibTarget = target;
  computePadMask(target);
  mVibListNo = list;
  return request(list, mVibPriority, mVibPad);
}

void sNoxVibration::move() {
  const bool active = isWindowActive();
  if (mRequestLine != mLastRequestLine && mRequestLine > 0 && isPadInput() && active)
    requestVibration(mVibListNo, mVibTarget);
  mLastRequestLine = mRequestLine;
  sVibration::move();
  if (isPadInput() && active) return;
  const sPlayer* players = sPlayer::get();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (!players || !game) return;
  for (s32 s = 0; s < s32(kSlotNum); ++s) {
    if (!players->getPlayer(s)) continue;
    const s32 pad = game->getUserIndex(s);
    const PadOutput* out = pad >= 0 ? getPadOutput(u32(pad)) : nullptr;
    if (out && out->mActive) releaseAll();
  }
}
