// Whole-file transfers on a worker thread, for files that must never be left
// half written: the save file. A read takes a file's bytes; a replace writes
// a new file beside the old one and swaps it in so that either the old or the
// new bytes are there after a crash, then reads the result back to check it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

namespace os {

enum class TransferResult : u32 {
  kNone,          // nothing asked yet
  kOk,
  kMissing,       // no such file (or folder)
  kReadFailed,    // open or read error, or not a regular file
  kWriteFailed,   // the new file could not be written or swapped in; the old one stays
  kVerifyFailed,  // the file read back differs; the old one was put back
};

class FileTransfer {
public:
  FileTransfer();
  ~FileTransfer();  // waits for the transfer under way
  FileTransfer(const FileTransfer&) = delete;
  FileTransfer& operator=(const FileTransfer&) = delete;

  // Reads at most `limit` bytes of `folder`/`name`; neither the name nor the
  // folder's last level may be a symbolic link. False while busy.
  bool startRead(const std::string& folder, const std::string& name, u32 limit);
  // Replaces `folder`/`name` with `bytes`: "<name>.tmp" is made (exclusive,
  // mode 0600) and synced; the old file is kept as "<name>.bak" (a hard link)
  // while "<name>.tmp" is renamed over it and the folder is synced; the file
  // is then read back and compared: a match drops the backup, a mismatch
  // puts it back. With `keepOld` the old file is first kept as
  // "<name>.damaged" (replacing an older one). False while busy.
  bool startReplace(const std::string& folder, const std::string& name, std::vector<u8> bytes, bool keepOld);
  bool isBusy() const;
  // The last transfer's outcome and (for a read) its bytes; both stay until
  // the next start.
  TransferResult getResult() const;
  const std::vector<u8>& getData() const;
  // Waits until the transfer under way has ended.
  void wait();

  // With sync off, replace skips its fsync calls (benchmarks compare both).
  void setSync(bool on);

  struct Shared;

private:
  std::shared_ptr<Shared> mpShared;
};

// A regular file `name` in `folder` (no link followed at the last step).
bool isFileIn(const std::string& folder, const std::string& name);
// Makes `folder`/`name` (mode 0700) unless it exists; false when it cannot be
// made, or when it is not a folder of its own (a symbolic link is refused).
bool makeFolderIn(const std::string& folder, const std::string& name);

}  // namespace os
