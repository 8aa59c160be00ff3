// The records screen: the snapshot of the live user's records, the tab
// lists and their order, the row cursor and the drawing of each tab.
#include "game/interface/screen/uIdRecord00.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// Steps a tabbed statistics screen through a routine that starts, fades in, browses, closes and
// fades out, and redraws the page on nearly every step. The summary figures are copied when the
// screen opens, while the weapon and enemy lists are built from the live records when browsing
// enters their tab. Each list keeps its rows in table order, with a separate sorted index array
// and a count of the rows worth showing. Input and drawing share the tab, cursor and scroll; the
// cursor is a line on the page, so the list row under it is scroll plus cursor.
UID_DEFINE_SCREEN(uIdRecord00, uIdMenu)

namespace {

constexpr const char* kRecordLayout = "id\\jpn\\menu\\top14";
constexpr s32 kRecordMap = 6;
constexpr s32 kRecordAreaSound = 153;
constexpr u32 kRecordRight = 0x20A20, kRecordLeft = 0x80580;
constexpr s32 kRecordTitle = 1426, kRecordTabLabel = 1427;
constexpr s32 kRecordTabX = 215, kRecordTabStep = 213, kRecordTabY = 170;
constexpr s32 kRecordLabelX = 130, kRecordValueX = 650, kRecordListValueX = 655;
constexpr s32 kRecordSummaryY = 270, kRecordListY = 190, kRecordLineStep = 40, kRecordSize = 30, kRecordLayer = 94;
constexpr s32 kRecordSummaryLabels[5] = {1440, 1506, 1446, 1449, 1452};
constexpr s32 kRecordUnitCount = 1435, kRecordUnitCollection = 1507, kRecordUnitKills = 1434, kRecordUnitShots = 1508;
constexpr s32 kRecordPlayLabel = 1509, kRecordPlayY = 550;
constexpr s32 kRecordKnifeName = 1505;
constexpr u32 kRecordKnifeId = 256;
constexpr s32 kRecordCursorX = 380;

// Takes 64 bits so that callers can add two 32-bit counts and have the sum clamped instead of
// wrapped.
u32 recordCap(u64 v, u32 cap) { return v > cap ? cap : u32(v); }

// The table row's kind: 0 firearm, 1 other; -1 for an id without a row.
s32 weaponKindOf(u32 id) {
  const s32 row = sInfoMan::weaponStatRowOfItem(id);
  const sInfoMan::WeaponStatRow* r = row >= 0 ? sInfoMan::weaponStatRow(row) : nullptr;
  // The -1 matches neither kind tested by the callers: such an id is left out of the accuracy tab,
  // and the usage tab gives it the shots unit.
  return r ? r->mFlag[0] : -1;
}

}  // namespace

// Sorts the index array in descending key order and leaves the keys in place. The caller must have
// filled order with the indices first. Keys {5, 9, 5} with order {0, 1, 2} give {1, 0, 2}.
void uIdRecord00::sortRows(const u32* key, const u32* second, s32* order, s32 n) {
  const auto ranksHigher = [&](s32 a, s32 b) {
    if (key[a] != key[b]) return key[a] > key[b];
    if (second && second[a] != second[b]) return second[a] > second[b];
    // The final tie-break on the index makes the order total, so equal rows keep their table order
    // although the swaps below are not stable by themselves.
    return a < b;
  };
  for (s32 i = 0; i < n; ++i)
    for (s32 j = i + 1; j < n; ++j)
      if (ranksHigher(order[j], order[i])) std::swap(order[i], order[j]);
}

void uIdRecord00::openHook() {
  loadMenuLayout(kRecordLayout);
  hideAllSprites();
  readRecords();
}

