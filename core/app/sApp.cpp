// The application object: construction with the window size from the
// settings, creation of the single-instance lock, window and main system, the
// message loop, window resizing and display style.
#include "core/app/sApp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sAppHooks.h"
#include "core/app/sMain.h"
#include "platform/os/Clock.h"
#include "platform/os/Profile.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/VirtualMemory.h"
#include "platform/window/Window.h"

// Owns the program's outer life: the constructor takes over fatal messages and works out a window
// size, create() takes the instance lock, opens the window and makes the main system, and run()
// alternates between window events and frames. Window size, frame size and outer rectangle are
// kept together, and the resizing and style code updates them as a set. Rendering is reached
// through a hook that may be absent, in which case no frame runs. The defaults table at the end
// gives settings items a text chosen by device name.
ZE_DTI_DEFINE_NOINSTANCE(sApp, cSystem, 0, 0)

sApp* sApp::spInstance = nullptr;
// These pointers are borrowed and not deleted here. The render hook is used through getRenderHook,
// which also asks whether its system exists.
sAppRenderHook* sApp::spRenderHook = nullptr;
sAppInputHook* sApp::spInputHook = nullptr;
sAppCursorHook* sApp::spCursorHook = nullptr;
sAppResourceHook* sApp::spResourceHook = nullptr;

namespace {

constexpr const char kAppResolutionKey[] = "Resolution";
constexpr const char kAppDisplaySection[] = "DISPLAY";
constexpr const char kAppUnknownText[] = "Unknown";
// Moves the window 16 pixels below the exact centre of the screen.
constexpr s32 kAppTopOffset = 16;

// Rounds up to a multiple of 8: 1366 gives 1368, and 1080 stays 1080.
s32 appRoundUp8(s32 v) { return (v + 7) & ~7; }

// As atoi, without its overflow: texts that are no number give 0.
s64 appParseNumber(const char* text) { return std::strtoll(text, nullptr, 10); }

// Compares in 64 bits before narrowing, so a text such as "5000000000" is held to the maximum
// instead of wrapping to some other size.
s32 appClamp(s64 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : s32(v); }

struct AppLanguage {
  const char* mpCode;
  s32 mIndex;
};
// Chinese is not listed because its index, 7 or 8, depends on the region; languageFromLocale
// handles it before searching here.
constexpr AppLanguage kAppLanguages[] = {
    {"ja", 0}, {"en", 1}, {"fr", 2}, {"es", 3}, {"de", 4}, {"it", 5}, {"ko", 6}, {"pt", 9}, {"ru", 10},
    {"pl", 11}, {"nl", 12}, {"fi", 13}, {"sv", 14}, {"da", 15}, {"no", 16}, {"nb", 16}, {"nn", 16}, {"cs", 17},
};
constexpr s32 kAppLanguageOther = 18;
constexpr u64 kAppReserveGranularity = 0x10000;

// The fatal routine of the message sink while the application exists: the
// text goes to the error output with the program's title and into a message
// box when there is a display to show one; the program then ends (the sink's
// caller does that).
void appFatalOutput(const char* text, void*) {
  // The title makes the line non-empty even for an empty text, which the call of back() relies on.
  std::string line = std::string(sApp::kTitle) + ": " + text;
  if (line.back() != '\n') line += '\n';
  ZeMessageSink::printToStderr(line.c_str(), nullptr);
  platform::window::showFatalMessage(sApp::kTitle, text, ZeError::kExitCode);
}

// The address space reserved at start-up on request, kept for the program's life.
void* sAppReservedRegion = nullptr;

}  // namespace

