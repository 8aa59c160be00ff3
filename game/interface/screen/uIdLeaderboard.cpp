// The leaderboard screens.
#include "game/interface/screen/uIdLeaderboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"

// Shows ranking boards on three screens that share one base class, which walks through routines:
// go online, read a board, browse it or choose another, then leave. move runs one routine and then
// places the layout's nodes, while draw only queues texts. Entries are read in blocks and shown in
// pages, so the place under the cursor is mBlockTop + mPageTop + mCursorRow. To read again, a step
// sets the block and mPlace and restarts the read routine at sub step 0. The derived screens
// replace the choices, the row filling and the texts of columns, board line and panel.
UID_DEFINE_SCREEN(uIdLeaderboard00, uIdMenu)
UID_DEFINE_SCREEN(uIdLeaderboard10, uIdLeaderboard00)
UID_DEFINE_SCREEN(uIdLeaderboard20, uIdLeaderboard10)

namespace {

// Keyboard letters and the trigger bits they add.
constexpr struct {
  s32 key;
  u32 bit;
} kKeyBits[] = {{'C', 0x8}, {'Z', 0x8000}, {'X', 0x1000}, {'A', 0x100}, {'S', 0x200}, {'D', 0x400}, {'F', 0x800}};
constexpr s32 kLeftShift = 160;
// stepBrowse tests these bits, and they must agree with kKeyBits: C gives the around-me bit, Z the
// friends bit and X the panel bit.
constexpr u32 kAroundMeBit = 0x8, kFriendsBit = 0x8000, kPanelBit = 0x1000;
// A and S step the first choice back and on, D and F the second.
constexpr u32 kPrevA = 0x100, kNextA = 0x200, kPrevB = 0x400, kNextB = 0x800;
// While either flag is set in the main state, stepBrowse does nothing at all.
constexpr u32 kBusyFlags = 0x100 | 0x400;
constexpr s32 kAroundMeEntry = 11, kFriendsEntry = 10, kPanelEntry = 12, kNextAEntry = 13, kNextBEntry = 14;
constexpr s32 kMapCampaign = 130, kMapOthers = 114, kMapPanel = 131, kMapPanelValues = 132;
// The read steps put up a box while they wait and take it down when the rows are ready. On a
// failure the box stays until the error routine is confirmed.
enum : s32 { kBoxNone = 0, kBoxOnline = 26, kBoxOther = 27, kBoxReading = 28, kBoxDropped = 32, kBoxOffline = 34 };
constexpr s32 kTitle = 1526, kCountLead = 1546, kCountTail = 1547, kEmpty = 1548;
// Indexed by character id. Entries 4 and 5 are 1946 and then 1945, so the table cannot be replaced
// by adding the id to 1941.
constexpr s32 kCharaNames[10] = {1941, 1942, 1943, 1944, 1946, 1945, 1947, 1948, 1949, 1950};
// Row i stands at kRowY + kRowStep * i, so row 3 is at 290. The row texts are drawn 15 above that.
constexpr s32 kRowY = 170, kRowStep = 40, kScoreX = 1152, kCharaX = 690;
// The entry count's line, which the board line shares, a gap apart.
constexpr s32 kLineSize = 30, kCountX = 128, kCountY = 574, kLineGap = 40;

cNoxMainState* mainState() { return cNoxMainState::get(); }

// Answers false while the input kind is the pad's, so the letters add no bits then. keyHeld makes
// no such test.
bool keyOn(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->mInputKind != sNoxPad::kInputPad && pads->isKeyboardKeyOn(key, false);
}

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyHeld(key, false);
}

// The ranking service's drop: the network layer's drop code.
s32 dropCode() {
  // 0 means no drop, and it is also the answer without a network object. Callers that need the
  // network test for it separately.
  const sNoxNetwork* net = sNoxNetwork::get();
  return net ? net->getNetworkDropCode() : 0;
}

s32 gameMode() {
  const cGameSys* game = startUpPage::game();
  return game ? game->mPlayMode : 0;
}

void copyTag(char (&out)[20], const char (&in)[20]) {
  std::memcpy(out, in, sizeof out);
  out[sizeof out - 1] = 0;  // a full-length tag from the service ends here
}

// Each listed entry into its row, cleared, with its rank and gamer tag;
// `fill` adds the board's own columns. False without the network.
template <class Fill>
bool fillListedRows(uIdLeaderboard00::Row* rows, s32 rowNum, Fill fill) {
  const sNoxNetwork* net = sNoxNetwork::get();
  if (!net) return false;
  const NetworkRankingScoreList& list = net->getScoreList();
  // The caller must already have limited `rowNum` to both the list's count and the size of the row
  // array.
  for (s32 i = 0; i < rowNum; ++i) {
    const NetworkRankingScore& s = list.mEntries[i];
    uIdLeaderboard00::Row& r = rows[i];
    // The row is reset first because a board fills only its own columns; otherwise details or a
    // second character from the previous board would show through.
    r = uIdLeaderboard00::Row();
    // The service's rank is unsigned. The cap keeps a very large one from turning negative in the
    // signed field.
    r.mRank = s32(std::min<u32>(s.mRank, 0x7FFFFFFF));
    copyTag(r.mTag, s.mName);
    // Runs last because the boards' fill code compares r.mRank to mark the player's own row.
    fill(s, r);
  }
  return true;
}

