// The title screen: its routines, the prompt's and the menu's input, the
// scene player that plays the title schedule, and the pictures and texts of
// each frame.
#include "game/interface/screen/uIdTitle00.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "core/io/ZeFile.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

// Runs the title as a set of routines that are asked for through mRequested. move() takes over a
// new request at the start of a frame, resets its step and timer, runs it, and then redraws the
// pictures from nothing. The routines do not draw: they set flags such as mbShown, mbTexts and
// mbFullTitle, which the picture functions read afterwards. mDone marks that a routine has reached
// its end or its waiting state, and mResult carries what the player picked. The scene behind the
// title is a separate scheduler unit, started by the play routine and killed by several others.
UID_DEFINE_SCREEN(uIdTitle00, uIdBase)

namespace {

constexpr f32 kTitleFadeInSeconds = 2.0f;
constexpr f32 kTitleFadeOutSeconds = 1.0f;
constexpr f32 kTitleStillSeconds = 1.0f;
constexpr s32 kTitleFadeLayer = 32;
constexpr u32 kTitlePadStart = 0x0008;
// Start, or one of the four face buttons, cuts the opening fade short.
constexpr u32 kTitlePadSkip = 0xF008;
constexpr u32 kTitleDemoQuitBit = 0x0001;
constexpr u32 kTitleDemoEdition = 0x1;
constexpr u32 kTitleShowEdition = 0x2;
constexpr s32 kTitlePromptMap = 0;
constexpr s32 kTitleHitKind = 0;
constexpr s32 kTitleSlot = 0;
constexpr s32 kTitleMouseCancel = 1;
constexpr s32 kTitleMouseKindAny = 2;
constexpr s32 kTitleBaseDecide = 69;

// The keys that leave the prompt like start: 0-6, 9, 12, 13, 16-21, 23-25,
// 28-35, 37-57, 65-93, 95-135, 144, 145, 160-165, 186-192, 219-223, 226, as
// inclusive ranges of virtual-key codes. Backspace, Escape and Home are not.
struct TitleKeyRange {
  // Both ends belong to the range, so a single key is written with the same code twice.
  u8 first, last;
};
constexpr TitleKeyRange kTitleAnyKeys[] = {
    {0, 6},     {9, 9},     {12, 13},   {16, 21},   {23, 25},   {28, 35},   {37, 57},   {65, 93},
    {95, 135},  {144, 145}, {160, 165}, {186, 192}, {219, 223}, {226, 226},
};

// The menu's entries and the sub-menu's entries with their descriptions.
constexpr s32 kTitleEntryMessages[uIdTitle00::kEntryNum] = {2331, 2214, 2332, 2333};
// The screen each main entry leads to, when it leads to one: the options,
// and the benchmark run's overlay (both benchmark kinds run under it).
const ZeDTI* const kTitleEntryScreens[uIdTitle00::kEntryNum] = {nullptr, &uIdOption06::DTI, &uIdBenchmark00::DTI,
                                                                nullptr};
// This index must match the place of the benchmark entry in the tables above, and runMainEntries()
// opens the sub-menu for the same entry 2.
constexpr s32 kTitleBenchmarkEntry = 2;
constexpr s32 kTitleBenchmarkStages[2] = {803, 804};
constexpr s32 kTitleSubMessages[uIdTitle00::kSubEntryNum] = {2383, 2384};
constexpr s32 kTitleSubDescriptions[uIdTitle00::kSubEntryNum] = {2385, 2386};
// Entry i is drawn at its list's first y plus 32 * i: the main entries fall on 510, 542, 574 and
// 606, the sub-menu's on 505 and 537, which leaves 579 free for the description.
constexpr s32 kTitleEntryX = 640, kTitleEntryY = 510, kTitleSubY = 505, kTitleEntryStep = 32;
constexpr s32 kTitleDescriptionY = 579;
constexpr s32 kTitleTextSize = 36;
constexpr s32 kTitleMenuLayer = 61;
constexpr s32 kTitleLabelLayer = 33;
// The colour's fields run blue, green, red, alpha, as kTitleRed shows with its 0xFF in third
// place.
constexpr uIdBase::Colour kTitleSelected = {0x40, 0x54, 0xFF, 0xFF};
constexpr uIdBase::Colour kTitleUnselected = {0xFF, 0xFF, 0xFF, 0xC8};
constexpr uIdBase::Colour kTitleRed = {0x00, 0x00, 0xFF, 0xFF};
constexpr uIdBase::Colour kTitleWhite = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr s32 kTitleDemoMessage = 963, kTitleDemoNotice = 713;
constexpr s32 kTitleDemoX = 640, kTitleDemoY = 610, kTitleNoticeX = 1184, kTitleNoticeY = 630;
constexpr const char* kTitleShowLabel = "Oct 2008 Ver.";
struct TitleLabelPlace {
  s32 x, y, align;  // align: 0 centred, 1 left, 2 right
};
constexpr TitleLabelPlace kTitleLabelPlaces[] = {{640, 610, 0}, {128, 650, 1}, {1152, 650, 2}};

// The full title's own sprites.
constexpr const char* kTitleFullSprites[] = {
    "back_l",    "ti_01_l",   "ti_02_l",   "ti_03_l",   "ti_04_l",   "ti_05_l",    "ti_06_l",   "ti_07_l",
    "ti_08_l",   "ti_09_l",   "ti_10_l",   "ti_11_l",   "ti_12_l",   "ti_13_l",    "ti_14_l",   "ti_15_l",
    "ti_16_l",   "ti_17_l",   "ti_18_l",   "ti_19_l",   "back_01_l", "cell_01_l",  "cell_02_l", "cell_03_l",
    "cell_04_l", "cell_05_l", "cell_06_l", "cell_07_l", "cell_08_l", "cell_09_l",  "cell_10_l", "cell_11_l",
    "cell_12_l", "cell_13_l", "cell_14_l", "cell_15_l", "cell_16_l", "cell_17_l",  "cell_18_l", "cell_19_l",
    "5back_l",   "5back_li_l", "5tail_l",  "5_l",       "5_li_l",    "light_l",    "c",         "cinesco_01",
    "cinesco_02",
};
// The still picture's own sprites.
constexpr const char* kTitleStillSprites[] = {
    "pic_00_g", "pic_00", "5_g",   "5_tail", "5",    "cr_01", "cr_02",      "cr_03",      "cr_04",
    "cr_05",    "cr_06",  "cr_07", "cr_08",  "cr_c", "cr_g",  "cinesco_01", "cinesco_02",
};
// The two regions' logo prefixes (region 0, any other) and marks.
constexpr const char* kTitleLogoPrefix[2] = {"ag", "gw"};
constexpr const char* kTitleRegionMark[2] = {"r", "tm"};
// How many numbered cell sprites each logo has, in the order of the prefixes: ag has 15, gw has
// 12. The drawing and the name list both count up to these.
constexpr s32 kTitleLogoCells[2] = {15, 12};
// Prompt suffixes by language: the pad prompt's and the keyboard prompt's.
constexpr const char* kTitlePadSuffix[] = {"", "", "_03", "_02", "_05", "_04", "_08", "_07", "_06"};
// Must have as many entries as the pad table, because titleLanguage() checks the language against
// that one alone. Entries 0 and 1 name the same sprites in both tables.
constexpr const char* kTitleKeySuffix[] = {"_01", "_01", "_03", "_02", "_05", "_04", "_08", "_07", "_06"};

// Without a main state no edition bit is set, and the title behaves as the ordinary one.
u32 titleSystemFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mSystemFlag : 0;
}