// The fatal output is replaced first, so a fatal message during the rest of construction already
// uses it; the previous one is kept for the destructor. The limits, screen size and default size
// must be set before applyResolution, which reads them all.
sApp::sApp(u32 reserveSize) {
  ZeMessageSink& sink = ZeMessageSink::global();
  mpPreviousFatal = sink.mOutput[ZeMessageSink::kOutputFatal];
  mpPreviousFatalUser = sink.mpUser[ZeMessageSink::kOutputFatal];
  sink.mOutput[ZeMessageSink::kOutputFatal] = &appFatalOutput;
  sink.mpUser[ZeMessageSink::kOutputFatal] = nullptr;
  spInstance = this;
  mbActive = false;
  mbCaption = true;
  mWindowStyle = kStyleWindowed;
  mMinSize = {kMinWidth, kMinHeight};
  mMaxSize = {kMaxWidth, kMaxHeight};
  platform::window::getScreenSize(&mScreenSize.mWidth, &mScreenSize.mHeight);
  mWindowSize = {kDefaultWidth, kDefaultHeight};
  applyResolution(ZeRegistry::get().readString(kAppResolutionKey, kAppDisplaySection, "").getText());
  platform::window::setScreenSaver(false);
  mLanguage = languageFromLocale(platform::window::getLocaleName().c_str());
  // Address space is only reserved on request; the program entry asks for none.
  if (reserveSize && !sAppReservedRegion) {
    // Rounds up to whole 64 KiB blocks: 100000 bytes become 131072. The sum is made in 64 bits so
    // that a request near 4 GiB does not wrap.
    const u64 size = (u64(reserveSize) + kAppReserveGranularity - 1) & ~(kAppReserveGranularity - 1);
    sAppReservedRegion = os::VirtualMemory::reserve(size_t(size));
    if (sAppReservedRegion) {
      // Set only in the object that made the reservation, so its destructor alone releases the
      // region.
      mpReserved = sAppReservedRegion;
      mReservedSize = size;
    }
  }
}

sApp::~sApp() {
  // The items go before the main system, since their bindings hold bare pointers to owners and
  // fields.
  destroyItems();
  delete mpMain;
  mpMain = nullptr;
  if (mpReserved) {
    os::VirtualMemory::release(mpReserved, size_t(mReservedSize));
    sAppReservedRegion = nullptr;
    mpReserved = nullptr;
    mReservedSize = 0;
  }
  platform::window::setScreenSaver(true);
  if (mbWindowOpen) platform::window::shutdown();
  mbWindowOpen = false;
  // The instance lock is given up only after the window has been shut down.
  delete mpInstanceLock;
  mpInstanceLock = nullptr;
  if (spInstance == this) spInstance = nullptr;
  ZeMessageSink& sink = ZeMessageSink::global();
  // Restored only while this class's routine is still installed; an output that someone set later
  // stays in place.
  if (sink.mOutput[ZeMessageSink::kOutputFatal] == &appFatalOutput) {
    sink.mOutput[ZeMessageSink::kOutputFatal] = mpPreviousFatal;
    sink.mpUser[ZeMessageSink::kOutputFatal] = mpPreviousFatalUser;
  }
}

// Sets the window size from a "WIDTHxHEIGHT" text, then fits it to the screen and centres it. The
// screen rules also run without a usable text, so the default size is fitted too. "1920x1080" on a
// 1366x768 screen ends as 1368x768.
void sApp::applyResolution(const char* text) {
  const bool given = text && text[0] && !platform::os::equalNoCase(text, kAppUnknownText);
  // Starting from the current size lets a part missing from the text count as asked for, so it
  // causes no warning unless the screen rules change it.
  s64 askedWidth = mWindowSize.mWidth, askedHeight = mWindowSize.mHeight;
  if (given) {
    // Width and height are split at the "x"; a missing part keeps its value.
    // Values that are no number, not positive or too large are held to the
    // window's minimum and maximum.
    const char* x = std::strchr(text, 'x');
    // "1600" sets only the width, "x900" only the height, and "1600x" again only the width.
    const std::string widthText = x ? std::string(text, size_t(x - text)) : std::string(text);
    if (!widthText.empty()) {
      askedWidth = appParseNumber(widthText.c_str());
      mWindowSize.mWidth = appClamp(askedWidth, mMinSize.mWidth, mMaxSize.mWidth);
    }
    if (x && x[1]) {
      askedHeight = appParseNumber(x + 1);
      mWindowSize.mHeight = appClamp(askedHeight, mMinSize.mHeight, mMaxSize.mHeight);
    }
  }
  if (mWindowSize.mWidth > mScreenSize.mWidth) {
    mWindowSize.mWidth = appRoundUp8(mScreenSize.mWidth);
    // The division comes first and drops the remainder: 1368 / 16 is 85, times 9 is 765, rounded
    // up to 768.
    mWindowSize.mHeight = appRoundUp8(mWindowSize.mWidth / 16 * 9);
  }
  // Tested after the width rule, because that rule may have set a new height.
  if (mWindowSize.mHeight > mScreenSize.mHeight) mWindowSize.mHeight = appRoundUp8(mScreenSize.mHeight);
  placeWindowRect();
  // tellOnce comes last in the condition, so it is not asked about a line that fits.
  if (given && (askedWidth != mWindowSize.mWidth || askedHeight != mWindowSize.mHeight) &&
      tellOnce(kAppDisplaySection, kAppResolutionKey, text))
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "sApp: %s=%s does not fit the window's limits or the %dx%d screen; the window is %dx%d\n",
                          kAppResolutionKey, text, mScreenSize.mWidth, mScreenSize.mHeight, mWindowSize.mWidth,
                          mWindowSize.mHeight);
}

