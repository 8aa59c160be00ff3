// The versus mode's menu screens: the entry (play, leaderboards), the host's
// session settings for four slots, the rules picture a lobby shows over
// itself, the search conditions with the rules row, and the four screens
// that are registered with no content. No step of the start-up chain opens
// them; they are made through their class records.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameSys.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdLobbyBase.h"
#include "game/interface/screen/uIdSkirmOnline.h"

class cGameSys;

class uIdStartUp30 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp30)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_00";
  static constexpr s32 kEntryNum = 2;
  static constexpr s32 kMap = 110;
  // Under this main-system flag only the first entry is taken.
  static constexpr u32 kRestrictedFlag = 0x4;
  static constexpr s32 kSoundDecided = 162;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Bit 0: the network is there; bit 1: the user is signed in online
  // (every frame before the routine).
  void updateMask();

  u32 mEntryMask = 0;

private:
  void stepInput();
  void placeNodes();
};

class uIdStartUp31 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp31)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_03";
  static constexpr s32 kMap = 113;
  static constexpr s32 kPlaceNum = 4;
  enum : s32 { kKindClosed = 0, kKindPublic = 1, kKindPrivate = 2 };
  enum : u8 { kRoutineCreate = 10 };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // The kind a place turns to: 1, 2, 0 and round again; closed only outside
  // the team kinds and while enough places stay open for a match, else it
  // is passed over.
  static s32 nextKind(const s32 (&kinds)[kPlaceNum], s32 place, bool team);
  // The cursor in the two-by-two grid after a direction word.
  static s32 movedPlace(s32 place, u32 trg);

  s32 mKind[kPlaceNum] = {};
  s32 mBusy = 1;
  u8 mAutoDecide = 0;
  u8 mTeam = 0;
  s32 mStage = 0;

private:
  void stepRoutine();
  void stepInput();
  void placeNodes();
};

// The rules picture: embedded in the versus lobby, which sets the shown
// byte; the screen draws the picture of the session's kind in the user's
// language while it is set.
class uIdStartUp33 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp33)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_10";
  static constexpr u32 kLayoutSlot = 64;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // "s<kind>_<language>": "l" for the kinds scored by kills, "v" for the
  // survival kinds; the language letter from "jegfsirpc".
  static void pictureName(char (&out)[8], bool survival, s32 language);

  u8 mShown = 0;
};

// The waiting room of a versus game for four players: two rows per half of
// the screen, each with its name, character, team and lobby state. On top of
// the score-attack lobby's rules it shows the session's rules picture, lets
// a member change team in the team kinds, and starts only when every member
// the session has is present and ready (and, in the team kinds, the teams
// stand two against two).
class uIdStartUp32 : public uIdLobbyBase {
  ZE_DTI_DECLARE(uIdStartUp32)
public:
  static constexpr s32 kRowNum = 4;
  static constexpr s32 kCharaKey = 88, kStageKey = 83, kRulesKey = 72;
  static constexpr u32 kRulesBit = 0x0008, kTeamBit = 0x1000;
  static constexpr u32 kEmbedLine = 27;
  // The notice of teams that do not stand two against two, and the status
  // the host's row shows meanwhile.
  static constexpr s32 kNoticeTeams = cGameSys::kLobbyTeamsUneven;
  static constexpr s32 kStatusTeams = kStatusLocalEmpty;
  static constexpr s32 kVariantNum = 3;

  // The four start-order words: four distinct values out of 0-7, each drawn
  // as `draws[i] & 7` and stepped on (modulo 8) past the values taken; the
  // mask holds their bits.
  static void drawStartOrder(const u32 (&draws)[kRowNum], s32 (&order)[kRowNum], u32* mask);

  uIdStartUp32();
  ~uIdStartUp32() override;
  void openHook() override;
  void draw(cTrans* context) override;

  bool isRulesShown() const;
  // The members the session has (the own one included).
  static s32 sessionMemberCount();

  s32 mVersusKind = 0;
  u8 mTeamKind = 0;
  // The start check's counts: present rows, ready ones and their slots.
  s32 mPresentCount = 0, mReadyCount = 0;
  u32 mReadyMask = 0;
  cUnitRef<uIdStartUp33> mpRules;
  // The stage and kind when the embedded stage selection opened.
  s32 mStageAtEmbed = 0, mKindAtEmbed = 0;

private:
  void stepIdle() override;
  void placeNodes() override;
  s32 startRefusal(s32* status) override;
  bool isStartStillValid() override;
  void onStartConfirmed() override;
  bool isMemberGone(s32 r) const override;
  void onRowStatesChanged() override;
  void onLoss() override;
  void afterStageSelection() override;
  bool stepOwnRoutine(u8 routine) override;
  void countRows();
  bool stepRules(u32 trg);
  bool stepTeam(u32 trg);
  void stepRowCursor(u32 rep);
  void showRules(bool shown);
};

// The registered screens with no content: nothing set up, nothing moved.
#define UID_DECLARE_EMPTY_SCREEN(Class) \
  class Class : public uIdMenu {        \
    ZE_DTI_DECLARE(Class)               \
  public:                               \
    void openHook() override {}         \
    void move() override;               \
  };
UID_DECLARE_EMPTY_SCREEN(uIdStartUp34)
UID_DECLARE_EMPTY_SCREEN(uIdStartUp35)
UID_DECLARE_EMPTY_SCREEN(uIdStartUp36)
UID_DECLARE_EMPTY_SCREEN(uIdStartUp38)
#undef UID_DECLARE_EMPTY_SCREEN

// The versus search conditions: the rules, the stage and the second
// condition, then the search.
class uIdStartUp37 : public uIdSkirmOnlineMenu {
  ZE_DTI_DECLARE(uIdStartUp37)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_05";
  static constexpr s32 kMap = 112, kArrowMap = 55;
  static constexpr s32 kValueRowNum = 3, kSearchRow = 3;
  static constexpr s32 kRuleValues = 5, kStageValues = 9;

  void openHook() override;

  skirmOnline::ValueRow mRow[kValueRowNum];

private:
  bool isBoxPadOnly() const override { return true; }
  void stepInput() override;
  PageLook look() const override;
};
