// What every enemy kind's class needs and nothing more: the enemy, its sync
// record's slot and hooks, and the macro the kinds define their class
// records with. Light on purpose: the kinds' headers include it, not the
// table of kinds.
#pragma once

#include "game/net/cNetEmSlot.h"
#include "game/pawn/enemy/uEnemy.h"

#define GW_ENEMY_KIND_RECORD(Class, Parent, Kind) ZE_DTI_DEFINE(Class, Parent, 0, Kind)