// Without the info manager the members keep whatever they held before.
void uIdRecord00::readRecords() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  const cSystemInfo::Live& l = info->getLiveSystemInfo().mLive;
  s32 ranked = 0;
  // Stays -1 when no chapter is cleared; otherwise it becomes the highest chapter index cleared on
  // any of the four difficulties.
  mHighestChapter = -1;
  for (s32 d = 0; d < 4; ++d)
    for (s32 c = 0; c < 16; ++c) {
      const cSystemInfo::ChapterResult& r = l.mChapter[d][c];
      // Rank 4 stands for no rank, both for a result that was never set and for a grade of 4 or
      // more. It also indexes the last rank image in drawSummary, so the clamp keeps that lookup
      // in bounds.
      const s32 rank = r.mSet ? s32(std::min<u32>(r.mGrade, 4)) : 4;
      mRank[d][c] = rank;
      if (rank < 4) ++ranked;
      if (info->getLiveSystemInfo().isChapterCleared(c, d)) mHighestChapter = std::max(mHighestChapter, c);
    }
  // There are 4 x 16 = 64 results, and 100 / 64 = 1.5625, so 16 ranked results give 25 percent.
  mCompletionRate = f32(ranked) * 1.5625f;
  mCollection = 0;
  for (u32 n = 0; n < u32(sInfoMan::kCollectibleNum); ++n)
    if (info->getLiveSystemInfo().testBit(cSystemInfo::kSetI, n)) ++mCollection;
  // The averages: 0 rescuing, 1 rescued, 2 reviving, 3 revived.
  mRescueCount = recordCap(l.mAverageCount[0], kCountCap);
  mRescuedCount = recordCap(l.mAverageCount[1], kCountCap);
  mReviveCount = recordCap(l.mAverageCount[2], kCountCap);
  mRevivedCount = recordCap(l.mAverageCount[3], kCountCap);
  // The rescue means are limited at both ends; the revive means below are only kept from going
  // negative.
  mRescueMean = std::min(std::max(l.mAverage[0], 0.0f), kRescueCap);
  mRescuedMean = std::min(std::max(l.mAverage[1], 0.0f), kRescueCap);
  mReviveMean = std::max(l.mAverage[2], 0.0f);
  mRevivedMean = std::max(l.mAverage[3], 0.0f);
  mCoopSessions = recordCap(l.mCounter, kCountCap);
  mPlaySeconds = recordCap(l.mPlaySeconds, kPlayCap);
}

// Fills the rows for tab 1, ranked by shots, or tab 2, ranked by accuracy. Both tabs use the same
// arrays, so the contents are valid only for the tab built last.
void uIdRecord00::buildWeapons(s32 tab) {
  const sInfoMan* info = sInfoMan::get();
  mWeaponTotal = 0;
  u32 key[kWeaponNum] = {}, second[kWeaponNum] = {};
  // Testing info in the loop condition leaves the total at 0 without a manager, which gives an
  // empty list.
  for (s32 s = 0; s < kWeaponNum && info; ++s) {
    const cSystemInfo& sys = const_cast<sInfoMan*>(info)->getLiveSystemInfo();
    const cSystemInfo::WeaponRecord& w = sys.mLive.mWeapon[s];
    if (tab == 2 && weaponKindOf(w.mItemId) != 0) continue;
    // Rows are packed as slots are skipped, so the row index can fall behind s. If slot 0 is
    // filtered out, slot 1 lands in row 0; the hit rate below must therefore be asked for by s.
    WeaponRow& row = mWeaponRows[mWeaponTotal];
    row.id = w.mItemId;
    row.kills = std::min(w.mKills, kCountCap);
    row.shots = std::min(w.mShots, kCountCap);
    row.accuracy = std::min<u32>(sys.getHitRate(u32(s)), 100);
    row.special = std::min(w.mSpecialKills, kCountCap);
    key[mWeaponTotal] = tab == 2 ? row.accuracy : row.shots;
    second[mWeaponTotal] = row.shots;
    mWeaponOrder[mWeaponTotal] = mWeaponTotal;
    ++mWeaponTotal;
  }
  sortRows(key, tab == 2 ? second : nullptr, mWeaponOrder, mWeaponTotal);
  // Counts the leading sorted rows up to the first weapon without shots. On tab 2 a fired weapon
  // with 0 percent still counts: accuracies 40, 0, 0 with shots 10, 5, 0 show two rows, because
  // the second key puts the fired one ahead.
  mWeaponShown = 0;
  while (mWeaponShown < mWeaponTotal && mWeaponRows[mWeaponOrder[mWeaponShown]].shots != 0 &&
         (tab == 2 || key[mWeaponOrder[mWeaponShown]] != 0))
    ++mWeaponShown;
}

