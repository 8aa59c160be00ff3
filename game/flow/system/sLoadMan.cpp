// The loading manager: archive lists by phase, the loader run over several
// frames, and the save image's file slot.
#include "game/flow/system/sLoadMan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/unit/cArea.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

// Keeps one list of archives per phase of the game and brings each list to what the phase asks
// for, over several frames. A request function selects its list, which marks the entries idle,
// adds the archives it wants, and commits, which drops what stayed idle and asks for the slot of
// the same number. move() later picks up requested slots, waits some frames and runs them until
// each is done or failed. Archive slots run together; a save image is read or written alone,
// because its step counters, path and buffers are shared members.
ZE_DTI_DEFINE(sLoadMan, cSystem, 0, 0)

sLoadMan* sLoadMan::spInstance = nullptr;
// Optional callbacks, null until set. A session source replaces the reading of the game's own
// state completely, a missing event source makes requestEvent() load nothing, and the hook runs at
// the end of each run.
sLoadMan::SessionSource sLoadMan::spSessionSource = nullptr;
sLoadMan::EventSource sLoadMan::spEventSource = nullptr;
sLoadMan::AfterLoadHook sLoadMan::spAfterLoadHook = nullptr;

namespace {
constexpr const char* kLmLoadResource = "LoadResource";
// The save's step that waits for its file to be written.
constexpr u32 kSaveStepWriting = 6;
constexpr const char* kLmCoreResource = "CoreResource";
// How the core archive is named when it does not load.
constexpr const char* kLmCoreArchiveWhat = "the core archive";
constexpr const char* kLmStageArchiveWhat = "the stage archive";
constexpr const char* kLmMsgArchiveWhat = "the message archive";
constexpr const char* kLmCoreEffect = "coreEff";
constexpr const char* kLmMsgResource = "MsgResource";
constexpr const char* kLmGameResource = "GameResource";
constexpr const char* kLmBenchResource = "BenchResource";
constexpr const char* kLmInitArea = "aInit";
constexpr const char* kLmEm10 = "uEm10";
constexpr const char* kLmPlayerPrefix = "uPl";
constexpr const char* kLmPlayerNoEffect = "uPl86";
constexpr const char* kLmEffectSuffix = "Eff";

// Menu archives in the order of their bits (the result archive comes last, by mode).
constexpr const char* kLmMenuArchives[] = {"TitleResource",  "MenuResource",  "ShopResource",
                                           "VersusResource", "SkirmResource", "RecordResource",
                                           "ViewerResource", "CreditResource"};
constexpr const char* kLmChapterEnd[] = {"ChapterEnd11", "ChapterEnd12", "ChapterEnd21", "ChapterEnd22",
                                         "ChapterEnd23", "ChapterEnd31", "ChapterEnd32", "ChapterEnd33",
                                         "ChapterEnd41", "ChapterEnd42", "ChapterEnd51", "ChapterEnd52",
                                         "ChapterEnd53", "ChapterEnd61", "ChapterEnd62", "ChapterEnd63"};
// Stage choices 0 to 7 have a result archive, named 01 to 08.
constexpr s32 kLmResultStages = 8;
constexpr s32 kLmMenuReturnEventViewer = 2;
constexpr u32 kLmBenchObject = 0x06004300;
constexpr u32 kLmCommonItems[] = {0x07020100, 0x07020200, 0x07020300, 0x07020400};
constexpr u16 kLmCommonTypes[] = {521, 518, 519, 520, 526, 527, 528,  769, 770, 773, 774,
                                  775, 777, 262, 263, 264, 266, 1026, 316, 317, 318, 310};
constexpr s32 kLmStageTargetOfViewer = 114;
constexpr u32 kLmNoBullet = 512;
// A weapon row may name an item whose row names the weapon again: every
// kind id is visited once per request, and the chain has a depth bound.
constexpr u32 kLmDependencyDepth = 16;

// Packs kind, type and variant into one class id, and the three functions below take it apart
// again. For 0x07020100 they give kind 7, type 0x0201 (513) and variant 0.
constexpr u32 loadManKindId(u32 kind, u32 type, u32 variant) {
  return kind << 24 | (type & 0xFFFF) << 8 | (variant & 0xFF);
}
constexpr u32 loadManKind(u32 id) { return id >> 24; }
constexpr u32 loadManType(u32 id) { return (id >> 8) & 0xFFFF; }
constexpr u32 loadManVariant(u32 id) { return id & 0xFF; }

// One row of the dependency table: what a kind id also needs. A variant of
// -1 matches every variant; `only` adds the archive without its own needs.
struct LoadManDependency {
  u8 mKind;
  u16 mType;
  s16 mVariant;
  u8 mNeedKind;
  u16 mNeedType;
  u8 mNeedVariant;
  bool mbOnly;
};
constexpr u8 kLmEnemy = sLoadMan::kKindEnemy, kLmObject = sLoadMan::kKindObject,
             kLmItem = sLoadMan::kKindItem;
// Every matching row applies, and the needs are followed in turn: enemy 35 needs item 349, whose
// own row adds item 388. Rows that name variant 0 let the base variant pull in its siblings
// without the siblings pulling in each other.
constexpr LoadManDependency kLoadManDependencies[] = {
    {kLmEnemy, 20, -1, kLmItem, 365, 0, false},         {kLmEnemy, 20, -1, kLmItem, 366, 0, false},
    {kLmEnemy, 32, -1, kLmItem, 344, 0, false},         {kLmEnemy, 34, -1, kLmItem, 347, 0, false},
    {kLmEnemy, 35, -1, kLmItem, 349, 0, false},         {kLmEnemy, 38, -1, kLmItem, 375, 0, false},
    {kLmEnemy, 36, -1, kLmObject, 4656, 0, false},      {kLmEnemy, 36, -1, kLmItem, 356, 0, false},
    {kLmEnemy, 52, 0, kLmEnemy, 52, 1, false},          {kLmEnemy, 52, 0, kLmEnemy, 52, 2, false},
    {kLmEnemy, 52, 0, kLmEnemy, 52, 3, false},          {kLmEnemy, 64, 0, kLmEnemy, 64, 1, false},
    {kLmEnemy, 65, 0, kLmEnemy, 64, 1, false},          {kLmEnemy, 65, 0, kLmEnemy, 65, 1, false},
    {kLmEnemy, 65, 0, kLmEnemy, 65, 2, false},          {kLmEnemy, 66, 0, kLmEnemy, 66, 1, false},
    {kLmEnemy, 66, 0, kLmEnemy, 66, 2, false},          {kLmEnemy, 66, 0, kLmEnemy, 66, 3, false},
    {kLmEnemy, 66, 0, kLmObject, 40980, 0, false},      {kLmEnemy, 67, -1, kLmEnemy, 197, 0, false},
    {kLmEnemy, 67, -1, kLmEnemy, 198, 0, false},        {kLmEnemy, 69, 0, kLmEnemy, 69, 1, false},
    {kLmEnemy, 69, 0, kLmEnemy, 69, 2, false},          {kLmEnemy, 69, 0, kLmItem, 376, 0, false},
    {kLmEnemy, 69, 0, kLmItem, 377, 0, false},          {kLmEnemy, 69, 0, kLmItem, 378, 0, false},
    {kLmEnemy, 70, -1, kLmEnemy, 192, 0, false},        {kLmEnemy, 70, -1, kLmEnemy, 193, 0, false},
    {kLmEnemy, 70, -1, kLmEnemy, 194, 0, false},        {kLmEnemy, 70, -1, kLmEnemy, 195, 0, false},
    {kLmEnemy, 70, -1, kLmEnemy, 196, 0, false},        {kLmEnemy, 82, -1, kLmObject, 53250, 0, false},
    {kLmEnemy, 82, -1, kLmItem, 361, 0, false},         {kLmEnemy, 82, -1, kLmItem, 348, 0, false},
    {kLmEnemy, 82, -1, kLmItem, 337, 0, false},         {kLmEnemy, 82, -1, kLmItem, 341, 0, false},
    {kLmEnemy, 98, -1, kLmItem, 316, 0, false},         {kLmEnemy, 98, -1, kLmItem, 317, 0, false},
    {kLmEnemy, 98, -1, kLmItem, 318, 0, false},         {kLmEnemy, 128, -1, kLmItem, 393, 0, false},
    {kLmEnemy, 128, -1, kLmItem, 395, 0, false},        {kLmEnemy, 128, -1, kLmItem, 394, 0, false},
    {kLmEnemy, 129, -1, kLmItem, 393, 0, false},        {kLmEnemy, 129, -1, kLmItem, 395, 0, false},
    {kLmEnemy, 129, -1, kLmItem, 394, 0, false},        {kLmEnemy, 130, -1, kLmEnemy, 140, 0, false},
    {kLmEnemy, 130, -1, kLmEnemy, 142, 0, false},       {kLmEnemy, 130, -1, kLmItem, 396, 0, false},
    {kLmEnemy, 131, -1, kLmItem, 374, 0, false},        {kLmEnemy, 131, -1, kLmItem, 390, 0, false},
    {kLmEnemy, 132, -1, kLmItem, 374, 0, false},        {kLmEnemy, 132, -1, kLmItem, 390, 0, false},
    {kLmObject, 4096, -1, kLmObject, 20, 0, false},     {kLmObject, 4868, -1, kLmObject, 31, 1, false},
    {kLmObject, 4868, -1, kLmObject, 4891, 0, false},   {kLmObject, 4868, -1, kLmObject, 4892, 0, false},
    {kLmObject, 4868, -1, kLmObject, 4893, 0, false},   {kLmObject, 4868, -1, kLmObject, 53251, 0, false},
    {kLmObject, 4868, -1, kLmItem, 301, 0, false},      {kLmObject, 4868, -1, kLmItem, 302, 0, false},
    {kLmObject, 40961, -1, kLmObject, 40967, 0, false}, {kLmObject, 40968, -1, kLmObject, 31, 0, false},
    {kLmObject, 40968, -1, kLmObject, 32, 0, false},    {kLmObject, 40968, -1, kLmObject, 32, 2, false},
    {kLmObject, 40968, -1, kLmObject, 32, 1, false},    {kLmObject, 40968, -1, kLmObject, 32, 3, false},
    {kLmObject, 40968, -1, kLmObject, 40969, 0, false}, {kLmItem, 269, -1, kLmItem, 324, 0, false},
    {kLmItem, 312, -1, kLmItem, 324, 0, false},         {kLmItem, 271, -1, kLmItem, 325, 0, false},
    {kLmItem, 277, -1, kLmItem, 326, 0, false},         {kLmItem, 293, -1, kLmItem, 518, 0, false},
    {kLmItem, 294, -1, kLmItem, 519, 0, false},         {kLmItem, 295, -1, kLmItem, 520, 0, false},
    {kLmItem, 300, -1, kLmItem, 330, 0, false},         {kLmItem, 308, -1, kLmItem, 319, 0, false},
    {kLmItem, 309, -1, kLmItem, 332, 0, false},         {kLmItem, 303, -1, kLmItem, 329, 0, false},
    {kLmItem, 303, -1, kLmItem, 389, 0, false},         {kLmItem, 313, -1, kLmItem, 526, 0, false},
    {kLmItem, 314, -1, kLmItem, 527, 0, false},         {kLmItem, 315, -1, kLmItem, 528, 0, false},
    {kLmItem, 338, -1, kLmItem, 385, 0, false},         {kLmItem, 342, -1, kLmItem, 391, 0, false},
    {kLmItem, 343, -1, kLmItem, 386, 0, false},         {kLmItem, 349, -1, kLmItem, 388, 0, false},
    {kLmItem, 340, -1, kLmObject, 4614, 0, true},       {kLmItem, 352, -1, kLmItem, 351, 0, false},
    {kLmItem, 353, -1, kLmItem, 357, 0, false},         {kLmItem, 354, -1, kLmItem, 384, 0, false},
    {kLmItem, 355, -1, kLmItem, 367, 0, false},         {kLmItem, 360, -1, kLmItem, 387, 0, false},
    {kLmItem, 362, -1, kLmItem, 390, 0, false},         {kLmItem, 518, -1, kLmItem, 320, 0, false},
    {kLmItem, 519, -1, kLmItem, 321, 0, false},         {kLmItem, 520, -1, kLmItem, 322, 0, false},
    {kLmItem, 526, -1, kLmItem, 333, 0, false},         {kLmItem, 527, -1, kLmItem, 334, 0, false},
    {kLmItem, 528, -1, kLmItem, 335, 0, false},
};

// Compares paths without regard to the case of ASCII letters, so one archive spelled in two ways
// stays one entry. Other characters, separators among them, must match exactly.
bool loadManSamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The class that marks the core archive as its owner; null while no such class is registered.
// requestCore() stores it and hasCoreArchive() looks for it, so both must get it from here.
ZeDTI* loadManInitArea() { return ZeDTI::findByName(kLmInitArea, &cArea::DTI); }

// The size word at the head of a save file is little-endian and is handled byte by byte, so
// neither the host's byte order nor the alignment of the buffer matters.
u32 loadManWord(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
void loadManPutWord(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
  p[2] = u8(v >> 16);
  p[3] = u8(v >> 24);
}
}  // namespace

// The ids already handled in one request. visit() answers true the first time it meets an id and
// false afterwards, which ends cycles between items that name each other.
struct sLoadMan::KindVisit {
  std::vector<u32> mSeen;
  bool visit(u32 id) {
    if (std::find(mSeen.begin(), mSeen.end(), id) != mSeen.end()) return false;
    mSeen.push_back(id);
    return true;
  }
};

// Both buffers get the full size here and keep it: mFileData must hold a whole file, which is the
// size word, the protected block and the clear rest of the image.
sLoadMan::sLoadMan() : mImage(kBufferSize), mFileData(kBufferSize) { spInstance = this; }

// Slots and entries each hold a reference to their resource, which is given back here. The
// instance pointer is cleared only if it still names this object, so a newer manager stays
// reachable.
sLoadMan::~sLoadMan() {
  for (Slot& slot : mSlots) resetSlot(slot);
  for (std::vector<Entry>& list : mLists) {
    for (Entry& entry : list) releaseEntry(entry);
    list.clear();
  }
  if (spInstance == this) spInstance = nullptr;
}

// Adds no separator between folder and name.
std::string sLoadMan::archivePath(const char* name) { return std::string(kArchiveFolder) + name; }

// What the request functions need to know of the running game. Without a source it is read from
// the info manager, and fields whose owner does not exist keep the defaults of Session.
sLoadMan::Session sLoadMan::session() const {
  if (spSessionSource) return spSessionSource();
  Session s;
  if (const cGameSys* game = sInfoMan::env().mpGameSys) {
    s.mMenuReturn = game->mMenuReturn;
    s.mbDemoPlay = game->mDemoPlay != 0;
    s.mPlayMode = game->mPlayMode;
    s.mStageChoice = game->mStageChoice;
  }
  if (sInfoMan* info = sInfoMan::get()) s.mChapter = info->getLiveGameInfo().mProgress.mChapter;
  return s;
}

// Clearing the pointer makes a second call on the same entry harmless, so a reference is given
// back once.
void sLoadMan::releaseEntry(Entry& entry) {
  if (entry.mpResource) entry.mpResource->release();
  entry.mpResource = nullptr;
}

// ---------------------------------------------------------------------------
// Phase selection

void sLoadMan::selectList(u32 n) {
  // A list number out of range leaves the current list and its marks as they were.
  if (n >= kListNum) return;
  mCurrentList = n;
  // First half of a mark and sweep: addArchive() marks again what is still wanted, and commit()
  // removes the rest. The resources stay held in between, so an archive wanted by both the old and
  // the new request is not loaded twice.
  for (Entry& entry : mLists[n]) entry.mState = kEntryIdle;
}

// Answers 1 when a new entry was made and 0 for an empty path or an archive already listed, so 0
// does not mean failure. An entry that is found keeps its first owner.
u32 sLoadMan::addArchive(const std::string& path, ZeDTI* owner, bool now) {
  if (path.empty()) return 0;
  auto findIn = [&](std::vector<Entry>& list) -> Entry* {
    for (Entry& entry : list)
      if (loadManSamePath(entry.mPath, path)) return &entry;
    return nullptr;
  };
  Entry* found = findIn(mLists[mCurrentList]);
  // An archive that the kept unit list already holds is not listed a second time for the unit
  // list.
  if (!found && mCurrentList == kListUnit) found = findIn(mLists[kListUnitKept]);
  if (found) {
    // An idle entry is taken back into use. If it still holds its resource, its state follows from
    // that resource; otherwise it has to be asked for like a new one.
    if (found->mState == kEntryIdle) {
      if (!found->mpResource)
        found->mState = now ? kEntryNow : kEntryRequested;
      else
        found->mState = found->mpResource->isReady() ? kEntryLoaded : kEntryLoading;
    }
    return 0;
  }
  Entry entry;
  entry.mPath = path;
  entry.mState = now ? kEntryNow : kEntryRequested;
  entry.mpOwner = owner;
  mLists[mCurrentList].push_back(std::move(entry));
  return 1;
}

// Second half of the mark and sweep: releases and removes the entries that no addArchive() call
// marked since selectList(), and returns how many wait for the loader.
u32 sLoadMan::commit() {
  std::vector<Entry>& list = mLists[mCurrentList];
  u32 pending = 0;
  for (size_t i = 0; i < list.size();) {
    if (list[i].mState == kEntryIdle) {
      releaseEntry(list[i]);
      // The next entry moves into this index, so the index must not advance.
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (list[i].mState == kEntryRequested || list[i].mState == kEntryNow) ++pending;
    ++i;
  }
  // List and slot share their number, which is how runSlot() finds the list again. With nothing to
  // load the slot is left alone and no run starts.
  if (pending) requestSlot(mCurrentList, kTypeArchives, std::string());
  return pending;
}

void sLoadMan::addLanguageArchive(const char* name, ZeDTI* owner) {
  // Kept as a named local because without an info manager the path points into it until
  // addArchive() has copied it.
  const std::string plain = archivePath(name);
  sInfoMan* info = sInfoMan::get();
  const char* path = info ? info->makeLanguagePath(plain.c_str()) : plain.c_str();
  // A null path means there is nothing to add for this language.
  if (path) addArchive(path, owner, false);
}

// Cuts the core list down to the loading resources: since nothing else is marked, commit()
// releases any other archive that requestCore() had put there.
u32 sLoadMan::requestMinimal() {
  selectList(kListCore);
  addArchive(archivePath(kLmLoadResource), nullptr, false);
  return commit();
}

u32 sLoadMan::requestCore() {
  selectList(kListCore);
  addArchive(archivePath(kLmLoadResource), nullptr, false);
  addArchive(archivePath(kLmCoreResource), loadManInitArea(), false);
  // Must come after the core entry is added, because it searches the list for it, and before
  // commit(), so that an archive loaded here no longer counts as pending.
  requireCoreArchive();
  addArchive(archivePath(kLmCoreEffect), nullptr, false);
  addLanguageArchive(kLmMsgResource, nullptr);
  return commit();
}

// Nothing of the game runs without the core resources, and a damaged archive
// does not mend by being asked again: the core archive is loaded here, at
// once, and one that does not load ends the program in one line, as the
// system shader package does. Without its file the loader's open says so.
void sLoadMan::requireCoreArchive() {
  sResource* resources = sResource::get();
  const std::string path = archivePath(kLmCoreResource);
  for (Entry& entry : mLists[kListCore]) {
    // An entry that already holds its resource is left alone, so a repeated requestCore() does not
    // load the archive again.
    if (!resources || entry.mpResource || !loadManSamePath(entry.mPath, path)) continue;
    entry.mpResource = resources->getRequiredResource(&rArchive::DTI, path.c_str(), kLmCoreArchiveWhat);
    // On null the entry stays requested and goes through the loader like the others.
    if (entry.mpResource) entry.mState = entry.mpResource->isReady() ? kEntryLoaded : kEntryLoading;
  }
}

// Bit n of mMenuFlags selects kLmMenuArchives[n], so the order of that table must match the flag
// bits: bits 0 and 2 ask for TitleResource and ShopResource. Archives whose bit is off are
// released by commit().
u32 sLoadMan::requestMenu() {
  selectList(kListMenu);
  for (u32 bit = 0; bit < std::size(kLmMenuArchives); ++bit)
    if (mMenuFlags & (1u << bit)) addArchive(archivePath(kLmMenuArchives[bit]), nullptr, false);
  // The result archive depends on the mode: in story mode the chapter indexes kLmChapterEnd, so
  // chapter 3 gives ChapterEnd22. An index out of range is reported, and other modes leave the
  // name empty and add nothing.
  if (mMenuFlags & kMenuResult) {
    const Session s = session();
    char name[32] = "";
    if (s.mPlayMode == cGameSys::kModeStory) {
      if (s.mChapter >= 0 && s.mChapter < s32(std::size(kLmChapterEnd)))
        std::snprintf(name, sizeof(name), "%s", kLmChapterEnd[s.mChapter]);
      else
        ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sLoadMan: no result archive for chapter %d\n",
                              s.mChapter);
    } else if (s.mPlayMode == cGameSys::kModeVersus || s.mPlayMode == cGameSys::kModeSkirm) {
      // The choice counts from 0 and the archive names from 1: choice 4 in versus mode gives
      // VersusResult05.
      if (s.mStageChoice >= 0 && s.mStageChoice < kLmResultStages)
        std::snprintf(name, sizeof(name), "%s%02d",
                      s.mPlayMode == cGameSys::kModeVersus ? "VersusResult" : "SkirmResult",
                      s.mStageChoice + 1);
      else
        ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                              "sLoadMan: no result archive for stage choice %d\n", s.mStageChoice);
    }
    if (name[0]) addArchive(archivePath(name), nullptr, false);
  }
  return commit();
}

