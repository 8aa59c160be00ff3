// The registry of collision packfile version updates.
#include "game/flow/physics/cHkxVersionRegistry.h"

#include <cstring>
#include <mutex>

#include "game/flow/physics/cHkxPackfile.h"

namespace {

struct HkxVersionEntry {
  char mVersion[cHkxVersionRegistry::kVersionSize];
  cHkxVersionRegistry::Update mUpdate;
};

// Resources parse on the loader and job threads while tools may register.
std::mutex& hkxVersionLock() {
  static std::mutex lock;
  return lock;
}
std::vector<HkxVersionEntry>& hkxVersionEntries() {
  static std::vector<HkxVersionEntry> entries;
  return entries;
}

// The version field of an image, or false when the image has no header.
bool hkxVersionOf(const u8* image, u32 size, char (&out)[cHkxVersionRegistry::kVersionSize]) {
  if (!image || size < cHkxPackfile::kHeaderSize) return false;
  std::memcpy(out, image + cHkxVersionRegistry::kVersionOffset, sizeof out);
  return true;
}

bool hkxVersionFits(const char* version) {
  return version && version[0] && std::strlen(version) < cHkxVersionRegistry::kVersionSize;
}

}  // namespace

bool cHkxVersionRegistry::add(const char* version, Update update) {
  if (!hkxVersionFits(version) || !update) return false;
  std::lock_guard<std::mutex> guard(hkxVersionLock());
  auto& entries = hkxVersionEntries();
  for (HkxVersionEntry& e : entries) {
    if (std::strncmp(e.mVersion, version, kVersionSize) == 0) {
      e.mUpdate = update;
      return true;
    }
  }
  if (entries.size() >= kMaxEntries) return false;
  HkxVersionEntry entry{};
  std::memcpy(entry.mVersion, version, std::strlen(version));
  entry.mUpdate = update;
  entries.push_back(entry);
  return true;
}

void cHkxVersionRegistry::remove(const char* version) {
  if (!hkxVersionFits(version)) return;
  std::lock_guard<std::mutex> guard(hkxVersionLock());
  auto& entries = hkxVersionEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (std::strncmp(entries[i].mVersion, version, kVersionSize) == 0) {
      entries.erase(entries.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

void cHkxVersionRegistry::clear() {
  std::lock_guard<std::mutex> guard(hkxVersionLock());
  hkxVersionEntries().clear();
}

u32 cHkxVersionRegistry::count() {
  std::lock_guard<std::mutex> guard(hkxVersionLock());
  return u32(hkxVersionEntries().size());
}

bool cHkxVersionRegistry::isCurrent(const u8* image, u32 size) {
  char version[kVersionSize];
  if (!hkxVersionOf(image, size, version)) return false;
  // The text and its terminating zero; what follows the zero is not compared.
  return std::memcmp(version, cHkxPackfile::kContentsVersion, std::strlen(cHkxPackfile::kContentsVersion) + 1) == 0;
}

bool cHkxVersionRegistry::update(const u8* image, u32 size, std::vector<u8>* out) {
  if (!out) return false;
  std::vector<HkxVersionEntry> entries;
  {
    std::lock_guard<std::mutex> guard(hkxVersionLock());
    entries = hkxVersionEntries();
  }
  std::vector<bool> used(entries.size(), false);
  std::vector<u8> current(image, image + (image ? size : 0));
  // Each update once at most: a chain that comes back to a version ends.
  for (;;) {
    if (isCurrent(current.data(), u32(current.size()))) {
      *out = std::move(current);
      return true;
    }
    char version[kVersionSize];
    if (!hkxVersionOf(current.data(), u32(current.size()), version)) return false;
    size_t found = entries.size();
    for (size_t i = 0; i < entries.size() && found == entries.size(); ++i)
      if (!used[i] && std::strncmp(entries[i].mVersion, version, kVersionSize) == 0) found = i;
    if (found == entries.size()) return false;
    used[found] = true;
    std::vector<u8> next;
    if (!entries[found].mUpdate(current.data(), u32(current.size()), &next)) return false;
    current = std::move(next);
  }
}
