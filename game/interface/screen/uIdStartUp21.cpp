// The stage and rule selection.
#include "game/interface/screen/uIdStartUp21.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"

// Lets the player scroll through the stages and, in versus, pick a rule on a second page. move()
// runs one routine and then places the nodes of the page in mPage, and draw() queues that page's
// texts. Deciding a stage leads to the closing fade in score attack, but through kRoutineRuleOpen
// to the rule page in versus, where cancel returns to the stages. Choices are written to the
// shared game settings before the exit count starts. The masks filled in openHook() decide which
// stages and rules can be taken.
UID_DEFINE_SCREEN(uIdStartUp21, uIdMenu)

namespace {

constexpr s32 kLastStage = skirmMenu::kStageNum - 1;
// The selected stage sits at this place, with three places on either side of it.
constexpr s32 kCentre = 3;
constexpr s32 kPlaceY = 220, kPlaceStep = 270, kPlaceOrigin = -170, kScrollStep = 54;
constexpr f32 kSideScale = 0.85f;
constexpr u8 kSideGrey = 178;
constexpr s32 kNameX = 640, kNameY = 320, kNameSize = 36, kNameLayer = 106;
constexpr s32 kBestX = 640, kBestY = 355, kRecordSize = 30;
constexpr s32 kBestMessage = 1939;
constexpr s32 kListY = 400, kListStep = 30;
// One row for each column of the list: the x of the character's name, then the x of the rank.
constexpr s32 kListX[2][2] = {{350, 550}, {850, 1050}};
// Maps a list position to a character, so position 1 shows character 3. Each character must appear
// exactly once, or one would be listed twice and another left out.
constexpr s32 kListOrder[skirmMenu::kCharaNum] = {0, 3, 1, 4, 2, 5, 6, 8, 7, 9};
constexpr s32 kStageTitle = 1930, kStageDescription = 1940, kStageDescriptionY = 570;
constexpr s32 kRuleTitle = 1916;
constexpr s32 kRuleMessages[uIdStartUp21::kRuleNum] = {1956, 1957, 1959, 1960};
constexpr s32 kRuleYs[uIdStartUp21::kRuleNum] = {200, 250, 300, 350};
constexpr s32 kRuleDescriptions[uIdStartUp21::kRuleNum] = {1964, 1965, 1967, 1968};
constexpr s32 kRuleDescriptionY = 500, kRuleFirstBar = 3;
// Each entry is a message, its x and its y. The first two label the rows and the last two the
// columns of the grid that drawVersusRecords() fills.
constexpr s32 kVersusLabels[4][3] = {{1956, 440, 420}, {1957, 440, 460}, {1962, 640, 380}, {1963, 840, 380}};
constexpr s32 kNoRecordMessage = 2003;
constexpr const char* kNoScore = "-----";
constexpr u32 kAllRules = 0xF, kRulesWithoutTeams = 0x3;
// With a team rule slots 0 and 3 play against slots 1 and 2; with the other rules each slot is a
// team of its own.
constexpr s32 kTeamsOfTeamKinds[cGameSys::kSlotNum] = {0, 1, 1, 0};
constexpr s32 kTeamsOfOtherKinds[cGameSys::kSlotNum] = {0, 1, 2, 3};

// The range test comes before the shift, so a stage of -1 or 8 is simply closed and never becomes
// a shift count.
bool isStageOpen(u32 mask, s32 stage) { return stage >= 0 && stage <= kLastStage && (mask >> stage & 1); }

}  // namespace

// The play mode and kind must already be in the settings when the screen is built. The grouping is
// remembered here so that stepRule() can tell whether the chosen rule changes it.
uIdStartUp21::uIdStartUp21() {
  const cGameSys* game = startUpPage::game();
  mVersus = game && game->mPlayMode == cGameSys::kModeVersus ? 1 : 0;
  mTeamAtStart = game && game->isVersusTeam() ? 1 : 0;
}