// The event viewer gets the language archive alone. A demo adds the bench object and the bench
// archive, and normal play adds the bench object and the common items, each with what it depends
// on.
u32 sLoadMan::requestGame() {
  selectList(kListGame);
  addLanguageArchive(kLmGameResource, nullptr);
  const Session s = session();
  if (s.mMenuReturn != kLmMenuReturnEventViewer) {
    if (s.mbDemoPlay) {
      addArchiveOfKind(loadManKind(kLmBenchObject), loadManType(kLmBenchObject),
                       loadManVariant(kLmBenchObject), false);
      addArchive(archivePath(kLmBenchResource), nullptr, false);
    } else {
      addArchiveOfKind(loadManKind(kLmBenchObject), loadManType(kLmBenchObject),
                       loadManVariant(kLmBenchObject), false);
      for (u32 id : kLmCommonItems)
        addArchiveOfKind(loadManKind(id), loadManType(id), loadManVariant(id), false);
      for (u16 type : kLmCommonTypes) addArchiveOfKind(kKindItem, type, 0, false);
    }
  }
  return commit();
}

u32 sLoadMan::requestStage(const ZeDTI* stageArea) {
  const char* name = stageArea ? stageArea->getName() : nullptr;
  s32 stage = -1;
  // A stage area is named "aS" and three digits, and the digits are the stage number: "aS114"
  // gives 114. Any other length or a non-digit leaves the stage at -1.
  if (name && name[0] == 'a' && name[1] == 'S' && std::strlen(name) == 5) {
    stage = 0;
    for (int i = 2; i < 5; ++i) {
      if (name[i] < '0' || name[i] > '9') {
        stage = -1;
        break;
      }
      stage = stage * 10 + (name[i] - '0');
    }
  }
  if (stage < 0) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sLoadMan: \"%s\" names no stage\n",
                          name ? name : "");
    // Returns before the list is selected, so the archives of the present stage stay loaded.
    return 0;
  }
  selectList(kListStage);
  const bool viewer = session().mMenuReturn == kLmMenuReturnEventViewer;
  char path[32];
  // commit() still runs for these stages, so the archives of the stage before are released.
  if (viewer && (stage == 601 || stage == 604)) {
    // Nothing to load for these two in the event viewer.
  } else if (viewer && stage == 803) {
    // In the event viewer stage 803 uses the archive of stage 114, and the entry gets no owner.
    std::snprintf(path, sizeof(path), "s%03d", kLmStageTargetOfViewer);
    addArchive(archivePath(path), nullptr, false);
  } else {
    std::snprintf(path, sizeof(path), "s%03d", stage);
    addArchive(archivePath(path), const_cast<ZeDTI*>(stageArea), false);
  }
  return commit();
}