// Every row's rank and gamer tag (its flag is a node, placed with the
// move); the own row in the masked colour while browsing or choosing.
// Answers the row's y.
s32 drawRowLead(uIdLeaderboard00& page, s32 i, const uIdLeaderboard00::Row& r, u8 alpha, uIdBase::Colour* c) {
  *c = uIdBase::Colour{0xFF, 0xFF, 0xFF, alpha};
  // With red and blue at 0 only green is left, which sets the player's row apart from the white
  // ones.
  if (r.mIsMe && (page.mMode == uIdLeaderboard00::kModeBrowse || page.mMode == uIdLeaderboard00::kModeChoose))
    c->r = c->b = 0;
  const s32 y = kRowY + kRowStep * i;
  char text[32];
  std::snprintf(text, sizeof text, "%d", r.mRank);
  page.drawText(30, 130, y - 15, c, text, uIdMenu::kTextLayer);
  page.drawText(30, 350, y - 15, c, r.mTag, uIdMenu::kTextLayer);
  return y;
}

}  // namespace

const uIdLeaderboard00::NodeCache& uIdLeaderboard00::nodes() {
  const cLayoutSprite* layout = getLayout();
  // The node pointers belong to the layout, so they are kept only as long as the stamp matches it.
  // A different layout clears the cache and looks the nodes up again.
  if (mNodes.mStamp.holds(layout)) return mNodes;
  mNodes = NodeCache();
  mNodes.mStamp.take(layout);
  if (!layout) return mNodes;
  char name[24];
  // There is one line more than there are rows, and its names start at 00. The flag and country
  // names start at 01, hence the n + 1 forms below.
  for (s32 n = 0; n <= kPageRows; ++n) {
    std::snprintf(name, sizeof name, "line_%02d", n);
    mNodes.mpLine[n] = findNode(name);
  }
  for (s32 i = 0; i < kPageRows; ++i) {
    std::snprintf(name, sizeof name, "flag_%02d", i + 1);
    mNodes.mpFlag[i] = findNode(name);
  }
  for (s32 c = 0; c < kCountryMax; ++c) {
    std::snprintf(name, sizeof name, "co_%02d", c + 1);
    mNodes.mpCountry[c] = findNode(name);
  }
  mNodes.mpSelect = findNode("select");
  return mNodes;
}

// An id outside the table gets the first name, so the lookup cannot leave the array.
s32 uIdLeaderboard00::charaName(s32 id) { return kCharaNames[id >= 0 && id <= kCharaMax ? id : 0]; }

void uIdLeaderboard00::openHook() { setUpBoard(); }

void uIdLeaderboard00::setUpBoard() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  mChoice[0] = 1;
  // A cleared game offers one choice more on this board.
  mChoiceNum[0] = startUpPage::isGameCleared() ? 4 : 3;
  mChoice[1] = 0;
  // Values 0 to 5 are shown as chapters 1 to 6, and value 6 is the board of all chapters.
  mChoiceNum[1] = 7;
}

// For an empty list the clamp ends at row 0, so the reference is valid but the row has no meaning.
// Callers check mRowNum first where that matters.
const uIdLeaderboard00::Row& uIdLeaderboard00::cursorRow() const {
  const s32 i = std::clamp(mPageTop + mCursorRow, 0, std::max(mRowNum - 1, 0));
  return mRow[i];
}

// Null marks the end of the rows read, and the loops over a page stop at it.
const uIdLeaderboard00::Row* uIdLeaderboard00::visibleRow(s32 i) const {
  const s32 n = mPageTop + i;
  return n >= 0 && n < mRowNum ? &mRow[n] : nullptr;
}

// Entries with equal ranks keep the order in which the service listed them.
void uIdLeaderboard00::sortRows() {
  std::stable_sort(mRow, mRow + mRowNum, [](const Row& a, const Row& b) { return a.mRank < b.mRank; });
}

// The campaign's rows: the 64-bit time is the second column.
void uIdLeaderboard00::fillRows() {
  fillListedRows(mRow, mRowNum, [this](const NetworkRankingScore& s, Row& r) {
    r.mScore = s64(s.mColumn[1].get());
    r.mCountry = flagOf(u32(s.mColumn[0].get()));
    // mMyIndex counts from 0 and ranks from 1, so index 56 is rank 57.
    r.mIsMe = r.mRank == mMyIndex + 1 ? 1 : 0;
  });
}

void uIdLeaderboard10::setUpBoard() {
  // The base loads the layout and also sets choices of its own, so it has to run before the values
  // below replace them.
  uIdLeaderboard00::setUpBoard();
  mChoice[0] = 0;
  mChoiceNum[0] = 4;
  mChoice[1] = 0;
  mChoiceNum[1] = 8;
}

void uIdLeaderboard10::fillRows() {
  fillListedRows(mRow, mRowNum, [this](const NetworkRankingScore& s, Row& r) {
    // The rating is read as a signed 32-bit word before it is widened, so a negative score stays
    // negative.
    r.mScore = s64(s32(u32(s.mRating)));
    r.mCountry = flagOf(u32(s.mColumn[0].get()));
    r.mChara[0] = charaOf(s.mColumn[3].get());
    r.mIsMe = r.mRank == mMyIndex + 1 ? 1 : 0;
  });
}

void uIdLeaderboard20::setUpBoard() {
  uIdLeaderboard00::setUpBoard();
  mChoice[0] = 0;
  mChoiceNum[0] = 3;
  mChoice[1] = 0;
  mChoiceNum[1] = 8;
}