s32 uIdStartUp21::bestScore(s32 kind, s32 stage) {
  sInfoMan* info = sInfoMan::get();
  if (!info) return -1;
  const cSystemInfo& user = info->getLiveSystemInfo();
  // Starting from -1 keeps a recorded score of 0 apart from no record at all.
  s64 best = -1;
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c)
    if (const cSystemInfo::SkirmRecord* r = user.getTableEntry3D(kind, stage, c); r && r->mUsed)
      best = std::max<s64>(best, r->mScore);
  // The best is compared in 64 bits and capped before narrowing, so a huge score cannot turn
  // negative and pass for a missing record.
  return s32(std::min<s64>(best, 0x7FFFFFFF));
}

void uIdStartUp21::openHook() {
  loadLayout(kSlot, kLayout, kRootPri);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // The stored stage may be a closed one. The cursor still starts there, and stepStage() refuses
  // the decision.
  mCursor = startUpPage::clampChoice(game ? game->mStageChoice : 0, 0, kLastStage);
  mPage = 0;
  mScroll = 0;
  mStageMask = mVersus ? 0xFFu : skirmMenu::liveStageWord() & 0xFFu;
  // The flag overrides both cases above, versus included; mask 1 leaves only bit 0, stage 0.
  if (startUpPage::systemFlags() & kFirstStageOnlyFlag) mStageMask = 1;
  mCharaMask = skirmMenu::charaMask(skirmMenu::liveCharaWord(false));
  if (mVersus) {
    mRuleMask = kAllRules;
    // The team kinds need four filled slots.
    if (mOnline && game)
      for (s32 s = 0; s < cGameSys::kSlotNum; ++s)
        if (game->getSlotKind(s) == 0) mRuleMask = kRulesWithoutTeams;
  }
}

// At rest the centre place lies at 270 * 3 - 170 = 640. Right after a step to a higher stage
// mScroll is 5, which adds 5 * 54 = 270, so the new stage starts one place to the right at 910 and
// slides in as mScroll falls to 0.
s32 uIdStartUp21::placeX(s32 place) const {
  return s32(mScroll * f32(kScrollStep * mScrollDir)) + kPlaceStep * place + kPlaceOrigin;
}

void uIdStartUp21::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepStage();
      break;
    case skirmMenu::kRoutineExit:
      if (skirmMenu::countExit(*this)) setRoutine(mVersus ? u8(kRoutineRuleOpen) : u8(skirmMenu::kRoutineFadeFull));
      break;
    case kRoutineRuleOpen: {
      const cGameSys* game = startUpPage::game();
      // The rule cursor is read from the settings each time the page opens, so a move that was
      // cancelled earlier is forgotten.
      mRuleCursor = startUpPage::clampChoice(game ? game->mPlayKind : 0, 0, kRuleNum - 1);
      mPage = 1;
      mRuleDecided = 0;
      setRoutine(kRoutineRule);
      break;
    }
    case kRoutineRule:
      stepRule();
      break;
    case kRoutineRuleExit:
      // stepRule() starts this timer. The blink flag is cleared when it runs out, before the fade
      // begins.
      mTimer -= skirmMenu::frameSeconds();
      if (mTimer > 0.0f) break;
      mRuleDecided = 0;
      setRoutine(skirmMenu::kRoutineFadeFull);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
  placeNodes();
}

