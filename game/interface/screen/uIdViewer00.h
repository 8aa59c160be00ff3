// The bonus features of the start-up menus: the hub that opens the three
// viewers, and the library of documents, each a run of pages of message
// table 5 that is readable once its unlock bit is set.
#pragma once

#include "game/interface/hud/uIdMenu.h"

// The hub: three entries (library, figure viewer, event theatre); the cursor
// is kept in the flow record's first viewer word between visits, and the
// choice is left there for the controller.
class uIdViewer00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdViewer00)
public:
  static constexpr s32 kEntryNum = 3;
  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

private:
  void stepInput();
};

class uIdViewer01 : public uIdMenu {
  ZE_DTI_DECLARE(uIdViewer01)
public:
  static constexpr s32 kDocumentNum = 12;
  static constexpr s32 kRows = 7;
  static constexpr u32 kPageTable = 5;
  enum Mode : s32 { kModeList, kModeReading };
  // The closing fade and the done byte are the start-up pages' routines.
  enum Routine : u8 {
    kStart,
    kFadeIn,
    kList,
    kExit,
    kFadeFull = kRoutineFadeFull,
    kFadeOut = kRoutineFadeOut,
    kEnded = kRoutineDone,
    kReading = 20
  };
  // Each document's messages of table 5: from its start to before its limit.
  struct Range {
    s32 mStart, mLimit;
  };
  static const Range kRanges[kDocumentNum];
  // The library's unlock bits (0-11) in the live user's records.
  static u32 readUnlockBits();

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  // Counts each document's pages: the messages that exist from its start,
  // up to the first missing one or its limit.
  void countPages();
  s32 lastPage() const;
  bool isUnlocked(s32 document) const { return document >= 0 && document < kDocumentNum && (mUnlock >> document & 1); }

  s32 mMode = kModeList;
  s32 mFirstRow = 0;
  s32 mDocumentCount = kDocumentNum;
  u32 mUnlock = 0;
  s32 mPage = 0;
  s32 mDocument = 0;  // the open document
  s32 mFirstPage[kDocumentNum] = {};
  s32 mPageCount[kDocumentNum] = {};

private:
  void stepList();
  void stepReading();
  void drawList(u8 alpha);
  void drawDocument(u8 alpha);
};
