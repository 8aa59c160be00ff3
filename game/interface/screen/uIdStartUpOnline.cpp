// The online pages of the start-up chain: the online menu (page 6), the
// search settings (page 8), the session lists (pages 7 and 9) and the quick
// join. The network work is the menu base's online steps; the pages act on
// their results and show what the search found.
#include "game/interface/screen/uIdStartUpOnline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "network/core/sNetworkLibraryXbox.h"

// Takes the player from the online menu to a joined session. Choices travel between the pages in
// cGameSys: uIdStartUp06 stores the rule and join words and clears the search words, and
// uIdStartUp07 fills those in. uIdStartUp08 waits for the online check, copies the network's
// results into mRecords, lets one be chosen, writes it as the session record and joins with it;
// uIdStartUp09 derives from it. Class numbers and page numbers differ: uIdStartUp07 leaves as page
// 8. A failure or a cancel in the lists goes through stepLeave, which closes the session before
// the page ends, while uIdStartUp0a joins without a list.
UID_DEFINE_SCREEN(uIdStartUp06, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp07, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp08, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp09, uIdStartUp08)
UID_DEFINE_SCREEN(uIdStartUp0a, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp0aHome, uIdStartUp0a)

namespace {

constexpr s32 kOnlinePage = 6, kOnlineMainPage = 1, kOnlineStartPage = 99;
constexpr s32 kOnlineMenuMap = 20, kOnlineSideMap = 55, kSearchMap = 47;
constexpr s32 kListOneMap = 48, kListRowsMap = 49, kListEmptyMap = 52;
constexpr s32 kOnlineJoinSound = 1;
constexpr f32 kOnlineJoinFadeSeconds = 0.5f;
constexpr u32 kOnlineBusyFlags = 0x100 | 0x400;
constexpr u32 kRefreshBit = 0x8000, kCardBit = 0x1000;
constexpr s32 kRefreshKey = 90, kCardKey = 88;
constexpr s32 kBoxJoinWait = 7;
constexpr s32 kCountryMax = 48;
constexpr s32 kChapterMax = 16;

bool onlineKey(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

// A list node shown at an alpha (hidden at 0), as showNodeAlpha does by name.
void showListNode(cSprite* sprite, u8 alpha) {
  // A layout may lack the node, in which case there is nothing to show.
  if (!sprite) return;
  sprite->mIsDisp = alpha != 0;
  // Only the top byte changes: a colour of 0xFF123456 at alpha 0x80 becomes 0x80123456. At alpha 0
  // the colour is left as it was.
  if (alpha) sprite->setColor((sprite->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
}

// A value drawn while it cannot change keeps its alpha and red only.
uIdBase::Colour maskedColour(const uIdBase::Colour& c) { return uIdBase::Colour{0, 0, c.r, c.a}; }

// "major-minor" of chapter index c: the chapter's group and its place in it.
void formatChapter(char* out, size_t size, s32 c) {
  c = std::clamp(c, 0, kChapterMax - 1);
  const sInfoMan::RecordRow* row = sInfoMan::getRecordRow(c);
  const s32 group = row ? row->mGroup : 0;
  s32 minor = 0;
  // Counts back from c while the group stays the same. If the first five rows have groups 0, 0, 0,
  // 1, 1, index 4 counts rows 4 and 3 and stops at 2, giving "2-2". A missing row stops the count
  // at once, so an index without a row gives "1-0".
  for (s32 i = c; i >= 0; --i) {
    const sInfoMan::RecordRow* r = sInfoMan::getRecordRow(i);
    if (!r || r->mGroup != group) break;
    ++minor;
  }
  std::snprintf(out, size, "%d-%d", group + 1, minor);
}

}  // namespace

// ---- Page 6: the online menu

namespace {
constexpr s32 kLobbyNoticeY = 450;
}  // namespace

void uIdStartUp06::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // The stored join word is 0 or 1 and belongs to entries 1 and 2, so the page opens on a joining
  // entry and not on the value entry 0. The decide branch stores it back less one.
  mCursor = startUpPage::clampChoice(game ? game->mJoinWord : 0, 0, 1) + 1;
  mValue = startUpPage::clampChoice(game ? game->getRuleWord(0) : 0, 0, 1);
  mValueCount = 2;
}

void uIdStartUp06::applyOnlineRules() {
  // Offline or without gold membership, value 1 is the only choice. When the conditions improve
  // the second value is offered again, but the cursor stays on value 1 until the player changes
  // it.
  if (startUpPage::isNetworkOffline() || !sNetworkLibraryXbox::isGoldMember()) {
    mValue = 1;
    mValueCount = 1;
  } else {
    mValueCount = 2;
  }
}

void uIdStartUp06::move() {
  if (uIdScreens::runScript(*this)) return;
  // Runs on every frame before a choice is made, so a lost connection shows at once; after the
  // decision the value already stored must not change any more.
  if (!mbStarted) applyOnlineRules();
  if (getRoutine() == kRoutineInput)
    stepInput();
  else
    stepStartUpRoutine();
}

void uIdStartUp06::stepInput() {
  startUpPage::setMap(kOnlineMenuMap, 0);
  startUpPage::setMap(kOnlineSideMap, 1);
  const u32 trg = startUpPage::trigger(*this), rep = startUpPage::repeat(*this);
  sId* id = sId::get();
  const bool click = startUpPage::clicked(1, 2, 0);
  // A click chooses and decides in one go, so the cursor has to follow it before the test below
  // reads mCursor.
  if (click && id) mCursor = id->getClickedId(0);
  if ((startUpPage::hasDecide(trg) || click) && mCursor >= 1) {
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) {
      game->setRuleWord(0, mValue);
      // uIdStartUp07 opens with these five words as its row values, so clearing them starts each
      // new search from the defaults.
      for (s32 w = 0; w < 5; ++w) game->setParamWord(w, 0);
      game->mJoinWord = mCursor - 1;
    }
    mbStarted = 1;
    // Entry 1 leads to page 7 and entry 2 to page 8.
    setExitPair(kOnlinePage, kOnlinePage + mCursor);
    takeStartUpDecide(76);
    return;
  }
  if (startUpPage::hasDecide(trg)) return;  // entry 0 only carries the value
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    setExitPair(kOnlinePage, kOnlineMainPage);
    takeStartUpCancel(78);
    return;
  }
  // The pointer's choice is applied on top of the pad's. A changed cursor ends the frame, so the
  // same press cannot also change the value.
  const s32 cursor = startUpPage::pointed(moveCursor(trg, rep, mCursor, kEntryNum), kEntryNum, 0);
  if (cursor != mCursor) {
    mCursor = cursor;
    playSe66();
    return;
  }
  if (mCursor != 0 || mValueCount < 2) return;
  // The two directions exclude each other, so a value set to 1 here is not set back to 0 in the
  // same frame.
  if (mValue == 0 && ((trg & kRight) || startUpPage::clicked(1, 1, 1))) {
    mValue = 1;
    playSe67();
  } else if (mValue == 1 && ((trg & kLeft) || startUpPage::clicked(0, 0, 1))) {
    mValue = 0;
    playSe67();
  }
}

