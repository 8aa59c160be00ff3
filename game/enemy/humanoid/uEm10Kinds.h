// The humanoid enemy units: every unit of the common humanoid family and the
// other humanoids (0b-0e, 20, 26, 22), each with a header of its own, and the
// family's carried objects.
#pragma once

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/humanoid/uEm0d.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uOm120a.h"
#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKindBase.h"
