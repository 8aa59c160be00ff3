// The demo tree as a program under test (or a benchmark) plays it: mirrored
// into a folder of the run's own, folders made and files linked, with an
// empty archive for every player and item class the program knows where the
// tree has none (the stand-in units take nothing from them), so that a story
// session can start on a demo stage with any player class.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/object/ZeObject.h"
#include "game/flow/system/sLoadMan.h"

namespace demotree {

namespace detail {
inline void addPlayerSet(ZeDTI* record, const std::filesystem::path& tree, const std::vector<char>& archive) {
  constexpr u32 kKindPlayer = 0x01, kKindItem = 0x07;
  for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    const u32 kind = child->getId() >> 24;
    if (kind == kKindPlayer || kind == kKindItem) {
      std::string path = sLoadMan::archivePath(child->getName());
      for (char& c : path)
        if (c == '\\') c = '/';
      const std::filesystem::path file = tree / "nativePC" / (path + ".arc");
      if (!std::filesystem::exists(file))
        std::ofstream(file, std::ios::binary).write(archive.data(), std::streamsize(archive.size()));
    }
    addPlayerSet(child, tree, archive);
  }
}
}  // namespace detail

// Mirrors `demo` into `tree`; empty when done, else why not.
inline std::string mirror(const std::filesystem::path& demo, const std::filesystem::path& tree) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(demo, error)) {
    const fs::path to = tree / fs::relative(e.path(), demo);
    if (e.is_directory()) fs::create_directories(to, error);
    else fs::create_symlink(e.path(), to, error);
    if (error) return "the demo tree is not mirrored: " + error.message();
  }
  if (error) return "the demo tree is not read: " + error.message();
  std::ifstream empty(tree / "nativePC/Image/Archive/LoadResource.arc", std::ios::binary);
  const std::vector<char> archive{std::istreambuf_iterator<char>(empty), {}};
  if (archive.size() != 8u) return "the tree's load archive is no longer the empty one";
  detail::addPlayerSet(&ZeObject::DTI, tree, archive);
  return {};
}

}  // namespace demotree
