// A resource root of a benchmark's own, holding only the null-white texture
// every model loads as it is made: objects whose rows find no file load
// without them, as an object does whose files are missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

struct BenchObjectRoot {
  explicit BenchObjectRoot(const char* name) {
    mPath = std::filesystem::temp_directory_path() /
            (std::string(name) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
  }
  ~BenchObjectRoot() {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  BenchObjectRoot(const BenchObjectRoot&) = delete;
  BenchObjectRoot& operator=(const BenchObjectRoot&) = delete;
  std::filesystem::path mPath;
};
