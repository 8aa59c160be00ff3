// The flying parasite as its tests make it: with its resource rows left out,
// so its set-up runs without files, through the enemy manager, active.
#pragma once

#include "game/enemy/humanoid/em0c/uEm0c.h"

namespace em0c_test {

class Em0cNoFiles : public uEm0c {
  ZE_DTI_DECLARE(Em0cNoFiles)
public:
  u32 getResourceCount() override { return 0; }
};

// A set-up 0c (appear kind given) or, for a negative kind, one with its
// action table only.
uEm0c* makeEm0c(s32 appearKind);

}  // namespace em0c_test
