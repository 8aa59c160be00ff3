// The versus menu screens made through their class records.
#include "game/interface/screen/uIdVersus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdSkirmSession.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

// Runs a group of menu screens that share their choices through cGameSys: an entry page, a page
// that sets up four places and creates the session, a four-player lobby with a rules picture, and
// a search page. On the entry and settings pages, move first offers the frame to runScript, then
// steps the routine and places the layout nodes, while draw queues the texts. Node placement hides
// everything and shows again what this frame needs, so no node carries over. The lobby fills in
// hooks of uIdLobbyBase, exchanges its changes through sNoxNetwork, and ties the picture's life to
// its own constructor and destructor.
UID_DEFINE_SCREEN(uIdStartUp30, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp31, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp32, uIdStartUp22)
UID_DEFINE_SCREEN(uIdStartUp33, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp34, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp35, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp36, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp37, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp38, uIdMenu)

namespace {

// Language 0 stands in when there is no info manager. The value is not range-checked here: the
// entry page clamps it to 0-8 and pictureName replaces an unknown one by 0.
s32 liveLanguage() {
  sInfoMan* info = startUpPage::info();
  return info ? info->getLiveSystemInfo().mLive.mLanguage : 0;
}

bool isSignedInOnline() {
  const sNoxStorage* s = sNoxStorage::get();
  return s && s->isSignedInOnline(s->getActiveUser());
}

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

// ---- The entry's.
constexpr s32 kEntryMessages[uIdStartUp30::kEntryNum] = {1912, 1913};
constexpr s32 kEntryYs[uIdStartUp30::kEntryNum] = {545, 590};
constexpr s32 kEntryFirstBar = 1;
// Bit i of the mask belongs to entry i, which is why the restricted case can keep the first entry
// with a plain `& 1`.
constexpr u32 kMaskNetwork = 0x1, kMaskSignedIn = 0x2;

// ---- The session settings'.
constexpr s32 kSettingsTitle = 1991;
// Indexed by the place's kind, in the order closed, public, private; the message ids do not rise
// in that order.
constexpr s32 kKindTexts[3] = {1979, 1981, 1980};
// Places form a two-by-two grid: bit 0 of the place number picks the column and bit 1 the row.
// Place 2 thus lies at x 382, y 489.
constexpr s32 kPlaceX[2] = {382, 896}, kPlaceY[2] = {247, 489}, kPlaceSize = 34;
constexpr s32 kToggleKey = 88;
constexpr u32 kToggleBit = 0x8000;
constexpr s32 kHostPlace = 0;
// Indexed by place: the diagonal pairs play together, places 0 and 3 as team 0 and places 1 and 2
// as team 1.
constexpr s32 kTeamsAfterCreate[uIdStartUp31::kPlaceNum] = {0, 1, 1, 0};
constexpr s32 kGuideSettings = 14;
constexpr s32 kMatchPlacesMin = 2;

// ---- The four-player lobby's.
constexpr uIdLobbyBase::KeyBit kLobbyKeys[3] = {{uIdStartUp32::kCharaKey, uIdLobbyBase::kCharaBit},
                                                {uIdStartUp32::kStageKey, uIdLobbyBase::kStageBit},
                                                {uIdStartUp32::kRulesKey, uIdStartUp32::kRulesBit}};
constexpr s32 kLobbyTitle = 1971, kLobbyTitleY = 75, kLobbyTitleSize = 43;
constexpr s32 kLobbyNameDy = -62, kLobbyNameSize = 30, kLobbyCharaDy = -22, kLobbyCharaSize = 28;
constexpr s32 kLobbyReady = 1972, kLobbyReadyDy = 40, kLobbyReadySize = 36;
constexpr s32 kLobbyAskDy = 8, kLobbyChoiceDy = 56, kLobbyStatusDy = 40;
constexpr s32 kLobbyHintX = 1152, kLobbyHintY = 618, kLobbyHintSize = 29, kLobbyHintLayer = 136;
constexpr s32 kHintRules = 275, kHintHost = 702, kHintMember = 703, kHintRulesKey = 677;
constexpr s32 kRulesHintX = 128;
// Three ready rows are enough for four players because the host's own row need not be ready when
// it starts.
constexpr s32 kTeamNum = 2, kTeamMembers = 2, kTeamReadyMin = 3;
const char* const kTeamTexts[kTeamNum] = {"A", "B"};

// ---- The rules picture's.
constexpr u32 kPictureRootPri = 96;
// The position in the string is the language number, so the order of the letters must stay as it
// is.
constexpr char kLanguageLetters[] = "jegfsirpc";

// ---- The search conditions'.
constexpr s32 kSearchYs[4] = {250, 300, 350, 450};
// The search tables hold one item per row in row order; index 3 is the search row itself, which
// has no value.
constexpr s32 kSearchLabels[4] = {1983, 1955, 1179, 1182};
constexpr s32 kSearchDescriptions[4] = {1984, 1982, 1181, 1183};
constexpr s32 kSearchBars[4] = {2, 4, 6, 8};
constexpr s32 kAnyValue = 1168, kSecondValue = 1180;
// The versus kinds' labels, as the session list shows them.
constexpr s32 kRuleLabels[4] = {1956, 1957, 1959, 1960};
constexpr s32 kParamRule = 5, kParamStage = 6, kParamSecond = 2;
constexpr s32 kArrowEntries = 2;  // per value row of the arrow map: left, right

// Value 0 means no restriction on any row, so real choices are shifted up by one. Rule value 3
// reads kRuleLabels[2], message 1959, and stage value 1 asks for the name of stage 0. The last row
// has just one choice besides "any".
s32 searchValueText(s32 row, s32 value) {
  if (value == 0) return kAnyValue;
  if (row == 0) return kRuleLabels[std::clamp(value - 1, 0, 3)];
  if (row == 1) return skirmMenu::stageName(value - 1);
  return kSecondValue;
}

}  // namespace

