// The creature enemies' class records.
#include "game/enemy/uEmCreature.h"

#define GW_CREATURE_ENEMY_RECORD(Class, Parent, id) ZE_DTI_DEFINE(Class, Parent, 0, Class::kKindId)
GW_CREATURE_ENEMIES(GW_CREATURE_ENEMY_RECORD)
#undef GW_CREATURE_ENEMY_RECORD
