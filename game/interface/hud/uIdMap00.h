// A player's map overlay. This form carries the two static draw-state words
// its draw hands the primitive system (settled at start-up with the screen
// records) and its two-entry enemy tracker: the enemies shown to the player as
// tracked, which an enemy leaves when it is deleted. One map may stand for
// each of the four players; the overlay's drawing is not here yet.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uIdMap00 : public cUnit {
  ZE_DTI_DECLARE(uIdMap00)
public:
  static constexpr u32 kDrawStateNum = 2;
  // What the words hold before the start-up step settles them.
  static constexpr u32 kDrawStateDefault = 0x2001;
  static u32 sDrawState[kDrawStateNum];

  static constexpr u32 kTrackNum = 2;
  static constexpr s32 kPlayerNum = 4;

  uIdMap00() = default;
  ~uIdMap00() override;

  // The map of a player (null when none); a map registers itself for one
  // player and leaves at its destruction.
  static uIdMap00* getForPlayer(s32 player);
  // A player's map: registered for the player, in the interface line, kept
  // alive until its owner kills it; null when it cannot be made.
  static uIdMap00* create(s32 player, cUnit* owner, bool leftHanded);
  cUnitHandle mpOwner;
  u8 mbLeftHanded = 0;
  bool setPlayer(s32 player);

  // Puts the enemy into the first free tracker entry; false when both are taken.
  bool addEnemy(cUnit* enemy);
  // Clears every tracker entry that holds the enemy.
  void removeEnemy(cUnit* enemy);
  cUnit* getTracked(u32 n) const { return n < kTrackNum ? mpTrack[n].get() : nullptr; }

  // The two switches scripted orders turn (what they show comes with the
  // overlay's drawing).
  static constexpr u32 kSwitchNum = 2;
  u8 mSwitch[kSwitchNum] = {};

private:
  s32 mPlayer = -1;
  cUnitHandle mpTrack[kTrackNum];
};