// The start-up chain opens this screen for score attack as well: its
// boards are picked by the session's play mode, so its rows are read by the
// same word (a score-attack row keeps its character in column 3, and the
// own row is marked).
void uIdLeaderboard20::fillRows() {
  const cGameSys* game = startUpPage::game();
  if (game && game->mPlayMode == cGameSys::kModeSkirm) {
    // The rows are then the score-attack ones, and a detail kind of 0 switches the detail press
    // off in stepBrowse.
    uIdLeaderboard10::fillRows();
    mDetailKind = 0;
    return;
  }
  // Versus: the points, the two statistics words and the characters.
  const bool pairs = mChoice[0] == 1;
  if (!fillListedRows(mRow, mRowNum, [pairs](const NetworkRankingScore& s, Row& r) {
        r.mScore = s64(s32(u32(s.mRating)));
        r.mDetail[0] = u16(s.mColumn[0].get());
        r.mDetail[1] = u16(s.mColumn[1].get());
        r.mChara[0] = charaOf(s.mColumn[2].get());
        // Only a pairs board has a second character. On the other boards the field keeps the value
        // from the row's reset.
        if (pairs) r.mChara[1] = charaOf(s.mColumn[3].get());
      }))
    return;
  // drawRows reads this as bits: 15 has 2, 4 and 8 set, for two characters and the second
  // statistic. 13 has 4 and 8, for one character and that statistic. Neither has 16, the first
  // statistic.
  mDetailKind = pairs ? 15 : 13;
}

// ---- Move

u32 uIdLeaderboard00::readTrigger() {
  // Pad and keyboard end up in one word, so the steps test a bit without knowing where it came
  // from.
  u32 trg = startUpPage::trigger(*this);
  for (const auto& k : kKeyBits)
    if (keyOn(k.key)) trg |= k.bit;
  return trg;
}

void uIdLeaderboard00::move() {
  // A running script takes over the whole call, and the nodes stay as they were placed last.
  if (uIdScreens::runScript(*this)) return;
  // Only stepBrowse sets this, and only while the button or key is held, so the detail goes away
  // on the first call after release.
  mDetail = 0;
  switch (getRoutine()) {
    case 0:
      resetFade(0);
      setRoutine(1);
      break;
    case 1:
      if (stepFadeIn(0)) {
        // stepOnline runs on the same sub step counter and has to start from 0.
        setSubStep(0);
        setRoutine(kRoutineOnline);
      }
      break;
    case kRoutineOnline:
      stepOnline();
      break;
    case kRoutineRead:
      stepRead();
      break;
    case kRoutineError:
      startUpPage::setMap(0, 0);
      // The routine waits here for the box to be confirmed, by button or by click. Each error path
      // ends up here and then leaves the screen.
      if (startUpPage::hasDecide(readTrigger()) || startUpPage::clicked(0, 0, 0)) {
        playSe69();
        mMode = kModeNone;
        mBoxKind = kBoxNone;
        setRoutine(kRoutineLeave);
      }
      break;
    case kRoutineBrowse:
      stepBrowse();
      break;
    case kRoutineTaken:
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      // A decision and a cancel share this routine and differ in the timer. A decision blinks for
      // 0.25 seconds, opens the card and goes back to browsing; a cancel has a timer of 0 and goes
      // straight to leaving.
      if (mDecided) {
        if (sNoxNetwork* net = sNoxNetwork::get()) net->showGamerCardOfRank(cursorRow().mRank);
        mDecided = 0;
        setRoutine(kRoutineBrowse);
      } else {
        setRoutine(kRoutineLeave);
      }
      break;
    case kRoutinePanel:
      stepPanel();
      break;
    case kRoutineLeave:
      if (sNoxNetwork* net = sNoxNetwork::get()) net->cancelOnlineTask();
      setRoutine(kRoutineLeaveIdle);
      break;
    case kRoutineLeaveIdle: {
      const sNoxNetwork* net = sNoxNetwork::get();
      // The task was cancelled in the step before, but the screen fades out only once the service
      // reports that it is no longer busy.
      if (net && net->isRankingBusy()) break;
      if (gameMode() == cGameSys::kModeStory) {
        stopTopMenuScene();
        setTopMenuCamera(15, 0);
      }
      setFadeFull(0);
      setRoutine(kRoutineLeaveFade);
      break;
    }
    case kRoutineLeaveFade:
      if (stepFadeOut(0)) setRoutine(kRoutineLeaveDone);
      break;
    case kRoutineLeaveDone:
      mDone = mDoneByte = 1;
      if (sId* id = sId::get()) id->resetSlots(1, 0);
      break;
    default:
      break;
  }
  // Placed after the routine has run, so the nodes show the cursor, mode and detail of this call
  // and not of the one before.
  placeNodes();
}

// The layout may draw while the screen does: its nodes are placed here and
// the draw only queues texts. The rows' flags, the cursor, and the plate
// under the detail or the choice panel, as the draw's texts need them.
void uIdLeaderboard00::placeNodes() {
  // Everything is hidden first and then shown by need. A node that is not named below therefore
  // stays hidden, with no code to switch it off.
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  setRootAlphaOnly(alpha);
  showTitleBaseNodes(false);
  const NodeCache& cache = nodes();
  for (cSprite* line : cache.mpLine) showNodeAlpha(line, alpha);
  if (mShown && mRowNum > 0) {
    for (s32 i = 0; i < kPageRows; ++i) {
      const Row* r = visibleRow(i);
      if (!r) break;
      cSprite* flag = cache.mpFlag[i];
      // Country numbers start at 1 and the cache at 0, with co_01 in element 0, hence the minus
      // one.
      copyNodeImage(flag, cache.mpCountry[flagOf(r->mCountry) - 1]);
      setNodePosAlphaScaleXY(flag, 290, kRowY + kRowStep * i, alpha, 1, 1);
    }
    // Only a board with a detail kind takes the detail's press.
    if (mDetail) showNodeAlpha("sitaji ", alpha);
    if (mMode == kModeBrowse) {
      // The cursor plate stands 5 above its row: 165 against 170 for row 0.
      setNodePos(cache.mpSelect, 50, 165 + kRowStep * mCursorRow);
      showNodeAlpha(cache.mpSelect, mDecided ? calcBlinkAlpha(mTimer) : alpha);
    }
  }
  // Kept outside the test for rows, because the choice panel can be open over an empty board.
  if (mMode == kModeChoose) showNodeAlpha("sitaji ", alpha);
  calcShownPriColors();
}

