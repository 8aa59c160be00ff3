// Records of the weapon tests' classes and holders.
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace weapontest {

#define GW_WEAPON_TEST_DEFINE(Name, kind) ZE_DTI_DEFINE(Name, uWeapon, 0, kind)
GW_WEAPON_TEST_CLASSES(GW_WEAPON_TEST_DEFINE)
#undef GW_WEAPON_TEST_DEFINE
#define GW_WEAPON_TEST_DEFINE_PLAYER(Name, kind) ZE_DTI_DEFINE_NOINSTANCE(Name, uPlayer, 0, kind)
GW_WEAPON_TEST_PLAYERS(GW_WEAPON_TEST_DEFINE_PLAYER)
#undef GW_WEAPON_TEST_DEFINE_PLAYER

ZE_DTI_DEFINE_NOINSTANCE(tuWpEnemyHolder, uPawn, 0, 0)

uPlayer* WeaponRig::newPlayer(Holder kind) {
  switch (kind) {
    case Holder::kWoman: return new tuWpHolderWoman;
    case Holder::kLeft: return new tuWpHolderLeft;
    default: return new tuWpHolderMan;
  }
}

}  // namespace weapontest
