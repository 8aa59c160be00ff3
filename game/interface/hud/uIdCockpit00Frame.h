// What the HUD's files read of the running game each frame: the session, the
// live stage, the main system's flag words, the frame time, the player slots
// and the in-game area. Every answer is the neutral one while its system is
// absent.
#pragma once

#include "core/ZeTypes.h"

class cGameSys;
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
