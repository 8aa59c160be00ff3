// Player-bound rain: follows its player, switched by the area rain above
// the player, drawn with the player's view fade.
#include "game/view/effect/uEfPlRain.h"

#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/uEfCamRain.h"
#include "render/trans/cTrans.h"

// Each move ties the unit to its player again, runs the base effect, and then looks up the area
// rain at a raised point to start or stop its own. draw passes the player's fade for the current
// viewport on to the groups whose draw type takes it.
ZE_DTI_DEFINE(uEfPlRain, uNoxEffect, 0, 0)

void uEfPlRain::move() {
  const sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(mPlayer) : nullptr;
  setParent(player, -1);
  setDraw(player != nullptr);
  uNoxEffect::move();
  bool hasResource = false;
  const EffectArrayElement* entry =
      uEfCamRain::findRainEntry(getUnitWorldPos() + ZeVector3(0, kTestRise, 0), &hasResource);
  const s32 on = entry ? uEfCamRain::rainSwitchOf(entry) : -1;
  // Outside any rain area, or without a usable switch, the rain keeps its last state.
  if (on < 0) return;
  if (on == 1) {
    if (!mbRunning) {
      mbRunning = 1;
      restart();
    }
  } else if (mbRunning) {
    mbRunning = 0;
    finish();
  } else {
    // The first move with the switch off calls finish; a later one comes here and puts the unit to
    // sleep.
    setSleep(true);
  }
}

bool uEfPlRain::takesFade(u32 type) {
  switch (type) {
    case 0: case 1: case 2: case 18: case 19: case 20: case 23: return true;
    default: return false;
  }
}

void uEfPlRain::draw(cTrans* context) {
  if (!context || isSleep() || isUnitGenerator()) return;
  void* record = getDrawViewRecord(context);
  // Full strength applies when the parent is missing or is no pawn.
  f32 fade = 1.0f;
  if (uCoord* parent = getParent())
    if (const uPawn* pawn = parent->castTo<uPawn>()) fade = pawn->getViewFade(s32(context->mViewportNo));
  for (Group& group : mGroups)
    if (isGroupVisible(context, group))
      drawGroup(context, group, takesFade(group.mDrawType) ? fade : -1.0f, record);
}
