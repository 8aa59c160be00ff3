// Page 3, session settings: four rule rows and the confirm entry that
// starts the campaign's session; the page then fades the whole screen out
// for the game to take over.
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/sNoxStorage.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"
#include "network/core/NetworkXboxMediator.h"
#include "platform/online/Online.h"

// The rule rows are filled from the game's rule words and adjusted to the network state each frame
// until the player confirms. confirm() writes them back and sets mbStarted, which freezes them
// while the exit time runs and stepSession() polls the session start. A failed start returns to
// input with the rows open again, and a successful one goes through the fade to mDone. Cancelling
// takes separate routines, handled by stepBack(), which also end in mDone.
UID_DEFINE_SCREEN(uIdStartUp04, uIdMenu)

namespace {

constexpr s32 kSessionMap = 46, kSessionSideMap = 55;
constexpr s32 kSessionTitle = 996;
constexpr s32 kRowCounts[uIdStartUp04::kRowNum] = {2, 3, 2, 2};
// Bit v of a mask says that value v may be chosen: 3 allows 0 and 1, 7 allows 0, 1 and 2.
constexpr u32 kRowMasks[uIdStartUp04::kRowNum] = {3, 7, 3, 3};
constexpr s32 kRowLabels[uIdStartUp04::kRowNum + 1] = {1004, 997, 1018, 1009, 1014};
constexpr s32 kRowValues[uIdStartUp04::kRowNum][3] = {{2340, 1006, -1}, {1000, 999, 998}, {1011, 1010, -1}, {1011, 1010, -1}};
constexpr s32 kRowDescriptions[uIdStartUp04::kRowNum][3] = {
    {2355, 1008, -1}, {1003, 1002, 1001}, {1019, 1020, -1}, {1013, 1012, -1}};
constexpr s32 kConfirmDescription = 1015;
constexpr s32 kRowBars[uIdStartUp04::kRowNum + 1] = {2, 3, 4, 5, 8};
constexpr s32 kSessionLabelX = 370, kSessionConfirmX = 640, kSessionValueX = 830, kSessionRowY = 200, kSessionRowStep = 50, kSessionDescriptionY = 570;
constexpr s32 kStartSound = 1;
constexpr f32 kStartFadeSeconds = 0.5f;
constexpr s32 kRuleSessionKind = 1;
// Below the confirm entry: why the network row offers no online session.
constexpr s32 kSessionLobbyNoticeY = 480;

// The online value needs the sign-in object's GOLD membership: signed in to
// the online service with the multiplayer privilege.
bool sessionMultiplayerMember() {
  // Without a storage object the user is -1, and the test on user comes first so that -1 is never
  // cast to u32 for the membership query.
  const sNoxStorage* s = sNoxStorage::get();
  const s32 user = s ? s->getActiveUser() : -1;
  const NetworkXboxMediator* m = NetworkXboxMediator::get();
  return user >= 0 && m && m->getMembership(u32(user)) == NetworkXboxMediator::kMembershipGold;
}

}  // namespace

void uIdStartUp04::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  for (s32 r = 0; r < kRowNum; ++r) {
    mRows[r].count = kRowCounts[r];
    mRows[r].mask = kRowMasks[r];
    // A stored rule word may lie outside the row's values, so it is fitted to 0 .. count - 1
    // before it is used as an index.
    mRows[r].value = startUpPage::clampChoice(game ? game->getRuleWord(r) : 0, 0, kRowCounts[r] - 1);
  }
  // Starting on the confirm entry lets a single decide accept the stored rules.
  mCursor = kConfirm;
}

// Called each frame from move(), so a lost connection or a change of user shows up while the page
// is open. Row 0 is settled first because the mask of row 1 depends on its value. When the lock on
// a row ends, its count and mask are opened again but the value set by the lock remains.
void uIdStartUp04::applyOnlineRules() {
  const bool offline = startUpPage::isNetworkOffline();
  Row& own = mRows[0];
  // Locked to value 1: the count of 1 makes stepRow() refuse, and mask 2 has only bit 1 set.
  if (offline || !sessionMultiplayerMember())
    own = Row{1, 1, 2};
  else
    own.count = 2, own.mask = 3;
  Row& kind = mRows[kRuleSessionKind];
  if (offline || startUpPage::isUserMissing()) {
    // Locked in the same way to value 2, whose bit is 4.
    kind = Row{2, 1, 4};
    return;
  }
  kind.count = 3;
  // Any value but 0 in row 0 rules out value 1 here: mask 5 leaves 0 and 2. A row standing on 1 at
  // that moment is moved to 0 so that it never keeps a value its mask forbids.
  kind.mask = own.value != 0 ? 5 : 7;
  if (kind.mask == 5 && kind.value == 1) kind.value = 0;
}

