// Fuzz target of the local online profile: its folder's "profile.ini" and
// "key" as any bytes. Byte 0 says which files exist (bit 0 the profile, bit 1
// the key), bytes 1-2 the profile's length (little-endian); the profile's
// bytes follow, the key's are the rest. An opened profile has a name of at
// most 64 characters and a non-zero id, and a block it protects opens again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fuzz/FuzzResource.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/Report.h"

namespace {

constexpr u8 kHasProfile = 0x1, kHasKey = 0x2;
constexpr size_t kHead = 3;
constexpr size_t kInputMax = 1 << 16;

void quietReport(os::ReportKind, const char*) {}

// One folder for the whole run, emptied before each input.
const std::filesystem::path& folder() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("gw_fuzz_profile_" + std::to_string(std::random_device()()));
  return path;
}

void writeFile(const std::filesystem::path& path, const u8* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::vector<u8> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The seed: the profile and key a first start writes.
fuzz::Seeds profileSeeds() {
  std::error_code ignored;
  std::filesystem::remove_all(folder(), ignored);
  online::LocalOnline service;
  if (!service.open(folder().string())) return {};
  const std::vector<u8> profile = readFile(folder() / "profile.ini");
  const std::vector<u8> key = readFile(folder() / "key");
  std::vector<u8> both = {kHasProfile | kHasKey, u8(profile.size()), u8(profile.size() >> 8)};
  both.insert(both.end(), profile.begin(), profile.end());
  both.insert(both.end(), key.begin(), key.end());
  std::vector<u8> noKey(both.begin(), both.begin() + std::ptrdiff_t(kHead + profile.size()));
  noKey[0] = kHasProfile;
  return {{"first-start.profile", both}, {"no-key.profile", noKey}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  os::setReportOutput(quietReport);
  fuzz::writeSeedsOnce(profileSeeds);
  if (size < kHead || size > kInputMax) return 0;
  const size_t profileBytes = size_t(data[1]) | size_t(data[2]) << 8;
  if (profileBytes > size - kHead) return 0;
  std::error_code ignored;
  std::filesystem::remove_all(folder(), ignored);
  std::filesystem::create_directory(folder(), ignored);
  if (data[0] & kHasProfile) writeFile(folder() / "profile.ini", data + kHead, profileBytes);
  if (data[0] & kHasKey) writeFile(folder() / "key", data + kHead + profileBytes, size - kHead - profileBytes);

  online::LocalOnline service;
  if (service.open(folder().string())) {
    if (service.getName().empty() || service.getName().size() > 64 || service.getOfflineId() == 0) __builtin_trap();
    const u8 clear[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const u8 secret[16] = {9};
    u8 block[online::LocalOnline::kNonceBytes + sizeof secret + online::LocalOnline::kTagBytes];
    u32 made = sizeof block;
    if (service.protectData(1, secret, sizeof secret, clear, sizeof clear, block, &made) != online::kResultSuccess)
      __builtin_trap();
    u8 back[sizeof secret] = {};
    u32 plain = sizeof back, flags = 0;
    if (service.unprotectData(block, made, clear, sizeof clear, back, &plain, &flags) != online::kResultSuccess ||
        plain != sizeof secret || std::memcmp(back, secret, sizeof secret) != 0)
      __builtin_trap();
  }
  std::filesystem::remove_all(folder(), ignored);
  return 0;
}
