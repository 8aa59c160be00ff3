// Class records of the humanoid enemy units and the family's carried objects.
#include "game/enemy/humanoid/uEm10Kinds.h"

GW_HUMANOID_KIND_TABLE(GW_ENEMY_KIND_RECORD)
ZE_DTI_DEFINE_NOINSTANCE(uOmChildEm10, uObjModel, ZeDTI::kAbstract, 0)
GW_HUMANOID_OBJECT_TABLE(GW_ENEMY_KIND_RECORD)
