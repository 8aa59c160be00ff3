// The exchange screen: the list of the catalogue's rows as the live user's
// records offer them, the cursor over eight lines, the confirmation, the
// purchase and the drawing.
#include "game/interface/screen/uIdShop00.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// Runs the exchange as a state machine: move() steps one routine per frame and then draws the
// whole screen from the members that routine left behind. Opening builds the rows from the user's
// records, browsing moves a cursor over an eight-line window, and a purchase passes through
// decided, confirm and confirmed before it is written. The row under the cursor is mScroll +
// mCursor throughout. Offered, new and owned states live as bits in the system record, and mChange
// is set when the screen alters them.
UID_DEFINE_SCREEN(uIdShop00, uIdShop)

namespace {

constexpr u32 kExchangeSlot = 58, kExchangeRootPri = 96;
constexpr const char* kExchangeLayout = "id\\jpn\\buki\\koukan_360";
// Each step routine selects its own pointer map every frame, so an entry number such as 0 means a
// list line, the yes choice or the prompt, depending on the routine.
constexpr s32 kListMap = 22, kConfirmMap = 23, kPromptMap = 0;
// Entries 0-7 of the list's map are the lines, so the arrows follow at 8 and 9.
constexpr s32 kArrowUpEntry = 8, kArrowDownEntry = 9;
constexpr f32 kBlinkSeconds = 0.25f;
// The texts lie in front of every node of the exchange's own layout.
constexpr s32 kLayer = uIdBase::getTextLayerOver(kExchangeRootPri), kSize = 30, kTitleSize = 45, kBottomSize = 36;
constexpr s32 kTitle = 940, kPointsLabel = 278, kPointsUnit = 395, kOwnedText = 391, kLockedName = 957;
// Indexed by mTextKind, so the order must match the text kinds from kTextBrowse to kTextShort.
constexpr s32 kBottomText[4] = {279, 368, 370, 371};
constexpr s32 kYes = 300, kNo = 305, kGuideBrowse = 688, kGuideResult = 308;
constexpr s32 kRightX = 1152, kPointsY = 136, kCollectionRightX = 653;
constexpr s32 kListY = 182, kLineStep = 40, kNameX = 584, kCursorX = 576, kCursorY = 176;
constexpr s32 kDetailX = 291, kDetailNameY = 139, kDetailTextY = 330;
constexpr s32 kBottomX = 640, kBottomY = 555, kChoiceY = 598, kYesX = 560, kNoX = 720, kGuideY = 622;
constexpr s32 kSeRefused = 71, kSeDecide = 69, kSeBack = 64, kSeYes = 49, kSeChoice = 60, kSeMove = 66;

constexpr const char* kFrameNodes[] = {"buki_001", "haikei_087", "haikei_088", "haikei_089",
                                       "buy_05a",  "buy_01a",    "buki_000"};
}  // namespace

// One row per language and one column per line. The values are printed as three hex digits to form
// a node name: 0x12E becomes buy_12e.
const u16 uIdShop00::kNewSprites[kLanguageNum][kLines] = {
    {0x12E, 0x12F, 0x130, 0x131, 0x132, 0x133, 0x134, 0x135},
    {0x12E, 0x12F, 0x130, 0x131, 0x132, 0x133, 0x134, 0x135},
    {0x144, 0x145, 0x146, 0x147, 0x148, 0x149, 0x150, 0x151},
    {0x136, 0x137, 0x168, 0x169, 0x140, 0x141, 0x142, 0x143},
    {0x160, 0x161, 0x162, 0x163, 0x164, 0x165, 0x166, 0x167},
    {0x152, 0x153, 0x154, 0x155, 0x156, 0x157, 0x158, 0x159},
    {0x184, 0x185, 0x186, 0x187, 0x188, 0x189, 0x190, 0x191},
    {0x176, 0x177, 0x178, 0x179, 0x180, 0x181, 0x182, 0x183},
    {0x192, 0x193, 0x170, 0x171, 0x172, 0x173, 0x174, 0x175},
};

