// What the partner think reads of the players, each read from the player's
// own fields, named where it is declared.
#pragma once

#include "core/ZeTypes.h"
#include "game/pawn/work/uPawn.h"

class uPlayer;

namespace npcowner {
// The bits of a player's status word (`mStatus`) the partner reads. The
// state word (`mState`) keeps the frame's hurt and healed marks, cover,
// vehicle seats and mounted guns; of it the partner reads the cover bits
// (isStatus3Flagged) and the seat and gun bits below.
constexpr u32 kStatusGrabbed = 0x1;           // stopped for an enemy's grab
constexpr u32 kStatusStageHold = 0x40;        // a stage object holds the player and waits for a second one
constexpr u32 kStatusHeld = 0x100;            // held by an enemy, with its timer
constexpr u32 kStatusMelee = 0x400000;        // a melee or knee-bazooka action runs
constexpr u32 kStatusOnFoot = 0x1000000;      // moving on foot
constexpr u32 kStatusEventStop = 0x80000000u; // stopped for a scripted event
// The script option word's extra-player bit.
constexpr u32 kPlFlagExtraPlayer = 0x1;
// No weapon ring and no item use: dead, held by a stage object or by an enemy.
constexpr u32 kStatusNoItemUse = 0x2 | kStatusStageHold | kStatusHeld;
// State-word bits: seated on a vehicle (the air boat's passenger seat),
// riding it (its driver's seat), at a gun mounted on a vehicle (set with the
// object lock) and at a fixed gun (set with it as well).
constexpr u32 kStateSeated = 0x10, kStateRiding = 0x20, kStateRideGun = 0x40, kStateFixedGun = 0x80;
constexpr u32 kStateObjectLock = 0x4000;
// The extra-player mark: bit 0 of the script option word (mPlFlag), which
// stage scripts set on the additional computer players they make.
bool isExtraPlayer(const uPlayer* player);
// The timed hold: the player's pad lock, a time that scripts set and that
// counts down on its own.
bool isTimedHold(const uPlayer* player);
// The order timer: the partner's signal delay, which starts when the
// leader's emotion gives it an order and runs out when the order reaches
// its think.
f32 orderTimer(const uPlayer* player);
// The stance kind: the ready-wait kind the player stands in (0 front, 3
// side; stage objects write others).
s32 stanceKind(const uPlayer* player);
// The side byte: which side of its leader the player keeps to (its side
// flag, which also puts its HUD on the right).
s32 sideByte(const uPlayer* player);
// The partner counters against their thresholds: counter 0 is below its
// mark while the partner's evaluation is under the upper mark
// (isPartnerEvaluationHigh false), counter 1 while it has not come down to
// the lower one (isPartnerEvaluationLow false).
bool isPartnerCountBelow(const uPlayer* player, s32 n);
// The hold kind: the co-op wait kind the player's hold was started with (1:
// it offers the empty launcher and waits for a partner to load it); 0
// outside a hold.
s32 holdKind(const uPlayer* player);
// The hold value: the status timer of the stage-object hold (status 0x40),
// the seconds the player has been held there; 0 outside it.
f32 holdValue(const uPlayer* player);
// The first word of the player's record n: the word of its move-target
// record n while that record is in use (a scripted goto's kind), else 0.
s32 followRecordWord(const uPlayer* player, s32 n);
// The heal refusal: a player that may not be given an item now (dead, held
// by a stage object or by an enemy: the states that block its own item use)
// is not healed.
bool refusesHeal(const uPlayer* player);
// The player's threat unit: the pawn whose attack last hurt it (its killer
// link), null when that is gone or is no pawn.
uPawn* threatUnit(const uPlayer* player);
// The held player's escape value is its down timer (the one the partner
// reports), and its limit the full dying time: a struggle that raises the
// timer past it frees the player by itself (the down step compares the
// two), so a player within it still needs the partner.
f32 escapeLimit(const uPlayer* player);
bool isEscapeWithinLimit(const uPlayer* player);
// A unit's button bit: bit 0 of its first exclusion word. On a placed
// object it marks the object's button; on a player it keeps the player from
// the hand-over buttons and from fetching.
inline bool hasButtonBit(const uPawn* pawn) { return pawn && (pawn->mExcludeFlag[0] & 0x1u); }
// The player's item request record is its weapon-slot ring: the ring keeps
// the item id the player asked its partner for (0 none), and the partner
// clears it once it deals with that item. A player has a record while its
// ring holds such an id; a player without a ring asks for nothing.
bool hasRequestRecord(const uPlayer* player);
s32 requestItemId(const uPlayer* player);
void clearRequestItem(uPlayer* player);
// In cover: crouching at a crouch spot (0x100) or stuck to a wall (0x400),
// the bits of the player's state word (not of its status word, whose 0x100
// is the timed status).
bool isStatus3Flagged(const uPlayer* player);
// The override word: the player's script override word (mPlFlag); while
// a script overrides anything of the partner it searches from where it
// stands and fetches nothing.
u32 overrideWord(const uPlayer* player);
// An enemy's grab slot: the number of the player it holds in its grab
// event (the player's running event action has it as partner), -1 when it
// holds none.
s32 grabSlotOf(const uPawn* enemy);
// The player's carried-state evaluation for an item slot selector (14 the
// current equip): the player is attached to a parent, and that parent is
// the unit of the slot's item (a mounted gun carries the player who mans
// it).
bool evalParentState(const uPlayer* player, s32 slot);
}  // namespace npcowner