// ---- The entry

void uIdStartUp30::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // The cursor returns to the remembered entry, held to 0-1 so that a value from elsewhere cannot
  // point past the tables.
  mCursor = startUpPage::clampChoice(game ? game->mLeaderboard : 0, 0, kEntryNum - 1);
}

void uIdStartUp30::updateMask() {
  mEntryMask = (startUpPage::isNetworkOffline() ? 0 : kMaskNetwork) | (isSignedInOnline() ? kMaskSignedIn : 0);
}

void uIdStartUp30::move() {
  // A frame taken by the script leaves the mask, the routine and the nodes as they were.
  if (uIdScreens::runScript(*this)) return;
  // Refreshed before the routine, so input and the later draw of the same frame judge the entries
  // by the same state.
  updateMask();
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case skirmMenu::kRoutineExit:
      // The page stays in this routine until countExit reports the end; the sound then plays once,
      // because the routine changes with it.
      if (!skirmMenu::countExit(*this)) break;
      skirmMenu::playAreaSound(kSoundDecided);
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
  placeNodes();
}

void uIdStartUp30::stepInput() {
  // Under the restricting flag only play is taken.
  const bool restricted = (startUpPage::systemFlags() & kRestrictedFlag) != 0;
  // The restriction is applied to the argument alone: a mask of 3 is passed as 1, while mEntryMask
  // keeps both bits.
  skirmMenu::stepEntryPage(*this, kMap, kEntryNum, restricted ? mEntryMask & 1u : mEntryMask);
}

// The layout's nodes are placed with the move; the draw only queues texts.
void uIdStartUp30::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  // Leaving after the hide, not before it, makes sure that a fully faded page keeps no node
  // visible.
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  char name[16];
  // The number is printed as three hex digits; the clamp keeps the name within haikei_000 to
  // haikei_008.
  std::snprintf(name, sizeof name, "haikei_%03x", startUpPage::clampChoice(liveLanguage(), 0, 8));
  showNode(name);
  showNode("cinesco_01");
  showNode("cinesco_02");
  skirmMenu::placeEntryBars(*this, kEntryMessages, kEntryYs, kEntryNum, kEntryFirstBar, mCursor);
  calcShownPriColors();
}

void uIdStartUp30::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (lerpByFade(0, 255, 0) > 0) {
    skirmMenu::drawEntryTexts(*this, kEntryMessages, kEntryYs, kEntryNum, mCursor, mEntryMask);
    drawButtonGuide(0);
  }
  // Outside the fade test, so a message box can still appear while the page itself is invisible.
  drawMessageBox();
}

// ---- The session settings

s32 uIdStartUp31::nextKind(const s32 (&kinds)[kPlaceNum], s32 place, bool team) {
  // Anything but closed counts as open, including presence values outside the three named kinds.
  const auto open = [&](s32 p) { return kinds[p] != kKindClosed ? 1 : 0; };
  switch (kinds[place]) {
    case kKindPublic:
      return kKindPrivate;
    case kKindPrivate: {
      // Counted before the change: closing this place must leave enough
      // places for a match.
      const s32 openPlaces = open(0) + open(1) + open(2) - (1 - open(3));
      // The place itself is open here, so the sum equals the open places left once it closes. With
      // kinds {1, 2, 0, 1}, place 1 gives 1 + 1 + 0 - 0 = 2 and may close; with {1, 2, 0, 0} it
      // gives 1 + 1 + 0 - 1 = 1 and turns public instead.
      return !team && openPlaces >= kMatchPlacesMin ? kKindClosed : kKindPublic;
    }
    default:
      return kKindPublic;
  }
}