u32 sLoadMan::requestEvent(s32 event) {
  EventArchives names;
  // No source, an event it does not know or an empty name changes nothing: the list still holds
  // the archives of the event before.
  if (!spEventSource || !spEventSource(event, &names) || names.mName.empty()) return 0;
  selectList(kListEvent);
  // The shared archives are listed first, and the loader asks for entries in list order.
  for (const std::string& shared : names.mShared)
    if (!shared.empty()) addArchive(archivePath(shared.c_str()), nullptr, false);
  addArchive(archivePath(names.mName.c_str()), nullptr, false);
  return commit();
}

// Takes 0 or 1 for the two further unit lists, which lie next to each other starting at
// kListUnit2. The item replaces what that list held, except for archives both need.
u32 sLoadMan::requestUnit(u32 list, u32 itemType) {
  if (list > 1) return 0;
  selectList(kListUnit2 + list);
  addArchiveOfKind(kKindItem, itemType, 0, false);
  return commit();
}

// ---------------------------------------------------------------------------
// Archives by kind id

void sLoadMan::addArchiveOfRecord(const ZeDTI* record, bool now) {
  // An archive bears the name of its class, and the class becomes the owner of the entry.
  addArchive(archivePath(record->getName()), const_cast<ZeDTI*>(record), now);
}

