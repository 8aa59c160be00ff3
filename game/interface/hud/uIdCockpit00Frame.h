// What the HUD's files read of the running game each frame: the session, the
// live stage, the main system's flag words, the frame time, the player slots
// and the in-game area. Every answer is the neutral one while its system is
// absent.
#pragma once

#include "core/ZeTypes.h"

class cGameSys;
class cItemManager;
class cLayoutSprite;
class cResource;
class rLayoutSpr;
class uPlayer;

namespace cockpit {

cGameSys* gameSys();
s32 liveStage();
u32 statusFlags();
u32 systemFlags();
s32 sceneState();
s32 gameMode();
f32 deltaFrame();
f32 deltaSec();
bool isPlayer(const uPlayer* unit);
bool isPlayerStopped(s32 slot);
bool isEventByteSet();
// The pad a player slot reads: its own in local play, the main pad in online
// co-op or for a computer slot; -1 for a local slot with no pad.
s32 padOfSlot(s32 slot);
// Key-item word n (0-7) of the live user's game information.
u32 keyItemWord(s32 n);
// The player's hold word and hold byte, which stop the ring and the map
// sub-screen.
u32 playerHoldWord(const uPlayer& player);
u8 playerHoldByte(const uPlayer& player);
// The id a launcher (0x10C) shows by its loaded shell; other ids unchanged.
s32 launcherShownId(s32 id, s32 shell);

// The weapon part of a HUD's record, by reference into it.
struct WeaponFields {
  s32& mWeaponId;
  s32& mEntryCount;
  s32& mLoaded;
  s32& mCapacity;
  s32& mAmmoId;
  s32& mStock;
  s32& mAmmoKind;
  u8& mEmpty;
  u8& mInfinite;
  u8& mHasUnit;
};
// What readWeapon found in the hand.
enum class WeaponRead : u8 {
  kKept,        // the knife in hand and nothing second: the last values stay
  kNone,        // nothing in hand: the fields cleared, empty set
  kEntry,       // an entry without a unit: its own count and capacity
  kOtherUnit,   // a unit that is no weapon: loaded, capacity and stock kept
  kWeaponUnit,  // a weapon with its unit: loaded, capacity, ammunition and stock
};
// Reads the weapon in hand (equip slot 14, or 15 when 14 holds the knife)
// into the fields; the stock is counted over the ammunition id. `entryId`
// (when given) receives the entry's own id when one was read.
WeaponRead readWeapon(cItemManager& items, const WeaponFields& f, u32* entryId = nullptr);

// One frame of a heat gauge: the charge form (true) or the heat form. The
// state (0 normal, 1 overheated) and the timer advance; the answer is the
// gauge's frame value (0-1) and whether the loop nodes (at the timer's
// frame) and, for the heat form, the cooling signs show.
struct HeatFrame {
  f32 mValue = 0;
  bool mLoop = false;
  bool mCool = false;
};
HeatFrame heatForm(u8* state, f32* timer, bool overheated, f32 heat, f32 delta, bool charge);
// An overlay's layout: the slot released, the language path of `path`
// bound to it when the tree has it (looked for first: a missing layout
// leaves the slot empty, never a fatal load), its layout or null.
cLayoutSprite* bindOverlayLayout(const char* path, s32 slot);
// A HUD's layout resource at the language path of `path` when the tree has
// it (a missing layout is no error: the HUD then shows nothing), or null;
// the caller releases the answer.
cResource* findHudLayout(const char* path);
// Binds a HUD's layout to its slot, paused and stopped, the root at
// priority rootPri: the slot's layout, or null.
cLayoutSprite* bindHudLayout(rLayoutSpr* resource, s32 slot, u32 rootPri);

}  // namespace cockpit