s32 uIdStartUp31::movedPlace(s32 place, u32 trg) {
  const s32 column = place & 1;
  // Flipping bit 1 swaps the rows, so up and down do the same and wrap round: place 1 goes to 3
  // and back. Vertical input wins over horizontal, and left or right stops at the edge. The lobby
  // moves its row cursor through this method too.
  if (trg & (kDown | kUp)) return place ^ 2;
  if ((trg & kRight) && column == 0) return place + 1;
  if ((trg & kLeft) && column == 1) return place - 1;
  return place;
}

void uIdStartUp31::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  cGameSys* game = startUpPage::game();
  mStage = game ? std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1) : 0;
  mTeam = game && game->isVersusTeam() ? 1 : 0;
  u8 record[cGameSys::kNameBytes] = {};
  // Three bytes are copied without a terminator; the zeroed record supplies the end of the name.
  std::memcpy(record, "CPU", 3);
  for (s32 p = 0; p < kPlaceNum; ++p) {
    // Each slot, the host's included, first gets the CPU name. The host's slot is overwritten
    // below, so the two steps must keep this order.
    if (game) game->setSlotCaps(p, record);
    mKind[p] = game ? game->mPresence[p] : 0;
  }
  if (sInfoMan* info = startUpPage::info()) {
    // The sign-in information is refreshed before the user name is read from it.
    info->refreshSigninInfo();
    u8 host[cGameSys::kNameBytes] = {};  // the name cut to fit, NUL-ended
    // The length is limited to one byte less than the record, which leaves the final zero in
    // place. With no name at all the host's record is written empty.
    if (const char* name = info->getUserName()) std::memcpy(host, name, strnlen(name, sizeof host - 1));
    if (game) game->setSlotCaps(kHostPlace, host);
  }
  mCursor = 0;
  // While this is set, neither the selection marker nor the button guide is shown.
  mBusy = 1;
  // With a member already in the game the page decides by itself on its first free input step; the
  // marker and the guide stay hidden meanwhile.
  mAutoDecide = game && game->hasMember() ? 1 : 0;
}

void uIdStartUp31::move() {
  if (uIdScreens::runScript(*this)) return;
  stepRoutine();
  placeNodes();
}

void uIdStartUp31::stepRoutine() {
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case kRoutineCreate: {
      // Zero means the creation is still running and the routine is kept. A positive result is
      // success, a negative one a refusal.
      const s32 r = stepCreateSession4();
      if (r == 0) break;
      if (r > 0) {
        // Teams are assigned once the session exists; a refused creation leaves the team numbers
        // untouched.
        if (cGameSys* game = startUpPage::game())
          for (s32 p = 0; p < kPlaceNum; ++p) game->setTeamNo(p, kTeamsAfterCreate[p]);
      } else {
        // A refused creation leaves the online flow.
        skirmMenu::setFailed(*this);
        skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      }
      // Success and refusal both close the page through the full fade; what tells them apart is
      // the setFailed call above.
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    }
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
}

void uIdStartUp31::stepInput() {
  if (skirmSession::stepOffline(*this, mBusy, kMap)) return;
  u32 trg = skirmMenu::trigger(*this, -1);
  // The key is folded into the trigger word, so the test below handles pad and keyboard alike.
  if (keyHeld(kToggleKey)) trg |= kToggleBit;
  // A decide works from any cursor position, and so does a click on the host's place. Cancel is
  // looked at afterwards, so a decide in the same frame wins.
  if (skirmMenu::hasDecide(trg) || mAutoDecide || startUpPage::clicked(kHostPlace, kHostPlace, 0)) {
    skirmSession::decide(*this, mKind, kPlaceNum, mBusy, kRoutineCreate);
    return;
  }
  if (skirmSession::stepCancel(*this, trg, mBusy)) return;
  // A click toggles a place if the cursor is already on it; the pointer brings the cursor there
  // through `pointed` below.
  const bool clickedOwn = mCursor != kHostPlace && startUpPage::clicked(mCursor, mCursor, 0);
  // The host's place is left out: its kind cannot be changed by hand.
  if (mCursor != kHostPlace && ((trg & kToggleBit) || clickedOwn)) {
    const s32 kind = nextKind(mKind, mCursor, mTeam != 0);
    if (kind != mKind[mCursor]) {
      mKind[mCursor] = kind;
      playSe69();
    }
    // The frame ends with the toggle, so the cursor cannot move off the place in the same step.
    return;
  }
  // The direction input gives the starting place, and the pointer is then applied to that result.
  const s32 place = startUpPage::pointed(movedPlace(mCursor, trg), kPlaceNum, 0);
  if (place == mCursor) return;
  mCursor = place;
  playSe66();
}

