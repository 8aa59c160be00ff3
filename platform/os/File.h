// The file layer over POSIX: engine paths (backslashes, case-insensitive loose
// files) become native ones; plain, positioned and overlapped reads; find; folders.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os {

// Engine paths hold at most 259 characters and their NUL.
constexpr std::size_t kMaxPath = 260;

enum class FileAccess { kRead, kWrite, kReadWrite };

// Turns an engine path into a native one in `out` (kMaxPath bytes): '\' becomes
// '/', and each part that does not exist as spelled is looked up without regard
// to case. Refuses (false) drive forms ("C:"), "\\" and "//" forms, ".." parts,
// empty paths and paths of 260 characters or more.
bool toNativePath(const char* path, char* out);

// Opens a native-or-engine path; read needs an existing file, the write forms
// create or truncate it. Returns the handle, or -1 with `lastError` set.
int fileOpen(const char* path, FileAccess access);
void fileClose(int handle);
// Each returns the bytes moved, or -1 on failure.
std::int64_t fileRead(int handle, void* buffer, std::size_t n);
std::int64_t fileReadAt(int handle, void* buffer, std::size_t n, std::uint64_t offset);
std::int64_t fileWrite(int handle, const void* buffer, std::size_t n);
std::int64_t fileWriteAt(int handle, const void* buffer, std::size_t n, std::uint64_t offset);
// whence: 0 start, 1 current, 2 end. Returns the new position or -1.
std::int64_t fileSeek(int handle, std::int64_t offset, int whence);
std::int64_t fileSize(int handle);
bool fileTruncate(int handle, std::uint64_t size);
// which: 0 creation (not settable here: false), 1 last access, 2 last write.
bool fileSetTime(int handle, int which, std::int64_t time);
int lastError();

// Overlapped reading: a request is issued and completes at the next wait on the
// issuing thread. The transfer itself runs when issued; the completion (the
// pending flag and the byte count) is delivered only by `fileWaitAsync`.
struct AsyncRead {
  bool pending = false;
  std::int64_t result = 0;
};
bool fileReadAsync(int handle, void* buffer, std::size_t n, std::uint64_t offset, AsyncRead& request);
std::int64_t fileWaitAsync(AsyncRead& request);

// System reads issued by this process so far (plain, positioned and overlapped).
std::uint64_t fileReadCount();

// Logical sector size of the volume that holds a folder, from the block
// device; 512 when the device does not say. A test may force the answer
// (0 returns to the device's).
std::uint32_t volumeSectorSize(const char* folder);
void setVolumeSectorSizeOverride(std::uint32_t bytes);

bool pathExists(const char* path);
// Makes a folder path absolute and plain: taken from the current folder when
// relative, "\" read as "/", and ".", ".." and repeated separators resolved
// by their text, as the shell's cd does. No trailing "/" but for the root.
// False when the result does not fit `size`.
bool absoluteFolder(const char* path, char* out, std::size_t size);
// Creates one folder; false when it exists already or cannot be made.
bool makeDirectory(const char* path);
bool setCurrentDirectory(const char* path);
// The current directory, with a trailing '/'. False when it does not fit.
bool getCurrentDirectory(char* out, std::size_t size);

// Entry attribute bits, as the engine reports them.
enum : std::uint32_t {
  kAttrDirectory = 0x01,
  kAttrArchive = 0x02,
  kAttrHidden = 0x04,
  kAttrNormal = 0x08,
  kAttrReadOnly = 0x10,
  kAttrSystem = 0x20,
};

struct FindEntry {
  std::uint64_t size = 0;
  char name[256] = {};
  std::uint32_t attr = 0;
  // C time values of the local calendar time, as the engine keeps them.
  std::int64_t creation = 0;
  std::int64_t lastAccess = 0;
  std::int64_t lastWrite = 0;
};

// One directory search over a pattern "folder\*.ext" (wildcards '*' and '?',
// matched without regard to case); "." and ".." are reported like any entry.
class FileFinder {
public:
  FileFinder() = default;
  ~FileFinder() { close(); }
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  bool start(const char* pattern, FindEntry& entry);
  bool next(FindEntry& entry);
  void close();
  bool isOpen() const { return mpDir != nullptr; }

private:
  void* mpDir = nullptr;
  char mFolder[kMaxPath] = {};
  char mPattern[kMaxPath] = {};
};

}  // namespace os