// Adds the archive of this one class, without effect archives and without following the dependency
// table.
bool sLoadMan::addArchiveOfKindOnly(u32 kindByte, u32 type, u32 variant, bool now) {
  const ZeDTI* record = ZeDTI::findById(loadManKindId(kindByte, type, variant));
  if (!record) return false;
  addArchiveOfRecord(record, now);
  return true;
}

// False means that no class has this id; true does not tell whether anything new was listed. Each
// call starts with an empty visit record, and repeats between calls are caught by addArchive().
bool sLoadMan::addArchiveOfKind(u32 kindByte, u32 type, u32 variant, bool now) {
  if (!ZeDTI::findById(loadManKindId(kindByte, type, variant))) return false;
  KindVisit visit;
  addKindArchives(loadManKindId(kindByte, type, variant), now, visit, 0);
  return true;
}

// Takes the id of the class apart and goes through the id again, so the class brings its
// dependencies with it.
bool sLoadMan::addArchiveOfClass(const ZeDTI* record, bool now) {
  if (!record) return false;
  const u32 id = record->getId();
  return addArchiveOfKind(loadManKind(id), loadManType(id), loadManVariant(id), now);
}

// Adds the archive of one id, its effect archives and then, through addDependencies(), everything
// it needs. The two functions call each other; the visit record stops repeats and the depth bound
// stops a chain of new ids after 16 steps from the first.
void sLoadMan::addKindArchives(u32 id, bool now, KindVisit& visit, u32 depth) {
  if (depth > kLmDependencyDepth || !visit.visit(id)) return;
  const ZeDTI* record = ZeDTI::findById(id);
  // A table row or weapon may name an id without a class; it is passed over in silence.
  if (!record) return;
  addArchiveOfRecord(record, now);
  const char* name = record->getName();
  const ZeDTI* parent = record->getParent();
  // Classes derived directly from uEm10 share one effect archive, uEm10Eff.
  if (parent && std::strcmp(parent->getName(), kLmEm10) == 0)
    addArchive(archivePath(kLmEm10) + kLmEffectSuffix, nullptr, now);
  if (const std::string effects = playerEffectArchive(name); !effects.empty())
    addArchive(archivePath(effects.c_str()), nullptr, now);
  addDependencies(id, now, visit, depth);
}

