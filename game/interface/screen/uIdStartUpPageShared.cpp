// What the start-up pages share of the game systems.
#include <algorithm>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/screen/uFade.h"
#include "platform/online/Online.h"

namespace {

constexpr u32 kPageSharedDemoFlag = 0x1;
constexpr u32 kPageSharedClearedFlag = 0x200000;

}  // namespace

namespace startUpPage {

cGameSys* game() { return sInfoMan::env().mpGameSys; }
sInfoMan* info() { return sInfoMan::get(); }

// Without a main state no flag is set, so both tests below answer false.
u32 systemFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mSystemFlag : 0;
}

bool isDemoEdition() { return (systemFlags() & kPageSharedDemoFlag) != 0; }
bool isGameCleared() { return (systemFlags() & kPageSharedClearedFlag) != 0; }

void requestPreload(u32 sets) {
  sLoadMan* load = sLoadMan::get();
  if (!load) return;
  // The sets are ORed in, so bits already waiting in the menu request survive a second call.
  load->mMenuFlags |= sets;
  load->requestMenu();
}

bool isLoading() {
  const sLoadMan* load = sLoadMan::get();
  // A missing loader counts as idle; otherwise isExitOver could not return true without one.
  return load && load->isLoading();
}

void playAreaSound(s32 request) { aDemo::playAreaSound(request); }

u32 trigger(const uIdMenu& page) {
  const sNoxPad* pads = sNoxPad::get();
  // Without a pad manager the page is asked for pad 0.
  return page.getMenuTrg(pads ? pads->getActivePad() : 0);
}

u32 repeat(const uIdMenu& page) {
  const sNoxPad* pads = sNoxPad::get();
  return page.getMenuRep(pads ? pads->getActivePad() : 0);
}

bool hasDecide(u32 trg) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (trg & pads->getDecideMask());
}

bool hasCancel(u32 trg) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (trg & pads->getCancelMask());
}

bool clicked(s32 first, s32 last, s32 slot) {
  sId* id = sId::get();
  // An empty range is refused before the hit test: a list of 0 entries passed as first 0, last -1
  // gives false.
  return id && last >= first && id->isIdHitInRange(first, last, 0, slot);
}

bool clickedBack() {
  sId* id = sId::get();
  return id && id->isIdHit(-1, 0, 0);
}

s32 pointed(s32 cursor, s32 count, s32 slot) {
  const sId* id = sId::get();
  return id ? id->getHitIndexInRange(cursor, count, 0, slot) : cursor;
}

void setMap(s32 map, s32 slot) {
  if (sId* id = sId::get()) id->setMap(map, slot);
}

void lockMouse() {
  if (sId* id = sId::get()) id->resetSlots(1, 0);
}

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  // With no frame timer no time passes, so a countdown fed from here stands still, whereas
  // frameSteps still advances by one whole frame.
  return fps ? fps->mDeltaSec : 0.0f;
}

f32 frameSteps() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

bool isExitOver(uIdMenu& page) {
  // Each call takes one frame's time off, so call this once per frame. With 0.01 left and a 0.016
  // frame the timer stops at 0, and it stays there while a load is still running.
  page.mTimer = std::max(page.mTimer - frameSeconds(), 0.0f);
  return page.mTimer <= 0.0f && !isLoading();
}

// Values from save data index tables and pick pages: out of range they are
// brought back in.
s32 clampChoice(s32 value, s32 low, s32 high) { return std::clamp(value, low, std::max(low, high)); }

bool isNetworkOffline() {
  const sNoxNetwork* n = sNoxNetwork::get();
  // A missing network object counts as offline, so callers need no null check of their own.
  return !n || n->isNetworkOffline();
}

bool isUserMissing() {
  const sNoxStorage* s = sNoxStorage::get();
  return !s || s->isActiveUserMissing();
}

s32 lobbyNotice() {
  // The texts that say why the lobby's sessions are not offered.
  constexpr s32 kRefused = 1138, kUnreachable = 1144;
  switch (online::get().getLobbyState()) {
    case online::Online::kLobbyRefused: return kRefused;
    case online::Online::kLobbyUnreachable: return kUnreachable;
    default: return 0;
  }
}

void startFadeOut(f32 seconds) {
  if (sTransition* t = sTransition::get()) t->setFadeSec(seconds, 255.0f);
}

bool isFadeOutOver() {
  const sTransition* t = sTransition::get();
  const uFade* fade = t ? t->getFade() : nullptr;
  // No transition or no fade counts as over, so a page waiting here cannot hang. It is also true
  // before any fade has begun, so call startFadeOut first.
  return !fade || !fade->isRunning();
}

}  // namespace startUpPage
