// What the score-attack and versus menus share: their routine numbers, the
// message-box kinds and area sounds they use, the character table (groups,
// pictures, names, name plates), the character and stage unlocks, the record
// kind and rank of a score, the starting-loadout pictures, the stage texts,
// the ending routines and the checks for a lost network session.
#pragma once

#include "game/interface/hud/uIdMenu.h"

class cGameSys;
class cSystemInfo;

namespace skirmMenu {

constexpr s32 kCharaNum = 10;
constexpr s32 kStageNum = 8;
constexpr s32 kRecordKindNum = 3;
constexpr s32 kLanguageNum = 9;
constexpr s32 kRankNone = 6;  // no record
constexpr s32 kLockedName = 957;
constexpr s32 kRankMessage = 1997;  // + rank 0-6
constexpr f32 kExitSeconds = 0.25f;

// The family's routines (a screen runs 2 and its own numbers itself).
enum : u8 {
  kRoutineReset = 0,
  kRoutineFadeIn = 1,
  kRoutineInput = 2,
  kRoutineExit = 3,
  kRoutineError = 30,
  kRoutineLossBox = 70,
  kRoutineLossWait = 71,
  kRoutineFadeFull = 90,
  kRoutineFadeOut = 91,
  kRoutineDone = 92,
};
// The message boxes the family shows.
enum : s32 {
  kBoxBusy = 1,
  kBoxLobbyWait = 15,
  kBoxStartFailed = 16,
  kBoxEnded = 30,
  kBoxRemoved = 31,
  kBoxNoNetwork = 32,
  kBoxLost = 33,
  kBoxOffline = 34,
};
// Area sound requests on the demo area.
enum : s32 { kSoundLeaveOnline = 0, kSoundStageStart = 1, kSoundModeLeft = 152, kSoundDecided = 160 };

// A row of the character table: the group, the entry screen's title picture
// ("title_%03x"), the large picture ("charsel_%03x"), the lobby portrait
// ("char_%03x"), the name message and three name plates per language.
struct CharaRow {
  u8 mGroup;
  u8 mTitle;
  u16 mLarge;
  u16 mPortrait;
  u16 mName;
  u16 mPlate[3][kLanguageNum];
};
// The row of a character, brought into 0-9.
const CharaRow& charaRow(s32 chara);
// Characters 0 and 3 are always open; bits 1, 2 and 4-9 come from the
// user's character word.
u32 charaMask(u32 word);
bool isCharaOpen(u32 mask, s32 chara);
// The character's name, 957 while it is locked.
s32 charaName(u32 mask, s32 chara);

// The record kind of the running game: 1 online, 2 for the ex variant
// offline, else 0.
s32 recordKind(const cGameSys& game);
// The rank 0-5 of a score in a record kind (brought into 0-2).
s32 rankOfScore(s32 kind, s32 score);
// The rank of a user's record (6 when absent).
s32 rankOfRecord(const cSystemInfo& user, s32 kind, s32 stage, s32 chara);
s32 rankMessage(s32 rank);  // 1997 + rank, brought into 0-6

// The starting-loadout table of a character for the game's mode and kind;
// -1 when the mode has none.
s32 loadoutTable(const cGameSys& game, s32 chara);
// The picture number ("item_%03x") of an item id: 142 + its place in the
// picture list, 142 for an id not in it.
s32 itemPicture(u32 id);

// Stage n's name message, its picture ("stage_%03x") and its carousel
// picture ("st_%02d"), each for n brought into 0-7.
s32 stageName(s32 stage);
s32 stagePicture(s32 stage);
s32 carouselPicture(s32 stage);

// The live user's records, read by every screen of the family: its
// score-attack and versus character words and its stage word.
u32 liveCharaWord(bool versus);
u32 liveStageWord();

// A family screen's result: -2 failed (before cancelled), -1 cancelled, 1
// done, 0 while running. The failed byte is the base's back byte, which
// the start-up controller reads as -2.
s32 resultOf(const uIdBase& page);
inline void setFailed(uIdBase& page) { page.mBackToTop = 1; }
inline bool isFailed(const uIdBase& page) { return page.mBackToTop != 0; }
void setCancelled(uIdMenu& page);

// Runs the shared routines 0, 1 (on to `afterFadeIn` when full), 30, 70,
// 71 and 90-92; false for one the screen runs itself.
bool stepRoutine(uIdMenu& page, u8 afterFadeIn = kRoutineInput);
// Routine 3's count: the exit timer by the frame's seconds; true (decided
// byte cleared) once it has run out.
bool countExit(uIdMenu& page);
// The decision the screen takes: mouse locked, decided byte, exit timer.
void takeDecision(uIdMenu& page, u8 routine);
// The entry page of score attack and versus over `count` entries of id
// map `map`: a decide (or a click on any entry) on an entry of `allowed`
// stores it as the top-entry word, plays 69 and takes the decision (on to
// routine 3), on another plays 71; cancel plays 78, passes the camera pair
// of leaving the mode and ends cancelled; else the cursor steps on pressed
// directions, without wrap (66).
void stepEntryPage(uIdMenu& page, s32 map, s32 count, u32 allowed);
// The entry page's entries centred at x 640 at their y: glyph 36 selected
// (blinking while decided), 30 otherwise, the low 16 bits of a refused
// one's colour cleared, the selected one with its fitted bar from
// `firstBar`. The bar is a layout node, so it is placed with the move; the
// texts are queued by the draw.
void placeEntryBars(uIdMenu& page, const s32* messages, const s32* ys, s32 count, s32 firstBar, s32 cursor);
void drawEntryTexts(uIdMenu& page, const s32* messages, const s32* ys, s32 count, s32 cursor, u32 allowed);
// The trigger and repeat words of a pad (-1 the active one); 0 while the
// main system's interface input is locked.
u32 trigger(const uIdMenu& page, s32 pad);
u32 repeat(const uIdMenu& page, s32 pad);
bool hasDecide(u32 trg);
bool hasCancel(u32 trg);
void playAreaSound(s32 request);
f32 frameSeconds();
f32 frameSteps();

// The online loss checks of a screen that a lobby embeds (checked only
// while its online byte is set): one that applies shows its box, sets the
// failed byte, asks the network to leave the session and goes to routine
// 70. True when it applied.
bool checkConnectionLost(uIdMenu& page, bool online);
// The conditions of the three checks, which the lobbies share: the link is
// lost (not while the main system quiets the network); the host's lobby
// state is none or the host ended the session; a guest's own lobby state
// reads removed. An embedded screen also waits out the quiet flags for the
// last two.
bool isConnectionLost();
bool isSessionEnded(bool embedded);
bool isRemoved(bool embedded);
bool checkSessionEnded(uIdMenu& page, bool online);
bool checkRemoved(uIdMenu& page, bool online);

}  // namespace skirmMenu
