// The benchmark system: the benchmark list, the run states from the area jump
// to the result, and the automation driver's command loop.
#include "core/app/sBenchmark.h"

#include <cstring>

#include "core/ZeError.h"
#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "platform/os/Automation.h"

// Measures the frame rate of areas, started by an automation driver or from the tool page. move()
// takes one step of a state machine per call: it requests the area jump, waits for the area, holds
// the game paused for a while, measures and then reports. Between runs runCommands serves the
// driver, which can also read and set the items of sApp. mOAEnable tells whether a driver is in
// charge and decides where a finished run returns to. The command line must be set before the
// object is built, because the constructor searches it for the driver's option.
ZE_DTI_DEFINE(sBenchmark, cSystem, 0, 0)
ZE_DTI_DEFINE(sBenchmark::BenchmarkInfo, ZeObject, 0, 0)

sBenchmark* sBenchmark::spInstance = nullptr;

namespace {

// The settings sections the driver sees: it lists options of the first mask
// and reports values of the second.
constexpr u16 kBenchmarkListedGroups = sApp::kGroupGraphics | sApp::kGroupDisplay;
// Items of kGroupCpu are reported with their values but not offered by listOptions.
constexpr u16 kBenchmarkReportedGroups = sApp::kGroupGraphics | sApp::kGroupDisplay | sApp::kGroupCpu;
constexpr u32 kBenchmarkAllArgument = 0xFFFFFFFFu;  // the tool page's "All": index −1

std::string& benchmarkCommandLine() {
  // Built at the first call, so setCommandLine can store a text before a benchmark object exists,
  // whatever the order of static construction.
  static std::string sText;
  return sText;
}

// Matches the key with exact case and over all groups, unlike sApp::findItem, and takes the first
// hit.
sApp::Item* benchmarkFindItem(sApp* app, const char* key) {
  for (u32 i = 0; i < app->getItemNum(); ++i)
    if (std::strcmp(app->getItem(i)->getKey(), key) == 0) return app->getItem(i);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the command line

sBenchmark::sBenchmark() {
  std::string initString;
  if (findAutomationString(getCommandLine().c_str(), &initString)) {
    os::Automation::Version version;
    // The driver started the program for this session; without it there is nothing to run.
    if (!os::automation().init(initString.c_str(), &version))
      ZeError::fatal(ZeMessageSink::global(), "%s", initString.c_str());
    mOAEnable = true;
    mBenchmarkState = kStateCommand;
  }
  spInstance = this;
}

sBenchmark::~sBenchmark() {
  if (spInstance == this) spInstance = nullptr;
}

void sBenchmark::setCommandLine(const char* commandLine) {
  benchmarkCommandLine() = commandLine ? commandLine : "";
}

// Every argument is quoted, so the initialisation string ends with its own
// argument even when it holds blanks or others follow.
void sBenchmark::setCommandLine(int argc, const char* const* argv) {
  std::string text;
  for (int i = 0; i < argc && argv && argv[i]; ++i) {
    if (i == 0) {
      text = argv[0];
      continue;
    }
    text += " \"";
    text += argv[i];
    text += '"';
  }
  benchmarkCommandLine() = text;
}

const std::string& sBenchmark::getCommandLine() { return benchmarkCommandLine(); }

// Returns what follows the option, up to the next quote or the end. When option and string are
// separate quoted arguments, the quote, blank and quote between them are skipped, so "a b" yields
// a b with its blank kept. When the option is absent, out is not touched.
bool sBenchmark::findAutomationString(const char* commandLine, std::string* out) {
  const char* at = commandLine ? std::strstr(commandLine, kAutomationOption) : nullptr;
  if (!at) return false;
  const char* text = at + std::strlen(kAutomationOption);
  while (*text == ' ' || *text == '\t' || *text == '"') ++text;
  const char* end = std::strchr(text, '"');
  out->assign(text, end ? size_t(end - text) : std::strlen(text));
  return true;
}

// ---------------------------------------------------------------------------
// The benchmark list

s32 sBenchmark::addBenchmark(ZeDTI* classRecord, u32 measureFrames, const char* name) {
  // A refused entry leaves the list unchanged and gives -1; otherwise the result is the index that
  // runBenchmark takes.
  if (mBenchmarkNum >= kBenchmarkMax || !classRecord) return -1;
  BenchmarkInfo& entry = mEntries[mBenchmarkNum];
  entry.mpDTI = classRecord;
  entry.mMeasureFrame = measureFrames;
  entry.mAvgFPS = entry.mPrevAvgFPS = 0.0f;
  const sArea::AreaInfo* node = nullptr;
  // A given name wins, then the name the area system has for the class, then the class's own. The
  // lookup needs the area system, so an unnamed area added before that system exists goes by its
  // class name.
  if (!name && classRecord->isKindOf(&cArea::DTI) && sArea::get()) node = sArea::get()->getInfo(classRecord);
  entry.mName = name ? name : (node ? node->mName : classRecord->getName());
  return s32(mBenchmarkNum++);
}

// Only sets up the run; the jump is requested by the next move(). A negative index means the whole
// list from entry 0, any other that entry alone.
void sBenchmark::runBenchmark(s32 index) {
  mBenchmarkState = kStateStart;
  mBenchmarkAll = index < 0;
  mBenchmarkIndex = index < 0 ? 0 : u32(index);
}

sBenchmark::BenchmarkInfo* sBenchmark::getCurrentInfo() {
  // mBenchmarkIndex keeps its last value after a run, so the state decides whether an entry is
  // current.
  if (mBenchmarkState == kStateCommand || mBenchmarkState == kStateIdle) return nullptr;
  return getInfo(mBenchmarkIndex);
}

// An area the area system would refuse to jump to would leave the run
// waiting for good, so it fails the start as a non-area class does.
bool sBenchmark::startBenchmark(BenchmarkInfo* entry) {
  sArea* area = sArea::get();
  if (!area || !entry->mpDTI->isKindOf(&cArea::DTI) || !area->isInTree(entry->mpDTI)) return false;
  // Only a request: the jump may still be pending at the next move(), which is why kStateWaitArea
  // follows.
  area->requestJump(entry->mpDTI);
  return true;
}

// While a jump is still pending the running area is the one being replaced.
bool sBenchmark::isBenchmarkReady(BenchmarkInfo* entry) {
  sArea* area = sArea::get();
  if (!area || !entry->mpDTI->isKindOf(&cArea::DTI) || area->getPendingJump()) return false;
  for (u32 slot = 0; slot < sArea::kAreaMax; ++slot) {
    cArea* running = area->getArea(slot);
    // The first slot holding the class or one derived from it decides; until its mInit is set the
    // run keeps waiting.
    if (running && running->getDTI()->isKindOf(entry->mpDTI)) return running->mInit;
  }
  return false;
}

bool sBenchmark::canClose() {
  if (!mOAEnable) return true;
  // With a driver in charge a close is refused. In the idle state, which kCommandRun leaves
  // behind, it hands control back to the command loop instead; during a run it changes nothing.
  if (mBenchmarkState == kStateIdle) mBenchmarkState = kStateCommand;
  return false;
}

// ---------------------------------------------------------------------------
// The run

void sBenchmark::move() {
  os::Automation& automation = os::automation();
  sMain* main = sMain::get();
  switch (mBenchmarkState) {
    case kStateCommand:
      runCommands(automation);
      break;
    case kStateStart: {
      BenchmarkInfo* entry = getCurrentInfo();
      if (!entry || !startBenchmark(entry)) {
        // A failed start ends the run here, also in the middle of the whole list: later entries
        // are not tried.
        automation.sendSignal(os::Automation::kSignalError, kJumpFailedCode, kJumpFailedText);
        mBenchmarkState = kStateIdle;
        break;
      }
      mBenchmarkState = kStateWaitArea;
      mFrameTime = 0.0f;
      mMaxFrameTime = entry->mMeasureFrame;
      mFrameCount = 0;
      // Keeps the last result for comparison before the new measurement overwrites it.
      entry->mPrevAvgFPS = entry->mAvgFPS;
      break;
    }
    case kStateWaitArea: {
      BenchmarkInfo* entry = getCurrentInfo();
      if (!entry || !isBenchmarkReady(entry)) break;
      mBenchmarkState = kStateSettle;
      mFrameCount = 0;
      if (main) {
        // Saved before the two settings change and given back in finish. With frame waiting or a
        // rate cap in force, the result would show the limit instead of the speed reached.
        mSavedFrameWait = main->mFrameWait;
        mSavedMaxFps = main->mMaxFps;
        main->setFrameWait(false);
        main->mMaxFps = kUncappedRate;
      }
      break;
    }
    case kStateSettle:
      if (main) main->mPause = true;
      // The count is raised before the test, so the game stays paused for kSettleFrames steps and
      // the one after them starts the measurement. If the constant were 10, the eleventh step
      // would do it.
      if (++mFrameCount > kSettleFrames) {
        mFrameCount = 0;
        if (main) main->mPause = false;
        automation.startBenchmark();
        mBenchmarkState = kStateMeasure;
      }
      break;
    case kStateMeasure: {
      // Called before the time is advanced, so the first measured frame carries time 0.
      automation.displayFrame(mFrameTime);
      mFrameTime += main ? main->mDeltaTime : 1.0f;
      ++mFrameCount;
      // At a base rate of 60, 120 frames that each advance game time by 0.5 make 60 units, and 60
      // × 120 / 60 gives 120 frames per second. Without a main object each frame counts as 1.0 and
      // the rate comes out as 60.
      const f64 baseRate = main ? f64(main->mFps) : 60.0;
      BenchmarkInfo* entry = getCurrentInfo();
      // Frames per second over game time: base rate × frames / frames of game time.
      if (entry && mFrameTime > 0.0f) entry->mAvgFPS = f32(baseRate * f64(mFrameCount) / f64(mFrameTime));
      // The limit is game time, not drawn frames: with a measure length of 600 and steps of 0.5
      // the run takes 1200 frames.
      if (mFrameTime >= f32(mMaxFrameTime)) mBenchmarkState = kStateFinish;
      break;
    }
    case kStateFinish:
      finish(automation, main);
      break;
    default:
      break;
  }
}

// A run of the whole list goes on with the next entry, also for the driver
// (an unknown benchmark name asks for the whole list); then the driver's
// command loop, or idle.
void sBenchmark::finish(os::Automation& automation, sMain* main) {
  os::Automation::Value result;
  result.mType = os::Automation::kTypeFloat;
  // Read before the state changes below, since getCurrentInfo gives null once the state is command
  // or idle.
  if (BenchmarkInfo* entry = getCurrentInfo()) result.mFloat = entry->mAvgFPS;
  automation.addResultValue(kResultName, result);
  automation.endBenchmark();
  if (mBenchmarkAll && mBenchmarkIndex + 1 < mBenchmarkNum) {
    ++mBenchmarkIndex;
    mBenchmarkState = kStateStart;
  } else {
    mBenchmarkState = mOAEnable ? kStateCommand : kStateIdle;
  }
  if (main) {
    // Restored after each entry, also inside a run of the whole list. Otherwise the next
    // kStateWaitArea would save the uncapped settings as the ones to return to.
    main->mMaxFps = mSavedMaxFps;
    main->setFrameWait(mSavedFrameWait);  // also restarts the frame pacing
  }
}

// ---------------------------------------------------------------------------
// The automation command loop

void sBenchmark::runCommands(os::Automation& automation) {
  // Queries and option changes are served one after another within a single move(); only the exit,
  // run and run-benchmark commands leave the loop.
  for (;;) {
    const os::Automation::CommandInfo command = automation.getNextCommand();
    switch (command.mType) {
      case os::Automation::kCommandExit:
        // Cleared before the exit is requested, so that canClose no longer refuses.
        mOAEnable = false;
        mBenchmarkState = kStateIdle;
        if (sMain* main = sMain::get()) main->requestExit();
        return;
      case os::Automation::kCommandRun:
        mBenchmarkState = kStateIdle;
        return;
      case os::Automation::kCommandGetAllOptions:
        listOptions(automation);
        break;
      case os::Automation::kCommandGetCurrentOptions:
        reportOptions(automation);
        break;
      case os::Automation::kCommandSetOptions:
        setOptions(automation);
        break;
      case os::Automation::kCommandGetBenchmarks:
        for (u32 i = 0; i < mBenchmarkNum; ++i) automation.addBenchmark(mEntries[i].getName());
        break;
      case os::Automation::kCommandRunBenchmark: {
        // Stays -1 when no entry has exactly this name, and runBenchmark then takes the whole
        // list.
        s32 found = -1;
        for (u32 i = 0; i < mBenchmarkNum && found < 0; ++i)
          if (mEntries[i].mName == command.mBenchmarkName) found = s32(i);
        runBenchmark(found);
        return;
      }
      default:
        break;  // commands the loop does not know are ignored
    }
  }
}

void sBenchmark::listOptions(os::Automation& automation) {
  sApp* app = sApp::get();
  for (u32 i = 0; app && i < app->getItemNum(); ++i) {
    const sApp::Item* item = app->getItem(i);
    if (!(item->getGroup() & kBenchmarkListedGroups)) continue;
    os::Automation::Option option;
    option.mName = item->getKey();
    option.mMinimum = item->mMinimum;
    option.mMaximum = item->mMaximum;
    switch (item->getKind()) {
      case sApp::kItemChoice:
        option.mType = os::Automation::kTypeEnum;
        // A choice goes out as several options of the same name, one per text, so three choices
        // make three calls of addOption. Texts whose values are barred at present are included.
        for (u32 c = 0; c < item->getChoiceNum(); ++c) {
          option.mEnumValue = item->getChoice(c)->mpText;
          automation.addOption(option);
        }
        break;
      case sApp::kItemFloat:
        option.mType = os::Automation::kTypeFloat;
        automation.addOption(option);
        break;
      case sApp::kItemInt:
        option.mType = os::Automation::kTypeInt;
        automation.addOption(option);
        break;
      case sApp::kItemSwitch:
        option.mType = os::Automation::kTypeBool;
        automation.addOption(option);
        break;
      default:
        break;
    }
  }
}

void sBenchmark::reportOptions(os::Automation& automation) {
  sApp* app = sApp::get();
  for (u32 i = 0; app && i < app->getItemNum(); ++i) {
    const sApp::Item* item = app->getItem(i);
    if (!(item->getGroup() & kBenchmarkReportedGroups)) continue;
    os::Automation::Value value;
    switch (item->getKind()) {
      case sApp::kItemChoice: {
        // Only a value that matches a choice has a text to report.
        const sApp::Choice* current = nullptr;
        for (u32 c = 0; c < item->getChoiceNum() && !current; ++c)
          if (s32(item->getChoice(c)->mValue) == item->getValue()) current = item->getChoice(c);
        // Goes on with the next item from inside the switch, so the addOptionValue call after it
        // is skipped.
        if (!current) continue;
        value.mType = os::Automation::kTypeEnum;
        value.mText = current->mpText;
        break;
      }
      case sApp::kItemFloat:
        value.mType = os::Automation::kTypeFloat;
        value.mFloat = item->getFloat();
        break;
      case sApp::kItemInt:
        value.mType = os::Automation::kTypeInt;
        value.mInt = item->getValue();
        break;
      case sApp::kItemSwitch:
        value.mType = os::Automation::kTypeBool;
        value.mBool = item->getBool();
        break;
      default:
        continue;
    }
    automation.addOptionValue(item->getKey(), value);
  }
}

// Unknown names and values of the wrong type for their item are ignored.
void sBenchmark::setOptions(os::Automation& automation) {
  sApp* app = sApp::get();
  os::Automation::OptionValue option;
  // The queue is read to its end even when there is no application object; its options are then
  // dropped.
  while (automation.getNextOption(&option)) {
    sApp::Item* item = app ? benchmarkFindItem(app, option.mName.c_str()) : nullptr;
    if (!item) continue;
    const os::Automation::Value& value = option.mValue;
    switch (value.mType) {
      case os::Automation::kTypeEnum:
        if (item->getKind() != sApp::kItemChoice) break;
        for (u32 c = 0; c < item->getChoiceNum(); ++c) {
          const sApp::Choice* choice = item->getChoice(c);
          if (value.mText != choice->mpText) continue;
          if (item->isAllowed(s32(choice->mValue))) item->setInt(s32(choice->mValue));
          // Ends the search at the first matching text, whether or not its value was allowed.
          break;
        }
        break;
      case os::Automation::kTypeFloat:
        if (item->getKind() == sApp::kItemFloat && item->isFloatAllowed(value.mFloat))
          item->setFloat(value.mFloat);
        break;
      case os::Automation::kTypeInt:
        if (item->getKind() == sApp::kItemInt && item->isAllowed(value.mInt)) item->setInt(value.mInt);
        break;
      case os::Automation::kTypeBool:
        if (item->getKind() == sApp::kItemSwitch) item->setBool(value.mBool);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Properties and the tool page

void sBenchmark::BenchmarkInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&BenchmarkInfo::getName>(this, "mName", ZeProperty::kCString, 3);
  list->addMember(this, "mMeasureFrame", ZeProperty::kU32, &mMeasureFrame);
  list->addMember(this, "mAvgFPS", ZeProperty::kF32, &mAvgFPS);
  list->addMember(this, "mPrevAvgFPS", ZeProperty::kF32, &mPrevAvgFPS);
}

void sBenchmark::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Benchmark Mode");
  list->addMember(this, "mBenchmarkNum", ZeProperty::kU32, &mBenchmarkNum, 3);
  list->addMember(this, "mBenchmarkIndex", ZeProperty::kU32, &mBenchmarkIndex, 3);
  list->addMember(this, "mBenchmarkAll", ZeProperty::kBool, &mBenchmarkAll, 3);
  list->addMember(this, "mOAEnable", ZeProperty::kBool, &mOAEnable, 3);
  list->addMarker(this, ZeProperty::kGroup, "Benchmark Status");
  list->addMember(this, "mBenchmarkState", ZeProperty::kU32, &mBenchmarkState, 3);
  list->addMember(this, "mFrameTime", ZeProperty::kF32, &mFrameTime, 3);
  list->addMember(this, "mMaxFrameTime", ZeProperty::kU32, &mMaxFrameTime, 3);
  list->addMember(this, "mFrameCount", ZeProperty::kU32, &mFrameCount, 3);
  list->addMarker(this, ZeProperty::kGroup, "Benchmark Info");
  // 0xA3: read-only, not stored, reached through the accessor, one per entry.
  list->addArrayAccessor<&sBenchmark::getInfo, nullptr, &sBenchmark::getBenchmarkNum>(
      this, "BenchmarkInfo", ZeProperty::kClassRef, 0xA3);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void sBenchmark::createToolPage(ZePropertyList* list) {
  // An empty list gets no page at all, not even the "All" entry.
  if (mBenchmarkNum == 0) return;
  list->addMarker(this, ZeProperty::kPageBegin, "Benchmark");
  // 0xFFFFFFFF read as a signed 32-bit index is -1, and runBenchmark takes a negative index as the
  // whole list.
  list->addEvent32<&sBenchmark::runFromTool>(this, "All", kBenchmarkAllArgument);
  list->addMarker(this, ZeProperty::kGroup, "Benchmark List");
  for (u32 i = 0; i < mBenchmarkNum; ++i)
    list->addEvent32<&sBenchmark::runFromTool>(this, mEntries[i].getName(), i);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kPageEnd, "");
}
