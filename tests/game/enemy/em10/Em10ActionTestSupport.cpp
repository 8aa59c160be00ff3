// Records of the action tests' journaling enemy and weapon.
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

ZE_DTI_DEFINE(em10test::JournalEm10, uEm10, 0, 0x0300ef00)  // an enemy kind word: the manager keeps it
ZE_DTI_DEFINE(em10test::JournalWeapon, uWeapon, 0, 0)