// The layout's nodes are placed with the move: the layout may draw while
// the screen does.
void uIdStartUp31::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  showTitleBaseNodes(false);
  char name[32];
  std::snprintf(name, sizeof name, "stage_%03x", skirmMenu::stagePicture(mStage));
  showNode(name);
  for (s32 p = 0; p < kPlaceNum; ++p) {
    // The numbers are printed in hex: 209 is 0xd1, so places 0 to 3 use message_0d1 to
    // message_0d4, and below haikei_003 to haikei_006.
    std::snprintf(name, sizeof name, "message_%03x", 209 + p);
    showNode(name);
    std::snprintf(name, sizeof name, "haikei_%03x", 3 + p);
    showNode(name);
  }
  if (!mBusy && !mAutoDecide) setNodePos("sel", kPlaceX[mCursor & 1], kPlaceY[mCursor >> 1]);
  calcShownPriColors();
}

void uIdStartUp31::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    const u8 a = u8(alpha);
    drawTitleText(kSettingsTitle);
    const Colour white{0xFF, 0xFF, 0xFF, a};
    const cGameSys* game = startUpPage::game();
    for (s32 p = 0; p < kPlaceNum; ++p) {
      const s32 x = kPlaceX[p & 1], y = kPlaceY[p >> 1];
      if (p == kHostPlace) {
        char host[cGameSys::kNameBytes] = {};
        // The read is bounded on both sides, by the buffer's size and by the record's end. Without
        // a game system the zeroed buffer draws as an empty name.
        if (game)
          sNoxNetwork::readString(host, sizeof host, game->mMemberRecord[kHostPlace],
                                  game->mMemberRecord[kHostPlace] + cGameSys::kNameBytes);
        drawText(kPlaceSize, x - getTextWidth(kPlaceSize, host) / 2, y - kPlaceSize / 2, &white, host, kTextLayer);
      } else if (mKind[p] > kKindPrivate || mKind[p] < 0) {
        drawText(kPlaceSize, x - getTextWidth(kPlaceSize, "CPU") / 2, y - kPlaceSize / 2, &white, "CPU", kTextLayer);
      } else {
        drawMessageCenteredXY(kPlaceSize, x, y, &white, kKindTexts[mKind[p]], kTextLayer);
      }
    }
    if (!mBusy && !mAutoDecide) drawButtonGuide(kGuideSettings);
  }
  drawMessageBox();
}

// ---- The four-player lobby

void uIdStartUp32::drawStartOrder(const u32 (&draws)[kRowNum], s32 (&order)[kRowNum], u32* mask) {
  // Draws 3, 11, 7, 15 reduce to 3, 3, 7, 7. The second 3 steps on to 4 and the second 7 wraps to
  // 0, giving 3, 4, 7, 0 and a mask of 0x99. At most three of the eight values are taken when a
  // new one is sought, so the inner loop always ends.
  u32 taken = 0;
  for (s32 i = 0; i < kRowNum; ++i) {
    s32 v = s32(draws[i] & 7);
    while (taken & (1u << v)) v = (v + 1) & 7;
    taken |= 1u << v;
    order[i] = v;
  }
  if (mask) *mask = taken;
}

uIdStartUp32::uIdStartUp32() : uIdLobbyBase(kRowNum, kLobbyKeys) {
  if (cGameSys* game = startUpPage::game()) {
    u32 draws[kRowNum];
    for (u32& d : draws) d = ZeRandom::next();
    drawStartOrder(draws, game->mStartOrder, &game->mStartOrderMask);
  }
  // The rules picture lives beside the lobby, hidden until asked for.
  auto* rules = new uIdStartUp33;
  rules->mShown = 0;
  rules->setFix(true);
  sUnit* units = sUnit::get();
  // Once the unit line has accepted the picture it is ended with kill, not delete. If there is no
  // unit manager, or it refuses, the object is still this constructor's to delete; mpRules then
  // stays empty and the rules functions treat that as no picture.
  if (units && units->addUnit(kEmbedLine, rules)) {
    mpRules = rules;
  } else {
    delete rules;
  }
}