// Centres the outer rectangle, frame included. With no frame, 1280x720 on a 1920x1080 screen gives
// left 320, top 196, right 1600 and bottom 916. The frame size stays zero until create() has
// opened the window.
void sApp::placeWindowRect() {
  const s32 outerW = mWindowSize.mWidth + mFrameSize.mWidth;
  const s32 outerH = mWindowSize.mHeight + mFrameSize.mHeight;
  mWindowRect.mLeft = (mScreenSize.mWidth - outerW) / 2;
  mWindowRect.mTop = (mScreenSize.mHeight - outerH) / 2 + kAppTopOffset;
  mWindowRect.mRight = mWindowRect.mLeft + outerW;
  mWindowRect.mBottom = mWindowRect.mTop + outerH;
}

// Maps a locale name to the program's language index: "de_DE.UTF-8" gives 4, "zh_TW" 7, "zh_CN" 8,
// and an unlisted language 18.
s32 sApp::languageFromLocale(const char* locale) {
  if (!locale || !locale[0] || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
      std::strcmp(locale, "POSIX") == 0)
    return 1;  // no language chosen: the program's English
  // Setting bit 0x20 lowers ASCII letters, so "DE" matches "de".
  char code[3] = {char(locale[0] | 0x20), locale[1] ? char(locale[1] | 0x20) : '\0', '\0'};
  // The second character is tested before the third is read, so a one-letter name is not read past
  // its end. A three-letter code such as "fil" fails here and gives 18.
  const bool twoLetters = locale[1] && (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' ||
                                        locale[2] == '@' || locale[2] == '-');
  if (!twoLetters) return kAppLanguageOther;
  if (std::strcmp(code, "zh") == 0)
    return (std::strncmp(locale + 2, "_TW", 3) == 0 || std::strncmp(locale + 2, "-TW", 3) == 0) ? 7 : 8;
  for (const AppLanguage& l : kAppLanguages)
    if (std::strcmp(code, l.mpCode) == 0) return l.mIndex;
  return kAppLanguageOther;
}

// Returns false without a main class, when another instance runs, when the window cannot open or
// when the main system cannot be made. What was made before a late failure stays for the
// destructor to free.
bool sApp::create(const char* title, const char* className, ZeDTI* mainClass) {
  if (!mainClass) return false;
  mpInstanceLock = new platform::os::SingleInstance;
  switch (mpInstanceLock->acquire(mainClass->getName())) {
    case platform::os::SingleInstance::kAlreadyRunning:
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s is already running%s\n", title,
                            mpInstanceLock->requestRestore(mainClass->getName()) ? "; its window is brought back" : "");
      // Deleted at once, so this object keeps no lock that belongs to the running instance.
      delete mpInstanceLock;
      mpInstanceLock = nullptr;
      return false;
    case platform::os::SingleInstance::kFailed:
      ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                            "sApp: the single-instance lock is not available; running without it\n");
      // A lock that cannot be had is no reason to stop; the start goes on as if this were the
      // first instance.
      break;
    case platform::os::SingleInstance::kFirst: break;
  }

  if (!platform::window::open(title, mWindowRect.mLeft, mWindowRect.mTop, mWindowSize.mWidth, mWindowSize.mHeight))
    return false;
  mbWindowOpen = true;
  // The frame is known only once the window exists; later rectangle sums include it.
  platform::window::getFrameSize(&mFrameSize.mWidth, &mFrameSize.mHeight);

  ZeObject* object = mainClass->newInstance();
  mpMain = object ? object->castTo<sMain>() : nullptr;
  // An object of a class not derived from sMain is deleted here, since mpMain would not own it.
  if (object && !mpMain) delete object;
  if (!mpMain) ZeMessageSink::report(ZeMessageSink::kOutputError, "sApp: the main system %s could not be made\n",
                                     mainClass->getName());
  // Read after the main system is made, so that items registered during its making get their
  // values too.
  readConfig();
  writeConfig();
  return mpMain != nullptr;
}

