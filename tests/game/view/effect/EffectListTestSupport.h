// Key spawns made real in tests: effect list files for the keys a test
// expects, under a resource root of its own (a manager is made when none
// runs), and the effect system's listed units read back by key.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/effect/EflBuilder.h"
#include "core/ZeString.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "resource/cResource.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace effecttest {

class KeyLists {
public:
  // A running manager with a root of its own keeps it (the files go there);
  // else the root is a fresh one of these lists.
  KeyLists() {
    if (!sResource::get()) mpManager = std::make_unique<sResource>(sResource::kRingSize, 1);
    // Only a test's own temporary root takes the files, never a shared tree.
    const std::string held = sResource::get()->getRootDirectory();
    if (!mpManager && isTemporary(held)) {
      mPath = held;
      return;
    }
    mPath = mRoot.string();
    sResource::get()->setRootDirectory(mPath.c_str());
  }
  // The key's list file, so that its spawns find one: under the manager's
  // root of the moment when that is a test's own temporary one.
  void add(const sNoxEffect::EffectKey& key) {
    const std::string held = sResource::get() ? sResource::get()->getRootDirectory() : "";
    writeList(isTemporary(held) ? held : mPath, key);
  }
  static bool isTemporary(const std::string& root) {
    const std::string temp = std::filesystem::temp_directory_path().string();
    return !root.empty() && root.compare(0, temp.size(), temp) == 0;
  }
  // The key's list file under a resource root.
  static void writeList(const std::string& root, const sNoxEffect::EffectKey& key) {
    ZeString path;
    sNoxEffect::makeEffectPath(path, key);
    std::string name = path.getText();
    for (char& c : name)
      if (c == '\\') c = '/';
    const std::filesystem::path file = std::filesystem::path(root) / "nativePC" / (name + ".efl");
    std::filesystem::create_directories(file.parent_path());
    if (std::filesystem::exists(file)) return;  // a real list stays as it is
    const std::vector<u8> empty = effectkit::emptyList();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(empty.data()), std::streamsize(empty.size()));
    // A spawn before the file was there must not keep it missing.
    if (sNoxEffect* effects = sNoxEffect::get()) effects->forgetMissingLists();
  }

private:
  gametest::ModelRoot mRoot;
  std::string mPath;
  std::unique_ptr<sResource> mpManager;
};

// The key's list file under the running manager's root, for rigs that hold
// a root of their own.
inline void addListUnderRoot(const sNoxEffect::EffectKey& key) {
  KeyLists::writeList(sResource::get()->getRootDirectory(), key);
}

// A four-word key.
inline sNoxEffect::EffectKey keyOf(u32 owner, u32 high, u32 low, u32 no) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = owner, key.mWord[1] = high, key.mWord[2] = low, key.mWord[3] = no;
  return key;
}

// Every listed effect, oldest first.
inline std::vector<uNoxEffect*> listed() {
  std::vector<uNoxEffect*> out;
  const sNoxEffect* effects = sNoxEffect::get();
  for (uNoxEffect* e = effects ? effects->getEffectTop() : nullptr; e; e = e->mpNext) out.push_back(e);
  return out;
}

// Whether the effect plays the key's list.
inline bool plays(const uNoxEffect* effect, const sNoxEffect::EffectKey& key) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  const cResource* list = effect ? effect->getEffectList() : nullptr;
  return list && path.getLength() && std::string(list->mPath) == path.getText();
}

// The listed effects playing the list.
inline std::vector<uNoxEffect*> playing(const cResource* list) {
  std::vector<uNoxEffect*> out;
  for (uNoxEffect* e : listed())
    if (list && e->getEffectList() == list) out.push_back(e);
  return out;
}

// The listed effects playing the key's list.
inline std::vector<uNoxEffect*> listedOf(const sNoxEffect::EffectKey& key) {
  std::vector<uNoxEffect*> out;
  for (uNoxEffect* e : listed())
    if (plays(e, key)) out.push_back(e);
  return out;
}

}  // namespace effecttest