// The common end of a failed request. A drop code picks the box for a lost connection and 0 the
// general one; the error routine then waits for the player.
void uIdLeaderboard00::readFailed() {
  mDropCode = dropCode();
  mBoxKind = mDropCode != 0 ? kBoxDropped : kBoxOther;
  startUpPage::setMap(0, 0);
  mMode = kModeNone;
  setRoutine(kRoutineError);
}

void uIdLeaderboard00::stepOnline() {
  sNoxNetwork* net = sNoxNetwork::get();
  switch (getSubStep()) {
    case 0:
      if (!net || startUpPage::isNetworkOffline()) {
        mBoxKind = kBoxOffline;
        startUpPage::setMap(0, 0);
        setRoutine(kRoutineError);
        return;
      }
      mBoxKind = kBoxOnline;
      net->startOnlineTask();
      setSubStep(1);
      break;
    case 1:
      // The step is called again on each move and simply returns until the service has finished.
      if (net->isRankingBusy()) return;
      if (net->getRankingResult() < 0) {
        readFailed();
        return;
      }
      // The read routine uses the same counter. Left at 1, it would skip sub step 0 and ask for
      // scores without selecting a board.
      setSubStep(0);
      setRoutine(kRoutineRead);
      break;
    default:
      break;
  }
}

void uIdLeaderboard00::placeCursor(s32 index) {
  // An index in front of the block counts as the block's first row.
  const s32 inBlock = std::max(index - mBlockTop, 0);
  // The integer division rounds down to a page's first row. With pages of 10 rows, place 23 in the
  // block would give page top 20 and cursor row 3.
  mPageTop = inBlock / kPageRows * kPageRows;
  mCursorRow = inBlock % kPageRows;
}

void uIdLeaderboard00::stepRead() {
  sNoxNetwork* net = sNoxNetwork::get();
  if (!net) {
    readFailed();
    return;
  }
  // Sub steps 0 and 1 select the board and wait. Then comes 10-11 for the player's rank followed
  // by 20-21 for a block, or 20-21 alone, or 30-31 for friends; each way ends at 90.
  switch (getSubStep()) {
    case 0:
      mBoxKind = kBoxReading;
      net->selectBoard(mChoice[0], mChoice[1]);
      mTimer = 1.0f;
      setSubStep(1);
      break;
    case 1:
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      // Finding the player comes before the friends list, and it goes on to read an ordinary
      // block.
      setSubStep(mFindMe ? 10 : mFriendsOnly ? 30 : 20);
      break;
    case 10:
      net->requestMyRank();
      setSubStep(11);
      break;
    case 11: {
      if (net->isRankingBusy()) break;
      if (net->getRankingResult() < 0) {
        readFailed();
        return;
      }
      // The rank is asked for once per board. Later blocks of the same board go on using mMyIndex.
      mFindMe = 0;
      const s32 rank = net->getOwnRank();
      // Rank 57 is kept as index 56. A rank of 0 or less means the player is not on the board and
      // gives -1.
      mMyIndex = rank > 0 ? rank - 1 : -1;
      // Without a rank there is nothing to centre on, so the board opens at its top.
      if (mMyIndex < 0) {
        mAroundMe = 0;
        mBlockTop = 0;
        mPlace = kPlaceTop;
      } else {
        mBlockTop = blockOf(mMyIndex);
      }
      setSubStep(20);
      break;
    }
    case 20:
      // The service counts places from 1, so a block top of 100 asks from place 101 on.
      net->requestScoreList(mBlockTop + 1, kBlockRows);
      setSubStep(21);
      break;
    case 21: {
      if (net->isRankingBusy()) break;
      if (net->getRankingResult() < 0) {
        readFailed();
        return;
      }
      // The service's counts are brought into the rows kept.
      const NetworkRankingScoreList& list = net->getScoreList();
      // The count is limited to the rows the array can take, whatever the service reports.
      mRowNum = s32(std::min<u32>(list.mCount, kBlockRows));
      mBoardSize = s32(std::min<u32>(list.mTotal, 0x7FFFFFFF));
      // The total may not be smaller than what was just read, as moveList stops at it. With a
      // block top of 100 and 30 rows it is at least 130.
      mBoardSize = std::max(mBoardSize, mBlockTop + mRowNum);
      fillRows();
      sortRows();
      // Used after moving up out of a block: the cursor lands on the last row of the block before,
      // so the list seems to scroll on.
      if (mPlace == kPlaceLast && mRowNum > 0) {
        mPageTop = (mRowNum - 1) / kPageRows * kPageRows;
        mCursorRow = (mRowNum - 1) % kPageRows;
      } else if (mPlace == kPlaceMe && mMyIndex >= 0) {
        placeCursor(mMyIndex);
      } else if (mPlace == kPlaceKeep) {
        placeCursor(mKeepIndex);
      } else {
        mPageTop = mCursorRow = 0;
      }
      // A place beyond the rows read falls back onto the last of them.
      if (mPageTop + mCursorRow >= mRowNum) {
        // The list may have become shorter than the place asked for. With no rows at all, both
        // values become 0.
        const s32 last = std::max(mRowNum - 1, 0);
        mPageTop = last / kPageRows * kPageRows;
        mCursorRow = last % kPageRows;
      }
      setSubStep(90);
      break;
    }
    case 30: {
      net->requestFriendScores();
      setSubStep(31);
      break;
    }
    case 31: {
      if (net->isRankingBusy()) break;
      if (net->getRankingResult() < 0) {
        readFailed();
        return;
      }
      const NetworkRankingScoreList& list = net->getScoreList();
      // Friends come as a single list. With the total equal to the rows read, moveList stops at
      // the end and never asks for a further block.
      mRowNum = mBoardSize = s32(std::min<u32>(list.mCount, kBlockRows));
      mPageTop = mCursorRow = 0;
      mBlockTop = 0;
      fillRows();
      sortRows();
      setSubStep(90);
      break;
    }
    case 90:
      mBoxKind = kBoxNone;
      mPrevPageTop = mPageTop;
      mPrevCursorRow = mCursorRow;
      mPrevFriendsOnly = mFriendsOnly;
      mPrevAroundMe = mAroundMe;
      // stepPanel returns to this pair when the choice panel is cancelled.
      mPrevChoice[0] = mChoice[0];
      mPrevChoice[1] = mChoice[1];
      // Nothing here clears it again, so the old rows stay in view while another board is being
      // read.
      mShown = 1;
      mMode = kModeBrowse;
      setRoutine(kRoutineBrowse);
      break;
    default:
      break;
  }
}

