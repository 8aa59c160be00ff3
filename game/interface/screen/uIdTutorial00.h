// A tutorial page sequence over one player's view: the stage's "Tutorial"
// order makes it with the set (0-4) and the player, holds the player still
// and removes it once it reports itself finished. The pages come from the
// stage's tutorial layout; decide pages on, cancel back, and a change of
// input device ends it at once.
#pragma once

#include "game/interface/base/uIdBase.h"

class cResource;
class uPlayer;

class uIdTutorial00 : public uIdBase {
  ZE_DTI_DECLARE(uIdTutorial00)
public:
  static constexpr u32 kSlotBase = 86, kRootPri = 192;
  static constexpr u32 kSetNum = 5, kNone = 6, kGlobalPageMax = 9;
  static constexpr u32 kFinished = 99;
  static constexpr s32 kMap = 206;
  static constexpr f32 kLayoutWaitSeconds = 8.0f;
  static constexpr s32 kSeNext = 17, kSeBack = 18, kSeLast = 29;
  static constexpr s32 kLayer = getTextLayerOver(kRootPri), kTextSize = 35;
  static constexpr f32 kSplitScale = 0.625f;
  // The player's second status word: the keyboard back key leaves the pause
  // alone while a page has a back region.
  static constexpr u32 kStatus2BackKey = 0x10;
  enum Routine : u8 { kWaitLayout = 0, kShowing = 1 };

  uIdTutorial00() = default;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The set's page count (0 for none) and first global page.
  static u32 getPageCount(u32 set);
  static u32 getFirstPage(u32 set);
  u32 getGlobalPage() const;
  // The page shown is its set's first, which carries the set's title.
  bool isTitlePage() const;
  // The mouse regions of a global page: next, and back (false: none).
  static ZeRect getNextRegion(u32 page);
  static bool getBackRegion(u32 page, ZeRect* out);
  // Input is read this frame: nothing stops the game under the page.
  static bool isInputAllowed();

  // Fields the "Tutorial" order sets and reads: the set, the player's view
  // key (the player slot) and the mask of its views; the keyboard byte and
  // the finished byte.
  u32 mTutoKind = kNone;
  u32 mViewKey = 0;
  u8 mViewMask = 0;
  u8 mbNeedKeyboard = 0;
  u8 mbEnded = 0;

  u32 mLsIndex = 0;
  u32 mPage = 0;
  u8 mbDrawFlag = 0;
  f32 mDispTimer = 0;  // frames
  u8 mInputKind = 0;
  u8 mSplit = 0;
  f32 mWaitTimer = 0;  // seconds

private:
  void finish();
  void bindLayout(cResource* layout);
  void readInput();
  void setRegions() const;
  void drawPage();
  void setBackKeyHold(bool on) const;
  uPlayer* player() const;
};