// Falls back to one frame at the base rate, so timers still run down when there is no sFps.
f32 titleDeltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

sTransition* titleTransition() { return sTransition::get(); }

void titleLockMouse() {
  if (sId* ids = sId::get()) ids->resetSlots(1, 0);
}

void titleSetMap(s32 map) {
  if (sId* ids = sId::get()) ids->setMap(map, kTitleSlot);
}

u32 titlePadTrg(s32 pad) {
  const sNoxPad* pads = sNoxPad::get();
  return pads ? pads->getTrg(pad) : 0;
}

bool titleAnyKey() {
  const sNoxPad* pads = sNoxPad::get();
  if (!pads) return false;
  // The ranges hold bytes but the counter is an s32, so it can step past any last value and end
  // the loop.
  for (const TitleKeyRange& range : kTitleAnyKeys)
    for (s32 key = range.first; key <= range.last; ++key)
      if (pads->isKeyboardKeyOn(key, false)) return true;
  return false;
}

s32 titleLanguage() {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 language = main ? main->getLanguage() : 0;
  // A language beyond the suffix tables, 9 or more, is shown as language 0.
  return language < std::size(kTitlePadSuffix) ? s32(language) : 0;
}

}  // namespace

uIdTitle00::~uIdTitle00() {
  // The player was handed the schedule, so it is killed before the title gives up its own
  // reference.
  killScenePlayer();
  if (mpSchedule) mpSchedule->release();
  mpSchedule = nullptr;
}

