// What the lobby store fuzz targets and their seed writer share: a storage
// over a private temporary folder with a fixed storage key (so seeds
// written with it pass the MAC), the place the stored file is checked for,
// and a temporary folder for a statistics file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/online/lobby/LobbyStorage.h"

namespace fuzzlobbystore {

inline constexpr char kPlace[] = "/user/00000000000000ab/save.bin";

// A folder made once per process, 0700, below TMPDIR or /tmp; removed
// with everything in it when the process ends.
inline const std::string& scratchFolder() {
  struct Scratch {
    std::string mPath;
    Scratch() {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gw_fuzz_lobby_XXXXXX";
      if (::mkdtemp(pattern.data())) mPath = pattern;
    }
    ~Scratch() {
      std::error_code ignored;
      if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
  };
  static const Scratch scratch;
  return scratch.mPath;
}

// The storage key: 32 bytes of 0x5A, written 0600 before the storage opens.
inline bool openStorage(online::lobby::Storage* storage, const std::string& folder) {
  const std::string key = folder + "/storage.key";
  const int fd = ::open(key.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  unsigned char bytes[32];
  for (unsigned char& b : bytes) b = 0x5A;
  const bool written = ::write(fd, bytes, sizeof bytes) == ssize_t(sizeof bytes);
  ::close(fd);
  return written && storage->open(folder, nullptr);
}

}  // namespace fuzzlobbystore