void uIdStartUp06::draw(cTrans* context) {
  uIdMenu::draw(context);
  showTitleBase(1136);
  static constexpr s32 kBars[kEntryNum] = {2, 4, 5};
  static constexpr s32 kLabels[kEntryNum] = {1137, 1142, 1143};
  static constexpr s32 kYs[kEntryNum] = {200, 300, 350};
  for (s32 e = 0; e < kEntryNum; ++e) {
    const bool selected = e == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    const f32 scale = getItemScale(selected);
    if (e == 0) {
      if (startUpPage::isNetworkOffline() || startUpPage::isUserMissing()) colour = maskedColour(colour);
      drawMenuMessage(kLabels[0], 370, kYs[0], &colour, scale);
      drawMenuMessage(mValue == 0 ? 2340 : 1139, 830, kYs[0], &colour, scale);
      // The arrow mask has bit 2 for a step up and bit 1 for a step down, so value 0 shows only
      // the upward arrow and value 1 only the other.
      if (selected && mValueCount > 1) showSideArrows(2, mValue == 0 ? 2u : 1u);
    } else {
      drawMessageScaled(kLabels[e], 640, kYs[e], &colour, scale);
    }
    fitBarToMessage(kBars[e], kLabels[e], selected, -1);
  }
  static constexpr s32 kDescriptions[kEntryNum] = {0, 1145, 1146};
  drawTitleMessage(mCursor == 0 ? (mValue == 0 ? 2355 : 1141) : kDescriptions[std::clamp(mCursor, 0, 2)], 525);
  // Why the lobby's sessions are not offered: it refused the sign-in (its
  // key is not [NETWORK] LobbyKey), or it does not answer.
  if (const s32 why = startUpPage::lobbyNotice(); why != 0) drawMessageScaled(why, 640, kLobbyNoticeY, u8(255), 0.8f);
  drawButtonGuide(0);
}

