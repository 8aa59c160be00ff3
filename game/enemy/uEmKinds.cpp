// Class records of the enemy kinds of the table.
#include "game/enemy/uEmKinds.h"

#define GW_ENEMY_KIND_DEFINE(Class, Parent, Kind) ZE_DTI_DEFINE(Class, Parent, 0, Kind)
GW_ENEMY_KIND_TABLE(GW_ENEMY_KIND_DEFINE)
#undef GW_ENEMY_KIND_DEFINE