// A tree without the title's layout or schedule gets the title without its
// scene: both are looked for before they are loaded.
void uIdTitle00::init() {
  sResource* resources = sResource::get();
  // With no resource manager the schedule stays null, and startScenePlayer() later does nothing.
  if (!resources) return;
  loadLayout(kLayoutSlot, kLayoutPath, kRootPri, kLayoutOptional);
  cResource* found = resources->getPresentResource(&rScheduler::DTI, kLayoutPath);
  mpSchedule = found ? found->castTo<rScheduler>() : nullptr;
  // A resource that was found is a reference to give back. A failed cast would lose the pointer,
  // so it is released here; otherwise the destructor does it.
  if (found && !mpSchedule) found->release();
  hideAllSprites();
}

void uIdTitle00::move() {
  const cNoxMainState* main = cNoxMainState::get();
  // The region is read again on each frame, and any region but 0 picks the second logo.
  mRegionLogo[0] = mRegionLogo[1] = main && main->getRegion() != 0 ? 1 : 0;
  // A request made inside a routine takes effect on the next move(), where the step starts from 0
  // again. Asking for the routine that is already running does not restart it.
  if (mRequested != mRoutine) {
    mRoutine = mRequested;
    mStep = 0;
    mTimer = 0;
  }
  runRoutine();
  // Sprites are hidden after the routine and before the pictures, so a change of flags shows on
  // the same frame without leftovers.
  hideAllSprites();
  if (mbShown) showPictures();
}

uScheduler* uIdTitle00::getScenePlayer() const {
  cUnit* unit = mpScenePlayer.get();
  // A unit that is no longer alive counts as no player, even while the reference still finds it.
  return unit && unit->isAlive() ? unit->castTo<uScheduler>() : nullptr;
}

// ---- Routines

void uIdTitle00::runRoutine() {
  switch (mRoutine) {
    case kRoutineIdle:
      // Idle has no steps: it does the same on each frame, so a player cannot linger while it is
      // current.
      mbShown = 0;
      killScenePlayer();
      mDone = 1;
      break;
    case kRoutinePlay:
      runPlay();
      break;
    case kRoutineFadeOut:
      runFadeOut();
      break;
    case kRoutineStill:
      runStill();
      break;
    case kRoutinePrompt:
      runPrompt();
      break;
    case kRoutineFlash:
      if (mStep == 0) {
        // The layout is put on its first frame once; after that the flash just holds, since step 1
        // does nothing.
        setLayoutFrame0();
        mbShown = mbTexts = mbFlashPrompt = 1;
        mDone = 1;
        mStep = 1;
      }
      break;
    case kRoutineHold:
      // Clears an earlier answer while the picture stays up without its texts.
      mResult = kResultNone;
      mbShown = 1;
      mbTexts = 0;
      mDone = 1;
      break;
    case kRoutineMenu:
      runMenu();
      break;
    case kRoutineStop:
      // mDone is left as it was. The pictures go away through showFullTitle(), which checks for
      // this request.
      killScenePlayer();
      mResult = kResultNone;
      break;
    default:
      break;
  }
}

void uIdTitle00::setFlags(u8 shown, u8 texts, u8 fullTitle, u8 flash) {
  mbShown = shown;
  mbTexts = texts;
  mbFullTitle = fullTitle;
  mbFlashPrompt = flash;
}