// ---- Page 8: the search settings

void uIdStartUp07::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // A value of 0 is the "no preference" choice that the rows share, hence the extra entry: row 1
  // has 17 values for 16 chapters.
  const s32 counts[kRowNum] = {mEntryCount + 1, 17, 2, 2, 2};
  for (s32 r = 0; r < kRowNum; ++r) {
    mRows[r].count = counts[r];
    mRows[r].value = startUpPage::clampChoice(game ? game->getParamWord(r) : 0, 0, counts[r] - 1);
  }
  // With a nonzero rule word, row 2 is pinned to value 0 as its single choice, whatever was
  // stored; draw shows it masked.
  if (game && game->getRuleWord(0) != 0) mRows[2] = Row{0, 1};
  mCursor = kConfirm;
}

void uIdStartUp07::move() {
  if (uIdScreens::runScript(*this)) return;
  if (getRoutine() == kRoutineInput)
    stepInput();
  else
    stepStartUpRoutine();
}

// Row 4 is stepped over, by pad and mouse, until the game has been cleared.
s32 uIdStartUp07::moveRowCursor(u32 trg, u32 rep) const {
  s32 next = moveCursor(trg, rep, mCursor, kRowNum + 1);
  if (isRowSkipped(next)) {
    const bool down = ((trg | rep) & kDown) != 0;
    // Repeats the same step to get past the skipped row: down from row 3 lands on 4 and goes on to
    // the confirm entry. If the repeat does not get clear, the direction picks confirm or row 3.
    next = moveCursor(trg, rep, next, kRowNum + 1);
    if (isRowSkipped(next)) next = down ? kConfirm : 3;
  }
  const s32 pointed = startUpPage::pointed(next, kRowNum + 1, 0);
  // A pointer resting on the skipped row is ignored in favour of the pad's result.
  return isRowSkipped(pointed) ? next : pointed;
}

void uIdStartUp07::stepInput() {
  startUpPage::setMap(kSearchMap, 0);
  startUpPage::setMap(kOnlineSideMap, 1);
  const u32 trg = startUpPage::trigger(*this), rep = startUpPage::repeat(*this);
  const bool decide = startUpPage::hasDecide(trg);
  if ((decide && mCursor == kConfirm) || startUpPage::clicked(kConfirm, kConfirm, 0)) {
    mCursor = kConfirm;
    setExitPair(8, 9);
    takeStartUpDecide(76);
    return;
  }
  // Deciding on a value row only jumps to confirm, so starting the search by pad takes a second
  // press.
  if (decide) {
    mCursor = kConfirm;
    playSe66();
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    setExitPair(8, kOnlinePage);
    takeStartUpCancel(78);
    return;
  }
  const s32 cursor = moveRowCursor(trg, rep);
  if (cursor != mCursor) {
    mCursor = cursor;
    playSe66();
    return;
  }
  // The confirm entry has no element in mRows, so it must not reach the indexing below.
  if (mCursor >= kRowNum) return;
  Row& row = mRows[mCursor];
  const u32 side = trg | rep;
  s32 value = row.value;
  // Each row owns two click ids on map 1: row 2 uses 4 to lower and 5 to raise. Values stop at
  // both ends and do not wrap.
  if ((side & kRight) || startUpPage::clicked(2 * mCursor + 1, 2 * mCursor + 1, 1))
    value = std::min(value + 1, row.count - 1);
  else if ((side & kLeft) || startUpPage::clicked(2 * mCursor, 2 * mCursor, 1))
    value = std::max(value - 1, 0);
  // At an end of the range nothing changes, so nothing is stored and no sound plays.
  if (value == row.value) return;
  row.value = value;
  // Stored at every change and not on confirm, so the words keep the new value even when the page
  // is left with cancel.
  if (cGameSys* game = startUpPage::game()) game->setParamWord(mCursor, value);
  playSe(60);
}