// A new board opens around the player's own rank.
void uIdLeaderboard00::reloadAroundMe() {
  mFriendsOnly = 0;
  mAroundMe = 1;
  // The player's rank differs from board to board, so it has to be asked for again before a block
  // is chosen.
  mFindMe = 1;
  mBlockTop = 0;
  mPlace = kPlaceMe;
  mMode = kModeNone;
  setSubStep(0);
  setRoutine(kRoutineRead);
}

// Answers true when the cursor has left the block read. mBlockTop and mPlace are then set, and the
// caller has to start the read.
bool uIdLeaderboard00::moveList(u32 rep) {
  s32 row = mCursorRow;
  if (sId* id = sId::get()) {
    const s32 hover = id->getPointedId(0);
    if (hover >= 0 && hover < kPageRows) {
      // With the pointer on a line that has no entry, nothing moves, not even by the direction
      // keys.
      if (mBlockTop + mPageTop + hover >= mBoardSize || mPageTop + hover >= mRowNum) return false;
      row = hover;
    }
  }
  const s32 before = mBlockTop + mPageTop + mCursorRow;
  if (rep & kDown) {
    // The end of the whole board, not of the block: the cursor stops here and does not wrap.
    if (mBlockTop + mPageTop + row + 1 >= mBoardSize) return false;
    ++row;
    if (row >= kPageRows) {
      row = 0;
      mPageTop += kPageRows;
    }
    // If a block of 100 is read and the cursor steps down from its last row, the page top becomes
    // 100. That is past the rows read, so the next block is requested.
    if (mPageTop + row >= mRowNum) {
      mBlockTop += kBlockRows;
      mPlace = kPlaceTop;
      mCursorRow = 0;
      playSe66();
      return true;
    }
  } else if (rep & kUp) {
    --row;
    if (row < 0) {
      if (mPageTop == 0) {
        // The first row of the first block is the top of the board.
        if (mBlockTop == 0) return false;
        mBlockTop -= kBlockRows;
        mPlace = kPlaceLast;
        playSe66();
        return true;
      }
      row = kPageRows - 1;
      mPageTop -= kPageRows;
    }
  }
  mCursorRow = row;
  // The sound goes by the absolute place, so pointing at the row already chosen stays silent.
  if (mBlockTop + mPageTop + mCursorRow != before) playSe66();
  return false;
}

