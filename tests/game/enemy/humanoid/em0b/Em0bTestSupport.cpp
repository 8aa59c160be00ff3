/*
 * Defines JournalEm0b's type record once, outside the header several tests include.
 */
#include "tests/game/enemy/humanoid/em0b/Em0bTestSupport.h"

ZE_DTI_DEFINE(em0btest::JournalEm0b, uEm0b, 0, 0)
