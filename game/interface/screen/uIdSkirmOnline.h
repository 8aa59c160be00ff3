// The menus that open an online game of the score-attack and versus modes:
// the online options with the choice between hosting and joining, how to
// join (the list at once, or search conditions first) and the search
// conditions. Each stores its values in the session settings and reports
// done, cancelled, or failed when the network is not there.
#pragma once

#include "game/interface/hud/uIdMenu.h"

namespace skirmOnline {

// A row of values: a row with one value cannot be changed and is drawn with
// the low 16 bits of its colour cleared.
struct ValueRow {
  s32 mValue = 0;
  s32 mCount = 2;
};

// The value a frame's input gives a row: right (the repeat word's right
// bits, or a click on `rightEntry` of request slot `slot`) adds one up to
// count - 1, left (or `leftEntry`) takes one down to 0.
s32 steppedValue(const ValueRow& row, u32 rep, s32 leftEntry, s32 rightEntry, s32 slot);
// The side-arrow mask of a row: left while above 0, right while below
// count - 1; none for a fixed row.
u32 arrowMask(const ValueRow& row);

}  // namespace skirmOnline

// The base of the three menus: the offline byte (set until the first input
// frame finds the network there), the offline test that begins every input
// frame and the showing of labelled rows. The layout may draw while the
// screen does, so the move places the rows' nodes and the draw only queues
// their words.
class uIdSkirmOnlineMenu : public uIdMenu {
public:
  static constexpr u32 kLayoutSlot = 56, kLayoutPri = 96;
  static constexpr s32 kRowMax = 4;
  // The shared routines around the screen's input routine 2; routine 3
  // counts the exit time and closes. Then the nodes of what the frame shows.
  void move() override;
  void draw(cTrans* context) override;
  u8 mOffline = 1;

protected:
  virtual void stepInput() = 0;
  // Runs every frame before the routine.
  virtual void beforeRoutine() {}
  // The offline box takes only the pad's decide (else the mouse's too).
  virtual bool isBoxPadOnly() const { return false; }
  // True (box 32, id map 0, routine 30) while the network is offline.
  bool enterOffline();
  // One row: its label (and value text, or a centred action), its bar and,
  // on the cursor, its side arrows.
  struct RowLook {
    s32 mIndex, mY, mLabel, mValueText, mBar, mArrows;
    bool mGreyed;
    u32 mArrowMask;
  };
  // What a frame shows: the rows, the title, the cursor's description and
  // the columns of labels and values.
  struct PageLook {
    RowLook mRow[kRowMax];
    s32 mRowNum;
    s32 mTitle, mDescription, mDescriptionY, mLabelX, mValueX;
  };
  virtual PageLook look() const = 0;
  // The search conditions' page: `n` value rows and the search action after
  // them, each row's value text by `valueText`.
  struct SearchTables {
    const s32 *mYs, *mLabels, *mBars, *mDescriptions;
    s32 (*mValueText)(s32 row, s32 value);
  };
  PageLook searchLook(const SearchTables& tables, const skirmOnline::ValueRow* rows, s32 n) const;
  // The search conditions' input, once the screen has read its words, its
  // click on the search action and the row the pad or the mouse points at:
  // decide on the search action (row n) writes parameter word params[i]
  // from value row i and closes, cancel leaves, a new row moves the cursor,
  // else the cursor row's value steps by the repeat word or by its arrows
  // (entries perRow x row + base and + rightOffset of request slot `slot`).
  struct SearchInput {
    u32 mTrg, mRep;
    bool mClicked;
    s32 mPointedRow;
  };
  struct SearchArrows {
    s32 mPerRow, mBase, mRightOffset, mSlot;
  };
  void stepSearchRows(const SearchInput& in, const SearchArrows& arrows, skirmOnline::ValueRow* rows,
                      const s32* params, s32 n);

private:
  void placeNodes();
  void placeRow(const RowLook& row);
  void drawRow(const RowLook& row, s32 labelX, s32 valueX);
};

class uIdStartUp25 : public uIdSkirmOnlineMenu {
  ZE_DTI_DECLARE(uIdStartUp25)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_01";
  static constexpr s32 kRowNum = 4;
  static constexpr s32 kMap = 103, kArrowMap = 55;

  void openHook() override;
  // Without the paid membership both options are fixed at 1 and the cursor
  // leaves row 1 (every frame before the routine).
  void applyMembership();
  // Row 1 is passed over in score attack, and in versus while row 0 is 1.
  bool skipsRow1() const;

  skirmOnline::ValueRow mRow[2];

private:
  void beforeRoutine() override { applyMembership(); }
  void stepInput() override;
  PageLook look() const override;
};

class uIdStartUp26 : public uIdSkirmOnlineMenu {
  ZE_DTI_DECLARE(uIdStartUp26)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_04";
  static constexpr s32 kMap = 104;

  void openHook() override;

private:
  void stepInput() override;
  PageLook look() const override;
};

class uIdStartUp27 : public uIdSkirmOnlineMenu {
  ZE_DTI_DECLARE(uIdStartUp27)
public:
  static constexpr const char* kLayout = "id\\jpn\\versus\\versus_05";
  static constexpr s32 kMap = 105;
  static constexpr s32 kStageValues = 9;

  void openHook() override;

  skirmOnline::ValueRow mRow[2];

private:
  bool isBoxPadOnly() const override { return true; }
  void stepInput() override;
  PageLook look() const override;
};