// The inputs are tested in a fixed order and the first that applies returns, so one call carries
// out one action.
void uIdLeaderboard00::stepBrowse() {
  const cNoxMainState* main = mainState();
  if (main && (main->mSystemFlag & kBusyFlags)) return;
  if (dropCode() != 0) {
    mDropCode = dropCode();
    mBoxKind = kBoxDropped;
    startUpPage::setMap(0, 0);
    mMode = kModeNone;
    setRoutine(kRoutineError);
    return;
  }
  const bool rows = mRowNum > 0;
  // While the detail is held open, the return below keeps all other input from acting on the list
  // behind it.
  if (rows && mDetailKind != 0 && ((getMenuOn(-1) & 1) || keyHeld(kLeftShift))) {
    mDetail = 1;
    return;
  }
  startUpPage::setMap(gameMode() == cGameSys::kModeStory ? kMapCampaign : kMapOthers, 0);
  const u32 trg = readTrigger();
  sId* id = sId::get();
  // The last page may be only partly filled. Limiting the click test to this number keeps the
  // lines below the last entry from counting as rows.
  const s32 shown = std::min(kPageRows, mRowNum - mPageTop);
  const bool rowClick = rows && shown > 0 && id && id->isIdHitUpTo(shown - 1, 0, 0);
  if (rows && (startUpPage::hasDecide(trg) || rowClick)) {
    // A click chooses its row first, so the card opened later is that of the row clicked.
    if (rowClick) mCursorRow = std::clamp(id->getClickedId(0), 0, shown - 1);
    if (id) id->resetSlots(1, 0);
    playSe69();
    mDecided = 1;
    mTimer = 0.25f;
    setRoutine(kRoutineTaken);
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe78();
    mCancelled = 1;
    mTimer = 0.0f;
    setRoutine(kRoutineTaken);
    return;
  }
  if (rows && ((trg & kAroundMeBit) || startUpPage::clicked(kAroundMeEntry, kAroundMeEntry, 0))) {
    playSe69();
    mFriendsOnly = 0;
    // A player without a rank cannot be centred on, so the press then reads the board from its
    // top.
    mAroundMe = mMyIndex < 0 ? 0 : u8(!mAroundMe);
    mBlockTop = mAroundMe ? blockOf(mMyIndex) : 0;
    mPlace = mAroundMe ? kPlaceMe : kPlaceTop;
    mMode = kModeNone;
    setSubStep(0);
    setRoutine(kRoutineRead);
    return;
  }
  // An empty friends list must still accept this press, or there would be no way back from it to
  // the full board.
  if ((rows || mFriendsOnly) && ((trg & kFriendsBit) || startUpPage::clicked(kFriendsEntry, kFriendsEntry, 0))) {
    playSe69();
    mFriendsOnly = u8(!mFriendsOnly);
    if (!mFriendsOnly && rows) {
      // Going back to the full board keeps the friend under the cursor: rank 57 gives index 56,
      // and the block holding it is read.
      mKeepIndex = cursorRow().mRank - 1;
      mBlockTop = blockOf(mKeepIndex);
      mPlace = kPlaceKeep;
    } else if (!mFriendsOnly) {
      mBlockTop = 0;
      mPlace = kPlaceTop;
    }
    mMode = kModeNone;
    setSubStep(0);
    setRoutine(kRoutineRead);
    return;
  }
  if ((trg & kPanelBit) || startUpPage::clicked(kPanelEntry, kPanelEntry, 0)) {
    playSe69();
    mPrevChoice[0] = mChoice[0];
    mPrevChoice[1] = mChoice[1];
    mMode = kModeChoose;
    setRoutine(kRoutinePanel);
    return;
  }
  const auto step = [&](s32 n, u32 next, u32 prev, s32 entry) {
    const s32 old = mChoice[n];
    if (trg & next) mChoice[n] = std::min(mChoice[n] + 1, mChoiceNum[n] - 1);
    else if (trg & prev) mChoice[n] = std::max(mChoice[n] - 1, 0);
    else if (startUpPage::clicked(entry, entry, 0)) mChoice[n] = (mChoice[n] + 1) % std::max(mChoiceNum[n], 1);
    return mChoice[n] != old;
  };
  // If the first choice changed, the second is not tried, so one call never changes both.
  if (step(0, kNextA, kPrevA, kNextAEntry) || step(1, kNextB, kPrevB, kNextBEntry)) {
    playSe67();
    reloadAroundMe();
    return;
  }
  if (rows && moveList(startUpPage::repeat(*this))) {
    if (id) id->resetSlots(1, 0);
    mMode = kModeNone;
    setSubStep(0);
    setRoutine(kRoutineRead);
  }
}

void uIdLeaderboard00::stepPanel() {
  if (dropCode() != 0) {
    mDropCode = dropCode();
    mBoxKind = kBoxDropped;
    startUpPage::setMap(0, 0);
    setRoutine(kRoutineError);
    return;
  }
  startUpPage::setMap(kMapPanel, 0);
  // The rows and the decide entry are read from map 0 and the value arrows from map 1; the last
  // argument of `clicked` tells them apart.
  startUpPage::setMap(kMapPanelValues, 1);
  const u32 trg = readTrigger();
  const sId* id = sId::get();
  const bool decideEntry = id && id->getClickedId(0) >= 0 && startUpPage::clicked(2, 2, 0);
  if (startUpPage::hasDecide(trg) || decideEntry) {
    playSe69();
    // The board is read again even if neither value was changed.
    reloadAroundMe();
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    // The panel edits mChoice directly, so a cancel has to restore both values. The rows still
    // belong to them, and nothing is read again.
    mChoice[0] = mPrevChoice[0];
    mChoice[1] = mPrevChoice[1];
    mMode = kModeBrowse;
    setRoutine(kRoutineBrowse);
    return;
  }
  const u32 rep = startUpPage::repeat(*this);
  s32 row = mChoiceRow;
  if (rep & kDown) row = 1;
  else if (rep & kUp) row = 0;
  else row = std::clamp(startUpPage::pointed(row, 2, 0), 0, 1);
  if (row != mChoiceRow) {
    mChoiceRow = row;
    playSe66();
  }
  s32& value = mChoice[mChoiceRow];
  const s32 old = value;
  // Each row has two arrows on map 1: entries 0 and 1 for the first row, 2 and 3 for the second,
  // with the odd one raising the value. Values stop at their ends.
  if ((rep & kRight) || startUpPage::clicked(2 * mChoiceRow + 1, 2 * mChoiceRow + 1, 1))
    value = std::min(value + 1, mChoiceNum[mChoiceRow] - 1);
  else if ((rep & kLeft) || startUpPage::clicked(2 * mChoiceRow, 2 * mChoiceRow, 1))
    value = std::max(value - 1, 0);
  if (value != old) playSe67();
}

// ---- Drawing

void uIdLeaderboard00::drawRows(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  drawMessage(30, 130, 132, &white, 1549, kTextLayer, -1);
  drawMessage(30, 350, 132, &white, 1550, kTextLayer, -1);
  drawMessageRight(30, kScoreX, 132, &white, 1552, kTextLayer, -1);
  char text[32];
  for (s32 i = 0; i < kPageRows; ++i) {
    const Row* r = visibleRow(i);
    if (!r) break;
    Colour c;
    const s32 y = drawRowLead(*this, i, *r, alpha, &c);
    // The score is a time in thousandths of a second: 3725000 becomes 3725 seconds and is shown as
    // 1:02'05". A negative time is shown as zero.
    const s64 seconds = (r->mScore < 0 ? 0 : r->mScore) / 1000;
    std::snprintf(text, sizeof text, "%d:%02d'%02d\"", s32(seconds / 3600), s32(seconds / 60 % 60), s32(seconds % 60));
    drawTextRight(30, kScoreX, y - 15, &c, text, kTextLayer);
  }
}