// The character is the first five letters: "uPl86Osric" is character 86's
// costume, so the rule for "uPl86" holds for its costumes too.
std::string sLoadMan::playerEffectArchive(const char* className) {
  // Needs the prefix and at least two more characters, since the first five letters make the
  // archive name: "uPl02" gives "uPl02Eff".
  if (!className || std::strncmp(className, kLmPlayerPrefix, 3) != 0 || std::strlen(className) < 5) return {};
  if (std::strncmp(className, kLmPlayerNoEffect, 5) == 0) return {};
  return std::string(className, 5) + kLmEffectSuffix;
}

void sLoadMan::addDependencies(u32 id, bool now, KindVisit& visit, u32 depth) {
  // The event viewer loads classes without their dependencies.
  if (session().mMenuReturn == kLmMenuReturnEventViewer) return;
  const u32 kind = loadManKind(id), type = loadManType(id), variant = loadManVariant(id);
  if (kind == kKindItem) {
    // Items that are weapons name their bullet item and cartridge object in the weapon table. Here
    // 512 stands for no bullet and 0 for no cartridge, so the two tests differ.
    if (const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(type)) {
      if (weapon->mBulletId != kLmNoBullet)
        addKindArchives(loadManKindId(kKindItem, weapon->mBulletId, 0), now, visit, depth + 1);
      if (weapon->mCartOmId != 0)
        addKindArchives(loadManKindId(kKindObject, weapon->mCartOmId, 0), now, visit, depth + 1);
    }
  }
  for (const LoadManDependency& d : kLoadManDependencies) {
    // The sign test comes first because a variant of -1 matches everything and must not be
    // compared as unsigned. Enemy 52 with variant 0 matches three rows, while its variants 1 to 3
    // match none.
    if (d.mKind != kind || d.mType != type || (d.mVariant >= 0 && u32(d.mVariant) != variant)) continue;
    if (d.mbOnly)
      addArchiveOfKindOnly(d.mNeedKind, d.mNeedType, d.mNeedVariant, now);
    else
      addKindArchives(loadManKindId(d.mNeedKind, d.mNeedType, d.mNeedVariant), now, visit, depth + 1);
  }
}

// ---------------------------------------------------------------------------
// Queries and list upkeep