void uIdStartUp21::stepStage() {
  // The connection is tested before the scroll wait, so a lost session ends the screen even in the
  // middle of a scroll.
  if (skirmMenu::checkConnectionLost(*this, mOnline)) return;
  if (mScroll > 0.0f) {
    // Input is dropped until the carousel rests. The lower bound of 0 matters because placeStage()
    // and placeX() take the remainder as a distance.
    mScroll = std::max(mScroll - skirmMenu::frameSteps(), 0.0f);
    return;
  }
  startUpPage::setMap(kStageMap, 0);
  startUpPage::setMap(0, 1);
  const u32 trg = skirmMenu::trigger(*this, -1);
  // Decide and cancel use the trigger, while left and right use the repeat, so a held direction
  // keeps stepping after each scroll.
  const u32 rep = skirmMenu::repeat(*this, -1);
  sId* id = sId::get();
  cGameSys* game = startUpPage::game();
  if (skirmMenu::hasDecide(trg) || (id && id->isIdHitSecondLast(2, 0, 0))) {
    if (!isStageOpen(mStageMask, mCursor)) {
      playSe71();
      return;
    }
    startUpPage::lockMouse();
    // The stage is stored before the session update is called, so the settings already hold the
    // new choice at that point.
    if (game) game->mStageChoice = mCursor;
    if (sNoxNetwork* n = sNoxNetwork::get()) n->updateSessionByMode();
    playSe76();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    // Only a screen outside a lobby plays this extra sound; in a lobby, cancel gives just its
    // usual one.
    if (game && (game->isSkirmNormal() || game->isSkirmKind2()) && !mOnline)
      skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
    startUpPage::lockMouse();
    playSe64();
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  s32 stage = mCursor;
  // The row has ends and does not wrap. Left and right together on an inner stage cancel out: 3
  // goes to 4 and back to 3.
  if ((rep & kRight) && stage < kLastStage) ++stage;
  if ((rep & kLeft) && stage > 0) --stage;
  if (id) {
    stage = id->stepByWheelAmount(stage, kCentre - 1, kLastStage, 0, 1, 0);
    static constexpr s32 kPickShift[5] = {-2, -1, 0, 1, 2};
    const s32 picked = id->getClickedId(0);
    // The shift is added to the stage after pad and wheel, then clamped: id 4 at stage 6 would
    // give 8 and ends at 7. Id 2 has shift 0 and changes nothing.
    if (picked >= 0 && picked < 5) stage = std::clamp(stage + kPickShift[picked], 0, kLastStage);
  }
  if (stage == mCursor) return;
  mScrollDir = stage > mCursor ? 1 : -1;
  mCursor = stage;
  // A jump of two stages scrolls no further than a jump of one, because the distance depends only
  // on the direction and this fixed count.
  mScroll = kScrollFrames;
  playSe67();
}

void uIdStartUp21::stepRule() {
  if (skirmMenu::checkConnectionLost(*this, mOnline)) return;
  startUpPage::setMap(kRuleMap, 0);
  const u32 trg = skirmMenu::trigger(*this, -1);
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || (id && id->isIdHitUpTo(-1, 0, 0))) {
    if (!(mRuleMask >> mRuleCursor & 1)) {
      playSe71();
      return;
    }
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) {
      // The kind is written first so that isVersusTeam() below answers for the new rule.
      game->mPlayKind = mRuleCursor;
      // Teams are regrouped only when the kind's grouping changed, so a
      // lobby's own arrangement survives a change within the group.
      const u8 team = game->isVersusTeam() ? 1 : 0;
      // The comparison is with the grouping from construction, not with the rule decided last.
      // Going from separate teams to a team rule gives slots 0 to 3 the teams 0, 1, 1, 0.
      if (team != mTeamAtStart)
        for (s32 s = 0; s < cGameSys::kSlotNum; ++s) game->setTeamNo(s, team ? kTeamsOfTeamKinds[s] : kTeamsOfOtherKinds[s]);
    }
    if (sNoxNetwork* n = sNoxNetwork::get()) n->updateSessionByMode();
    playSe69();
    mRuleDecided = 1;
    mTimer = skirmMenu::kExitSeconds;
    setRoutine(kRoutineRuleExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe64();
    // mCursor is left alone, so the player returns to the stage decided before.
    mPage = 0;
    setRoutine(skirmMenu::kRoutineInput);
    return;
  }
  s32 cursor = moveMenuCursor(mRuleCursor, kRuleNum);
  cursor = startUpPage::pointed(cursor, kRuleNum, 0);
  if (cursor == mRuleCursor) return;
  mRuleCursor = cursor;
  playSe67();
}

