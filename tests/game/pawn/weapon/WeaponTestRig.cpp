// Records of the weapon tests' classes and holders.
#include "tests/game/pawn/weapon/WeaponTestRig.h"

#include "game/pawn/player/uPlCharacters.h"

namespace weapontest {

#define GW_WEAPON_TEST_DEFINE(Name, kind) ZE_DTI_DEFINE(Name, uWeapon, 0, kind)
GW_WEAPON_TEST_CLASSES(GW_WEAPON_TEST_DEFINE)
#undef GW_WEAPON_TEST_DEFINE

ZE_DTI_DEFINE_NOINSTANCE(tuWpEnemyHolder, uPawn, 0, 0)

// Holders by their player row, the program's own costumes: character 0
// costume 7 (sex 0, right hand), character 2 costume 1 (sex 1, right hand),
// character 1 costume 7 (sex 1, left hand).
uPlayer* WeaponRig::newPlayer(Holder kind) {
  switch (kind) {
    case Holder::kWoman: return new uPl02MaraCos2;
    case Holder::kLeft: return new uPl01IlseCos3;
    default: return new uPl00DorinCos3;
  }
}

}  // namespace weapontest
