// What the start-up pages share of the game systems.
#include <algorithm>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/interface/screen/uIdStartUpPages.h"

namespace {

constexpr u32 kPageSharedDemoFlag = 0x1;
constexpr u32 kPageSharedClearedFlag = 0x200000;

}  // namespace

namespace startUpPage {

cGameSys* game() { return sInfoMan::env().mpGameSys; }
sInfoMan* info() { return sInfoMan::get(); }

u32 systemFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mSystemFlag : 0;
}

bool isDemoEdition() { return (systemFlags() & kPageSharedDemoFlag) != 0; }
bool isGameCleared() { return (systemFlags() & kPageSharedClearedFlag) != 0; }

void requestPreload(u32 sets) {
  sLoadMan* load = sLoadMan::get();
  if (!load) return;
  load->mMenuFlags |= sets;
  load->requestMenu();
}

bool isLoading() {
  const sLoadMan* load = sLoadMan::get();
  return load && load->isLoading();
}

void playAreaSound(s32 request) { aDemo::playAreaSound(request); }

// Values from save data index tables and pick pages: out of range they are
// brought back in.
s32 clampChoice(s32 value, s32 low, s32 high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace startUpPage
