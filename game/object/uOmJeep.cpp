// The armed jeep: its class record and the seats' vehicle HUDs.
#include "game/object/uOmJeep.h"

#include "game/flow/manager/sPlayer.h"
#include "game/interface/hud/uIdCockpit01.h"

ZE_DTI_DEFINE(uOmJeep, uObjModel, 0, 0)

uOmJeep::~uOmJeep() {
  for (cUnitRef<uIdCockpit01>& ref : mpHud)
    if (uIdCockpit01* hud = ref.get()) {
      hud->setFix(false);
      hud->kill();
    }
}

uIdCockpit01* uOmJeep::getHud(s32 seat) const { return seat >= 0 && seat < kSeatNum ? mpHud[seat].get() : nullptr; }

void uOmJeep::makeHuds() {
  if (mbHudsMade) return;
  mbHudsMade = 1;
  const sPlayer* players = sPlayer::get();
  for (s32 seat = 0; seat < kSeatNum; ++seat) {
    uIdCockpit01* hud = uIdCockpit01::create();
    if (!hud) continue;
    hud->setVehicle(this);
    hud->setPlayer(players ? players->getPlayer(seat) : nullptr);
    hud->mSeat = u8(seat);
    mpHud[seat] = hud;
  }
}

void uOmJeep::move() {
  makeHuds();
  uObjModel::move();
}