uIdStartUp32::~uIdStartUp32() {
  // The reference is asked again here because the picture is a unit of its own and may not be
  // there any more.
  if (uIdStartUp33* rules = mpRules.get()) {
    rules->setFix(false);
    rules->kill();
  }
}

void uIdStartUp32::openHook() {
  loadMenuLayout(kVersusLayout);
  hideAllSprites();
  cGameSys* game = startUpPage::game();
  // Without a game system the fields keep their defaults and no rows are read.
  if (!game) return;
  mVersusKind = game->mPlayKind;
  mTeamKind = game->isVersusTeam() ? 1 : 0;
  mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
  mRecordKind = skirmMenu::recordKind(*game);
  readRows();
  // The host alone updates the session, and after its rows have been read.
  if (sNoxNetwork* n = sNoxNetwork::get(); n && isHost()) n->updateSessionByMode();
}

s32 uIdStartUp32::sessionMemberCount() {
  const sNoxNetwork* n = sNoxNetwork::get();
  s32 count = 0;
  // Without a network the count is 0, which startRefusal can never match once a row is ready, so
  // no start is allowed.
  for (s32 m = 0; n && m < sNoxNetwork::kMemberMax; ++m)
    if (n->isMemberPresent(m)) ++count;
  return count;
}

bool uIdStartUp32::isRulesShown() const {
  const uIdStartUp33* rules = mpRules.get();
  return rules && rules->mShown;
}

void uIdStartUp32::showRules(bool shown) {
  if (uIdStartUp33* rules = mpRules.get()) rules->mShown = shown ? 1 : 0;
}

// The picture must go when the lobby is lost, since stepRules takes the whole input step while it
// is shown.
void uIdStartUp32::onLoss() { showRules(false); }

// A member whose slot the network no longer gives anyone, or who is gone
// from the session, counts as leaving.
bool uIdStartUp32::isMemberGone(s32 r) const {
  const sNoxNetwork* n = sNoxNetwork::get();
  // An empty row cannot lose its member, and while the session is down no one is reported as gone.
  if (!n || !n->isSessionUp() || mRow[r].mState == cGameSys::kLobbyNone) return false;
  const u8 member = n->findMemberOfPlayerSlot(r);
  // The kNoMember test comes first so that the marker value is never used as a member number.
  return member == sNoxNetwork::kNoMember || !n->isMemberPresent(member);
}

void uIdStartUp32::onRowStatesChanged() {
  if (sNoxNetwork* n = sNoxNetwork::get(); n && isHost()) n->updateSessionByMode();
}

bool uIdStartUp32::stepOwnRoutine(u8 routine) {
  // Returning true tells the base that the routine was handled here. The wait ends once the own
  // slot reads as joined again.
  if (routine == kRoutineSetWait) {
    const cGameSys* game = startUpPage::game();
    if (game && game->getLobbyState(mOwnSlot) == cGameSys::kLobbyJoined) {
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
    }
    return true;
  }
  // What the stage selection is measured against when it closes.
  if (routine == kRoutineStageEmbed && getSubStep() == 0) {
    mStageAtEmbed = mStage;
    mKindAtEmbed = mVersusKind;
  }
  return false;
}

void uIdStartUp32::afterStageSelection() {
  const cGameSys* game = startUpPage::game();
  if (game) mVersusKind = game->mPlayKind;
  // New settings put every member into state 4 and make each answer again, so an unchanged stage
  // and kind send nothing.
  if (mStage == mStageAtEmbed && mVersusKind == mKindAtEmbed) return;
  if (sNoxNetwork* n = sNoxNetwork::get()) n->sendLobbySettings();
}

void uIdStartUp32::stepIdle() {
  // The order of the steps is their priority: whichever takes the frame returns, and the later
  // ones do not see its input.
  if (checkLosses()) return;
  cGameSys* game = startUpPage::game();
  if (!game) return;
  const u32 trg = lobbyTrigger();
  const u32 rep = skirmMenu::repeat(*this, -1);
  // Ahead of the settings answer and all lobby input, so these wait until the picture is hidden.
  if (stepRules(trg)) return;
  // The host's lobby settings set every member's state 4: it answers with
  // its 1 and waits until the host has it.
  if (game->getLobbyState(mOwnSlot) == cGameSys::kLobbySet) {
    if (sNoxNetwork* n = sNoxNetwork::get()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyJoined);
    // The waiting routine keeps this branch from sending the notice again on every frame until the
    // state changes.
    setRoutine(kRoutineSetWait);
    return;
  }
  if (stepTeam(trg)) return;
  // The host starts by deciding on its own row.
  if (isHost() && mCursor != mOwnSlot) startUpPage::setMap(kHostMap, 0);
  else if (stepStart(trg)) return;
  if (stepLeave(trg) || stepReadyOrStage(trg) || stepCharaOrCard(trg)) return;
  stepKeyboardFlag();
  if (stepRemove(trg)) return;
  stepRowCursor(rep);
  // The character can be changed while the own row is joined; a ready row keeps what the others
  // have seen.
  if (mRow[mOwnSlot].mState == cGameSys::kLobbyJoined) stepOwnChara(mOwnSlot, rep, mOwnSlot + 1);
}

