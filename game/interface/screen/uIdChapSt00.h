// The chapter title over the start of play: two lines typed out one letter
// at a time in one player's view, held, then faded out, after which the
// screen kills itself. The in-game area makes one per player (its player
// number set before init) and does not wait for it.
#pragma once

#include "game/interface/base/uIdBase.h"

class uIdChapSt00 : public uIdBase {
  ZE_DTI_DECLARE(uIdChapSt00)
public:
  static constexpr u32 kSlotBase = 40, kRootPri = 192;
  static constexpr const char* kLayoutPath = "id\\jpn\\cockpit\\cp_save_360";
  static constexpr const char* kBandNode = "chapter01";
  static constexpr const char* kLineNode = "chapter02";
  // The main system's status flag raised while a title shows.
  static constexpr u32 kStatusTitle = 0x20;
  static constexpr f32 kFadeSeconds = 0.25f, kLetterSeconds = 0.05f;
  static constexpr f32 kPauseSeconds = 1.0f, kHoldSeconds = 3.0f;
  // Story titles by chapter: (first, second) for chapters 0-10, then 11-15.
  static constexpr s32 kStoryFirst = 1696, kStorySecond = 1707;
  static constexpr s32 kLateFirst = 1720, kLateSecond = 1725, kLateChapter = 11;
  static constexpr s32 kChapterMax = 15;
  // Match titles: the stage's name by stage index, the kind by stage word.
  static constexpr s32 kMatchFirst[4] = {1956, 1957, 1959, 1960};
  static constexpr s32 kMatchSecond = 1931, kStageWordMax = 7;
  enum Routine : u8 { kStart, kFadeIn, kFirstLine, kPause, kSecondLine, kHold, kFadeOut };

  uIdChapSt00() = default;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The two lines' message numbers of the session as it stands.
  static void chooseLines(s32* first, s32* second);
  // The place index: 0 a full view, 1 or 2 the upper or lower half.
  s32 placeIndex() const { return mSmallView ? 1 + (mSlot > 0 ? 1 : 0) : 0; }

  s32 mSlot = 0;  // the player number, set by the creator
  s32 mViewIndex = -1;
  u8 mSmallView = 0;
  s32 mRootY = 0;
  u8 mShow = 0;  // 0 nothing, 1 the first line, 2 both
  f32 mTimer = 0;
  f32 mFade = 0;
  s32 mLine[2] = {};
  s32 mLength[2] = {};
  s32 mShown[2] = {};

private:
  bool typeLine(s32 line, f32 dt);
  void finish();
};