namespace {
// The eight lines use buy_138 to buy_13f, counted up in hex.
constexpr u16 kLineSpriteFirst = 0x138;

// The 0x1000 range's (word, bit) per code.
struct CostumeBit {
  u16 mCode;
  u8 mWord, mBit;
};
// The codes follow no formula, which is why they are listed: 0x1003 is bit 2 of word 1, but 0x1004
// is bit 3 of word 0.
constexpr CostumeBit kCostumeBits[] = {{0x1000, 0, 1}, {0x1001, 0, 2}, {0x1002, 1, 1},
                                       {0x1003, 1, 2}, {0x1004, 0, 3}, {0x1005, 1, 3}};

const CostumeBit* costumeBit(u32 code) {
  for (const CostumeBit& c : kCostumeBits)
    if (c.mCode == code) return &c;
  return nullptr;
}

// The bit of a code within a range's 32-bit word; -1 outside the word.
s32 wordBit(u32 code, u32 first) {
  // The subtraction is unsigned, so a code below the first wraps to a huge number and fails the
  // same test as one too far above.
  const u32 bit = code - first;
  return bit < 32 ? s32(bit) : -1;
}

bool isWeaponCode(u32 code) { return (code & 0xFF00) == uIdShop00::kCodeWeapon; }

std::string spriteName(const char* format, u32 n) {
  char name[16];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

constexpr uIdBase::Colour kWhite{255, 255, 255, 255};
constexpr uIdBase::Colour kGrey{128, 128, 128, 255};

}  // namespace

// ---- The records

uIdShop00::Standing uIdShop00::readStanding(const cSystemInfo& system, const cGameInfo* game) {
  Standing s;
  // Both start at the best possible value, and each chapter can only make them worse. The result
  // describes the weakest chapter, not the average.
  s32 clear = 3, rank = 0;
  bool allCleared = true, allRanked = true;
  for (s32 c = 0; c < kChapterNum; ++c) {
    const s32 highest = system.getHighestDifficulty(c);
    if (highest >= 0) s.mClearedChapters |= 1u << c;
    allCleared = allCleared && highest >= 0;
    clear = std::min(clear, highest);
    // 4 stands for no grade. Lower grades are better, and the best over the four difficulties
    // counts for the chapter.
    s32 best = 4;
    for (s32 d = 0; d < 4; ++d) {
      const cSystemInfo::ChapterResult& r = system.mLive.mChapter[d][c];
      if (r.mSet && r.mGrade < 4) best = std::min(best, s32(r.mGrade));
    }
    allRanked = allRanked && best < 4;
    // Takes the worst of the chapters' best grades: bests of 0, 0 and 1 give 1, so a single weaker
    // chapter holds the rank back.
    rank = std::max(rank, best);
  }
  // One uncleared chapter voids the level, and one ungraded chapter the rank. Conditions that test
  // for 0 or more then fail without a check of their own.
  s.mClearLevel = allCleared ? clear : -1;
  s.mRankLevel = allRanked ? rank : -1;
  for (s32 n = 0; n < kCollectionTotal; ++n)
    if (system.testBit(cSystemInfo::kSetI, u32(n))) ++s.mCollection;
  // Without the game record the maxed weapons stay empty. drawExchange passes null because it
  // needs just the collection count.
  if (game)
    for (u32 t = 0; t < kUpgradeTableNum; ++t)
      if (isWeaponHeldMaxed(*game, system, kUpgradeTables[t].mWeaponId)) s.mMaxedWeapons |= 1u << t;
  return s;
}

bool uIdShop00::isRowOffered(const ExchangeRow& row, const Standing& s) {
  // The collection requirement comes first and applies on top of every condition, kAlways
  // included.
  if (s.mCollection < s32(row.mNeed)) return false;
  const s32 c = row.mCondition;
  if (c >= 0 && c < kChapterNum) {
    // For c = 3 this is (2 << 3) - 1 = 15, the bits of chapters 0-3. Unlike getProgress, a gap
    // matters: chapter 3 cleared without chapter 1 does not satisfy it.
    const u32 needed = (2u << c) - 1;  // chapters 0 to c
    return (s.mClearedChapters & needed) == needed;
  }
  switch (c) {
    case kAlways:
      return true;
    case kWeaponMaxed: {
      // The low part of a weapon code is the index of its upgrade table. A code below the range
      // wraps to a large number and is rejected by the bound.
      const u32 table = u32(row.mCode) - kCodeWeapon;
      return table < kUpgradeTableNum && (s.mMaxedWeapons >> table & 1);
    }
    case kAllCleared:
      return s.mClearLevel >= 0;
    case kClearedAboveFirst:
      // The clear level is the lowest over all chapters, so this asks for every chapter on at
      // least the second difficulty.
      return s.mClearLevel > 0;
    case kClearedThirdUp:
      return s.mClearLevel >= 2;
    case kRankedAOrBetter:
      return s.mRankLevel == 0 || s.mRankLevel == 1;
    case kRankedS:
      return s.mRankLevel == 0;
    default:
      return false;
  }
}

// Each code range keeps its ownership in a different field of the system record. The high byte
// picks the field, and a code outside the known ranges or bits is not owned.
bool uIdShop00::isOwned(const cSystemInfo& system, u32 code) {
  const cSystemInfo::Live& l = system.mLive;
  switch (code & 0xFF00) {
    case kCodeCostume: {
      const CostumeBit* c = costumeBit(code);
      return c && (l.mFlagWord[c->mWord] >> c->mBit & 1);
    }
    case kCodeMode: {
      // Counted from one below the range, so the first code of the range sits at bit 1 and not at
      // bit 0.
      const s32 bit = wordBit(code, kCodeMode - 1);
      return bit >= 0 && (l.mFlagNext >> bit & 1);
    }
    case kCodeWeapon: {
      const s32 bit = wordBit(code, kCodeWeapon);
      return bit >= 0 && (l.mOptionFlags >> bit & 1);
    }
    case kCodeFigure:
      return system.testBit(kFigureSet, code - kCodeFigure);
    case kCodeEvent:
      return system.testBit(kEventSet, code - kCodeEvent);
    default:
      return false;
  }
}

// Must address the same word and bit as isOwned for every range. If the two differ, a bought row
// would be offered for sale again.
void uIdShop00::setOwned(cSystemInfo& system, u32 code) {
  cSystemInfo::Live& l = system.mLive;
  switch (code & 0xFF00) {
    case kCodeCostume:
      if (const CostumeBit* c = costumeBit(code)) system.setFlagWordBit(c->mWord, c->mBit);
      break;
    case kCodeMode:
      if (const s32 bit = wordBit(code, kCodeMode - 1); bit >= 0) l.mFlagNext |= 1u << bit;
      break;
    case kCodeWeapon:
      if (const s32 bit = wordBit(code, kCodeWeapon); bit >= 0) l.mOptionFlags |= 1u << bit;
      break;
    case kCodeFigure:
      system.setBit(kFigureSet, code - kCodeFigure);
      break;
    case kCodeEvent:
      system.setBit(kEventSet, code - kCodeEvent);
      break;
    default:
      break;
  }
}

u32 uIdShop00::getPoints(const cSystemInfo& system) {
  // Caps what is shown and compared without changing the record, which purchase() brings down to
  // the cap when it spends.
  return std::min(system.mLive.mBalance[kPointsBalance], kPointsCap);
}

// ---- The list

// The offered and new flags are read and written on the sets' words: the
// list is rebuilt whole each time the screen opens.
s32 uIdShop00::buildRows(cSystemInfo& system, const Standing& standing, Row* rows, u8* changed) {
  // The loop below works on mSetE and mSetF directly, while the other methods reach the same flags
  // through the set names. This ties the two together.
  static_assert(kOfferedSet == cSystemInfo::kSetE && kRowNewSet == cSystemInfo::kSetF);
  // One bit per row must fit into the set's words, or the index below would run past the array.
  static_assert(kExchangeRows <= 32 * std::size(cSystemInfo::Live{}.mSetE));
  u32* offered = system.mLive.mSetE;
  u32* fresh = system.mLive.mSetF;
  s32 count = 0;
  for (u32 i = 0; i < kExchangeRows; ++i) {
    const ExchangeRow& row = kExchange[i];
    const bool owned = isOwned(system, row.mCode);
    // Splits the row number into word and bit: row 37 is bit 5 of word 1.
    const u32 word = i >> 5, bit = 1u << (i & 31);
    // Conditions are tested only until a row is first offered. Afterwards it stays offered, even
    // if a maxed weapon that opened it is no longer held.
    if (!(offered[word] & bit)) {
      if (isRowOffered(row, standing)) {
        offered[word] |= bit;
        fresh[word] |= bit;
        *changed = 1;
      }
      // Comes after the offer test because it takes back the new mark that test may just have set:
      // an owned row is listed but not announced.
      if (owned) {
        offered[word] |= bit;
        fresh[word] &= ~bit;
        *changed = 1;
      }
    }
    // Every catalogue row gets a line, locked ones included, so the list has the same length for
    // every user.
    Row& r = rows[count++];
    r.mCode = row.mCode;
    r.mIndex = u8(i);
    r.mPrice = row.mPrice;
    if (!(offered[word] & bit)) {
      r.mState = kStateLocked;
      // This does not make the row buyable, since stepBrowse refuses it by its state. It keeps the
      // line white, because grey is used for rows whose flag is 0.
      r.mPurchasable = 1;
    } else if (isWeaponCode(row.mCode) && standing.mClearLevel < 0) {
      r.mState = kStateNotYet;
      r.mPurchasable = 1;
    } else {
      r.mPurchasable = owned ? 0 : 1;
      r.mState = (fresh[word] & bit) ? kStateNew : kStateNormal;
    }
  }
  return count;
}

void uIdShop00::buildList() {
  mCount = 0;
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  // One lock spans both reading the standing and building the rows, so the conditions and the
  // flags come from the same state of the records.
  mCount = buildRows(system, readStanding(system, &info->getLiveGameInfo()), mRows, &mChange);
}

const uIdShop00::Row* uIdShop00::currentRow() const {
  const s32 n = mScroll + mCursor;
  // Null for an empty list, where the cursor rests at 0 without a row. Callers test for it.
  return n >= 0 && n < mCount ? &mRows[n] : nullptr;
}

void uIdShop00::clearNewUnderCursor() {
  const Row* row = currentRow();
  sInfoMan* info = sInfoMan::get();
  if (!row || !info) return;
  auto guard = info->lock();
  cSystemInfo& system = info->getLiveSystemInfo();
  // Leaving early keeps mChange clear when nothing was altered, so moving over seen rows asks for
  // no save.
  if (!system.testBit(kRowNewSet, row->mIndex)) return;
  // Clears the record's flag only. The row in mRows keeps its state, so the new mark stays visible
  // until the list is rebuilt or the row is bought.
  system.clearBit(kRowNewSet, row->mIndex);
  mChange = 1;
}

bool uIdShop00::purchase() {
  const s32 n = mScroll + mCursor;
  sInfoMan* info = sInfoMan::get();
  // Checks just the index and the purchasable flag. State and points were tested by stepBrowse
  // before the confirmation, so this must be reached through that path.
  if (n < 0 || n >= mCount || !info || !mRows[n].mPurchasable) return false;
  Row& row = mRows[n];
  {
    auto guard = info->lock();
    cSystemInfo& system = info->getLiveSystemInfo();
    row.mPurchasable = 0;
    setOwned(system, row.mCode);
    // Points from a save may lie above the cap: what is spent comes off the cap.
    system.mLive.mBalance[kPointsBalance] = getPoints(system);
    // Follows the write of the capped balance, so the price is taken from the number the user saw
    // on the screen.
    system.subBalance(kPointsBalance, row.mPrice);
    row.mState = kStateNormal;
    system.clearBit(kRowNewSet, row.mIndex);
    mChange = 1;
  }
  // The award checks run after the guard's scope has ended and after the ownership bits are
  // written, so they see the new purchase.
  info->checkFlagWordAward();
  info->checkSetAAward();
  return true;
}

// ---- Screen

void uIdShop00::init() {
  // The menu base's set-up is not run: the screen loads its own layout.
  setTransMode(1);
  loadLayout(kExchangeSlot, kExchangeLayout, kExchangeRootPri, kLayoutOptional);
  hideAllSprites();
}

void uIdShop00::move() {
  // While the script runs, the frame ends here: no routine is stepped and nothing is drawn.
  if (uIdScreens::runScript(*this)) return;
  // Everything is hidden each frame, and the drawing shows again what belongs to the current
  // state. A node needs no explicit hiding, only no call that shows it.
  hideAllSprites();
  const sFps* fps = sFps::get();
  // Without a frame clock the time step is 0, so the timed routines wait where they are.
  const f32 seconds = fps ? fps->mDeltaSec : 0.0f;
  switch (getRoutine()) {
    case kRoutineBuild:
      buildList();
      // The list must exist before clearNewUnderCursor, which reads the row at the reset cursor.
      // The first row therefore counts as seen on opening.
      mScroll = mCursor = 0;
      clearNewUnderCursor();
      mTextKind = kTextBrowse;
      // Gives browsing a quarter second in which the cursor moves but decide and cancel are
      // ignored.
      mTimer = kBlinkSeconds;
      setRoutine(kRoutineBrowse);
      break;
    case kRoutineBrowse:
      stepBrowse();
      break;
    case kRoutineDecided:
      mTimer -= seconds;
      if (mTimer <= 0.0f) {
        mbRowDecided = 0;
        // Choice 0 is yes, so the confirmation opens with yes selected.
        mChoice = 0;
        mTextKind = kTextConfirm;
        setRoutine(kRoutineConfirm);
      }
      break;
    case kRoutineConfirm:
      stepConfirm();
      break;
    case kRoutineConfirmed:
      mTimer -= seconds;
      if (mTimer > 0.0f) break;
      mbChoiceBlink = 0;
      // A refusal goes back to the same row. The timer has run out by now, so browsing accepts
      // input at once.
      if (mChoice != 0) {
        mTextKind = kTextBrowse;
        setRoutine(kRoutineBrowse);
      } else {
        purchase();
        mTextKind = kTextBought;
        setRoutine(kRoutineBoughtText);
      }
      break;
    case kRoutineBoughtText:
    case kRoutineShortText:
      stepResult();
      break;
    // kRoutineLeave has no case of its own and ends here, as would any unknown routine. The frame
    // is still drawn once more.
    default:
      mDone = 1;
      break;
  }
  drawExchange();
}

void uIdShop00::stepBrowse() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) {
    ids->setMap(kListMap, 0);
    ids->setMap(0, 1);
  }
  // Only cursor movement is handled during the wait. A decide or cancel press in this time is
  // dropped, not kept for later.
  if (mTimer > 0.0f) {
    const sFps* fps = sFps::get();
    mTimer -= fps ? fps->mDeltaSec : 0.0f;
    stepCursor(rep);
    return;
  }
  const bool clicked = ids && ids->isIdHitInRange(0, kLines - 1, 0, 0);
  if ((pads && (trg & pads->getDecideMask())) || clicked) {
    if (clicked) mCursor = std::clamp(ids->getClickedId(0), 0, std::max(0, std::min(kLines, mCount) - 1));
    if (ids) ids->resetSlots(1, 0);
    const Row* row = currentRow();
    // The state is tested beside the flag because locked rows also carry a purchasable flag of 1.
    if (!row || !row->mPurchasable || row->mState >= kStateLocked) {
      playSe(kSeRefused);
      return;
    }
    const sInfoMan* info = sInfoMan::get();
    const u32 points = info ? getPoints(const_cast<sInfoMan*>(info)->getLiveSystemInfo()) : 0;
    // Points equal to the price are enough. A shortage gets its own text and routine, whereas a
    // locked or owned row only plays the refusal sound.
    if (points < row->mPrice) {
      playSe(kSeRefused);
      mTextKind = kTextShort;
      setRoutine(kRoutineShortText);
      return;
    }
    playSe(kSeDecide);
    mbRowDecided = 1;
    mTimer = kBlinkSeconds;
    setRoutine(kRoutineDecided);
    return;
  }
  // Entry -1 of the pointer map acts as cancel, here and in the confirmation.
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHit(-1, 0, 0))) {
    if (ids) ids->resetSlots(1, 0);
    playSe(kSeBack);
    setRoutine(kRoutineLeave);
    return;
  }
  stepCursor(rep);
}

