// The lobby's files: this title's read-only files ("title/NAME", placed by
// whoever runs the lobby), each user's own files ("user/ID/NAME") and game
// clips ("clips/ID/VIEW/clip"), below its data folder. A user's file and a
// clip hold their length, their bytes and a BLAKE2b MAC keyed by the
// lobby's storage key ("storage.key", 32 bytes, 0600, never logged); each
// is written to a temporary file, synced and renamed. A file whose check
// fails reads as missing.
#pragma once

#include <string>
#include <vector>

#include "platform/online/Online.h"
#include "platform/online/lobby/LobbyMessages.h"

namespace online::lobby {

constexpr u32 kStorageBlobMax = 60000;
// An enumeration lists at most this many title files; a user keeps at most
// this many files and clips of this many views.
constexpr u32 kStorageListMax = 64;
constexpr u32 kStorageUserFilesMax = 64;
constexpr u32 kStorageClipViewsMax = 256;
enum StorageOp : u8 { kStorageUpload = 1, kStorageDownload = 2, kStorageDelete = 3, kStorageEnumerate = 4 };

class Storage {
public:
  // Takes the data folder and its storage key (made when missing); false
  // with `error` when the key cannot be had.
  bool open(const std::string& folder, std::string* error);
  bool isOpen() const { return mbOpen; }
  // What a request may do: user files and clips are written only by their
  // owner, user files read only by it; title files are only read. Result
  // kOk, kNotAllowed, kNoSession (no such file) or kFull (too long, or a new
  // file past the owner's share).
  u8 upload(u64 writer, u32 facility, u64 owner, u32 view, const std::string& name, const std::vector<u8>& bytes);
  u8 download(u64 reader, u32 facility, u64 owner, u32 view, const std::string& name, std::vector<u8>* bytes);
  u8 remove(u64 writer, u32 facility, u64 owner, u32 view, const std::string& name);
  // Title files whose names begin with `prefix`: the first 64 in name order.
  u8 enumerate(const std::string& prefix, std::vector<StorageFile>* files);
  // A stored user file or clip as read from disk, checked: its length word
  // against its size, its MAC against its place below the data folder
  // ("/user/ID/NAME"). kOk with the bytes, kNoSession or kBadSignature.
  u8 unpack(const std::string& place, const std::vector<u8>& stored, std::vector<u8>* bytes) const;

private:
  bool pathOf(u32 facility, u64 owner, u32 view, const std::string& name, std::string* folder,
              std::string* file) const;
  void mac(const std::string& file, const u8* bytes, u32 size, u8 out[32]) const;
  std::string mFolder;
  u8 mKey[32] = {};
  bool mbOpen = false;
};

}  // namespace online::lobby
