// SDL2 backend of the window layer.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"
#include "platform/gpu/GlDevice.h"
#include "platform/input/Input.h"
#include "platform/os/Report.h"
#include "platform/window/Window.h"

namespace platform::window {

namespace {

SDL_Window* sWindow = nullptr;
// The size a window takes when the display tells none.
constexpr s32 kWindowFallbackWidth = 1280, kWindowFallbackHeight = 720;
volatile std::sig_atomic_t sStopSignals = 0;

// A stop signal is taken at the next event read, and the program then ends
// through its shutdown. A frame or a shutdown step that blocks holds that
// back, so the first signal also starts the grace: a program still running
// kStopGraceSeconds later ends at once, as it does on a signal that comes
// later than kStopRepeatSeconds after the first. The handler may run on any
// thread, two at once: the first signal's time is stored before the mark
// that a stop was asked for, so a repeat never reads a time not yet set.
std::atomic<bool> sStopAsked{false};
std::atomic<u64> sStopFirstAt{0};
std::atomic<const StopTiming*> spStopTiming{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<u64>::is_always_lock_free &&
              std::atomic<const StopTiming*>::is_always_lock_free);

u64 windowStopNow() {
  const StopTiming* timing = spStopTiming.load();
  if (timing && timing->mpNow) return timing->mpNow();
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return u64(now.tv_sec) * 1000000000ull + u64(now.tv_nsec);
}

void windowStartGrace(unsigned seconds) {
  const StopTiming* timing = spStopTiming.load();
  if (timing && timing->mpStartGrace)
    timing->mpStartGrace(seconds);
  else
    ::alarm(seconds);
}

void windowEndNow(int) {
  static constexpr char kLine[] = "still running after a stop request: ending now\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kLine, sizeof kLine - 1);
  ::_exit(kStopForcedExitCode);
}

void windowOnStopSignal(int signal) {
  const u64 now = windowStopNow();
  if (sStopAsked.load()) {
    if (now - sStopFirstAt.load() < u64(kStopRepeatSeconds) * 1000000000ull) return;  // the same request
    windowEndNow(signal);
  }
  sStopFirstAt.store(now);
  sStopAsked.store(true);
  sStopSignals = 1;
  windowStartGrace(kStopGraceSeconds);
}

// The fatal box runs SDL's own message loop, which reads no stop request: a
// stop signal then ends the program at once, with the fatal exit's code.
volatile std::sig_atomic_t sFatalExitCode = 1;
void windowOnStopSignalAtFatal(int) { ::_exit(sFatalExitCode); }

// The message box's font is at most about this wide per character over a
// line of text (9 pixels measured on a 1024-pixel screen); the box keeps a
// quarter of the screen free.
constexpr u32 kFatalBoxCharWidth = 10;
constexpr u32 kFatalBoxMinColumns = 20, kFatalBoxMaxColumns = 100;

u32 fatalBoxColumns() {
  SDL_Rect bounds{0, 0, kWindowFallbackWidth, kWindowFallbackHeight};
  const int display = sWindow ? SDL_GetWindowDisplayIndex(sWindow) : 0;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0) bounds.w = kWindowFallbackWidth;
  const u32 columns = u32(bounds.w) * 3 / 4 / kFatalBoxCharWidth;
  return columns < kFatalBoxMinColumns ? kFatalBoxMinColumns : columns > kFatalBoxMaxColumns ? kFatalBoxMaxColumns : columns;
}

u32 windowKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_F4: return kKeyF4;
    case SDLK_F10: return kKeyF10;
    case SDLK_SPACE: return kKeySpace;
    default: return kKeyOther;
  }
}