void uIdShop00::stepCursor(u32 rep) {
  const s32 oldCursor = mCursor, oldScroll = mScroll;
  const s32 lastLine = std::max(0, std::min(kLines, mCount) - 1);
  const s32 maxScroll = std::max(0, mCount - kLines);
  if (rep & kDown) {
    if (mCursor + mScroll < mCount - 1) {
      if (mCursor < kLines - 1)
        ++mCursor;
      else
        ++mScroll;
    }
  } else if (rep & kUp) {
    if (mCursor > 0)
      --mCursor;
    else if (mScroll > 0)
      --mScroll;
  } else if (rep & kRight) {
    // A full page is turned only if the window stays inside the list. Otherwise the else branch
    // settles on the last window.
    if (mScroll + kLines <= maxScroll) {
      mScroll += kLines;
    } else {
      // Keeps the step of eight rows when the window cannot move that far. With 30 rows, scroll 18
      // and cursor 2 the row is 20. The cursor becomes 2 + 18 - 30 + 16 = 6 and the scroll 22,
      // which is row 28.
      mCursor = std::min(mCursor + mScroll - mCount + 2 * kLines, lastLine);
      mScroll = maxScroll;
    }
  } else if (rep & kLeft) {
    if (mScroll >= kLines) {
      mScroll -= kLines;
    } else {
      // The mirror of the step above: scroll 3 and cursor 6 are row 9, which becomes cursor 1 at
      // scroll 0. Short of eight rows it stops at the first.
      mCursor = std::max(mCursor + mScroll - kLines, 0);
      mScroll = 0;
    }
  } else if (sId* ids = sId::get()) {
    mCursor = ids->getHitIndexInRange(mCursor, lastLine + 1, 0, 0);
    mScroll = ids->stepByWheelAmount(mScroll, 0, maxScroll, 0, 1, 0);
    if (ids->isIdHit(kArrowUpEntry, 0, 0)) mScroll = std::max(mScroll - 1, 0);
    if (ids->isIdHit(kArrowDownEntry, 0, 0)) mScroll = std::min(mScroll + 1, maxScroll);
  }
  mCursor = std::clamp(mCursor, 0, lastLine);
  // Sound and new flag react to a real change only. Scrolling under a still cursor counts, because
  // another row then lies beneath it.
  if (mCursor == oldCursor && mScroll == oldScroll) return;
  clearNewUnderCursor();
  playSe(kSeMove);
}

