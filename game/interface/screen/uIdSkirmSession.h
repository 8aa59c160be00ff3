// The two screens between the online entry and the lobby of an online
// score-attack game: the host's session settings (the partner's slot public
// or private; creates the session) and the joining player's list of found
// sessions (searches, lists up to ten, joins the one chosen).
#pragma once

#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdStartUpOnline.h"

// What the host's session settings of both modes share at an input frame.
namespace skirmSession {
// Offline: box 32 and the error routine (true, busy). Online the page takes
// input (busy 0) on its id map.
bool stepOffline(uIdMenu& page, s32& busy, s32 map);
// The host's decision: the slots' kinds stored, their lobby states cleared
// and the host's set joined; 69, then the creation routine.
void decide(uIdMenu& page, const s32* kinds, s32 n, s32& busy, u8 createRoutine);
// Cancel or the back click: busy, cancelled, 64 and the fade (true).
bool stepCancel(uIdMenu& page, u32 trg, s32& busy);
}  // namespace skirmSession

class uIdStartUp23 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp23)
public:
  static constexpr const char* kLayout = "id\\jpn\\skirm\\skirm_04";
  static constexpr s32 kMap = 107;
  static constexpr s32 kKindPublic = 1, kKindPrivate = 2;
  enum : u8 { kRoutineCreate = 10 };

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // The partner's kind after a toggle: 1 turns into 2, anything else into 1.
  static s32 toggledKind(s32 kind) { return kind == kKindPublic ? kKindPrivate : kKindPublic; }

  s32 mKind[2] = {};
  s32 mBusy = 1;
  u8 mAutoDecide = 0;
  s32 mStage = 0;

private:
  void stepInput();
  void placeNodes();
};

class uIdStartUp28 : public uIdStartUp08 {
  ZE_DTI_DECLARE(uIdStartUp28)
public:
  static constexpr const char* kLayout28 = "id\\jpn\\menu\\top09";
  static constexpr s32 kMap = 106;

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  u8 mAutoDecide = 0;
  // What a row shows beyond the list base's record: the versus kind, the
  // member limit and count, the filled member icons (capped at the limit).
  struct RowExtra {
    s32 mKind = 0, mLimit = 0, mMembers = 0, mIcons = 0;
  };
  RowExtra mExtra[kRowMax];

private:
  void stepRows();
  void copyExtras();
  void placeNodes();
  void drawRows();
};