// Walks from the current value in direction dir, passing over masked values, and does not wrap.
// With count 3 and mask 5, a step right from 0 passes 1 and lands on 2; another step right reaches
// 3 and returns false. dir must be 1 or -1, as zero would never leave a masked value.
bool uIdStartUp04::stepRow(s32 r, s32 dir) {
  Row& row = mRows[r];
  if (row.count <= 1) return false;
  s32 v = row.value;
  do {
    v += dir;
    if (v < 0 || v >= row.count) return false;  // the old value stays
  } while (!(row.mask >> v & 1));
  row.value = v;
  return true;
}

// Mirrors the way in: a story to continue came through the continue page, and otherwise the choice
// is the one uIdStartUp02::nextPage() makes between the player page and this one.
s32 uIdStartUp04::backPage() const {
  sInfoMan* info = startUpPage::info();
  if (info && info->getLiveGameInfo().mProgress.mContinue == 1) return kPageContinue;
  return startUpPage::isGameCleared() ? kPageMainPlayer : kPageDifficulty;
}

void uIdStartUp04::move() {
  if (uIdScreens::runScript(*this)) return;
  // After confirm() the rows must keep the values already written to the game, so the network
  // rules no longer touch them.
  if (!mbStarted) applyOnlineRules();
  switch (getRoutine()) {
    case kRoutineStart:
    case kRoutineFadeIn:
      stepStartUpRoutine();
      break;
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineExit:
      mTimer -= startUpPage::frameSeconds();
      // The session start is first polled on the frame after the exit time has run out.
      if (mTimer <= 0.0f) setRoutine(kRoutineSession);
      break;
    case kRoutineSession:
      stepSession();
      break;
    case kRoutineStarted:
      startUpPage::playAreaSound(kStartSound);
      setTopMenuCamera(kPageSession, kPageStart);
      startUpPage::startFadeOut(kStartFadeSeconds);
      setRoutine(kRoutineStartFade);
      break;
    case kRoutineStartFade:
      if (startUpPage::isFadeOutOver()) setRoutine(kRoutineStartDone);
      break;
    case kRoutineStartDone:
      mDone = 1;
      break;
    default:
      // The back routines, set by stepInput() on a cancel, are handled there.
      stepBack();
      break;
  }
}

// The way back: the back pair, then the page's own fade-out.
void uIdStartUp04::stepBack() {
  switch (getRoutine()) {
    case kRoutineBack:
      setTopMenuCamera(kPageSession, backPage());
      setFadeFull(0);
      setRoutine(kRoutineBackFade);
      break;
    case kRoutineBackFade:
      if (stepFadeOut(0)) setRoutine(kRoutineBackDone);
      break;
    case kRoutineBackDone:
      mDone = 1;
      break;
    default:
      break;
  }
}

void uIdStartUp04::stepSession() {
  // Polled once a frame: negative is a failure, zero keeps waiting in this routine and positive
  // means started. On failure mbStarted must be cleared too, or the network rules and the button
  // guide would stay off.
  const s32 r = stepStartCampaignSession();
  if (r < 0) {
    mbStarted = 0;
    mDecided = 0;
    setRoutine(kRoutineInput);
  } else if (r > 0) {
    setRoutine(kRoutineStarted);
  }
}

// Row 3 is stepped over (by pad and mouse) until the game has been cleared.
s32 uIdStartUp04::moveRowCursor(s32 cursor, u32 trg, u32 rep) const {
  // When the move lands on the skipped row 3, the same input is applied again from there. If that
  // still gives 3, the direction decides: down goes to the confirm entry, otherwise to row 2. A
  // pointer resting on the skipped row is ignored and the result of the pad stands.
  s32 next = moveCursor(trg, rep, cursor, kRowNum + 1);
  if (next == 3 && isRowSkipped(3)) {
    const bool down = ((trg | rep) & kDown) != 0;
    next = moveCursor(trg, rep, next, kRowNum + 1);
    if (next == 3) next = down ? kConfirm : 2;
  }
  const s32 pointed = startUpPage::pointed(next, kRowNum + 1, 0);
  return isRowSkipped(pointed) ? next : pointed;
}

