// The character selection of one player slot: the ten characters in a row
// of portraits with the large picture of the one under the cursor, its name
// plates, its starting loadout and, in score attack, the rank reached with
// it on the chosen stage. The lobbies embed it (and derive from it) for the
// slot that wants another character.
#pragma once

#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdSkirmMenu.h"

class uIdStartUp22 : public uIdMenu {
  ZE_DTI_DECLARE(uIdStartUp22)
public:
  static constexpr const char* kLayout = "id\\jpn\\skirm\\skirm_04";
  static constexpr const char* kVersusLayout = "id\\jpn\\versus\\versus_03";
  static constexpr u32 kSlot = 63, kRootPri = 96;
  static constexpr s32 kMap = 102;
  static constexpr f32 kPortraitFrames = 3.0f;
  static constexpr f32 kStartFadeSeconds = 0.5f;
  static constexpr s32 kStartFadeLayer = 32;
  static constexpr s32 kPlaceNum = 9;
  enum : u8 { kRoutineStart = 80, kRoutineStartWait = 81, kRoutineStartDone = 82 };
  // The portraits' priorities: the first layer's, the second one's.
  static u32 portraitPriority(s32 chara, bool cursor, bool second);
  // The rank label picture of a language.
  static s32 rankLabelPicture(s32 language);

  uIdStartUp22();
  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;
  // Steps the cursor by dir over locked characters; the old one when no
  // open character lies that way.
  s32 stepCursor(s32 cursor, s32 dir) const;
  // The loadout place (0-8) of entry k of the character's loadout, by the
  // slot's keyboard flag; -1 for none.
  static s32 loadoutPlace(s32 table, s32 entry, bool keyboard, u32* id);

  s32 mSlot = 0;
  s32 mPad = 0;
  u8 mVersus = 0;
  u8 mOption0 = 0;
  u8 mOnline = 0;  // set by an embedding lobby
  s32 mCharaCursor = 0;
  u32 mCharaMask = 0;
  f32 mPortraitTimer[skirmMenu::kCharaNum] = {};
  s32 mRank[skirmMenu::kRecordKindNum][skirmMenu::kStageNum][skirmMenu::kCharaNum] = {};

protected:
  // The routines and the portraits' timers of one frame (a lobby deriving
  // from the screen runs the start routines with it).
  void stepSelection();

private:
  void stepInput();
  // The layout's nodes of this frame, placed with the move: the layout may
  // draw while the screen does, so the draw only queues texts.
  void placeSelectionNodes();
  void placeRow();
  void placePlates();
  void placeLoadout();
  void drawName(u8 alpha);
};