// Folds the enemy rows into groups by their slot number, adding up kills and deaths. Tab 3 ranks
// by kills, any other tab by deaths.
void uIdRecord00::buildEnemyTab(const cSystemInfo::EnemyRecord* records, s32 tab, EnemyTab* out) {
  out->total = 0;
  out->sum = 0;
  for (EnemyGroup& g : out->groups) g = EnemyGroup{};
  u32 best[kGroupMax] = {};
  for (s32 r = 0; r < kEnemyRowNum; ++r) {
    const sInfoMan::EnemyStatRow* row = sInfoMan::enemyStatRow(r);
    // The slot indexes the group arrays, so rows beyond their size are dropped here.
    if (!row || row->mSlot >= kGroupMax) continue;
    const cSystemInfo::EnemyRecord& e = records[r];
    const u32 kills = std::min(e.mKills, kCountCap), deaths = std::min(e.mSecond, kCountCap);
    const u32 stat = tab == 3 ? kills : deaths;
    EnemyGroup& g = out->groups[row->mSlot];
    // The group is named after its row with the highest figure. The first row is taken even at
    // zero, and a tie keeps the earlier one: figures 3, 7, 7 choose the second row.
    if (g.row < 0 || stat > best[row->mSlot]) {
      g.row = r;
      g.name = row->mMessage;
      best[row->mSlot] = stat;
    }
    // The widening has to come before the addition, or the sum could wrap before it is capped.
    g.kills = recordCap(u64(g.kills) + kills, kCountCap);
    g.deaths = recordCap(u64(g.deaths) + deaths, kCountCap);
    out->sum += stat;
    // The total is the highest slot in use plus one, so unused slots can lie inside it. Slots 0
    // and 3 give a total of 4, and groups 1 and 2 keep a zero key.
    out->total = std::max(out->total, s32(row->mSlot) + 1);
  }
  u32 key[kGroupMax] = {};
  for (s32 g = 0; g < out->total; ++g) {
    key[g] = tab == 3 ? out->groups[g].kills : out->groups[g].deaths;
    out->order[g] = g;
  }
  sortRows(key, nullptr, out->order, out->total);
  // Zero groups, including the unused slots, sort to the end, so counting stops at the first of
  // them.
  out->shown = 0;
  while (out->shown < out->total && key[out->order[out->shown]] != 0) ++out->shown;
}

void uIdRecord00::buildEnemies(s32 tab) {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  EnemyTab built;
  buildEnemyTab(info->getLiveSystemInfo().mLive.mEnemy, tab, &built);
  std::copy(std::begin(built.groups), std::end(built.groups), mGroups);
  std::copy(std::begin(built.order), std::end(built.order), mGroupOrder);
  mGroupTotal = built.total;
  mGroupShown = built.shown;
  mGroupSum = built.sum;
}

// Tab 0 needs no building because it draws from the snapshot taken at opening.
void uIdRecord00::buildTab(s32 tab) {
  if (tab == 1 || tab == 2) buildWeapons(tab);
  if (tab == 3 || tab == 4) buildEnemies(tab);
}

s32 uIdRecord00::shownRows() const {
  if (mTab == 0) return kSummaryLines;
  return mTab <= 2 ? mWeaponShown : mGroupShown;
}

// The replacement name is used while the group's chosen row is of the hidden kind and progress has
// not passed the limit chapter; having no chapter cleared counts as not passed.
s32 uIdRecord00::groupName(const EnemyGroup& g) const {
  const sInfoMan::EnemyStatRow* row = sInfoMan::enemyStatRow(g.row);
  if (row && row->mId == kHiddenEnemyKind && mHighestChapter <= kHiddenUntilChapter) return kHiddenEnemyName;
  return g.name;
}

void uIdRecord00::move() {
  // When the script call returns true it takes the whole step: the routine does not advance and
  // nothing is drawn here.
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kStart:
      aDemo::playAreaSound(kRecordAreaSound);
      mTab = mScroll = mCursor = 0;
      resetFade(0);
      setRoutine(kFadeIn);
      break;
    case kFadeIn:
      if (stepFadeIn(0)) setRoutine(kBrowse);
      break;
    case kBrowse:
      stepBrowse();
      break;
    // Cancelling in stepBrowse leads here, so closing starts one step after the cancel.
    case kHold:
      setRoutine(kClose);
      break;
    case kClose:
      aDemo::playAreaSound(0);
      stopTopMenuScene();
      setTopMenuCamera(14, 0);
      setFadeFull(0);
      setRoutine(kFadeOut);
      break;
    case kFadeOut:
      if (stepFadeOut(0)) setRoutine(kEnded);
      break;
    // Reached once the fade-out has ended. It returns before drawRecords, so the finished screen
    // is not drawn again.
    default:
      mCancel = 1;
      mDone = 1;
      return;
  }
  drawRecords();
}