// While the rules picture shows, only its own bit or a cancel (which hide
// it) are taken.
bool uIdStartUp32::stepRules(u32 trg) {
  if (isRulesShown()) {
    if ((trg & kRulesBit) || skirmMenu::hasCancel(trg)) {
      showRules(false);
      playSe64();
    }
    // Taken even when nothing was pressed, so no input reaches the lobby behind the picture.
    return true;
  }
  // The key does nothing if the picture could not be created.
  if (!(trg & kRulesBit) || !mpRules.get()) return false;
  showRules(true);
  playSe69();
  return true;
}

bool uIdStartUp32::stepTeam(u32 trg) {
  // Changing team needs the cursor on the own row, so nobody can switch another member.
  if (!mTeamKind || !(trg & kTeamBit) || mCursor != mOwnSlot) return false;
  cGameSys* game = startUpPage::game();
  if (!game) return false;
  const s32 team = game->mTeamNo[mOwnSlot] ^ 1;
  game->setTeamNo(mOwnSlot, team);
  // The row is updated along with the game system so that the drawing and the team count agree at
  // once. The network call names the slot alone, so the new team is stored before it.
  mRow[mOwnSlot].mTeam = team;
  if (sNoxNetwork* n = sNoxNetwork::get()) n->sendSlotTeam(mOwnSlot);
  playSe66();
  return true;
}

void uIdStartUp32::stepRowCursor(u32 rep) {
  const s32 cursor = uIdStartUp31::movedPlace(std::clamp(mCursor, 0, kRowNum - 1), rep);
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

// Empty and removed rows are skipped. With rows 1 and 3 ready, the mask becomes 0b1010.
// isStartStillValid later compares against this result.
void uIdStartUp32::countRows() {
  mPresentCount = mReadyCount = 0;
  mReadyMask = 0;
  for (s32 r = 0; r < kRowNum; ++r) {
    const Row& row = mRow[r];
    if (row.mKind == 0 || row.mState == cGameSys::kLobbyNone || row.mState == cGameSys::kLobbyRemoved) continue;
    ++mPresentCount;
    if (row.mState == cGameSys::kLobbyReady) {
      ++mReadyCount;
      mReadyMask |= 1u << r;
    }
  }
}

// Returns 0 when the start is allowed, otherwise the notice to give. The status is written in
// either case, so it has a meaning only with a nonzero result.
s32 uIdStartUp32::startRefusal(s32* status) {
  countRows();
  *status = kStatusNotReady;
  for (s32 r = 0; r < kRowNum; ++r) {
    const Row& row = mRow[r];
    const bool present = row.mKind != 0 && row.mState != cGameSys::kLobbyNone && row.mState != cGameSys::kLobbyRemoved;
    // The own row is exempt: the host may start without being ready. Any other present row that is
    // joined or still answering new settings blocks the start.
    if (r != mOwnSlot && present && (row.mState == cGameSys::kLobbyJoined || row.mState == cGameSys::kLobbySet))
      return cGameSys::kLobbyNotReady;
  }
  // Somebody must be ready, and a session member without a present row also blocks, so nobody is
  // left behind.
  if (mReadyCount == 0 || mPresentCount != sessionMemberCount()) return cGameSys::kLobbyNotReady;
  if (mTeamKind) {
    if (mReadyCount < kTeamReadyMin) return cGameSys::kLobbyNotReady;
    // All present rows are counted, the host's too. Teams 0, 0, 1, 0 give three against one and
    // are refused with the team status.
    s32 members[kTeamNum] = {};
    for (s32 r = 0; r < kRowNum; ++r)
      if (mRow[r].mKind != 0 && mRow[r].mState != cGameSys::kLobbyNone && mRow[r].mState != cGameSys::kLobbyRemoved)
        ++members[mRow[r].mTeam & 1];
    if (members[0] != kTeamMembers || members[1] != kTeamMembers) {
      *status = kStatusTeams;
      return kNoticeTeams;
    }
  }
  return 0;
}

bool uIdStartUp32::isStartStillValid() {
  for (s32 r = 0; r < kRowNum; ++r) {
    // The mask is the one taken when the start was accepted: each slot in it must still be ready,
    // and no other slot but the own one may have become joined since.
    if (mReadyMask & (1u << r)) {
      if (mRow[r].mState != cGameSys::kLobbyReady) return false;
    } else if (r != mOwnSlot && mRow[r].mState == cGameSys::kLobbyJoined) {
      return false;
    }
  }
  // countRows is wanted for the present count alone. Ready count and mask are put back, otherwise
  // the next call would compare the rows with themselves and miss a change.
  const s32 ready = mReadyCount;
  const u32 mask = mReadyMask;
  countRows();
  mReadyCount = ready;
  mReadyMask = mask;
  return mPresentCount == sessionMemberCount();
}

void uIdStartUp32::onStartConfirmed() {
  // The remainder gives a variant from 0 to 2.
  if (cGameSys* game = startUpPage::game()) game->mRandomVariant = s32(ZeRandom::next() % kVariantNum);
}

// The layout's nodes, with the move (see the score-attack lobby).
void uIdStartUp32::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  char name[32];
  for (const char* fixed : {"bg_000", "cinesco_01", "cinesco_02"}) showNode(fixed);
  showTitleBaseNodes(false);
  std::snprintf(name, sizeof name, "stage_%03x", skirmMenu::stagePicture(mStage));
  showNode(name);
  for (s32 p = 0; p < kRowNum; ++p) {
    std::snprintf(name, sizeof name, "haikei_%03x", 3 + p);
    showNode(name);
    // All four places get their background, but the label node needs a present member.
    if (!isRowPresent(p)) continue;
    std::snprintf(name, sizeof name, "message_%03x", 209 + p);
    showNode(name);
  }
  // The marker waits until the lobby is joined and disappears under the rules picture. Masking the
  // row bit keeps the index inside kPlaceY.
  if (mJoined && !isRulesShown()) setNodePos("sel", kPlaceX[mCursor & 1], kPlaceY[(mCursor >> 1) & 1]);
  calcShownPriColors();
}