void uIdStartUp07::draw(cTrans* context) {
  uIdMenu::draw(context);
  showTitleBase(1166);
  static constexpr s32 kLabels[kRowNum + 1] = {1167, 1174, 1179, 1184, 1176, 1182};
  static constexpr s32 kBars[kRowNum + 1] = {2, 3, 4, 5, 6, 8};
  for (s32 e = 0; e <= kRowNum; ++e) {
    if (e < kRowNum && isRowSkipped(e)) continue;
    const bool selected = e == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    const f32 scale = getItemScale(selected);
    const s32 y = 200 + 50 * e;
    fitBarToMessage(kBars[e], kLabels[e], selected, -1);
    if (e == kConfirm) {
      drawMessageScaled(kLabels[e], 640, y, &colour, scale);
      continue;
    }
    const Row& row = mRows[e];
    if (e == 2 && row.count == 1) colour = maskedColour(colour);
    drawMenuMessage(kLabels[e], 370, y, &colour, scale);
    const s32 v = row.value;
    // Value 0 is the open choice, so value v stands for chapter index v - 1.
    if (e == 1 && v > 0) {
      char text[16];
      formatChapter(text, sizeof text, v - 1);
      drawMenuText(text, 830, y, &colour, scale);
    } else {
      // Row 0 with value 2 shows message 1170; value 0 shows 1168 in each row, whatever this line
      // worked out.
      const s32 other = e == 0 ? 1168 + std::clamp(v, 0, 4) : e == 2 ? 1180 : 1177;
      drawMenuMessage(v == 0 ? 1168 : other, 830, y, &colour, scale);
    }
    // With 17 values, value 0 gives mask 2, value 16 gives 1 and those between give 3. A row with
    // a single value gets no arrow.
    if (selected) showSideArrows(kBars[e], (v > 0 ? 1u : 0u) | (v < row.count - 1 ? 2u : 0u));
  }
  drawButtonGuide(0);
}

// ---- Pages 7 and 9: the session lists

void uIdStartUp08::openHook() {
  loadMenuLayout(layout());
  hideAllSprites();
  // The pointers belong to the layout just loaded, so the search must follow the load and be
  // repeated if another layout is loaded.
  findListNodes();
}

void uIdStartUp08::findListNodes() {
  char name[32];
  mNodes.line = findNode("line");
  mNodes.select = findNode("select");
  for (s32 i = 0; i < kRowMax; ++i) {
    std::snprintf(name, sizeof name, "line_%02d", i + 1);
    mNodes.row[i] = findNode(name);
    std::snprintf(name, sizeof name, "flag_%02d", i + 1);
    mNodes.flag[i] = findNode(name);
    std::snprintf(name, sizeof name, "ff_on_%02d", i + 1);
    mNodes.friendsOn[i] = findNode(name);
    std::snprintf(name, sizeof name, "ff_off_%02d", i + 1);
    mNodes.friendsOff[i] = findNode(name);
    for (s32 d = 0; d < 4; ++d) {
      // Both numbers count from 1 in the names but from 0 in the table: difficulty[1][2] is the
      // node "s02_03".
      std::snprintf(name, sizeof name, "s%02d_%02d", d + 1, i + 1);
      mNodes.difficulty[d][i] = findNode(name);
    }
  }
  for (s32 c = 0; c < kCountryMax; ++c) {
    std::snprintf(name, sizeof name, "co_%02d", c + 1);
    mNodes.country[c] = findNode(name);
  }
}