void uIdLeaderboard00::drawCharaRows(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  drawMessage(30, 130, 132, &white, 1549, kTextLayer, -1);
  drawMessage(30, 350, 132, &white, 1550, kTextLayer, -1);
  drawMessage(30, kCharaX, 132, &white, 1952, kTextLayer, -1);
  drawMessageRight(30, kScoreX, 132, &white, 395, kTextLayer, -1);
  char text[32];
  for (s32 i = 0; i < kPageRows; ++i) {
    const Row* r = visibleRow(i);
    if (!r) break;
    Colour c;
    const s32 y = drawRowLead(*this, i, *r, alpha, &c);
    drawMessage(30, kCharaX, y - 15, &c, charaName(r->mChara[0]), kTextLayer, -1);
    // The cast takes back the widening done in fillRows, so a negative score prints with its sign.
    std::snprintf(text, sizeof text, "%d", s32(u32(r->mScore)));
    drawTextRight(30, kScoreX, y - 15, &c, text, kTextLayer);
  }
}

// The board line stands on the entry count's line: the title band above
// the heads holds the page's title alone, and the rows fill the page down
// to the count.
void uIdLeaderboard00::drawLinePieces(const LinePiece* pieces, s32 n, bool centred, u8 alpha) {
  // The pieces are measured in a first pass because the starting x depends on the width of the
  // whole line. A piece with a negative message number is drawn from its text.
  s32 width = 0;
  for (s32 i = 0; i < n; ++i)
    width += pieces[i].mMessage >= 0 ? getMessageWidth(kLineSize, pieces[i].mMessage, -1)
                                     : getTextWidth(kLineSize, pieces[i].mText);
  // Centred in the room right of the count, or ending at the score column.
  const s32 room = countLineEnd() + kLineGap;
  s32 x = centred ? std::max(640 - width / 2, room) : std::max(kScoreX - width, room);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  for (s32 i = 0; i < n; ++i) {
    const LinePiece& piece = pieces[i];
    if (piece.mMessage >= 0) {
      drawMessage(kLineSize, x, kCountY, &white, piece.mMessage, kTextLayer, -1);
      x += getMessageWidth(kLineSize, piece.mMessage, -1);
    } else {
      drawText(kLineSize, x, kCountY, &white, piece.mText, kTextLayer);
      x += getTextWidth(kLineSize, piece.mText);
    }
  }
}

void uIdLeaderboard00::drawBoardLine(u8 alpha) {
  // The chapter's number, or the text of all chapters' board.
  char chapter[16];
  std::snprintf(chapter, sizeof chapter, "%d", mChoice[1] + 1);
  // The piece only points at `chapter`, so the buffer has to live until the line is drawn. Choice
  // 2 shows as 3, and choice 6 uses the message in place of a number.
  const LinePiece which = mChoice[1] == 6 ? LinePiece{1533, nullptr} : LinePiece{-1, chapter};
  const LinePiece pieces[] = {
      {1532, nullptr}, {-1, " "}, which, {-1, " / "}, {1108 + std::clamp(mChoice[0], 0, 3), nullptr}};
  drawLinePieces(pieces, 5, false, alpha);
}

void uIdLeaderboard00::drawBoardPanel(u8 alpha) {
  (void)alpha;
  char value[16];
  std::snprintf(value, sizeof value, "%d", mChoice[1] + 1);
  const Colour base{0xFF, 0xFF, 0xFF, alpha};
  for (s32 row = 0; row < 2; ++row) {
    const bool sel = row == mChoiceRow;
    // The chosen row is drawn at full size and the other at 30/36 of it, which is the panel's only
    // cursor.
    const f32 size = sel ? 36.0f / 36.0f : 30.0f / 36.0f;
    drawMenuMessage(row == 0 ? 1527 : 1532, 400, 300 + 100 * row, &base, size);
    if (row == 0) drawMenuMessage(1108 + mChoice[0], 900, 300, &base, size);
    else if (mChoice[1] == 6) drawMenuMessage(1533, 900, 400, &base, size);
    else drawMenuText(value, 900, 400, &base, size);
  }
}

void uIdLeaderboard10::drawRows(u8 alpha) { drawCharaRows(alpha); }

namespace {
// Indexed by the first choice, so the entries must match its number: four here and three for
// versus.
constexpr s32 kScoreKinds[4] = {1956, 1957, 1959, 1960};
constexpr s32 kVersusKinds[3] = {1917, 1918, 2328};
}  // namespace

void uIdLeaderboard10::drawBoardLine(u8 alpha) {
  const LinePiece pieces[] = {{1931 + std::clamp(mChoice[1], 0, 7), nullptr},
                              {-1, " / "},
                              {kScoreKinds[std::clamp(mChoice[0], 0, 3)], nullptr}};
  drawLinePieces(pieces, 3, false, alpha);
}

void uIdLeaderboard10::drawBoardPanel(u8 alpha) {
  const Colour base{0xFF, 0xFF, 0xFF, alpha};
  for (s32 row = 0; row < 2; ++row) {
    const f32 size = row == mChoiceRow ? 1.0f : 30.0f / 36.0f;
    drawMenuMessage(row == 0 ? 1954 : 1955, 400, 300 + 100 * row, &base, size);
    // The second choice's names are eight messages in a row from 1931, so choice 7 is 1938.
    const s32 msg = row == 0 ? kScoreKinds[std::clamp(mChoice[0], 0, 3)] : 1931 + std::clamp(mChoice[1], 0, 7);
    drawMenuMessage(msg, 900, 300 + 100 * row, &base, size);
  }
}