void uIdStartUp32::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    const u8 a = u8(alpha);
    const Colour white{0xFF, 0xFF, 0xFF, a};
    const s32 stageName = skirmMenu::stageName(mStage);
    const s32 titleWidth = getMessageWidth(kLobbyTitleSize, kLobbyTitle, -1);
    const s32 gap = kLobbyTitleSize / 3;
    // Title and stage name are centred as one block with a gap of 43 / 3 = 14. With widths 200 and
    // 150 on a layout 1280 wide, the block is 364 wide, starts at 458 and places the stage name at
    // 672.
    const s32 left =
        getLayoutWidth() / 2 - (titleWidth + gap + getMessageWidth(kLobbyTitleSize, stageName, -1)) / 2;
    drawMessage(kLobbyTitleSize, left, kLobbyTitleY, &white, kLobbyTitle, mTextLayer, -1);
    drawMessage(kLobbyTitleSize, left + titleWidth + gap, kLobbyTitleY, &white, stageName, mTextLayer, -1);
    for (s32 p = 0; p < kRowNum; ++p) {
      const Row& row = mRow[p];
      const s32 x = kPlaceX[p & 1], y = kPlaceY[p >> 1];
      if (isRowPresent(p)) {
        drawText(kLobbyNameSize, x - getTextWidth(kLobbyNameSize, row.mName) / 2, y + kLobbyNameDy, &white, row.mName,
                 mTextLayer);
        const s32 chara = skirmMenu::charaRow(row.mChara).mName;
        drawMessageCentered(kLobbyCharaSize, x, y + kLobbyCharaDy, &white, chara, mTextLayer);
        if (mTeamKind)
          drawText(kLobbyCharaSize, x + 200, y + kLobbyNameDy, &white, kTeamTexts[row.mTeam & 1], mTextLayer);
        // The ready text gives way to any status shown for the row, as both use the same height.
        if (row.mState == cGameSys::kLobbyReady && shownStatus(p) == kStatusNone)
          drawMessageCentered(kLobbyReadySize, x, y + kLobbyReadyDy, &white, kLobbyReady, mTextLayer);
      }
      drawStatusText(p, x, y + kLobbyAskDy, y + kLobbyChoiceDy, y + kLobbyStatusDy, a);
    }
    // The hints at the bottom right, and the rules picture's key at the
    // bottom left while it is hidden.
    s32 hint = 0;
    // The shown picture decides first, because its keys replace those of the lobby mode.
    if (isRulesShown()) hint = kHintRules;
    else if (mMode == kModeIdle) hint = isHost() ? kHintHost : kHintMember;
    else if (mMode == kModeWaiting) hint = kHintRules;
    if (hint) drawMessageRight(kLobbyHintSize, kLobbyHintX, kLobbyHintY, &white, hint, kLobbyHintLayer, -1);
    // The key is not advertised when there is no picture to open.
    if (mpRules.get() && !isRulesShown()) {
      const s32 keyWidth = getMessageWidth(kLobbyHintSize, kHintRulesKey, -1);
      drawMessage(kLobbyHintSize, kRulesHintX, kLobbyHintY, &white, kHintRulesKey, kLobbyHintLayer, -1);
      drawText(kLobbyHintSize, kRulesHintX + keyWidth + 8, kLobbyHintY, &white, "?", kLobbyHintLayer);
    }
  }
  drawMessageBox();
}