void uIdShop00::stepConfirm() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) ids->setMap(kConfirmMap, 0);
  const bool clicked = ids && ids->isIdHitInRange(0, 1, 0, 0);
  if ((pads && (trg & pads->getDecideMask())) || clicked) {
    // Entry 1 is no, and entry 0 is yes. The click sets the choice first, since the sound and the
    // confirmed routine both read it.
    if (clicked) mChoice = ids->getClickedId(0) == 1 ? 1 : 0;
    playSe(mChoice != 0 ? kSeBack : kSeYes);
    mbChoiceBlink = 1;
    mTimer = kBlinkSeconds;
    setRoutine(kRoutineConfirmed);
    return;
  }
  // Cancel returns to the list at once, without the blink that follows a decided no.
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHit(-1, 0, 0))) {
    playSe(kSeBack);
    mTextKind = kTextBrowse;
    setRoutine(kRoutineBrowse);
    return;
  }
  u8 choice = mChoice;
  if (rep & kRight)
    choice = 1;
  else if (rep & kLeft)
    choice = 0;
  else if (ids)
    choice = u8(ids->getHitIndexInRange(choice, 2, 0, 0));
  if (choice == mChoice) return;
  mChoice = choice;
  playSe(kSeChoice);
}

// Serves the bought and the shortage text alike: decide, cancel or a click on the prompt leads
// back to the list.
void uIdShop00::stepResult() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  if (ids) ids->setMap(kPromptMap, 0);
  const u32 keys = pads ? pads->getDecideMask() | pads->getCancelMask() : 0;
  if (!(trg & keys) && !(ids && ids->isIdHit(0, 0, 0))) return;
  playSe(kSeDecide);
  mTextKind = kTextBrowse;
  setRoutine(kRoutineBrowse);
}