void uIdLeaderboard20::drawRows(u8 alpha) {
  drawCharaRows(alpha);
  // The detail block is drawn over the list for the row under the cursor, on the plate placeNodes
  // has shown.
  if (!mDetail) return;
  const Row& r = cursorRow();
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  // Counts the lines beforehand so that the block is centred on y 360. Kind 13 has two lines and
  // starts at 320; kind 15 has three and starts at 300.
  s32 lines = ((mDetailKind & 6) ? 1 : 0) + ((mDetailKind & 4) && (mDetailKind & 2) ? 1 : 0) +
              ((mDetailKind & 16) ? 1 : 0) + ((mDetailKind & 8) ? 1 : 0);
  s32 y = 360 - 20 * lines;
  if (mDetailKind & 6) {
    drawMessageRight(30, 620, y, &white, 1952, kTextLayer, -1);
    drawMessage(30, 660, y, &white, charaName(r.mChara[0]), kTextLayer, -1);
    y += 40;
    // One bit alone gives one character; both together add the second below it, without a heading
    // of its own.
    if ((mDetailKind & 6) == 6) {
      drawMessage(30, 660, y, &white, charaName(r.mChara[1]), kTextLayer, -1);
      y += 40;
    }
  }
  char text[24];
  if (mDetailKind & 16) {
    drawMessageRight(30, 620, y, &white, 1733, kTextLayer, -1);
    std::snprintf(text, sizeof text, "%u", u32(r.mDetail[0]));
    drawText(30, 660, y, &white, text, kTextLayer);
    y += 40;
  }
  if (mDetailKind & 8) {
    drawMessageRight(30, 620, y, &white, 1787, kTextLayer, -1);
    std::snprintf(text, sizeof text, "%u", u32(r.mDetail[1]));
    drawText(30, 660, y, &white, text, kTextLayer);
  }
}

void uIdLeaderboard20::drawBoardLine(u8 alpha) {
  const LinePiece pieces[] = {{1931 + std::clamp(mChoice[1], 0, 7), nullptr},
                              {-1, " / "},
                              {kVersusKinds[std::clamp(mChoice[0], 0, 2)], nullptr}};
  // This board centres its line, unlike the other two, which end theirs at the score column.
  drawLinePieces(pieces, 3, true, alpha);
}

void uIdLeaderboard20::drawBoardPanel(u8 alpha) {
  const Colour base{0xFF, 0xFF, 0xFF, alpha};
  for (s32 row = 0; row < 2; ++row) {
    const f32 size = row == mChoiceRow ? 1.0f : 30.0f / 36.0f;
    drawMenuMessage(row == 0 ? 1954 : 1955, 400, 300 + 100 * row, &base, size);
    const s32 msg = row == 0 ? kVersusKinds[std::clamp(mChoice[0], 0, 2)] : 1931 + std::clamp(mChoice[1], 0, 7);
    drawMenuMessage(msg, 900, 300 + 100 * row, &base, size);
  }
}

void uIdLeaderboard00::drawGuide(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  s32 messages[5];
  s32 n = 0;
  messages[n++] = 1541;
  // The text follows what the press would do next, and a player without a rank gets the same one
  // as when around-me is on.
  messages[n++] = (mAroundMe || mMyIndex < 0) ? 1539 : 1540;
  messages[n++] = 1538;
  messages[n++] = mFriendsOnly ? 1537 : 1536;
  if (mRowNum > 0) messages[n++] = 1535;
  s32 x = kScoreX;
  // Laid out from right to left: each message ends 20 to the left of the one after it, so a
  // shorter list stays flush with the score column.
  for (s32 i = n - 1; i >= 0; --i) x -= drawMessageRight(30, x, 618, &white, messages[i], kTextLayer, -1) + 20;
}

// Measures the same three pieces that drawList draws. The number's format, with its spaces, and
// the sizes must stay the same in both, or the board line would run into the count.
s32 uIdLeaderboard00::countLineEnd() const {
  char count[24];
  std::snprintf(count, sizeof count, " %d ", mBoardSize);
  return kCountX + getMessageWidth(kLineSize, kCountLead, -1) + getTextWidth(kLineSize, count) +
         getMessageWidth(kLineSize, kCountTail, -1);
}

void uIdLeaderboard00::drawList(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  char count[24];
  std::snprintf(count, sizeof count, " %d ", mBoardSize);
  drawMessage(kLineSize, kCountX, kCountY, &white, kCountLead, kTextLayer, -1);
  const s32 at = kCountX + getMessageWidth(kLineSize, kCountLead, -1);
  drawText(kLineSize, at, kCountY, &white, count, kTextLayer);
  drawMessage(kLineSize, at + getTextWidth(kLineSize, count), kCountY, &white, kCountTail, kTextLayer, -1);
  // An empty board still shows its count line, with a message in place of the heads and rows.
  if (mRowNum == 0) {
    drawMessageCenteredXY(36, 640, 328, &white, kEmpty, kTextLayer);
    return;
  }
  drawRows(alpha);
}

void uIdLeaderboard00::draw(cTrans* context) {
  uIdMenu::draw(context);
  const u8 alpha = getFadeAlpha(0);
  drawTitleText(kTitle);
  // Before the first read has finished there are no rows to show, so only the title and a message
  // box can appear.
  if (mShown) {
    drawBoardLine(alpha);
    drawList(alpha);
  }
  if (mMode == kModeChoose) {
    drawBoardPanel(alpha);
    drawButtonGuide(0);
  } else if (mMode == kModeBrowse) {
    drawGuide(alpha);
  }
  // Queued after the list and the panel, whichever mode is active.
  drawMessageBox();
}
