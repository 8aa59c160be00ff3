// What the partner think reads of the players that the player unit does not
// keep yet: each answer here is the one a player without that field gives
// (no extra-player mark, no timed hold, stance kind 1, side byte 0, partner
// counters below their thresholds, no hold kind or value, no request record,
// no follow record, no running order timer, no threat unit, an escape value
// within its limit, no override word, no grab slot). Each moves to
// the player once the player keeps the field. The item request is the
// player's own: it lives on the player's weapon-slot ring.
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
// No weapon ring and no item use: dead, held by a stage object or by an enemy.
constexpr u32 kStatusNoItemUse = 0x2 | kStatusStageHold | kStatusHeld;
// State-word bits: seated on a vehicle (the air boat's passenger seat),
// riding it (its driver's seat), at a gun mounted on a vehicle (set with the
// object lock) and at a fixed gun (set with it as well).
constexpr u32 kStateSeated = 0x10, kStateRiding = 0x20, kStateRideGun = 0x40, kStateFixedGun = 0x80;
constexpr u32 kStateObjectLock = 0x4000;
inline bool isExtraPlayer(const uPlayer*) { return false; }
inline bool isTimedHold(const uPlayer*) { return false; }
inline f32 orderTimer(const uPlayer*) { return 0.0f; }
inline s32 stanceKind(const uPlayer*) { return 1; }
inline s32 sideByte(const uPlayer*) { return 0; }
inline bool isPartnerCountBelow(const uPlayer*, s32) { return true; }
inline s32 holdKind(const uPlayer*) { return 0; }
inline f32 holdValue(const uPlayer*) { return 0.0f; }
inline s32 followRecordWord(const uPlayer*, s32) { return 0; }
inline bool refusesHeal(const uPlayer*) { return false; }
// The player's threat unit, and whether a held player's escape value is not
// above its escape limit (no grab state yet: a held player never escapes).
inline uPawn* threatUnit(const uPlayer*) { return nullptr; }
inline bool isEscapeWithinLimit(const uPlayer*) { return true; }
// The held player's escape limit (the second of the two down timers the
// partner reads): no grab state, no limit to pass.
inline f32 escapeLimit(const uPlayer*) { return 3.4e38f; }
// A unit's button bit: bit 0 of its first exclusion word. On a placed
// object it marks the object's button; on a player it keeps the player from
// the hand-over buttons and from fetching.
inline bool hasButtonBit(const uPawn* pawn) { return pawn && (pawn->mExcludeFlag[0] & 0x1u); }
// The player's item request record is its weapon-slot ring: the ring keeps
// the item id the player asked its partner for (0 none), and the partner
// clears it once it deals with that item. A player without a ring has no
// record, asks for nothing and has nothing to clear.
bool hasRequestRecord(const uPlayer* player);
s32 requestItemId(const uPlayer* player);
void clearRequestItem(uPlayer* player);
// In cover: crouching at a crouch spot (0x100) or stuck to a wall (0x400),
// the bits of the player's state word (not of its status word, whose 0x100
// is the timed status).
bool isStatus3Flagged(const uPlayer* player);
// The pre-step's override word and an enemy's grab slot (none).
inline u32 overrideWord(const uPlayer*) { return 0; }
inline s32 grabSlotOf(const uPawn*) { return -1; }
// The player's carried-state evaluation (attach flags and parent class):
// nothing carries a player yet.
inline bool evalParentState(const uPlayer*, s32) { return false; }
}  // namespace npcowner