// ---- Drawing

void uIdShop00::drawExchange() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  const cSystemInfo& system = info->getLiveSystemInfo();
  drawMessageCenteredXY(kTitleSize, 640, 96, &kWhite, kTitle, kLayer);
  showNodes(kFrameNodes, u32(std::size(kFrameNodes)));

  // The line is laid out from the right edge, each piece placed by the widths before it. With a
  // unit 40 wide and a number 90 wide, the number ends at 1112 and the label at 1012.
  const s32 unitWidth = drawMessageRight(kSize, kRightX, kPointsY, &kWhite, kPointsUnit, kLayer, -1);
  const s32 numberWidth = drawNumberRight(kSize, kRightX - unitWidth, kPointsY, &kWhite, s32(getPoints(system)), kLayer);
  drawMessageRight(kSize, kRightX - unitWidth - numberWidth - 10, kPointsY, &kWhite, kPointsLabel, kLayer, -1);

  const Row* row = currentRow();
  if (row && row->mPurchasable) {
    showNode("buki_00b");
    char text[16];
    std::snprintf(text, sizeof text, "%2d/%2d", readStanding(system, nullptr).mCollection, kCollectionTotal);
    drawTextRight(kSize, kCollectionRightX, kPointsY, &kWhite, text, kLayer);
  }
  if (row) {
    // A locked row shows the placeholder name, so its real name is given away neither here nor in
    // the list.
    if (row->mState == kStateLocked)
      drawMessageCenteredXY(kSize, kDetailX, kDetailNameY, &kWhite, kLockedName, kLayer);
    else
      drawMessageBlockCentered({kSize, kDetailX, kDetailNameY, &kWhite, row->mCode, kLayer});
    drawItemDescription(kSize, kDetailX, kDetailTextY, &kWhite, row->mCode, kLayer, row->mState > kStateNew,
                        isOwned(system, row->mCode));
  }
  showNode("buy_016");
  drawList(system);
  drawBottom();
}