sAppRenderHook* sApp::getRenderHook() { return spRenderHook && spRenderHook->exists() ? spRenderHook : nullptr; }

// Only sets the flag: the event or frame in progress is completed, and run() leaves its loop at
// the next test.
void sApp::postQuit(s32 code) {
  mbQuit = true;
  mQuitCode = code;
}

bool sApp::idleStep() {
  // An inactive window without background running still gets kIdleFrames steps: the countdown goes
  // 3, 2, 1, 0, and from then on each call sleeps 1 ms instead. Being active refills it.
  if (!mBackgroundMove && !mbActive && mIdleCountdown <= 0) {
    (mpMain ? mpMain->getClock() : os::clock()).sleep(1);
    return false;
  }
  if (!mBackgroundMove && !mbActive) --mIdleCountdown;
  else if (mbActive) mIdleCountdown = kIdleFrames;

  sAppRenderHook* render = getRenderHook();
  if (!render || !render->preFrame() || !mpMain) return false;
  mpMain->move();
  // These marks last until a frame has run, so move() can see them once; when preFrame refuses,
  // they are kept for a later frame.
  mbSizeMoveEnded = false;
  mbMenuEnded = false;
  mCursorHitTest = 0;
  mNonClientClick = 0;
  return true;
}

s32 sApp::run() {
  mIdleCountdown = kIdleFrames;
  platform::window::Event event;
  while (!mbQuit) {
    if (mpInstanceLock && mpInstanceLock->pollRestoreRequest()) platform::window::restore();
    // Events come first: a frame step runs only when the queue is empty.
    if (platform::window::pollEvent(&event)) {
      handleEvent(event);
      continue;
    }
    idleStep();
  }
  return mQuitCode;
}

void sApp::resizeWindow(Size size) {
  if (!mpMain) return;
  sAppRenderHook* render = getRenderHook();
  // In full screen only the stored size and rectangle change, the right and bottom edges by the
  // difference; the window itself is not touched.
  if (render && render->isFullScreen()) {
    mWindowRect.mRight += size.mWidth - mWindowSize.mWidth;
    mWindowRect.mBottom += size.mHeight - mWindowSize.mHeight;
    mWindowSize = size;
    return;
  }
  mWindowStyle = kStyleWindowed;
  const s32 outerW = size.mWidth + mFrameSize.mWidth;
  const s32 outerH = size.mHeight + mFrameSize.mHeight;
  // The window grows or shrinks about its centre: edges 320 and 1600 have centre 960, so an outer
  // width of 1600 starts at 160.
  const s32 centreX = (mWindowRect.mLeft + mWindowRect.mRight) / 2;
  const s32 centreY = (mWindowRect.mTop + mWindowRect.mBottom) / 2;
  Rect r = {centreX - outerW / 2, centreY - outerH / 2, 0, 0};
  auto keepOnScreen = [](s32 start, s32 extent, s32 screen) {
    // This test comes first, so the subtraction below cannot give a negative start. A start of
    // 1500 with extent 800 on 1920 becomes 1120.
    if (extent > screen) return 0;
    if (start < 0) return 0;
    if (start + extent > screen) return screen - extent;
    return start;
  };
  r.mLeft = keepOnScreen(r.mLeft, outerW, mScreenSize.mWidth);
  r.mTop = keepOnScreen(r.mTop, outerH, mScreenSize.mHeight);
  r.mRight = r.mLeft + outerW;
  r.mBottom = r.mTop + outerH;
  mWindowRect = r;
  mWindowSize = size;
  platform::window::setClientRect(r.mLeft, r.mTop, size.mWidth, size.mHeight);
}

