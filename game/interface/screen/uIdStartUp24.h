// The waiting room of a two-player score-attack game: the host's row (slot
// 0) and the partner's (slot 1), each with its name, character, rank and
// lobby state. Each player changes its own character (an embedded
// character selection); the host also changes the stage (an embedded stage
// selection), removes the partner or starts the game once the partner is
// ready. Online, both machines run a lobby and the slot words of `cGameSys`
// travel as menu notices; with two local players the second one joins with
// start on the other pad.
#pragma once

#include "game/interface/screen/uIdLobbyBase.h"

class uIdStartUp24 : public uIdLobbyBase {
  ZE_DTI_DECLARE(uIdStartUp24)
public:
  static constexpr s32 kRowNum = 2;
  static constexpr s32 kCharaKey = 90, kStageKey = 88, kRemoveKey = 46;

  // The two start-order words: a permutation of 0 and 1 drawn from two
  // random bits (the second is flipped when it repeats the first).
  static void drawStartOrder(u32 first, u32 second, s32 (&order)[2]);

  uIdStartUp24();
  void openHook() override;
  void draw(cTrans* context) override;

  s32 mLocalStep = 0;
  u8 mLocalSubStep = 0;

private:
  void stepIdle() override;
  void placeNodes() override;
  s32 startRefusal(s32* status) override;
  bool isStartStillValid() override;
  void afterStageSelection() override;
  bool stepOwnRoutine(u8 routine) override;
  void stepRowCursor(u32 rep);
  bool stepLocalJoin();
  void stepSignIn();
  bool isSecondUserMissing(s32 r) const;
  s32 hintRow() const;
  void placeRowNodes(s32 r);
  void drawRow(s32 r, u8 alpha);
  void drawHint(u8 alpha);
  void drawGuide();
};