void uIdTitle00::runPlay() {
  switch (mStep) {
    case 0:
      // The fade is started one frame before the scene player, so the scene's first frame is
      // already covered.
      if (sTransition* transition = titleTransition()) transition->startFadeSeconds(kTitleFadeInSeconds, kTitleFadeLayer);
      mStep = 1;
      break;
    case 1:
      startScenePlayer();
      setFlags(1, 0, 1, 0);
      mbMenuShown = 0;
      mStep = 2;
      break;
    case 2: {
      // Nothing cuts the opening short before the music is under way.
      if (!aDemo::isTitleBgmStarted()) break;
      titleSetMap(kTitlePromptMap);
      sId* ids = sId::get();
      sTransition* transition = titleTransition();
      if (((titlePadTrg(0) | titlePadTrg(1)) & kTitlePadSkip) || (ids && ids->isIdHit(0, kTitleHitKind, kTitleSlot))) {
        titleLockMouse();
        // Clearing the transition lets the test below end the step on this same frame, if no time
        // remains.
        if (transition) transition->clearAll();
      } else if (const sNoxPad* pads = sNoxPad::get(); pads && pads->isKeyboardDecideTrg()) {
        // The keyboard's decide clears the fade too but leaves the step here, so mDone follows on
        // a later frame.
        if (transition) transition->clearAll();
        break;
      }
      // With no transition object there is nothing to wait for, and the opening counts as over.
      if (!transition || transition->getRemaining() == 0) {
        mStep = 3;
        mDone = 1;
      }
      break;
    }
    default:
      break;
  }
}

void uIdTitle00::runFadeOut() {
  if (mStep == 0) {
    if (sTransition* transition = titleTransition()) transition->startFadeOut(kTitleFadeOutSeconds, kTitleFadeLayer);
    setFlags(1, 1, 1, 0);
    mStep = 1;
    return;
  }
  if (mStep != 1) return;
  const sTransition* transition = titleTransition();
  if (transition && transition->getRemaining() > 0) return;
  // The scene is killed only when the fade has run out, so it does not vanish while still visible.
  killScenePlayer();
  mDone = 1;
  mbShown = 0;
  mStep = 2;
}

void uIdTitle00::runStill() {
  if (mStep == 0) {
    setLayoutFrame0();
    killScenePlayer();
    // The still picture stands for one second of frame time, then hides itself and reports done.
    mTimer = kTitleStillSeconds;
    // The flash prompt's flag is passed through as it stands, while the other flags are set
    // afresh.
    setFlags(1, 0, 0, mbFlashPrompt);
    mStep = 1;
    return;
  }
  if (mStep != 1) return;
  mTimer -= titleDeltaSec();
  if (mTimer > 0.0f) return;
  mbShown = 0;
  mDone = 1;
  mStep = 2;
}

void uIdTitle00::runPrompt() {
  if (mStep == 0) {
    mResult = kResultNone;
    setFlags(1, 1, 1, 0);
    mbMenuShown = 0;
    // Done here means that the prompt is up and listening. The player's answer comes later,
    // through mResult or a request for the menu.
    mDone = 1;
    mStep = 2;
    return;
  }
  if (mStep == 2) takePromptStart();
}