cResource* sLoadMan::findStageArchive(s32 stage) const {
  // The pointer is borrowed: the entry keeps the reference, and it ends when the stage list drops
  // the archive. It may be null for a listed archive the loader has not asked for yet, and the
  // resource may still be loading.
  char name[32];
  std::snprintf(name, sizeof(name), "s%03d", stage);
  const std::string path = archivePath(name);
  for (const Entry& entry : mLists[kListStage])
    if (loadManSamePath(entry.mPath, path)) return entry.mpResource;
  return nullptr;
}

u32 sLoadMan::countLoaded(u32 list) const {
  if (list >= kListNum) return 0;
  return u32(std::count_if(mLists[list].begin(), mLists[list].end(),
                           [](const Entry& e) { return e.mState == kEntryLoaded; }));
}

bool sLoadMan::hasCoreArchive() const {
  const ZeDTI* init = loadManInitArea();
  // Without this check a null class would match the entries that have no owner, such as the
  // loading resources.
  if (!init) return false;
  for (const Entry& entry : mLists[kListCore])
    if (entry.mState == kEntryLoaded && entry.mpOwner == init) return true;
  return false;
}

void sLoadMan::cancelRequests() {
  // Starts at 1, so requests in list 0 stay. Entries that are already loading or loaded stay in
  // every list.
  for (u32 n = 1; n < kListNum; ++n)
    std::erase_if(mLists[n], [](Entry& e) {
      if (e.mState != kEntryRequested && e.mState != kEntryNow) return false;
      releaseEntry(e);
      return true;
    });
}

void sLoadMan::clearList(u32 n) {
  if (n >= kListNum) return;
  for (Entry& entry : mLists[n]) releaseEntry(entry);
  mLists[n].clear();
}

// Empties every list but number 0 and forgets the menu flags. A slot still requested for an
// emptied list does no harm: runArchives() finds nothing to wait for and ends at once.
void sLoadMan::clearLists() {
  for (u32 n = 1; n < kListNum; ++n) clearList(n);
  mMenuFlags = 0;
}

void sLoadMan::clearStageList() { clearList(kListStage); }

bool sLoadMan::isLoading() const {
  // Three places can hold work: a run in progress, a slot requested but not yet picked up by
  // move(), and the resource system's own queue. Without the slot test a request would look
  // finished until the next frame.
  if (mState != kStateIdle) return true;
  for (const Slot& slot : mSlots)
    if (slot.mState & kSlotRequested) return true;
  sResource* resources = sResource::get();
  return resources && resources->isLoading();
}

// ---------------------------------------------------------------------------
// Slots and the loader

void sLoadMan::resetSlot(Slot& slot) {
  // State 0 marks a free slot. move() relies on it to tell a slot that failed, and was reset, from
  // one that finished.
  slot.mName.clear();
  slot.mKey = -1;
  slot.mType = kTypeNone;
  slot.mState = 0;
  slot.mAux = 0;
  if (slot.mpResource) slot.mpResource->release();
  slot.mpResource = nullptr;
}

// Overwrites the slot even while it runs. The running flag is lost but the requested flag is set,
// and move() sees it when the slot finishes and leaves the request for the next run.
void sLoadMan::requestSlot(u32 n, s32 type, const std::string& name) {
  Slot& slot = mSlots[n];
  if (slot.mpResource) slot.mpResource->release();
  slot.mpResource = nullptr;
  slot.mName = name;
  slot.mKey = 0;
  slot.mType = type;
  slot.mState = kSlotRequested;
  slot.mAux = 0;
}

bool sLoadMan::requestReadImage(const std::string& name) { return requestFile(kTypeRead, name); }

bool sLoadMan::requestWriteImage(const std::string& name) { return requestFile(kTypeWrite, name); }

bool sLoadMan::requestFile(s32 type, const std::string& name) {
  // The name is joined to the save folder, so separators are refused to keep it a plain file name.
  if (name.empty() || name.size() >= kNameMax || name.find_first_of("/\\") != std::string::npos) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sLoadMan: file slot name refused (%zu characters)\n",
                          name.size());
    return false;
  }
  const Slot& slot = mSlots[kFileSlot];
  // One file job at a time: false here means nothing was queued, and the caller has to ask again
  // later.
  if (slot.mState & (kSlotRequested | kSlotRunning)) return false;
  requestSlot(kFileSlot, type, name);
  return true;
}

// Picks the requested slot with the lowest number. If it is an archive slot, the other requested
// archive slots join the run; a file job runs alone, because mStep, mIoStep and the buffers serve
// one job.
void sLoadMan::beginRun() {
  u32 first = kSlotNum;
  for (u32 i = 0; i < kSlotNum; ++i)
    if (mSlots[i].mState & kSlotRequested) {
      first = i;
      break;
    }
  if (first == kSlotNum) return;
  auto join = [this](u32 i) {
    Slot& slot = mSlots[i];
    if (slot.mpResource) slot.mpResource->release();
    slot.mpResource = nullptr;
    slot.mAux = 0;
    // Assigning instead of adding the flag removes kSlotRequested, so a request made during the
    // run can be told from the one being served.
    slot.mState = kSlotRunning;
    mActiveSlots |= 1u << i;
  };
  mResult = kResultOk;
  mStep = mIoStep = 0;
  mActiveSlots = 0;
  join(first);
  if (mSlots[first].mType == kTypeArchives)
    for (u32 i = first + 1; i < kSlotNum; ++i)
      if ((mSlots[i].mState & kSlotRequested) && mSlots[i].mType == kTypeArchives) join(i);
  mWait = 0;
  mState = kStateSettle;
}