void uIdStartUp08::copyResult(s32 n, ResultRecord* out) {
  const sNoxNetwork* net = sNoxNetwork::get();
  *out = ResultRecord();
  // The record was reset just above, so an index outside the results leaves a default record and
  // not the previous one.
  if (!net || n < 0 || n >= net->getListedCount()) return;
  net->copyResultText(out->text, kTextBytes - 1, n);
  out->text[kTextBytes - 1] = '\0';
  const s32 country = s32(net->getResultAttr1(n));
  // A country outside 1 to 48 is shown as 48, which keeps both the node table index and the "co_"
  // name in range.
  out->country = country >= 1 && country <= kCountryMax ? country : kCountryMax;
  out->chapter = std::clamp(s32(net->getResultAttr2(n)), 0, kChapterMax - 1);
  out->difficulty = std::clamp(s32(net->getResultAttr3(n)), 0, 3);
  out->rule = s32(net->getResultAttr4(n) & 0xFF);
  out->friendsOnly = net->getResultAttr5(n) != 0 ? 1 : 0;
  out->stage = s32(net->getResultAttr6(n));
  out->slot = s32(net->getResultByte(n));
}

void uIdStartUp08::takeResult(const ResultRecord& r) {
  // Starts all zero, so the bytes not written below, between the text and the fixed positions or
  // after them, have a known value.
  u8 record[kSessionRecordBytes] = {};
  std::memcpy(record, r.text, kTextBytes - 1);
  record[35] = u8(r.rule);
  record[36] = u8(r.friendsOnly);
  // A slot byte the join cannot take stays out of range: the join refuses it.
  record[37] = u8(std::clamp(r.slot, 0, 255));
  setSessionRecord(record);
}

void uIdStartUp08::copyRecords() {
  const sNoxNetwork* net = sNoxNetwork::get();
  // The records array holds kRowMax entries, so further results are left out. Without a network
  // object the count is 0, which reads as an empty result and not as an unfinished search.
  mResultCount = net ? std::min(net->getListedCount(), s32(kRowMax)) : 0;
  for (s32 i = 0; i < mResultCount; ++i) copyResult(i, &mRecords[i]);
}

void uIdStartUp08::lock(s32 se) {
  startUpPage::lockMouse();
  playSe(se);
}

void uIdStartUp08::move() {
  if (uIdScreens::runScript(*this)) return;
  // While the list shows, the records are copied again on every frame, so information that reaches
  // the network layer late still appears. A count of -1 means no search has finished yet.
  if (!mbListHidden && mResultCount >= 0) copyRecords();
  switch (getRoutine()) {
    case kRoutineStart:
      mbListHidden = 1;
      mCursor = 0;
      // -1 is kept apart from 0: drawList shows its "nothing found" text only for 0.
      mResultCount = -1;
      // An invitation has a single result already, so it is taken as the session record at once,
      // and the fade-in then leads straight to the join without a search or a list.
      if (mInvitation) {
        mSelected = 0;
        copyResult(0, &mRecords[0]);
        takeResult(mRecords[0]);
        mBoxKind = kBoxJoinWait;
      }
      stepStartUpRoutine();
      break;
    case kRoutineFadeIn:
      if (stepFadeIn(0)) setRoutine(mInvitation ? u8(kRoutineJoin) : u8(kRoutineInput));
      break;
    case kRoutineInput: {
      const s32 r = stepOnlineCheck();
      // Negative is a failure and goes back to the online menu, positive means the results are
      // ready, and 0 keeps waiting.
      if (r < 0) {
        mBackToTop = 1;
        setRoutine(kRoutineLeave);
      } else if (r > 0) {
        mbListHidden = 0;
        copyRecords();
        const sNoxNetwork* net = sNoxNetwork::get();
        // The inner maximum keeps the upper bound at 0 for an empty list; an upper bound of -1
        // would be below the lower one, which std::clamp does not allow.
        mSelected = std::clamp(net ? net->getChosenResult() : 0, 0, std::max(rowCount() - 1, 0));
        setRoutine(kRoutineList);
      }
      break;
    }
    case kRoutineList:
      stepList();
      break;
    case kRoutineChosen:
      // Holds the decided entry on screen for kExitSeconds before the join begins.
      mTimer -= startUpPage::frameSeconds();
      if (mTimer > 0.0f) break;
      if (isRowList()) mSelected = mCursor;
      // The network layer gets the choice and the session record is written before the routine
      // changes, so the join starts with both in place.
      if (sNoxNetwork* net = sNoxNetwork::get()) net->setChosenResult(mSelected);
      copyResult(mSelected, &mRecords[std::clamp(mSelected, 0, kRowMax - 1)]);
      takeResult(mRecords[std::clamp(mSelected, 0, kRowMax - 1)]);
      mbListHidden = 0;
      setRoutine(kRoutineJoin);
      break;
    case kRoutineLost: {
      drawMessageBox();
      startUpPage::setMap(0, 0);
      // The box waits for a decide or a click; only then does the page leave for the online menu.
      if (startUpPage::hasDecide(startUpPage::trigger(*this)) || startUpPage::clicked(0, 0, 0)) {
        lock(78);
        mBoxKind = 0;
        mBackToTop = 1;
        setRoutine(kRoutineLeave);
      }
      break;
    }
    case kRoutineJoin: {
      const s32 r = stepJoinListedSession();
      // Must be tested before the general r < 0: -2 returns to the list for another choice,
      // whereas other negative results leave the page. 0 means the join is still running.
      if (r == -2) {
        mDecided = 0;
        mbListHidden = 0;
        setRoutine(kRoutineList);
      } else if (r < 0) {
        mBackToTop = 1;
        setRoutine(kRoutineLeave);
      } else if (r > 0) {
        setRoutine(kRoutineJoined);
      }
      break;
    }
    case kRoutineJoined:
      startUpPage::playAreaSound(kOnlineJoinSound);
      setTopMenuCamera(pageKey(), kOnlineStartPage);
      startUpPage::startFadeOut(kOnlineJoinFadeSeconds);
      setRoutine(kRoutineJoinFade);
      break;
    case kRoutineJoinFade:
      if (startUpPage::isFadeOutOver()) setRoutine(kRoutineJoinDone);
      break;
    case kRoutineJoinDone:
      mDone = 1;
      break;
    // The leave routines have no case of their own here and are handled in stepLeave.
    default:
      stepLeave();
      break;
  }
}