// The layout's nodes are placed with the move: the layout may draw while
// the screen does, so the draw only queues texts.
void uIdStartUp21::placeNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  if (mPage == 0)
    placeStage();
  else
    placeRules();
  calcShownPriColors();
}

void uIdStartUp21::placeStage() {
  char name[32], picture[32];
  for (s32 i = 0; i < kPlaceNum; ++i) {
    // With the cursor on stage 0, places 0 to 2 would show stages -3 to -1 and are skipped, and
    // place 3 shows stage 0.
    const s32 stage = mCursor + i - kCentre;
    if (stage < 0 || stage > kLastStage) continue;
    // Node names count from 1, places from 0.
    std::snprintf(name, sizeof name, "pic_%02d", i + 1);
    if (isStageOpen(mStageMask, stage))
      std::snprintf(picture, sizeof picture, "st_%02d", skirmMenu::carouselPicture(stage));
    else
      std::snprintf(picture, sizeof picture, "ch00");
    copyNodeImage(name, picture);
    // The centre gets full size and brightness only at rest; during a scroll it looks like its
    // neighbours, so nothing jumps in size while moving.
    const bool centre = i == kCentre && mScroll <= 0.0f;
    const u8 grey = centre ? 255 : kSideGrey;
    const Colour colour{grey, grey, grey, 255};
    setNodePosColorScale(name, placeX(i), kPlaceY, &colour, centre ? 1.0f : kSideScale);
    if (i != kCentre) {
      std::snprintf(name, sizeof name, "select_%02d", i + 1);
      setNodePosColorScale(name, placeX(i), kPlaceY, &colour, kSideScale);
    }
  }
  if (mScroll <= 0.0f) {
    // Once decided, the frame around the centre blinks on the exit timer; until then it runs its
    // own animation.
    if (mDecided) {
      setNodeAnimate("select", 0);
      showNodeAlpha("select", calcBlinkAlpha(mTimer));
    } else {
      setNodeAnimate("select", 1);
      showNode("select");
    }
  }
  showTitleBaseNodes(false);
  // The arrows follow the same limits as the input in stepStage(), and also point to closed
  // stages.
  if (mCursor > 0) showNode("left");
  if (mCursor < kLastStage) showNode("right");
}

void uIdStartUp21::placeRules() {
  showTitleBaseNodes(false);
  for (s32 i = 0; i < kRuleNum; ++i)
    fitSelBarToMessage(kRuleFirstBar + i, kRuleMessages[i], i == mRuleCursor, kRuleYs[i]);
}

void uIdStartUp21::drawStage(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  // A closed stage shows the locked name, and in score attack its records are left out as well.
  const s32 stageName = isStageOpen(mStageMask, mCursor) ? skirmMenu::stageName(mCursor) : skirmMenu::kLockedName;
  drawMessageCenteredXY(kNameSize, kNameX, kNameY, &white, stageName, kNameLayer);
  if (mVersus)
    drawVersusRecords(alpha);
  else if (isStageOpen(mStageMask, mCursor))
    drawRecords(alpha);
  drawTitleText(kStageTitle);
  drawTitleMessage(kStageDescription, kStageDescriptionY);
}

