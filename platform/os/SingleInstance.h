// One running instance per user: an exclusive lock on a per-user lock file,
// and a per-user local socket on which a later start asks the running one to
// restore its window.
#pragma once

#include <string>

#include "platform/os/OsTypes.h"

namespace platform::os {

// The OS layer's fixed-width names (the engine's own come from the same header).
using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s8, ::os::s16, ::os::s32, ::os::s64, ::os::f32, ::os::f64;

class SingleInstance {
public:
  SingleInstance() = default;
  ~SingleInstance() { release(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  enum Result { kFirst, kAlreadyRunning, kFailed };
  // Takes the lock named `name` in the user's runtime folder. kFirst: this is
  // the only instance and it listens for restore requests.
  Result acquire(const char* name);
  // From a later instance: asks the running one to restore its window.
  bool requestRestore(const char* name);
  // True when a process of the same user asked for a restore since the last call.
  bool pollRestoreRequest();
  void release();

  // $XDG_RUNTIME_DIR when it is a folder of this user closed to others, else
  // greyward5-<uid> in $TMPDIR or /tmp (created 0700 and checked). Empty, with
  // a report, when neither is safe.
  static std::string getRuntimeFolder();

private:
  int mLockFd = -1;
  int mListenFd = -1;
  std::string mSocketPath;
};

}  // namespace platform::os
