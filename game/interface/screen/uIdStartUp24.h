// The waiting room of a two-player score-attack game: the host's row (slot
// 0) and the partner's (slot 1), each with its name, character, rank and
// lobby state. Each player changes its own character (an embedded
// character selection); the host also changes the stage (an embedded stage
// selection), removes the partner or starts the game once the partner is
// ready. Online, both machines run a lobby and the slot words of `cGameSys`
// travel as menu notices; with two local players the second one joins with
// start on the other pad.
#pragma once

#include "game/interface/base/cLayoutNodeStamp.h"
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

  // The second local player's sign-in (routine 50), by mLocalSubStep.
  enum : u8 {
    kSignInBegin = 0,   // the dim posted once no alert request is pending
    kSignInAsk = 1,     // signed in already, or the sign-in question posted
    kSignInDialog = 2,  // the platform's sign-in dialog, until it closes
    kSignInTake = 3,    // the pad's user taken for slot 1
    kSignInEnd = 4,     // the alerts closed; the second player is in
    kSignInAnswer = 5,  // the question's answer awaited
  };
  s32 mLocalStep = 0;
  u8 mLocalSubStep = 0;

  // The layout's nodes the lobby places each frame, found by name once per
  // layout (its address and list stamp tell when they are to be found
  // again); null where the layout has no such node.
  struct NodeCache {
    cLayoutNodeStamp mStamp;
    cSprite* mpFixed[4] = {};
    cSprite* mpFrame[6] = {};
    cSprite* mpStage[skirmMenu::kStageNum] = {};
    cSprite* mpSel = nullptr;
    cSprite* mpButtom = nullptr;
    const cSprite* mpPortrait[skirmMenu::kCharaNum] = {};
    const cSprite* mpEmptyPicture = nullptr;
    struct Row {
      cSprite* mpEmpty = nullptr;
      cSprite* mpLoadout = nullptr;
      cSprite* mpPortrait = nullptr;
      cSprite* mpVoice = nullptr;
      cSprite* mpStatus = nullptr;
      cSprite* mpReady = nullptr;
      cSprite* mpNameLine = nullptr;
      cSprite* mpCharaLine = nullptr;
    } mRow[kRowNum];
  };
  const NodeCache& nodes();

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

  NodeCache mNodes;
};