void uIdRecord00::stepBrowse() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 rep = getMenuRep(pad);
  if (ids) {
    ids->setMap(kRecordMap, 0);
    ids->setMap(0, 1);
  }
  if ((pads && (rep & pads->getCancelMask())) || (ids && ids->isIdHit(-1, 0, 0))) {
    if (ids) ids->resetSlots(1, 0);
    playSe(78);
    mCancel = 1;
    mCancelled = 1;
    setRoutine(kHold);
    return;
  }
  // Tabs do not wrap. Right is tested before left, and a direction pressed at its end tab falls
  // through, so a pointer click can still choose a tab in that step.
  s32 tab = mTab;
  if ((rep & kRecordRight) && tab < kTabNum - 1) ++tab;
  else if ((rep & kRecordLeft) && tab > 0) --tab;
  else if (ids && ids->isIdHitInRange(0, kTabNum - 1, 0, 0)) tab = ids->getClickedId(0);
  if (tab != mTab) {
    mTab = tab;
    mScroll = mCursor = 0;
    // The list must be rebuilt before this step's drawing, since a tab shares its arrays with its
    // neighbour. Returning afterwards keeps the same input from also moving the new tab's cursor.
    buildTab(tab);
    playSe(59);
    return;
  }
  stepCursor(rep);
}

void uIdRecord00::stepCursor(u32 rep) {
  const s32 page = mTab == 0 ? kSummaryLines : kListLines;
  const s32 shown = shownRows();
  const s32 oldCursor = mCursor, oldScroll = mScroll;
  if (rep & kDown) {
    // The cursor goes down to the last line of the page, and only then does the list scroll. With
    // a page of 8 lines and 12 rows, the cursor stops at 7 and the scroll at 4, which is row 11,
    // the last one.
    if (mCursor + 1 < page && mCursor + 1 < shown)
      ++mCursor;
    else if (mCursor + 1 >= page && mScroll + mCursor + 1 < shown)
      ++mScroll;
  } else if (rep & kUp) {
    if (mCursor == 0) {
      if (mScroll > 0) --mScroll;
    } else {
      --mCursor;
    }
  } else if (sId* ids = sId::get()) {
    if (mTab == 0) {
      mCursor = ids->getHitIndexInRange(mCursor, 12, 7, 0);
    } else {
      // Only lines that hold a row can take the pointer, so it cannot put the cursor on an empty
      // line of a short list.
      const s32 rows = std::min(shown, kListLines);
      mCursor = ids->getHitIndexInRange(mCursor, 5 + rows, 5, 0);
      // The larger of the two counts keeps the scroll limit from going negative; a list that fits
      // on one page gets a limit of 0.
      mScroll = ids->stepByWheelAmount(mScroll, 5, std::max(shown, kListLines) - kListLines, 0, 1, 0);
    }
  }
  // Comparing with the old position keeps a press against either end silent.
  if (mCursor != oldCursor || mScroll != oldScroll) playSe(66);
}

void uIdRecord00::drawRecords() {
  // Every sprite is hidden first and the current tab shows its own again, so nothing of the
  // previous tab or line is left over.
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  showTitleBase(kRecordTitle);
  showNodeAlpha("line_00", alpha);
  for (s32 i = 0; i < kTabNum; ++i) {
    const bool selected = i == mTab;
    const s32 size = selected ? 36 : 30;
    Colour colour;
    makeItemColor(&colour, selected, alpha, 0);
    // Subtracting the size lines both label sizes up at 170: the selected one starts at 134, the
    // others at 140.
    drawMessageCentered(size, kRecordTabX + kRecordTabStep * i, kRecordTabY - size, &colour, kRecordTabLabel + i,
                        kRecordLayer);
    char name[32];
    std::snprintf(name, sizeof name, selected ? "tab_sel_%02d" : "tab_%02d", i + 1);
    if (selected) {
      showNodeAlpha(name, alpha);
      setNodeAnimate(name, isFadeFull(0) ? 1 : 0);
    } else {
      // The plate takes the label's grey, faint, so the label stays readable on it.
      const Colour plate{colour.b, colour.g, colour.r, u8(colour.a / 3)};
      setNodeColor(name, &plate);
    }
  }
  if (mTab == 0)
    drawSummary(alpha);
  else
    drawList(alpha);
  drawButtonGuide(3);
  // The marker follows the page line without the scroll: cursor 3 in a list gives 190 + 3 x 40 =
  // 310.
  const s32 y = (mTab == 0 ? kRecordSummaryY : kRecordListY) + kRecordLineStep * mCursor;
  setNodePosAlpha("select", kRecordCursorX, y, alpha);
  setNodeAnimate("select", isFadeFull(0) ? 1 : 0);
}