// The prompt's input, in its order; true when something was taken.
bool uIdTitle00::takePromptStart() {
  titleSetMap(kTitlePromptMap);
  sNoxPad* pads = sNoxPad::get();
  sId* ids = sId::get();
  // Both pads are read, so either player can leave the prompt.
  const u32 trg0 = titlePadTrg(0), trg1 = titlePadTrg(1);
  const bool padStart = ((trg0 | trg1) & kTitlePadStart) != 0;
  if (padStart || (ids && ids->isIdHit(0, kTitleHitKind, kTitleSlot)) ||
      (ids && ids->isMouseButtonTrg(kTitleMouseCancel)) || (pads && pads->isMouseInput(kTitleMouseKindAny, false)) ||
      titleAnyKey()) {
    // The menu listens to the active pad alone, so the pad that pressed start becomes it. When
    // both press on the same frame, pad 0 wins.
    if (padStart && pads) pads->setActivePad((trg0 & kTitlePadStart) ? 0 : 1);
    chooseMenu();
    titleLockMouse();
    return true;
  }
  // Start was tested first, so a frame with both start and cancel opens the menu. Without a pad
  // manager the mask is 0 and nothing cancels.
  const u32 cancel = pads ? pads->getCancelMask() : 0;
  if ((trg0 | trg1) & cancel) {
    titleLockMouse();
    mStep = 3;
    mResult = kResultCancel;
    return true;
  }
  // This branch returns either way, so the keyboard's decide and cancel below are not reached in
  // the demo edition.
  if (titleSystemFlags() & kTitleDemoEdition) {
    // The demo edition takes nothing else but its quit button.
    if (!((trg0 | trg1) & kTitleDemoQuitBit)) return false;
    titleLockMouse();
    mResult = kResultDemoQuit;
    mStep = 3;
    return true;
  }
  if (pads && pads->isKeyboardDecideTrg()) {
    chooseMenu();
    // The keyboard has no pad of its own here, so the menu is given pad 0 to read.
    pads->setActivePad(0);
    return true;
  }
  if (pads && pads->isKeyboardCancelTrg()) {
    mStep = 3;
    mResult = kResultCancel;
    return true;
  }
  return false;
}

void uIdTitle00::chooseMenu() {
  requestRoutine(kRoutineMenu);
  playSe67();
  // Step 3 has no code in runPrompt(), so the prompt takes no second input before move() switches
  // to the menu.
  mStep = 3;
}

void uIdTitle00::runMenu() {
  // The steps are 0 to set up, 1 for the main entries, 10 for the sub-menu and 90 when an answer
  // stands, where nothing more is read. The picture flags are not set here: the menu is drawn with
  // those the prompt left.
  switch (mStep) {
    case 0:
      mResult = kResultNone;
      mbSubMenuShown = 0;
      mCursor = 0;
      mbMenuShown = 1;
      mEntryCount = kEntryNum;
      mStep = 1;
      break;
    case 1:
      runMainEntries();
      break;
    case 10:
      runSubEntries();
      break;
    default:
      break;
  }
}

namespace {
// The cursor over `count` entries by the menu words and by the mouse over the
// slot's map; true when it moved (request 66 played).
bool titleMoveCursor(uIdBase& screen, s32& cursor, s32 count, u32 trg, u32 rep) {
  const s32 old = cursor;
  cursor = uIdBase::moveCursor(trg, rep, cursor, count);
  // The mouse is applied after the pad, so an entry under the pointer overrides a pad step made on
  // the same frame.
  if (const sId* ids = sId::get()) cursor = ids->getHitIndexInRange(cursor, count, 0, kTitleSlot);
  if (cursor == old) return false;
  screen.playSe66();
  return true;
}

// A decide of the menu words or a click on entries 0..count-1 (the cursor
// then goes to the clicked entry).
bool titleDecided(s32& cursor, s32 count, u32 trg) {
  const sNoxPad* pads = sNoxPad::get();
  // A button decide leaves the cursor alone, since it already stands on the entry meant.
  if (pads && (trg & pads->getDecideMask())) return true;
  sId* ids = sId::get();
  if (!ids || !ids->isIdHitInRange(0, count - 1, kTitleHitKind, kTitleSlot)) return false;
  cursor = ids->getClickedId(kTitleSlot);
  return true;
}

bool titleCancelled(u32 trg) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (trg & pads->getCancelMask());
}
}  // namespace

namespace {
// Whether the asset tree holds a stage's archive: a benchmark run loads its
// stage at once, and a tree without it could only stop the program.
bool titleTreeHoldsStage(s32 stage) {
  const sResource* resources = sResource::get();
  // With no resource manager to give a path the answer is yes, so the entry is not shut for want
  // of a check.
  if (!resources) return true;
  char path[512];
  // Stage 803 gives the tree's path followed by \Image\Archive\s803.arc.
  std::snprintf(path, sizeof path, "%s\\Image\\Archive\\s%03d.arc", resources->getNativePath(), stage);
  return ZeFile::exists(path);
}
}  // namespace

