/*
 * Defines the class information of both journaling enemies, with uEm20 and uEm26 as parents.
 */
#include "tests/game/enemy/humanoid/em20/Em20TestSupport.h"

ZE_DTI_DEFINE(em20test::JournalEm20, uEm20, 0, 0)
ZE_DTI_DEFINE(em20test::JournalEm26, uEm26, 0, 0)