void uIdStartUp21::drawRecords(u8 alpha) {
  const cGameSys* game = startUpPage::game();
  const s32 kind = game ? skirmMenu::recordKind(*game) : 0;
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  char text[32];
  const s32 best = bestScore(kind, mCursor);
  char number[16];
  if (best >= 0)
    formatNumber(number, best);
  else
    std::snprintf(number, sizeof number, "%s", kNoScore);
  std::snprintf(text, sizeof text, ": %s", number);
  // The label and the score centred as one line.
  const s32 labelWidth = getMessageWidth(kRecordSize, kBestMessage, -1);
  // The two widths are added before halving: a label of 100 and a score text of 60 start at 640 -
  // 80 = 560, the score follows at 660, and the line ends at 720.
  const s32 left = kBestX - (labelWidth + getTextWidth(kRecordSize, text)) / 2;
  drawMessage(kRecordSize, left, kBestY, &white, kBestMessage, kTextLayer, -1);
  drawText(kRecordSize, left + labelWidth, kBestY, &white, text, kTextLayer);
  sInfoMan* info = sInfoMan::get();
  for (s32 i = 0; i < skirmMenu::kCharaNum; ++i) {
    const s32 chara = kListOrder[i];
    // Two characters share a row, even positions on the left and odd ones on the right. Position 5
    // lands in row 2, at y 460 in the right column.
    const s32 y = kListY + kListStep * (i / 2);
    const s32* x = kListX[i & 1];
    drawMessage(kRecordSize, x[0], y, &white, skirmMenu::charaName(mCharaMask, chara), kTextLayer, -1);
    // No record is looked up for a closed character. It gets kRankNone, which is shown as the
    // no-record message below.
    const s32 rank = info && skirmMenu::isCharaOpen(mCharaMask, chara)
                         ? skirmMenu::rankOfRecord(info->getLiveSystemInfo(), kind, mCursor, chara)
                         : skirmMenu::kRankNone;
    drawMessage(kRecordSize, x[1], y, &white, rank < skirmMenu::kRankNone ? skirmMenu::rankMessage(rank) : kNoRecordMessage,
                kTextLayer, -1);
  }
}

void uIdStartUp21::drawVersusRecords(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  for (const auto& label : kVersusLabels)
    drawMessageCenteredXY(kRecordSize, label[1], label[2], &white, label[0], kTextLayer);
  sInfoMan* info = sInfoMan::get();
  for (s32 kind = 0; kind < 4; ++kind) {
    s64 best = -1;
    // Without the info object the loop does not run, best stays -1 and the dashes are drawn.
    for (s32 c = 0; info && c < skirmMenu::kCharaNum; ++c)
      if (const cSystemInfo::VersusRecord* r = info->getLiveSystemInfo().getVersusEntry(kind, mCursor, c); r && r->mUsed)
        best = std::max<s64>(best, r->mBest);
    // Kinds 0 and 1 fill the column at 640, kinds 2 and 3 the one at 840, and odd kinds take the
    // lower row. Kind 3 therefore lands at 840, 460.
    const s32 x = 640 + 200 * (kind / 2), y = kind % 2 == 0 ? 420 : 460;
    if (best >= 0)
      drawNumberCentered(kRecordSize, x, y, &white, s32(std::min<s64>(best, 0x7FFFFFFF)), kTextLayer);
    else
      drawTextCentered(kRecordSize, x, y, &white, kNoScore, kTextLayer);
  }
}

void uIdStartUp21::drawRules() {
  drawTitleText(kRuleTitle);
  for (s32 i = 0; i < kRuleNum; ++i) {
    const bool selected = i == mRuleCursor;
    Colour colour;
    // Only the decided row blinks, on the timer that kRoutineRuleExit counts down.
    makeItemColor(&colour, selected, selected && mRuleDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    // A closed rule loses its green and blue and so appears in red, but it can still be selected.
    if (!(mRuleMask >> i & 1)) colour.g = colour.b = 0;
    drawMessageScaled(kRuleMessages[i], 640, kRuleYs[i], &colour, getItemScale(selected));
  }
  drawTitleMessage(kRuleDescriptions[mRuleCursor], kRuleDescriptionY);
}

void uIdStartUp21::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    if (mPage == 0)
      drawStage(u8(alpha));
    else
      drawRules();
    // The guide disappears once the screen has failed, while the message box below is drawn
    // whatever the fade.
    if (!skirmMenu::isFailed(*this)) drawButtonGuide(0);
  }
  drawMessageBox();
}