void uIdRecord00::drawSummary(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  char text[48];
  for (s32 j = 0; j < kSummaryLines; ++j) {
    char name[32];
    std::snprintf(name, sizeof name, "line_%02d", j + 3);
    showNodeAlpha(name, alpha);
    const s32 y = kRecordSummaryY + kRecordLineStep * j;
    drawMessage(kRecordSize, kRecordLabelX, y, &white, kRecordSummaryLabels[j], kRecordLayer, -1);
    if (j == 0) {
      std::snprintf(text, sizeof text, "%1.0f%%", f64(mCompletionRate));
      drawTextRight(kRecordSize, kRecordValueX, y, &white, text, kRecordLayer);
      continue;
    }
    const u32 value = j == 1 ? u32(mCollection) : j == 2 ? mRescueCount : j == 3 ? mReviveCount : mCoopSessions;
    const s32 unit = j == 1 ? kRecordUnitCollection : kRecordUnitCount;
    // Laid out from the right edge inwards: the unit's width fixes where it starts, and the number
    // ends 4 to the left of that.
    const s32 unitX = kRecordValueX - getMessageWidth(kRecordSize, unit, -1);
    drawMessage(kRecordSize, unitX, y, &white, unit, kRecordLayer, -1);
    drawNumberRight(kRecordSize, unitX - 4, y, &white, s32(value), kRecordLayer);
  }
  const s32 playSize = s32(36 * 0.85f);
  drawMessage(playSize, kRecordLabelX, kRecordPlayY, &white, kRecordPlayLabel, kRecordLayer, -1);
  // Hours are not wrapped into days. 3725 seconds print as 1:02'05".
  std::snprintf(text, sizeof text, "%u:%02u'%02u\"", mPlaySeconds / 3600, mPlaySeconds / 60 % 60, mPlaySeconds % 60);
  drawTextRight(playSize, kRecordValueX, kRecordPlayY, &white, text, kRecordLayer);
  // The picture of the line under the cursor.
  static constexpr const char* kPictures[5] = {"pic_97", "pic_96", "pic_01", "pic_02", "pic_03"};
  copyNodeImage("pic", kPictures[mCursor % kSummaryLines]);
  setNodePri("pic", 2);
  // Scales the fade so that the picture peaks at an alpha of 100 instead of 255.
  showNodeAlpha("pic", u8(s32(alpha) * 100 / 255));
  if (mCursor == 0) {
    static constexpr const char* kRowPrefix[4] = {"ea", "nor", "pro", "mani"};
    static constexpr const char* kRankImages[5] = {"s", "a", "b", "c", "no_cle"};
    // The fourth difficulty's name and ranks are drawn only when the entry count is 4.
    for (s32 d = 0; d < (mEntryCount == 4 ? 4 : 3); ++d) {
      drawMessageCentered(kRecordSize, 975, 245 + 80 * d, &white, 1441 + d, kRecordLayer);
      for (s32 c = 0; c < 16; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_%02d", kRowPrefix[d], c + 1);
        copyNodeImage(name, kRankImages[mRank[d][c]]);
        showNodeAlpha(name, alpha);
      }
    }
  } else if (mCursor == 2 || mCursor == 3) {
    const bool rescue = mCursor == 2;
    const s32 heads[2] = {rescue ? 1447 : 1450, rescue ? 1448 : 1451};
    const u32 counts[2] = {rescue ? mRescueCount : mReviveCount, rescue ? mRescuedCount : mRevivedCount};
    const f32 means[2] = {rescue ? mRescueMean : mReviveMean, rescue ? mRescuedMean : mRevivedMean};
    for (s32 k = 0; k < 2; ++k) {
      const s32 top = 270 + 120 * k;
      drawMessage(kRecordSize, 720, top, &white, heads[k], kRecordLayer, -1);
      drawNumberRight(kRecordSize, 1150, top + 40, &white, s32(counts[k]), kRecordLayer);
      std::snprintf(text, sizeof text, " %1.1f", f64(means[k]));
      // The decimal point is replaced before the text is drawn, because the message to its left is
      // placed from the position that drawTextRight returns.
      localizeDecimalPoint(text, getLanguage());
      const s32 unitX = 1150 - getMessageWidth(kRecordSize, 1437, -1);
      drawMessage(kRecordSize, unitX, top + 80, &white, 1437, kRecordLayer, -1);
      const s32 textX = drawTextRight(kRecordSize, unitX, top + 80, &white, text, kRecordLayer);
      drawMessageRight(kRecordSize, textX, top + 80, &white, 1436, kRecordLayer, -1);
    }
  }
}

