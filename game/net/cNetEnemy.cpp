// Class records of the enemies' co-op sync records.
#include "game/net/cNetEnemy.h"

ZE_DTI_DEFINE(cNetEnemy, ZeObject, 0, 0)
#define GW_NET_ENEMY_KIND_DEFINE(Class) ZE_DTI_DEFINE(Class, cNetEnemy, 0, 0)
GW_NET_ENEMY_KIND_TABLE(GW_NET_ENEMY_KIND_DEFINE)
#undef GW_NET_ENEMY_KIND_DEFINE