void uIdStartUp04::stepInput() {
  startUpPage::setMap(kSessionMap, 0);
  startUpPage::setMap(kSessionSideMap, 1);
  const u32 trg = startUpPage::trigger(*this), rep = startUpPage::repeat(*this);
  const bool decide = startUpPage::hasDecide(trg);
  if ((decide && mCursor == kConfirm) || startUpPage::clicked(kConfirm, kConfirm, 0)) {
    confirm();
    return;
  }
  // On a rule row a decide only jumps to the confirm entry, so starting from there takes a second
  // press. A click on the confirm entry starts at once.
  if (decide) {
    mCursor = kConfirm;
    playSe66();
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    takeStartUpCancel(78);
    // Set after takeStartUpCancel(), so that the next frame runs this page's own way back.
    setRoutine(kRoutineBack);
    return;
  }
  const s32 cursor = moveRowCursor(mCursor, trg, rep);
  if (cursor != mCursor) {
    mCursor = cursor;
    playSe66();
    return;
  }
  // The confirm entry has no value to change, and past this point mCursor is a valid row index.
  if (mCursor >= kRowNum) return;
  const u32 side = trg | rep;
  // On the side map row r has box 2r for left and 2r + 1 for right, so row 2 uses boxes 4 and 5.
  // Right is tried first, and the sound plays only if a value really changed.
  const bool right = (side & kRight) || startUpPage::clicked(2 * mCursor + 1, 2 * mCursor + 1, 1);
  const bool left = (side & kLeft) || startUpPage::clicked(2 * mCursor, 2 * mCursor, 1);
  if ((right && stepRow(mCursor, 1)) || (left && stepRow(mCursor, -1))) playSe67();
}

// Writes all rows, including row 3 while it is skipped, so the game receives a full set of rules.
// Rows 1 and 2 are also kept as the player's preferences.
void uIdStartUp04::confirm() {
  cGameSys* game = startUpPage::game();
  for (s32 r = 0; r < kRowNum; ++r)
    if (game) game->setRuleWord(r, mRows[r].value);
  if (sInfoMan* info = startUpPage::info()) {
    info->setPreferredRule1(mRows[1].value);
    info->setPreferredRule2(mRows[2].value);
  }
  mbStarted = 1;
  takeStartUpDecide(70);
}

void uIdStartUp04::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  showTitleBase(kSessionTitle);
  const bool greyOwn = startUpPage::isNetworkOffline() || startUpPage::isUserMissing();
  for (s32 r = 0; r <= kRowNum; ++r) {
    if (r < kRowNum && isRowSkipped(r)) continue;
    const bool selected = r == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    // The own-session row shows it cannot change while offline.
    if (r == 0 && greyOwn) colour = Colour{0, 0, colour.r, colour.a};
    const s32 y = kSessionRowY + kSessionRowStep * r;
    if (r == kConfirm) {
      drawMessageScaled(kRowLabels[r], kSessionConfirmX, y, &colour, getItemScale(selected));
    } else {
      // Labels and values are centred on their columns, as the confirm
      // entry is on its own: the start-up scene's letter rows for this
      // page stand on those centres.
      drawMessageScaled(kRowLabels[r], kSessionLabelX, y, &colour, getItemScale(selected));
      // Each text table has three columns, so the value is fitted to 0 .. 2. An entry of -1 has no
      // text and is not drawn.
      const s32 v = startUpPage::clampChoice(mRows[r].value, 0, 2);
      if (kRowValues[r][v] >= 0) drawMessageScaled(kRowValues[r][v], kSessionValueX, y, &colour, getItemScale(selected));
      if (selected) {
        // Bit 1 is the left arrow and bit 2 the right one, each set only when a step that way
        // would find an allowed value.
        u32 arrows = 0;
        if (stepRowPossible(r, -1)) arrows |= 1;
        if (stepRowPossible(r, 1)) arrows |= 2;
        showSideArrows(kRowBars[r], arrows);
      }
    }
    fitBarToMessage(kRowBars[r], kRowLabels[r], selected, -1);
  }
  // The confirm entry has no row, so mRows is read only for a cursor below kRowNum.
  const s32 v = mCursor < kRowNum ? startUpPage::clampChoice(mRows[mCursor].value, 0, 2) : 0;
  const s32 description = mCursor < kRowNum ? kRowDescriptions[mCursor][v] : kConfirmDescription;
  if (description >= 0) drawTitleMessage(description, kSessionDescriptionY);
  if (const s32 why = startUpPage::lobbyNotice(); why != 0)
    drawMessageScaled(why, kSessionConfirmX, kSessionLobbyNoticeY, u8(255), 0.8f);
  if (!mbStarted) drawButtonGuide(0);
}

// The same walk as stepRow(), but without changing the value, so drawing can call it each frame.
// For a row locked to value 1 with mask 2, the walk left tests bit 0, finds it clear and returns
// false, so no arrow appears.
bool uIdStartUp04::stepRowPossible(s32 r, s32 dir) const {
  const Row& row = mRows[r];
  for (s32 v = row.value + dir; v >= 0 && v < row.count; v += dir)
    if (row.mask >> v & 1) return true;
  return false;
}