void uIdRecord00::drawList(u8 alpha) {
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  char text[48];
  const bool weapons = mTab <= 2;
  for (s32 a = 0; a < kListLines; ++a) {
    char name[32];
    std::snprintf(name, sizeof name, "line_%02d", a + 1);
    showNodeAlpha(name, alpha);
    const s32 at = mScroll + a;
    // The line's own sprite is already shown by now, so a short list still draws all the page's
    // lines.
    if (at >= shownRows()) continue;
    const s32 y = kRecordListY + kRecordLineStep * a;
    f32 fraction = 0;
    bool full = false;
    if (weapons) {
      const WeaponRow& w = mWeaponRows[mWeaponOrder[at]];
      if (w.id == kRecordKnifeId) {
        drawMessage(kRecordSize, kRecordLabelX, y, &white, kRecordKnifeName, kRecordLayer, -1);
      } else {
        const MessageBlock block{kRecordSize, kRecordLabelX, y, &white, w.id, kRecordLayer};
        drawMessageBlock(block);
      }
      if (mTab == 1) {
        const s32 unit = weaponKindOf(w.id) == 1 ? kRecordUnitCount : kRecordUnitShots;
        const s32 unitX = kRecordListValueX - getMessageWidth(kRecordSize, unit, -1);
        drawMessage(kRecordSize, unitX, y, &white, unit, kRecordLayer, -1);
        drawNumberRight(kRecordSize, unitX - 4, y, &white, s32(w.shots), kRecordLayer);
        // A bar is full at 1000 shots: 500 fill half of it, and 1500 are cut back to a full bar
        // below.
        fraction = f32(w.shots) / 1000.0f;
      } else {
        std::snprintf(text, sizeof text, "%1.0f%%", f64(w.accuracy));
        drawTextRight(kRecordSize, kRecordListValueX, y, &white, text, kRecordLayer);
        fraction = f32(w.accuracy) / 100.0f;
      }
    } else {
      const EnemyGroup& g = mGroups[mGroupOrder[at]];
      drawMessage(kRecordSize, kRecordLabelX, y, &white, groupName(g), kRecordLayer, -1);
      if (mTab == 3) {
        const s32 unitX = kRecordListValueX - getMessageWidth(kRecordSize, kRecordUnitKills, -1);
        drawMessage(kRecordSize, unitX, y, &white, kRecordUnitKills, kRecordLayer, -1);
        drawNumberRight(kRecordSize, unitX - 4, y, &white, s32(g.kills), kRecordLayer);
        fraction = f32(g.kills) / 1000.0f;
      } else {
        // Each group's part of all counted deaths: 3 out of 12 give 25 percent and a quarter bar.
        // The test avoids dividing by zero when there are none.
        const f32 share = mGroupSum ? f32(g.deaths) * 100.0f / f32(mGroupSum) : 0.0f;
        std::snprintf(text, sizeof text, "(%1.0f%%)", f64(share));
        const s32 x = drawTextRight(kRecordSize, kRecordListValueX, y, &white, text, kRecordLayer);
        const s32 unitX = x - 8 - getMessageWidth(kRecordSize, kRecordUnitCount, -1);
        drawMessage(kRecordSize, unitX, y, &white, kRecordUnitCount, kRecordLayer, -1);
        drawNumberRight(kRecordSize, unitX - 4, y, &white, s32(g.deaths), kRecordLayer);
        fraction = share / 100.0f;
      }
    }
    // Tab 4 shows shares instead of progress towards a target, so even a 100 percent share keeps
    // the ordinary bar colour.
    full = fraction >= 1.0f && mTab != 4;
    fraction = std::min(std::max(fraction, 0.0f), 1.0f);
    // An empty bar is simply not shown, as hideAllSprites has already hidden it for this step.
    if (fraction > 0) {
      std::snprintf(name, sizeof name, "graph_%02d", a + 1);
      const u8 barAlpha = u8(200 * s32(alpha) / 255);
      const Colour bar = full ? Colour{100, 255, 255, barAlpha} : Colour{0, 204, 0, barAlpha};
      setNodeColorScale(name, &bar, 1.0f);
      showNodeAlphaScaleX(name, barAlpha, fraction);
    }
  }
}