// The loader's frame step: idle until a slot is requested, then a wait of kSettleFrames calls,
// then runSlot() on each active slot once per frame until all have ended.
void sLoadMan::move() {
  switch (mState) {
    case kStateIdle:
      beginRun();
      break;
    case kStateSettle:
      if (++mWait >= kSettleFrames) {
        mStep = mIoStep = 0;
        mState = kStateRun;
      }
      break;
    case kStateRun: {
      bool all = true;
      for (u32 i = 0; i < kSlotNum; ++i) {
        if (!(mActiveSlots & (1u << i))) continue;
        Slot& slot = mSlots[i];
        // Slots that finished or were reset by a failure are not run again while the others go on.
        if (slot.mState == 0 || (slot.mState & kSlotDone)) continue;
        // True means ended, with success or without; a failed slot has been reset to 0 and stays
        // so.
        if (runSlot(i)) {
          // A request made while the slot ran runs it again later.
          if (slot.mState != 0) slot.mState = (slot.mState & kSlotRequested) ? kSlotRequested : kSlotDone;
        } else {
          all = false;
        }
      }
      if (!all) break;
      // Called before the state goes back to idle, so isLoading() still answers true inside the
      // hook. It also runs when a slot of the run has failed.
      if (spAfterLoadHook) spAfterLoadHook();
      mState = kStateIdle;
      mStep = mIoStep = 0;
      mActiveSlots = 0;
      break;
    }
    default:
      mState = kStateIdle;
      break;
  }
}

bool sLoadMan::runSlot(u32 n) {
  Slot& slot = mSlots[n];
  switch (slot.mType) {
    case kTypeArchives:
      // A slot that has no list, or a type not known here, is reset without an error result, so it
      // cannot hold up the run.
      return n < kListNum ? runArchives(n) : failSlot(slot, kResultOk);
    case kTypeRead:
      return runRead(slot);
    case kTypeWrite:
      return runWrite(slot);
    default:
      return failSlot(slot, kResultOk);
  }
}

// A stage or message archive whose file is there but will not load is a
// damaged tree, which asking again does not mend: the stage would play
// grey and every dialog blank. How such an archive is named, or null for
// the archives a list may go without.
namespace {
const char* loadManRequiredWhat(u32 list, const std::string& path) {
  if (list == sLoadMan::kListStage) return kLmStageArchiveWhat;
  // Compares the end of the path, so the message archive is found in whatever folder the language
  // puts it. The leading separator keeps out names that merely end in the same letters.
  const std::string tail = std::string("\\") + kLmMsgResource;
  if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
    return kLmMsgArchiveWhat;
  return nullptr;
}
}  // namespace

// One pass per frame over a list: asks for the requested entries, checks the loading ones, and
// answers true when none has to be waited for.
bool sLoadMan::runArchives(u32 n) {
  std::vector<Entry>& list = mLists[n];
  sResource* resources = sResource::get();
  bool busy = false;
  for (size_t i = 0; i < list.size();) {
    Entry& entry = list[i];
    if (entry.mState == kEntryRequested || entry.mState == kEntryNow) {
      // Only queues the load, so the frame does not wait for it. Without a resource system the
      // null result counts as a failed try below.
      entry.mpResource = resources
                             ? resources->getResource(&rArchive::DTI, entry.mPath.c_str(), sResource::kQueue)
                             : nullptr;
      entry.mState = kEntryLoading;
    }
    if (entry.mState == kEntryLoading) {
      cResource* r = entry.mpResource;
      if (r && r->isReady()) {
        entry.mState = kEntryLoaded;
      } else if (!r || r->isFailed() || r->isCancelled()) {
        // Must be read before releaseEntry(), which gives back the reference and clears the
        // pointer. A cancelled load is not a refusal and takes the ordinary retries.
        const bool refused = r && r->isFailed();
        releaseEntry(entry);
        const char* required = loadManRequiredWhat(n, entry.mPath);
        // An ordinary archive may fail kRetryMax times and is asked for again each time; the next
        // failure drops it. A required archive that was refused skips the retries.
        if ((required && refused) || ++entry.mRetries > kRetryMax) {
          // A required archive the loader refused is loaded again at once:
          // one that still fails ends the program in one line naming its
          // file and why, shown in the message box; one without a file is
          // dropped.
          if (cResource* now = required && resources ? resources->getRequiredResource(
                                                           &rArchive::DTI, entry.mPath.c_str(), required)
                                                     : nullptr) {
            entry.mpResource = now;
            entry.mState = now->isReady() ? kEntryLoaded : kEntryLoading;
            ++i;
            continue;
          }
          ZeMessageSink::report(ZeMessageSink::kOutputError,
                                "sLoadMan: archive \"%s\" failed to load; dropped\n", entry.mPath.c_str());
          // Erasing ends the life of the entry reference, so the name is reported before it, and
          // the index stays where it is for the entry that moves up.
          list.erase(list.begin() + std::ptrdiff_t(i));
          continue;
        }
        entry.mState = kEntryRequested;  // asked again next frame
        busy = true;
      } else {
        busy = true;
      }
    }
    ++i;
  }
  return !busy;
}

// Ends a slot with a result: closes file access if it is open and frees the slot. The result stays
// in mResult until the next run begins. Answers true so that callers can return it as "this slot
// has ended".
bool sLoadMan::failSlot(Slot& slot, s32 result) {
  mResult = result;
  if (mpFileIo && mbAccessOpen) mpFileIo->closeAccess();
  mbAccessOpen = false;
  resetSlot(slot);
  return true;
}

// Unprotects a file image of `got` bytes into `image`. A block or plain size
// that the file cannot hold leaves the image cleared: the storage system's
// checks then refuse it, as they refuse a block that does not unprotect.
void sLoadMan::unpackFile(const u8* file, u32 got, u8* image) {
  // A file holds a size word n, n protected bytes, then the rest of the image in the clear.
  // Clearing first means that an early return hands on zeros instead of the image of an earlier
  // job.
  std::memset(image, 0, kImageSize);
  if (got < 4) return;
  const u32 n = loadManWord(file);
  // The test above guarantees at least 4 bytes, so the subtraction cannot wrap.
  if (n > got - 4) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sLoadMan: %s: block size %u past the file\n",
                          mPath.c_str(), n);
    return;
  }
  const u32 p = mpFileIo->unprotect(file + 4, n, image, kImageSize);
  if (p == 0) return;
  // The first test keeps kImageSize - p from wrapping, and the 64-bit sum cannot overflow. With an
  // image of 1000 bytes, p = 16 and n = 32, the file needs 32 + 984 bytes after its size word.
  if (p > kImageSize || u64(n) + (kImageSize - p) > got - 4) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sLoadMan: %s: image does not fit the file\n",
                          mPath.c_str());
    std::memset(image, 0, kImageSize);
    return;
  }
  std::memcpy(image + p, file + 4 + n, kImageSize - p);
}