void sApp::applyDisplayStyle() {
  sAppRenderHook* render = getRenderHook();
  if (!render || !mpMain) return;
  // The windowed size and rectangle are left alone here, so the position is still known on the
  // return to a window.
  if (render->isFullScreen()) {
    mWindowStyle = kStyleFullScreen;
    platform::window::setFullScreen(true);
    return;
  }
  mWindowStyle = kStyleWindowed;
  // The renderer's back buffer decides the client size; the top left corner stays and the other
  // edges follow.
  render->getBackBufferSize(&mWindowSize.mWidth, &mWindowSize.mHeight);
  mWindowRect.mRight = mWindowRect.mLeft + mWindowSize.mWidth + mFrameSize.mWidth;
  mWindowRect.mBottom = mWindowRect.mTop + mWindowSize.mHeight + mFrameSize.mHeight;
  // Full screen is left before the window's rectangle is set.
  platform::window::setFullScreen(false);
  platform::window::setClientRect(mWindowRect.mLeft, mWindowRect.mTop, mWindowSize.mWidth, mWindowSize.mHeight);
}

// Settings defaults by device (the pad system's per-controller maps).
const sApp::DefaultRow* sApp::spDefaultRows = nullptr;
u32 sApp::sDefaultRowNum = 0;

// Keeps the pointer without copying, so the rows must outlive their use. Null rows force the count
// to 0, which keeps findDefault from reading them.
void sApp::setDefaultsTable(const DefaultRow* rows, u32 count) {
  spDefaultRows = rows;
  sDefaultRowNum = rows ? count : 0;
}

// The first row with this section and key decides, even when it has no text; later rows are not
// looked at.
const char* sApp::findDefault(const char* section, const char* key, const char* device) {
  for (u32 i = 0; i < sDefaultRowNum; ++i) {
    const DefaultRow& row = spDefaultRows[i];
    if (!platform::os::equalNoCase(row.mpSection, section) || !platform::os::equalNoCase(row.mpKey, key)) continue;
    const char* text = row.mpText && row.mpText[0] ? row.mpText : nullptr;
    for (u32 c = 0; device && device[0] && c < row.mColumnNum; ++c) {
      const DefaultColumn& column = row.mpColumns[c];
      // The device name is searched with regard to case. For "Pad Pro", columns "Pad" then "Pad
      // Pro" give the second text, while the reverse order gives the text of "Pad", so longer
      // names belong after shorter ones.
      if (column.mpText && column.mpText[0] && std::strstr(device, column.mpDevice)) text = column.mpText;
    }
    return text;
  }
  return nullptr;
}

void sApp::setGroupDevice(const char* text, u16 groupMask) {
  for (u32 i = 0; i < kSectionNum; ++i) {
    if (!(kSections[i].mMask & groupMask)) continue;
    std::strncpy(mGroupDevice[i], text ? text : "", kGroupDeviceMax - 1);
    // strncpy adds no end mark when the text fills its limit; names are cut to 255 characters.
    mGroupDevice[i][kGroupDeviceMax - 1] = 0;
  }
}

// Wants the mask of exactly one section; a combination of groups matches none and gives an empty
// name.
const char* sApp::getGroupDevice(u16 group) const {
  for (u32 i = 0; i < kSectionNum; ++i)
    if (kSections[i].mMask == group) return mGroupDevice[i];
  return "";
}

void sApp::resetGroupDefaults() {
  const char* device = getGroupDevice(kGroupJoypad);
  for (u32 i = 0; i < mItemNum; ++i) {
    Item* item = mpItems[i];
    if (!(item->getGroup() & kGroupJoypad)) continue;
    // With no device name set, the row's plain default is used. Only the items change; the file is
    // not written here.
    if (const char* text = findDefault("JOYPAD", item->getKey(), device)) item->setText(text);
  }
}