bool windowTranslate(const SDL_Event& e, Event* out) {
  *out = Event();
  switch (e.type) {
    case SDL_QUIT: out->mType = EventType::kClose; return true;
    case SDL_DROPFILE:
      SDL_free(e.drop.file);
      out->mType = EventType::kDropFile;
      return true;
    case SDL_KEYDOWN: {
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      const u32 key = windowKeyOf(e.key.keysym.sym);
      // Only the keys the shell gives a meaning to as system keys.
      if (!alt && key != kKeyF10) return false;
      out->mType = EventType::kSysKeyDown;
      out->mKey = key;
      out->mbAlt = alt;
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->mType = EventType::kClose; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->mType = EventType::kActivate; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->mType = EventType::kDeactivate; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out->mType = EventType::kMinimized; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: out->mType = EventType::kMaximized; return true;
        case SDL_WINDOWEVENT_RESTORED: out->mType = EventType::kRestored; return true;
        case SDL_WINDOWEVENT_EXPOSED: out->mType = EventType::kPaint; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out->mType = EventType::kResized;
          out->mX = e.window.data1;
          out->mY = e.window.data2;
          return true;
        case SDL_WINDOWEVENT_MOVED:
          out->mType = EventType::kMoved;
          out->mX = e.window.data1;
          out->mY = e.window.data2;
          return true;
        default: return false;
      }
    default: return false;
  }
}

// The display the user's session names, for the message when none opens.
std::string windowDisplayNames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(variable); value && value[0])
      names += std::string(names.empty() ? "" : ", ") + variable + "=\"" + value + "\"";
  return names;
}

}  // namespace

bool startVideo(std::string* why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && asked[0];
  const std::string names = windowDisplayNames();
  if (!driverAsked) {
    // Left to itself SDL would end on its offscreen driver: a game with no
    // window that still runs. Only the drivers of a display the session
    // names are tried (the same order as SDL's own), so that one missing is
    // said plainly and no driver probes a display that is not there.
    std::string drivers;
    if (const char* x = std::getenv("DISPLAY"); x && x[0]) drivers = "x11";
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && w[0]) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      if (why) *why = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) {
      *why = driverAsked ? std::string("no display: the video driver SDL_VIDEODRIVER=\"") + asked + "\" did not start"
                         : "no display: " + names + " cannot be opened";
      *why += std::string(" (") + SDL_GetError() + ")";
    }
    // What the failed start left behind (its session bus connection) goes
    // now, when nothing else of SDL runs.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  return true;
}

bool open(const char* title, s32 x, s32 y, s32 width, s32 height) {
  if (sWindow) return true;
  if (std::string why; !startVideo(&why)) {
    ::os::report(::os::ReportKind::kError, "%s", why.c_str());
    return false;
  }
  // The GL backend draws into this window when the video driver is a real one.
  const Uint32 glFlags = gpu::gl::prepareWindow();
  sWindow = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_SHOWN | glFlags);
  if (!sWindow) {
    ::os::report(::os::ReportKind::kError, "window: the window could not be made: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_RaiseWindow(sWindow);
  return true;
}

void close() {
  if (!sWindow) return;
  SDL_DestroyWindow(sWindow);
  sWindow = nullptr;
}

void shutdown() {
  close();
  SDL_Quit();
}

bool isOpen() { return sWindow != nullptr; }

void* nativeWindow() { return sWindow; }

bool pollEvent(Event* event) {
  if (takeStopSignal()) {
    *event = Event();
    event->mType = EventType::kClose;
    return true;
  }
  if (!sWindow) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Key, mouse and device events are the input layer's as well.
    input::handleSdlEvent(e);
    if (e.type == SDL_AUDIODEVICEADDED && !e.adevice.iscapture) audio::noteSdlDeviceAdded();
    if (windowTranslate(e, event)) return true;
  }
  return false;
}

// Headless drivers may tell a desktop of 0 x 0: such a size is no size.
void getScreenSize(s32* width, s32* height) {
  SDL_DisplayMode mode;
  if (startVideo(nullptr) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = kWindowFallbackWidth;
    *height = kWindowFallbackHeight;
  }
}

u32 getDisplayModes(DisplayMode* out, u32 max) {
  if (!startVideo(nullptr)) return 0;
  const int count = SDL_GetNumDisplayModes(0);
  u32 n = 0;
  for (int i = 0; i < count && n < max; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    out[n++] = DisplayMode{mode.w, mode.h, mode.refresh_rate};
  }
  // A display whose modes have no size offers the size getScreenSize gives.
  if (n == 0 && count > 0 && max > 0) out[n++] = DisplayMode{kWindowFallbackWidth, kWindowFallbackHeight, 0};
  return n;
}