// ---- The rules picture

void uIdStartUp33::pictureName(char (&out)[8], bool survival, s32 language) {
  // The array's size includes the terminator, hence the minus one: languages 0-8 are valid and
  // anything else falls back to 0. Language 2 with a survival kind gives "sv_g".
  const s32 l = language >= 0 && language < s32(sizeof kLanguageLetters) - 1 ? language : 0;
  std::snprintf(out, sizeof out, "s%c_%c", survival ? 'v' : 'l', kLanguageLetters[l]);
}

void uIdStartUp33::openHook() {
  // The picture is drawn together with the lobby's layout, so it loads into its own layout slot
  // with its own priority.
  loadLayout(kLayoutSlot, kLayout, kPictureRootPri);
  hideAllSprites();
  mShown = 0;
}

// The picture is a node of the layout, placed with the move: the layout may
// draw while the screen does.
void uIdStartUp33::move() {
  if (uIdScreens::runScript(*this)) return;
  hideAllSprites();
  if (!mShown) return;
  const cGameSys* game = startUpPage::game();
  char name[8];
  // Worked out on each shown frame, so a change of versus kind in the lobby is followed without a
  // reload.
  pictureName(name, game && game->isVersusSurvivor(), liveLanguage());
  showNode(name);
}

void uIdStartUp33::draw(cTrans* context) { uIdMenu::draw(context); }

// ---- The empty screens

void uIdStartUp34::move() { uIdScreens::runScript(*this); }
void uIdStartUp35::move() { uIdScreens::runScript(*this); }
void uIdStartUp36::move() { uIdScreens::runScript(*this); }
void uIdStartUp38::move() { uIdScreens::runScript(*this); }

// ---- The search conditions

void uIdStartUp37::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  const auto rowOf = [&](s32 word, s32 count) {
    // Saved words are clamped to the row's values, so the arrays indexed by them stay in range;
    // without a game system the row starts at 0, "any".
    return skirmOnline::ValueRow{startUpPage::clampChoice(game ? game->getParamWord(word) : 0, 0, count - 1), count};
  };
  mCursor = kSearchRow;
  mRow[0] = rowOf(kParamRule, kRuleValues);
  mRow[1] = rowOf(kParamStage, kStageValues);
  mRow[2] = rowOf(kParamSecond, 2);
  // With a member already present the second condition is reduced to the single value 0, so it
  // cannot be changed.
  if (game && game->hasMember()) mRow[2] = skirmOnline::ValueRow{0, 1};
  mOffline = 1;
}

void uIdStartUp37::stepInput() {
  if (enterOffline()) return;
  startUpPage::setMap(kMap, 0);
  startUpPage::setMap(kArrowMap, 1);
  // All input is gathered before the rows are stepped. The cursor runs over four rows, the three
  // values and the search row, and the pointer may override the direction keys.
  const SearchInput in{skirmMenu::trigger(*this, -1), skirmMenu::repeat(*this, -1),
                       startUpPage::clicked(kSearchRow, kSearchRow, 0),
                       startUpPage::pointed(moveMenuCursor(mCursor, kSearchRow + 1), kSearchRow + 1, 0)};
  // Maps each value row to the word it is kept in; it must match the words read in openHook.
  static constexpr s32 kParams[kValueRowNum] = {kParamRule, kParamStage, kParamSecond};
  stepSearchRows(in, SearchArrows{kArrowEntries, 2, 1, 1}, mRow, kParams, kValueRowNum);
}

uIdSkirmOnlineMenu::PageLook uIdStartUp37::look() const {
  return searchLook(SearchTables{kSearchYs, kSearchLabels, kSearchBars, kSearchDescriptions, searchValueText}, mRow,
                    kValueRowNum);
}