void uIdShop00::drawList(const cSystemInfo& system) {
  // The language indexes the nine rows of kNewSprites, so a value outside them is pulled to the
  // nearest row.
  const s32 language = std::clamp(getLanguage(), 0, 8);
  for (s32 i = 0; i < kLines; ++i) {
    // Drawn before the row test, so a line without a row still shows its sprite.
    showNode(spriteName("buy_%03x", kLineSpriteFirst + u32(i)).c_str());
    const s32 n = mScroll + i;
    if (n >= mCount) continue;
    const Row& row = mRows[n];
    const s32 y = kListY + kLineStep * i;
    if (row.mState == kStateNew) showNode(spriteName("buy_%03x", kNewSprites[language][i]).c_str());
    const Colour* colour = row.mPurchasable ? &kWhite : &kGrey;
    if (row.mState == kStateLocked)
      drawMessage(kSize, kNameX, y, colour, kLockedName, kLayer, -1);
    else
      drawMessageBlock({kSize, kNameX, y, colour, row.mCode, kLayer});
    // Locked and waiting rows end here with their name alone: neither a price nor the owned text
    // is drawn.
    if (row.mState > kStateNew) continue;
    // Ownership is asked of the live record as well as the row, so the price also gives way if the
    // flag in the list lags behind.
    if (!row.mPurchasable || isOwned(system, row.mCode)) {
      drawMessageRight(kSize, kRightX, y, colour, kOwnedText, kLayer, -1);
    } else {
      // The unit goes first because its width, which depends on the text, decides where the number
      // ends.
      const s32 unit = drawMessageRight(kSize, kRightX, y, colour, kPointsUnit, kLayer, -1);
      drawNumberRight(kSize, kRightX - unit, y, colour, s32(row.mPrice), kLayer);
    }
  }
  if (mScroll > 0) showNode("buy_021");
  if (mScroll + kLines < mCount) showNode("buy_022");
  const u8 alpha = mbRowDecided ? calcBlinkAlpha(mTimer) : 255;
  // Placed by the window line alone, since the scroll moves the rows and not the cursor. It blinks
  // from the decision until the confirmation opens.
  setNodePosAlpha("buy_025", kCursorX, kCursorY + kLineStep * mCursor, alpha);
}

void uIdShop00::drawBottom() {
  // Keeps the index within the four texts of kBottomText whatever the member holds.
  const s32 kind = std::clamp<s32>(mTextKind, kTextBrowse, kTextShort);
  drawMessageCenteredXY(kBottomSize, kBottomX, kBottomY, &kWhite, kBottomText[kind], kLayer);
  if (kind == kTextConfirm) {
    drawMessageCentered(kBottomSize, kYesX, kChoiceY, &kWhite, kYes, kLayer);
    drawMessageCentered(kBottomSize, kNoX, kChoiceY, &kWhite, kNo, kLayer);
    const u8 alpha = mbChoiceBlink ? calcBlinkAlpha(mTimer) : 255;
    // The cursor stands at the chosen word and blinks while kRoutineConfirmed counts its timer
    // down.
    setNodePosAlpha("buy2_005", mChoice != 0 ? kNoX : kYesX, kChoiceY, alpha);
  }
  // Relies on the browse and confirm kinds being numbered below the two result kinds, which share
  // the other guide text.
  const s32 guide = kind <= kTextConfirm ? kGuideBrowse : kGuideResult;
  drawMessageRight(kSize, kRightX, kGuideY, &kWhite, guide, kLayer, -1);
}
