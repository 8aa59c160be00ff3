// The program's one top-level window over SDL2: creation, placement, the
// events the shell handles, screen size and screen saver, and SIGINT/SIGTERM
// delivered as a close request. Headless under SDL_VIDEODRIVER=dummy.
#pragma once

#include <string>

#include "platform/os/OsTypes.h"

namespace platform::window {

// The OS layer's fixed-width names (the engine's own come from the same header).
using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s8, ::os::s16, ::os::s32, ::os::s64, ::os::f32, ::os::f64;

enum class EventType : u32 {
  kNone,
  kClose,        // the close button, Alt+F4 or SIGINT/SIGTERM
  kActivate,     // the application became the active one
  kDeactivate,
  kMinimized,
  kRestored,
  kMaximized,
  kResized,      // mX, mY: new client width and height
  kMoved,        // mX, mY: new client position
  kSysKeyDown,   // mKey, mbAlt
  kPaint,
  kDropFile,
};
enum Key : u32 { kKeyOther, kKeyEnter, kKeyF4, kKeyF10, kKeySpace };

struct Event {
  EventType mType = EventType::kNone;
  s32 mX = 0;
  s32 mY = 0;
  u32 mKey = kKeyOther;
  bool mbAlt = false;
};

// Starts the video system on the display the session names, or on the driver
// SDL_VIDEODRIVER asks for; never on a driver that draws nowhere unless it is
// asked for. False with a one-line reason ("no display: ...") when none starts.
bool startVideo(std::string* why);
// Opens the window with the client rectangle given, shown and raised.
bool open(const char* title, s32 x, s32 y, s32 width, s32 height);
void close();
// The open window as the GPU layer takes it (an SDL_Window), null when none is open.
void* nativeWindow();
void shutdown();  // closes the window and ends the video system
bool isOpen();
bool pollEvent(Event* event);

// The desktop size; 1280 x 720 when the display tells none (or 0 x 0).
void getScreenSize(s32* width, s32* height);
struct DisplayMode { s32 mWidth, mHeight, mRefreshRate; };
// The display's modes, largest first; at most `max` are written. Modes of no
// size are left out; when no other is left, the one mode is 1280 x 720 with no
// refresh rate (0).
u32 getDisplayModes(DisplayMode* out, u32 max);
// Outer size minus client size (0 when the system draws no frame).
void getFrameSize(s32* width, s32* height);
void getClientRect(s32* x, s32* y, s32* width, s32* height);
void setClientRect(s32 x, s32 y, s32 width, s32 height);
void setFullScreen(bool on);
void restore();
void minimize();
bool isMinimized();
bool isMaximized();
void setScreenSaver(bool enabled);
// Shows a fatal message in a message box over the window when one is open on a
// real display; the caller has written it to the error output. The text is
// wrapped to fit inside the screen. While the box shows, SIGINT and SIGTERM
// end the program at once with `exitCode`, the code of the fatal exit that
// follows the box; after a stop was asked for (also one already read as a
// close, whose shutdown reports the error) no box shows and the program ends
// at once with that code.
void showFatalMessage(const char* title, const char* text, int exitCode);
// `text` with its lines broken at spaces so that none is longer than
// `columns` characters; a word longer than that is broken after its last
// path separator that fits, else at the limit.
std::string wrapToColumns(const std::string& text, u32 columns);

// SIGINT and SIGTERM ask the program to stop: the request is one kClose
// event, read by pollEvent, and starts the stop's grace. A program still
// running kStopGraceSeconds later ends at once with kStopForcedExitCode (the
// alarm signal is the grace's timer). A stop signal within kStopRepeatSeconds
// of the first is the same request (a supervisor that signals the process
// and then its process group, as `timeout` does); one after that ends the
// program at once with the same code.
constexpr unsigned kStopGraceSeconds = 15;
constexpr unsigned kStopRepeatSeconds = 2;
constexpr int kStopForcedExitCode = 1;
void installStopSignals();
bool takeStopSignal();
// Whether SIGINT or SIGTERM came since the program started (not taken by
// takeStopSignal): a layer stuck waiting, as for a driver that holds its
// thread, gives up its wait for it.
bool stopAsked();
// What the stop signals read and start, for tests: the time of a signal (a
// monotonic count of nanoseconds) and the grace's timer (seconds; 0 cancels
// it). A null member, or a null record, is the system's: the monotonic
// clock, the alarm. Both run inside the signal handler: they must be safe
// there (no lock, no allocation).
struct StopTiming {
  u64 (*mpNow)() = nullptr;
  void (*mpStartGrace)(unsigned seconds) = nullptr;
};
void setStopTiming(const StopTiming* timing);
// Forgets a stop that was asked for (stopAsked answers false again) and
// cancels its grace.
void resetStopRequest();

// The user's locale name ("fr_FR.UTF-8"), from LC_ALL, LC_MESSAGES or LANG.
std::string getLocaleName();

}  // namespace platform::window