bool uIdTitle00::isEntryOffered(s32 entry) {
  if (entry < 0 || entry >= kEntryNum) return false;
  // Entries 0 and 3 lead to no screen and pass this test; entries 1 and 2 need theirs to be built.
  if (kTitleEntryScreens[entry] && !uIdScreens::isBuilt(*kTitleEntryScreens[entry])) return false;
  // Both runs' first stages must be there for the benchmark entry.
  if (entry == kTitleBenchmarkEntry)
    for (const s32 stage : kTitleBenchmarkStages)
      if (!titleTreeHoldsStage(stage)) return false;
  return true;
}

bool uIdTitle00::offers(s32 entry) {
  // The menu draws every frame: the archives are looked for once per title.
  if (mOffered == kOfferUndecided) {
    // Bit i stands for entry i: all four give 0x0F, and a missing benchmark stage leaves 0x0B. The
    // undecided value has to stay apart from these masks, or the search would run again.
    mOffered = 0;
    for (s32 i = 0; i < kEntryNum; ++i)
      if (isEntryOffered(i)) mOffered = u8(mOffered | 1u << i);
  }
  return entry >= 0 && entry < kEntryNum && (mOffered >> entry & 1u);
}

void uIdTitle00::runMainEntries() {
  titleSetMap(kMenuMap);
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  // A frame that moves the cursor ends here, so a decide on that frame is not looked at.
  if (titleMoveCursor(*this, mCursor, mEntryCount, trg, getMenuRep(pad))) return;
  if (titleDecided(mCursor, mEntryCount, trg)) {
    titleLockMouse();
    // Entry 2 has no result of its own because it opens the sub-menu, whose entries give theirs.
    static constexpr u8 kResults[kEntryNum] = {kResultStart, kResultOptions, kResultNone, kResultQuit};
    const s32 entry = mCursor >= 0 && mCursor < kEntryNum ? mCursor : 0;
    // An entry not offered can still be pointed at, but it answers with a sound and the menu goes
    // on.
    if (!offers(entry)) {
      playSe71();
      return;
    }
    // Entry 0 plays no decide sound here; the others do, the benchmark entry included.
    if (entry != 0) playSe(kTitleBaseDecide);
    if (entry == 2) {
      mSubCursor = 0;
      mbSubMenuShown = 1;
      mStep = 10;
      return;
    }
    mResult = kResults[entry];
    // Step 90 stops the menu's input, and the result just set makes showFullTitle() leave out the
    // texts.
    mStep = 90;
    return;
  }
  if (titleCancelled(trg)) {
    titleLockMouse();
    // Cancelling goes back to the prompt, which move() starts from step 0 on the next frame.
    requestRoutine(kRoutinePrompt);
    playSe64();
    mbMenuShown = 0;
    mStep = 90;
  }
}

void uIdTitle00::runSubEntries() {
  titleSetMap(kSubMenuMap);
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  if (titleMoveCursor(*this, mSubCursor, kSubEntryNum, trg, getMenuRep(pad))) return;
  if (titleDecided(mSubCursor, kSubEntryNum, trg)) {
    titleLockMouse();
    mResult = mSubCursor == 1 ? kResultBenchmark1 : kResultBenchmark0;
    mStep = 90;
    playSe76();
    return;
  }
  sId* ids = sId::get();
  // A hit with the id -1 closes the sub-menu just as the cancel button does.
  if (titleCancelled(trg) || (ids && ids->isIdHit(-1, kTitleHitKind, kTitleSlot))) {
    titleLockMouse();
    playSe64();
    mbSubMenuShown = 0;
    // Back to step 1 and not 0, so the main cursor stays on the entry that opened the sub-menu.
    mStep = 1;
  }
}

// ---- The scene player

void uIdTitle00::startScenePlayer() {
  // An earlier player goes first, so the title holds one scene at most.
  killScenePlayer();
  if (!mpSchedule) return;
  ZeObject* made = uScheduler::DTI.newInstance();
  uScheduler* player = made ? made->castTo<uScheduler>() : nullptr;
  if (!player) {
    // Until addUnit() takes the unit in, it belongs to this function, so both failure paths delete
    // it. After that it is ended through kill() and no longer deleted here.
    delete made;
    return;
  }
  player->setScheduler(mpSchedule);
  player->setPause(false);
  player->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kSchedulerLine, player)) {
    delete player;
    return;
  }
  mpScenePlayer = player;
}