void getFrameSize(s32* width, s32* height) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!sWindow || SDL_GetWindowBordersSize(sWindow, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  *width = left + right;
  *height = top + bottom;
}

void getClientRect(s32* x, s32* y, s32* width, s32* height) {
  int ix = 0, iy = 0, iw = 0, ih = 0;
  if (sWindow) {
    SDL_GetWindowPosition(sWindow, &ix, &iy);
    SDL_GetWindowSize(sWindow, &iw, &ih);
  }
  *x = ix;
  *y = iy;
  *width = iw;
  *height = ih;
}

void setClientRect(s32 x, s32 y, s32 width, s32 height) {
  if (!sWindow) return;
  SDL_SetWindowPosition(sWindow, x, y);
  SDL_SetWindowSize(sWindow, width, height);
}

void setFullScreen(bool on) {
  if (sWindow) SDL_SetWindowFullscreen(sWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void restore() {
  if (sWindow) {
    SDL_RestoreWindow(sWindow);
    SDL_RaiseWindow(sWindow);
  }
}

void minimize() {
  if (sWindow) SDL_MinimizeWindow(sWindow);
}

bool isMinimized() { return sWindow && (SDL_GetWindowFlags(sWindow) & SDL_WINDOW_MINIMIZED); }
bool isMaximized() { return sWindow && (SDL_GetWindowFlags(sWindow) & SDL_WINDOW_MAXIMIZED); }

void setScreenSaver(bool enabled) {
  if (!startVideo(nullptr)) return;
  if (enabled) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

void showFatalMessage(const char* title, const char* text, int exitCode) {
  // A stop asked for before the box ends the program now: nobody is there
  // to answer it. That holds also for a stop already taken, whose shutdown
  // reported the fatal error: the box would hold the program until the
  // stop's grace ran out, and it would end with the forced exit's code.
  if (sStopAsked.load()) {
    std::fflush(nullptr);
    ::_exit(exitCode);
  }
  // Headless drivers have no message box; the error output is the report there.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!sWindow || !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return;
  sFatalExitCode = exitCode;
  struct sigaction action = {};
  action.sa_handler = windowOnStopSignalAtFatal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A stop that came between the look above and the handlers' change.
  if (sStopAsked.load()) ::_exit(exitCode);
  std::string shown = text ? text : "";
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, wrapToColumns(shown, fatalBoxColumns()).c_str(), sWindow);
}

std::string wrapToColumns(const std::string& text, u32 columns) {
  if (columns == 0) return text;
  std::string out;
  size_t width = 0;  // characters on the line being filled
  auto newLine = [&] {
    out += '\n';
    width = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' || text[i] == ' ') {
      if (text[i++] == '\n') newLine();
      continue;
    }
    size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    std::string_view word(text.data() + i, end - i);
    i = end;
    if (width > 0 && width + 1 + word.size() > columns) {
      newLine();
    } else if (width > 0) {
      out += ' ';
      ++width;
    }
    while (word.size() > columns) {
      size_t cut = word.find_last_of("/\\", columns - 1);
      cut = cut == std::string_view::npos ? columns : cut + 1;
      out.append(word.substr(0, cut));
      newLine();
      word.remove_prefix(cut);
    }
    out.append(word);
    width += word.size();
  }
  return out;
}

void installStopSignals() {
  struct sigaction action = {};
  action.sa_handler = windowOnStopSignal;
  // One stop handler at a time on a thread: SIGINT does not break into SIGTERM's.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigemptyset(&action.sa_mask);
  action.sa_handler = windowEndNow;
  sigaction(SIGALRM, &action, nullptr);
}

bool stopAsked() { return sStopAsked.load(); }

void setStopTiming(const StopTiming* timing) { spStopTiming.store(timing); }

void resetStopRequest() {
  sStopSignals = 0;
  sStopAsked.store(false);
  windowStartGrace(0);
}

bool takeStopSignal() {
  if (!sStopSignals) return false;
  sStopSignals = 0;
  return true;
}

std::string getLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && value[0]) return value;
  return std::string();
}

}  // namespace platform::window
