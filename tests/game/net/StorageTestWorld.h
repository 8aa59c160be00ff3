// Shared by the storage tests: HOME and the XDG folders in a temporary
// folder, the storage, loading and information systems, an alert window that
// answers as a script says, and a frame loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ZeError.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/interface/sNoxScreens.h"
#include "game/net/sNoxStorage.h"
#include "platform/online/LocalOnline.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace storagetest {

namespace fs = std::filesystem;

// Counts (and keeps) the lines sent to the error output while it lives.
class ErrorLines {
public:
  // The sink is global to the process, so nested objects of this type must end in reverse order,
  // or an older callback is put back too early.
  ErrorLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputError];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputError];
    // The lambda captures nothing and reaches the vector through the user pointer, which is why
    // output and user are saved and restored as a pair.
    sink.mOutput[ZeMessageSink::kOutputError] = [](const char* text, void* user) {
      static_cast<std::vector<std::string>*>(user)->push_back(text);
    };
    sink.mpUser[ZeMessageSink::kOutputError] = &mLines;
  }
  ~ErrorLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputError] = mSavedUser;
  }
  // The sink keeps the address of mLines, and a copy would restore the saved output a second time.
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;
  std::vector<std::string> mLines;

private:
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

class TempHome {
public:
  TempHome() {
    char pattern[] = "/tmp/gw_storage_XXXXXX";
    // mkdtemp writes the final name into the array it is given, so the pattern has to be a
    // writable local and not a literal.
    if (::mkdtemp(pattern)) mPath = pattern;
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // The text is copied because later setenv calls may invalidate what getenv returned. An
      // empty optional marks a variable that was not set, as distinct from one set to an empty
      // string.
      mSaved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", mPath.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
  }
  ~TempHome() {
    // Entry i of mSaved belongs to entry i of kNames, so both must keep the same order.
    for (size_t i = 0; i < mSaved.size(); ++i) {
      if (mSaved[i]) ::setenv(kNames[i], mSaved[i]->c_str(), 1);
      else ::unsetenv(kNames[i]);
    }
    // With an error code, a file system failure during removal is ignored instead of being thrown
    // out of the destructor.
    std::error_code ignored;
    fs::remove_all(mPath, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  std::string mPath;

private:
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"};
  std::vector<std::optional<std::string>> mSaved;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<u8> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::vector<u8>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read back at once.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives the same six values on every call, so whatever is built from the time is repeatable.
inline void fixedSaveTime(s32 out[6]) {
  const s32 t[6] = {2026, 12, 17, 6, 51, 30};
  for (int i = 0; i < 6; ++i) out[i] = t[i];
}

// The systems of one storage run over a given online service.
class World {
public:
  // The service is kept by address and must outlive this object. The environment and time source
  // are set before the systems are constructed, so their constructors already find them.
  explicit World(online::Online& service) {
    online::set(&service);
    mSavedEnv = sInfoMan::env();
    sInfoMan::env().mpGameSys = &mGame;
    sInfoMan::env().mMainUser = 0;
    sNoxStorage::setTimeSource(fixedSaveTime);
    sNoxScreens::calls() = sNoxScreens::defaults();
    sNoxScreens::sOverlay = 0;
    mpLoader = std::make_unique<sLoadMan>();
    mpInfo = std::make_unique<sInfoMan>();
    mpStorage = std::make_unique<sNoxStorage>();
    // At a quarter second a frame, the 400 counted frames of run() stand for 100 seconds of
    // storage time.
    mpStorage->setFrameSeconds(0.25f);
  }
  ~World() {
    // The systems are torn down by hand in reverse order, while the environment and the online
    // service are still in place. Left to the member destructors, they would go only after both
    // had been reset.
    mpStorage.reset();
    mpInfo.reset();
    mpLoader.reset();
    sNoxStorage::setTimeSource(nullptr);
    sNoxScreens::calls() = sNoxScreens::defaults();
    sInfoMan::env() = mSavedEnv;
    online::set(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  sNoxStorage& storage() { return *mpStorage; }
  sInfoMan& info() { return *mpInfo; }
  sLoadMan& loader() { return *mpLoader; }

  // One frame: storage, loader, then the alert window's answer.
  void frame() {
    // The alert is answered after the storage has moved, so the storage can see the answer on the
    // next frame at the earliest.
    mpStorage->move();
    mpLoader->move();
    sInfoMan& info = *mpInfo;
    if (info.mbSubRequestPending) {
      info.mbSubRequestPending = 0;
      info.mSubState = 0;
    }
    if (info.mbRequestPending) {
      info.mbRequestPending = 0;
      const s32 type = info.mType;
      if (type != sNoxStorage::kAlertClose) mAlerts.push_back(type);
      if (isQuestion(type)) {
        // Only questions use up scripted answers. With {0} queued, a saving box leaves the queue
        // alone, the retry question after it takes 0, and a further question gets 1.
        info.mAnswer = mAnswers.empty() ? 1 : mAnswers.front();
        if (!mAnswers.empty()) mAnswers.pop_front();
      } else if (type != sNoxStorage::kAlertClose && !selfCloses(type)) {
        info.mAnswer = 1;
      }
    }
  }
  // Runs the request until it ends (false when it does not within 400
  // frames; frames while the loader's file is written off the frame do not
  // count).
  bool run() {
    loaderwait::LoaderWait wait;
    for (u32 i = 0; i < 400; ++i) {
      frame();
      // The request must be cleared and the busy state back to 0 together. The test follows
      // frame(), so at least one frame is always played.
      if (mpStorage->mRequest == sNoxStorage::kRequestNone && mpStorage->mBusy == 0) return true;
      if (!mpLoader->isLoading()) continue;
      std::this_thread::yield();
      // Taking one off cancels the loop's increment. At i = 0 the unsigned value wraps to its
      // maximum and the increment brings it back to 0.
      if (wait.uncounted(true)) --i;
    }
    return false;
  }
  static bool isQuestion(s32 type) {
    return type == sNoxStorage::kAlertMakeNew || type == sNoxStorage::kAlertLoadRetry ||
           type == sNoxStorage::kAlertSaveRetry;
  }
  // These boxes are still logged in mAlerts, but mAnswer is left untouched for them.
  static bool selfCloses(s32 type) {
    return type == sNoxStorage::kAlertSaving || type == sNoxStorage::kAlertLoading ||
           type == sNoxStorage::kAlertReturning;
  }

  // Alert types in the order they were raised, with close requests left out.
  std::vector<s32> mAlerts;
  std::deque<s32> mAnswers;  // answers to the yes/no boxes, in turn (1 when none is left)
  // The shared environment points at this member while the object lives, which is one reason
  // copying is deleted.
  cGameSys mGame;

private:
  sInfoMan::Environment mSavedEnv;
  std::unique_ptr<sLoadMan> mpLoader;
  std::unique_ptr<sInfoMan> mpInfo;
  std::unique_ptr<sNoxStorage> mpStorage;
};

}  // namespace storagetest