void uIdTitle00::killScenePlayer() {
  if (cUnit* player = mpScenePlayer.get()) {
    // startScenePlayer() set the fix flag; it is taken off again before the kill.
    player->setFix(false);
    player->kill();
  }
  // The reference is cleared even when the unit was already gone.
  mpScenePlayer.clear();
}

void uIdTitle00::setLayoutFrame0() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (layouts && hasLayoutSlot()) layouts->setSlotFrame(0.0f, s32(mLayoutSlot));
}

// ---- Pictures and texts

void uIdTitle00::showPictures() {
  if (mbFullTitle)
    showFullTitle();
  else
    showStill();
  // The labels go over the full title and the still alike, and stay after a result has removed the
  // texts.
  drawEditionLabels();
}

void uIdTitle00::listSpriteNames(NameSink add, void* user) {
  // Must name each sprite the show functions can ask for, so a new sprite or suffix there needs
  // its place here too. Many names are temporary strings or a reused buffer, valid during the call
  // alone: a sink that keeps one has to copy it.
  for (const char* name : kTitleFullSprites) add(user, name);
  // Names shared with the full title, such as cinesco_01, were already given and are passed over.
  for (const char* name : kTitleStillSprites)
    if (std::find_if(std::begin(kTitleFullSprites), std::end(kTitleFullSprites),
                     [name](const char* full) { return std::strcmp(full, name) == 0; }) == std::end(kTitleFullSprites))
      add(user, name);
  char cell[24];
  for (u32 region = 0; region < 2; ++region) {
    const std::string prefix = kTitleLogoPrefix[region];
    for (const char* part : {"_cr_l", "_li_l", "_fo_l", "_cr", "_g", ""}) add(user, (prefix + part).c_str());
    for (s32 i = 1; i <= kTitleLogoCells[region]; ++i) {
      std::snprintf(cell, sizeof cell, "_cr_%02d_l", i);
      add(user, (prefix + cell).c_str());
    }
    add(user, kTitleRegionMark[region]);
  }
  add(user, "start");
  for (u32 language = 0; language < std::size(kTitlePadSuffix); ++language) {
    // Only equal neighbours are dropped, which is enough while the one repeated suffix sits at
    // languages 0 and 1. A repeat further apart would be listed twice.
    const bool first = language == 0 || std::strcmp(kTitlePadSuffix[language], kTitlePadSuffix[language - 1]) != 0;
    const bool firstKey = language == 0 || std::strcmp(kTitleKeySuffix[language], kTitleKeySuffix[language - 1]) != 0;
    if (first)
      for (const char* part : {"start_g", "start_li_l", "start_l"}) add(user, (std::string(part) + kTitlePadSuffix[language]).c_str());
    if (firstKey)
      for (const char* part : {"any_li_l", "any_l"}) add(user, (std::string(part) + kTitleKeySuffix[language]).c_str());
  }
}

void uIdTitle00::showFullTitle() {
  // The stop routine leaves the full title unshown.
  if (mRequested == kRoutineStop) return;
  showNodes(kTitleFullSprites, u32(std::size(kTitleFullSprites)));
  const u32 region = mRegionLogo[0] ? 1 : 0;
  const std::string prefix = kTitleLogoPrefix[region];
  showNode((prefix + "_cr_l").c_str());
  char cell[24];  // room for any s32
  for (s32 i = 1; i <= kTitleLogoCells[region]; ++i) {
    std::snprintf(cell, sizeof cell, "_cr_%02d_l", i);
    showNode((prefix + cell).c_str());
  }
  showNode((prefix + "_li_l").c_str());
  showNode((prefix + "_fo_l").c_str());
  showNode(kTitleRegionMark[region]);
  // Once a result is set the prompt or menu disappears, though the title picture itself stays.
  if (mbTexts && mResult == kResultNone) drawTexts();
}