void uIdStartUp08::stepList() {
  const cNoxMainState* main = cNoxMainState::get();
  // Input is ignored, and the link is not checked either, while one of these system flags is set.
  if (main && (main->mSystemFlag & kOnlineBusyFlags)) return;
  sNoxNetwork* net = sNoxNetwork::get();
  // Checked before any input, so a choice cannot be made on results whose connection is gone.
  if (!net || net->hasLinkFailure()) {
    mbListHidden = 1;
    mBoxKind = lostLinkBox();
    setRoutine(kRoutineLost);
    return;
  }
  const bool any = rowCount() > 0;
  startUpPage::setMap(any ? (isRowList() ? kListRowsMap : kListOneMap) : kListEmptyMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  sId* id = sId::get();
  // The entries of the map in use: with results the list's own, without
  // them refresh 0 and cancel 1.
  const s32 refreshEntry = any ? (isRowList() ? 10 : 1) : 0;
  const s32 cardEntry = isRowList() ? 11 : 2;
  const s32 cancelEntry = any ? (isRowList() ? 12 : 3) : 1;
  const bool rowClick = any && (isRowList() ? startUpPage::clicked(0, rowCount() - 1, 0) : startUpPage::clicked(0, 0, 0));
  if (rowClick && isRowList() && id) mCursor = id->getClickedId(0);
  // Without results a decide press does nothing; the remaining actions are refresh and cancel.
  if ((any && startUpPage::hasDecide(trg)) || rowClick) {
    lock(70);
    mDecided = 1;
    mTimer = kExitSeconds;
    setRoutine(kRoutineChosen);
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clicked(cancelEntry, cancelEntry, 0)) {
    lock(78);
    mCancel = 1;
    mCancelled = 1;
    setRoutine(kRoutineLeave);
    return;
  }
  if ((trg & kRefreshBit) || startUpPage::clicked(refreshEntry, refreshEntry, 0) || onlineKey(kRefreshKey)) {
    lock(69);
    mbListHidden = 1;
    mResultCount = -1;
    // The online check runs in sub-steps, so going back to the first one makes the input routine
    // search anew.
    setSubStep(0);
    setRoutine(kRoutineInput);
    return;
  }
  if (any && !mInvitation &&
      ((trg & kCardBit) || startUpPage::clicked(cardEntry, cardEntry, 0) || onlineKey(kCardKey))) {
    lock(69);
    net->showResultGamerCard(isRowList() ? mCursor : mSelected);
    return;
  }
  if (isRowList()) {
    if (rowCount() < 2) return;
    const s32 cursor = startUpPage::pointed(moveCursor(trg, startUpPage::repeat(*this), mCursor, rowCount()),
                                            rowCount(), 0);
    if (cursor != mCursor) {
      mCursor = cursor;
      playSe66();
    }
    return;
  }
  if (rowCount() < 2) return;
  s32 step = (trg & kRight) ? 1 : (trg & kLeft) ? -1 : 0;
  // The wheel counts only when no direction was pressed, with its sign reversed: a positive turn
  // goes to the previous result.
  if (step == 0 && id) step = -id->getWheelDelta(0);
  if (step == 0) return;
  // Moves by one however far the wheel turned, and wraps at both ends. From result 0 of 5, a step
  // back gives -1 % 5 = -1, then (-1 + 5) % 5 = 4; the added count is needed because % keeps the
  // negative sign.
  mSelected = ((mSelected + (step > 0 ? 1 : -1)) % rowCount() + rowCount()) % rowCount();
  net->setChosenResult(mSelected);
  playSe67();
}

void uIdStartUp08::stepLeave() {
  sNoxNetwork* net = sNoxNetwork::get();
  switch (getRoutine()) {
    case kRoutineLeave:
      mbListHidden = 1;
      if (net) net->requestCloseSession();
      setRoutine(kRoutineLeaveIdle);
      break;
    case kRoutineLeaveIdle:
      // Closing runs in the background, so the session state is cleared only after the task has
      // finished. Without a network object the page simply goes on.
      if (net && net->isSessionTaskBusy()) break;
      // After a failure the camera returns to the online menu's start; after a plain cancel it
      // goes to the page before this one.
      setTopMenuCamera(mBackToTop ? kOnlinePage : pageKey(), mBackToTop ? kOnlineMainPage : backPage());
      if (net) net->clearSessionState();
      setFadeFull(0);
      setRoutine(kRoutineLeaveFade);
      break;
    case kRoutineLeaveFade:
      if (stepFadeOut(0)) setRoutine(kRoutineLeaveDone);
      break;
    case kRoutineLeaveDone:
      mDone = 1;
      break;
    default:
      break;
  }
}

void uIdStartUp08::draw(cTrans* context) {
  uIdMenu::draw(context);
  showTitleBase(titleMessage());
  if (!mbListHidden) drawList();
  // The guide is left out while a box is up. Two of its parts need at least one result, and the
  // last one is also withheld for an invitation.
  if (!mbListHidden && mBoxKind == 0) {
    drawButtonGuide(13);
    if (rowCount() > 0) drawButtonGuide(5);
    if (rowCount() > 0 && !mInvitation) drawButtonGuide(6);
  }
}

void uIdStartUp08::drawList() {
  const u8 alpha = getFadeAlpha(0);
  showListNode(mNodes.line, alpha);
  for (cSprite* row : mNodes.row) showListNode(row, alpha);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (rowCount() == 0) {
    if (mResultCount == 0) drawMessageScaled(1207, 640, isRowList() ? 345 : 360, &white, 1.0f);
    return;
  }
  static constexpr s32 kHeaderX[5] = {146, 548, 740, 912, 1042};
  // The fifth heading appears only once the game has been cleared.
  const s32 headers = startUpPage::isGameCleared() ? 5 : 4;
  for (s32 h = 0; h < headers; ++h) drawMessage(30, kHeaderX[h], 130, &white, 1228 + h, kTextLayer, -1);
  // Page 7 shows the selected result alone, on the first line.
  const s32 first = isRowList() ? 0 : std::clamp(mSelected, 0, rowCount() - 1);
  const s32 end = isRowList() ? rowCount() : first + 1;
  for (s32 i = first; i < end; ++i) {
    const ResultRecord& r = mRecords[i];
    const s32 line = i - first;
    const s32 y = 176 + 40 * line;
    const bool selected = isRowList() ? i == mCursor : true;
    Colour colour;
    makeItemColor(&colour, selected, alpha, 0);
    char text[kTextBytes];
    // The end pointer bounds the read to the record's own bytes, and the buffer size bounds the
    // write.
    sNoxNetwork::readString(text, sizeof text, reinterpret_cast<const u8*>(r.text),
                            reinterpret_cast<const u8*>(r.text) + kTextBytes);
    drawText(30, kHeaderX[0], y, &colour, text, kTextLayer);
    // The record's values are in range (copyResult); the line is below ten.
    cSprite* flag = mNodes.flag[line];
    const cSprite* source = mNodes.country[std::clamp(r.country, 1, kCountryMax) - 1];
    // The country nodes serve as picture sources: the line's flag takes over texture and image
    // rectangle and keeps its own place.
    if (flag && source) {
      flag->setTexture(source->getTexture());
      flag->setImageRect(source->mImageRect);
    }
    showListNode(flag, alpha);
    formatChapter(text, sizeof text, r.chapter);
    drawText(30, kHeaderX[2], y, &colour, text, kTextLayer);
    showListNode(r.friendsOnly ? mNodes.friendsOn[line] : mNodes.friendsOff[line], alpha);
    showListNode(mNodes.difficulty[std::clamp(r.difficulty, 0, 3)][line], alpha);
    if (selected && mNodes.select) {
      mNodes.select->mIsDisp = true;
      mNodes.select->mPos.x = 640.0f;
      mNodes.select->mPos.y = f32(y + 15);
      // The position has just changed, so the stored matrix is marked as outdated and worked out
      // again at once; otherwise the bar would keep its old place.
      mNodes.select->mMatrixDone = 0;
      mNodes.select->calcWorldMatrix();
      showListNode(mNodes.select, alpha);
    }
  }
  if (!isRowList()) drawDetail();
}

// Page 7's block of the shown result.
void uIdStartUp08::drawDetail() {
  const u8 alpha = getFadeAlpha(0);
  const ResultRecord& r = mRecords[std::clamp(mSelected, 0, kRowMax - 1)];
  showNodeAlpha("base", alpha);
  // Three quarters of the page's alpha, rounded down: 255 gives 191.
  showNodeAlpha("base01", u8(alpha * 3 / 4));
  char name[16];
  // An unknown stage with a negative id falls back to "s000".
  std::snprintf(name, sizeof name, "s%03d", std::max(getStageBaseId(r.stage), 0));
  copyNodeImage("pic", name);
  showNodeAlpha("pic", alpha);
  std::snprintf(name, sizeof name, "co_%02d", r.country);
  copyNodeImage("flag", name);
  showNodeAlpha("flag", alpha);
  showNodeAlpha(r.friendsOnly ? "ff_on" : "ff_off", alpha);
  if (rowCount() > 1) {
    showNodeAlpha("left", alpha);
    showNodeAlpha("right", alpha);
  }
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  const s32 x = 180;
  drawMessage(30, x, 450, &white, 1216, kTextLayer, -1);
  // The value starts where its label ends, so the measured width must be that of the same message
  // at the same size.
  drawText(30, x + getMessageWidth(30, 1216, -1), 450, &white, r.text, kTextLayer);
  drawMessage(30, x, 490, &white, 1087, kTextLayer, -1);
  drawMessage(30, x + getMessageWidth(30, 1087, -1), 490, &white, 1032 + r.difficulty, kTextLayer, -1);
  char chapter[16];
  formatChapter(chapter, sizeof chapter, r.chapter);
  drawText(30, x, 530, &white, chapter, kTextLayer);
  drawMessage(30, x, 570, &white, 1088, kTextLayer, -1);
  const s32 stageName = getStageNameMessage(r.stage);
  // A stage without a name message leaves the label standing alone.
  if (stageName >= 0) drawMessage(30, x + getMessageWidth(30, 1088, -1), 570, &white, stageName, kTextLayer, -1);
}

// ---- The quick join

void uIdStartUp0a::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case 0: {
      const s32 r = stepQuickJoin();
      if (r == 0) break;
      // Success and failure take the same fade and both end with mDone; mAccept is what tells them
      // apart afterwards.
      mAccept = r > 0 ? 1 : 0;
      mDecided = mAccept;
      setRoutine(10);
      break;
    }
    case 10:
      startUpPage::startFadeOut(kFadeSeconds);
      setRoutine(11);
      break;
    case 11:
      if (startUpPage::isFadeOutOver()) setRoutine(12);
      break;
    default:
      mDone = 1;
      break;
  }
}
