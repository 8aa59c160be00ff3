// Class records of the enemy kinds of the table.
#include "game/enemy/uEmKinds.h"

GW_ENEMY_KIND_TABLE(GW_ENEMY_KIND_RECORD)
GW_ENEMY_KIND_RECORD(uEm32, uEnemy, uEm32::kKindId)