// Steps of one file read: open access, wait for it, read and unprotect,
// close. Answers -1 on a device failure, 0 while running, 1 when read (the
// I/O error flag tells whether the read itself failed).
s32 sLoadMan::readStep(u8* image, bool* ioError) {
  // Both the read job and the write job's check use these steps, so mIoStep must be 0 at the start
  // and goes back to 0 at the end. After -1 the access may still be open, and failSlot() closes
  // it.
  switch (mIoStep) {
    case 0:
      if (!mpFileIo->openAccess(false)) return -1;
      mbAccessOpen = true;
      mIoStep = 1;
      return 0;
    case 1: {
      const s32 ready = mpFileIo->pollAccess();
      // Below zero is a failure, zero means ask again next frame, above zero means the access is
      // ready.
      if (ready < 0) return -1;
      if (ready > 0) mIoStep = 2;
      return 0;
    }
    default: {
      u32 got = 0;
      mIoBytes = 0;
      // A count larger than the buffer is treated as a failed read, so unpackFile() does not run
      // past mFileData.
      if (!mpFileIo->readFile(mPath, mFileData.data(), kBufferSize, &got) || got > kBufferSize) {
        *ioError = true;
        std::memset(image, 0, kImageSize);
      } else {
        mIoBytes = got;
        unpackFile(mFileData.data(), got, image);
      }
      // Closed after a failed read too, since the answer is 1 either way and the caller goes on
      // without closing.
      mpFileIo->closeAccess();
      mbAccessOpen = false;
      mIoStep = 0;
      return 1;
    }
  }
}

// Reads a save image over several frames: step 0 prepares and falls through to the first read
// step, step 1 repeats readStep(), and the last step hands the image over or reports the read
// error.
bool sLoadMan::runRead(Slot& slot) {
  if (!mpFileIo) return failSlot(slot, kResultDevice);
  switch (mStep) {
    case 0:
      mpFileIo->prepareRecord();
      mImageSize = kImageSize;
      std::memset(mImage.data(), 0, kImageSize);
      mPath = mpFileIo->getFolder() + "/" + slot.mName;
      mbIoError = false;
      mIoStep = 0;
      mStep = 1;
      [[fallthrough]];
    case 1: {
      const s32 r = readStep(mImage.data(), &mbIoError);
      // A device failure ends the job at once, while a failed read is kept in mbIoError for the
      // last step.
      if (r < 0) return failSlot(slot, kResultDevice);
      if (r > 0) mStep = 2;
      return false;
    }
    default:
      if (mbIoError) return failSlot(slot, kResultRead);
      mpFileIo->setImage(mImage.data());
      return true;
  }
}

// Writes a save image and proves it by reading it back. The steps run in the order 0, 1, 2,
// kSaveStepWriting, 3, 4, 5, one per frame, with the waiting steps repeated.
bool sLoadMan::runWrite(Slot& slot) {
  if (!mpFileIo) return failSlot(slot, kResultDevice);
  switch (mStep) {
    case 0:
      mpFileIo->prepareRecord();
      mImageSize = kImageSize;
      // The image is fetched once, and both the written file and the later comparison use this
      // copy, so changes in the game during the save do not matter.
      mpFileIo->getImage(mImage.data());
      mPath = mpFileIo->getFolder() + "/" + slot.mName;
      mbIoError = false;
      if (!mpFileIo->openAccess(true)) return failSlot(slot, kResultDevice);
      mbAccessOpen = true;
      mStep = 1;
      return false;
    case 1: {
      const s32 ready = mpFileIo->pollAccess();
      if (ready < 0) return failSlot(slot, kResultDevice);
      if (ready > 0) mStep = 2;
      return false;
    }
    case 2: {
      if (!mpFileIo->canWrite()) return failSlot(slot, kResultWrite);
      // Leaves room for the size word and the clear rest, so the copy below fits whatever size
      // protect() answers within this bound.
      const u32 capacity = kBufferSize - 4 - (kImageSize - kClearHead);
      // Just the first kClearHead bytes of the image are protected; the block goes behind the size
      // word, which is filled in once its length is known.
      const u32 n = mpFileIo->protect(mImage.data(), kClearHead, mFileData.data() + 4, capacity);
      if (n == 0 || n > capacity) return failSlot(slot, kResultWrite);
      loadManPutWord(mFileData.data(), n);
      std::memcpy(mFileData.data() + 4 + n, mImage.data() + kClearHead, kImageSize - kClearHead);
      // The same as 4 + n + (kImageSize - kClearHead). With an image of 1000 bytes, a head of 16
      // and n = 32, both give 1020.
      const u32 total = kImageSize + n - (kClearHead - 4);
      mIoBytes = total;
      mbIoError = !mpFileIo->startWrite(mPath, mFileData.data(), total);
      mStep = kSaveStepWriting;
      return false;
    }
    case kSaveStepWriting: {
      // A write that did not start is not polled but taken as failed, so that path closes the
      // access as well.
      const s32 written = mbIoError ? -1 : mpFileIo->pollWrite();
      if (written == 0) return false;
      mbIoError = written < 0;
      // Must be closed before the check, because readStep() opens its own access.
      mpFileIo->closeAccess();
      mbAccessOpen = false;
      mStep = 3;
      return false;
    }
    case 3:
      if (mbIoError) return failSlot(slot, kResultWrite);
      // A buffer of its own, since mImage has to stay unchanged for the comparison.
      mReadBack.assign(kImageSize, 0);
      mIoStep = 0;
      mStep = 4;
      return false;
    case 4: {
      const s32 r = readStep(mReadBack.data(), &mbIoError);
      if (r < 0) return failSlot(slot, kResultDevice);
      if (r > 0) mStep = 5;
      return false;
    }
    default:
      // The whole image must match. A file that reads but does not unpack comes back with cleared
      // bytes, differs from the image and counts as a failed write.
      if (mbIoError || std::memcmp(mReadBack.data(), mImage.data(), kImageSize) != 0)
        return failSlot(slot, kResultWrite);
      return true;
  }
}
