// Class records of the humanoid enemy units.
#include "game/enemy/humanoid/uEm10Kinds.h"

GW_HUMANOID_KIND_TABLE(GW_ENEMY_KIND_RECORD)