void uIdTitle00::showStill() {
  showNodes(kTitleStillSprites, u32(std::size(kTitleStillSprites)));
  const std::string prefix = kTitleLogoPrefix[mRegionLogo[1] ? 1 : 0];
  showNode((prefix + "_cr").c_str());
  showNode((prefix + "_g").c_str());
  showNode(prefix.c_str());
}

void uIdTitle00::drawTexts() {
  if (mbMenuShown)
    drawMenu();
  else
    showPrompt();
}

void uIdTitle00::drawMenu() {
  if (!mbSubMenuShown) {
    // All four entries are drawn whether offered or not, so their places do not shift.
    for (s32 i = 0; i < kEntryNum; ++i) {
      Colour colour = i == mCursor ? kTitleSelected : kTitleUnselected;
      // An entry not offered keeps only its red and alpha, as the start-up
      // menus show a disabled entry.
      if (!offers(i)) colour = Colour{0, 0, colour.r, colour.a};
      drawMessageCentered(kTitleTextSize, kTitleEntryX, kTitleEntryY + kTitleEntryStep * i, &colour,
                          kTitleEntryMessages[i], kTitleMenuLayer);
    }
    return;
  }
  for (s32 i = 0; i < kSubEntryNum; ++i)
    drawMessageCentered(kTitleTextSize, kTitleEntryX, kTitleSubY + kTitleEntryStep * i,
                        i == mSubCursor ? &kTitleSelected : &kTitleUnselected, kTitleSubMessages[i], kTitleMenuLayer);
  // Any sub-cursor but 1 shows the first description, matching how runSubEntries() picks its
  // result.
  const s32 description = kTitleSubDescriptions[mSubCursor == 1 ? 1 : 0];
  drawMessageCentered(kTitleTextSize, kTitleEntryX, kTitleDescriptionY, &kTitleUnselected, description,
                      kTitleMenuLayer);
}

void uIdTitle00::showPrompt() {
  const s32 language = titleLanguage();
  if (mbFlashPrompt) {
    // The flash uses the start sprites whatever the input device is; the any-key sprites have no
    // flash form.
    showNode((std::string("start_g") + kTitlePadSuffix[language]).c_str());
    showNode("start");
    return;
  }
  const sNoxPad* pads = sNoxPad::get();
  // Without a pad manager the keyboard's prompt is shown. For language 2 a pad gives start_li_l_03
  // and the keyboard any_li_l_03; for language 0 the pad's name has no suffix and the keyboard's
  // ends in _01.
  const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
  const std::string prefix = pad ? "start" : "any";
  const char* suffix = pad ? kTitlePadSuffix[language] : kTitleKeySuffix[language];
  showNode((prefix + "_li_l" + suffix).c_str());
  showNode((prefix + "_l" + suffix).c_str());
}

void uIdTitle00::drawEditionLabels() {
  const u32 flags = titleSystemFlags();
  // The two edition bits are tested apart, so both kinds of label can appear together.
  if (flags & kTitleDemoEdition) {
    drawMessageCentered(kTitleTextSize, kTitleDemoX, kTitleDemoY, &kTitleRed, kTitleDemoMessage, kTitleLabelLayer);
    drawMessageRight(kTitleTextSize, kTitleNoticeX, kTitleNoticeY, &kTitleWhite, kTitleDemoNotice, kTitleLabelLayer,
                     -1);
  }
  if (!(flags & kTitleShowEdition)) return;
  const cNoxMainState* main = cNoxMainState::get();
  const u32 position = main ? main->mLabelPosition : 0;
  // A position of 3 or more draws no label. Without a main state, position 0 puts it in the
  // centre.
  if (position >= std::size(kTitleLabelPlaces)) return;
  const TitleLabelPlace& place = kTitleLabelPlaces[position];
  if (place.align == 0)
    drawTextCentered(kTitleTextSize, place.x, place.y, &kTitleRed, kTitleShowLabel, kTitleLabelLayer);
  else if (place.align == 1)
    drawText(kTitleTextSize, place.x, place.y, &kTitleRed, kTitleShowLabel, kTitleLabelLayer);
  else
    drawTextRight(kTitleTextSize, place.x, place.y, &kTitleRed, kTitleShowLabel, kTitleLabelLayer);
}
