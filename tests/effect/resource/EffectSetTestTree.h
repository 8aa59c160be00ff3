// A resource manager (and a renderer on the null device, for textures) over a fresh folder for the set data and list tests:
// writes the resources a set names (pattern animations, strips, textures,
// models, lists) as native files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "platform/gpu/NullDevice.h"
#include "platform/os/GpuExtensions.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"
#include "tools/effect/EffectKit.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/TexWriter.h"

namespace effecttest {

class SetTree : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mRoot = std::filesystem::temp_directory_path() /
            (std::string("gw_esd_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000));
    std::filesystem::remove_all(mRoot);
    std::filesystem::create_directories(mRoot / "nativePC");
    std::filesystem::create_directories(mRoot / "resource");
    mpManager = new sResource(sResource::kRingSize, 0);
    mpManager->setRootDirectory(mRoot.string().c_str());
    // Textures load onto the null device.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mRoot / "config.ini").string().c_str());
    std::ofstream(mRoot / "config.ini") << "[DISPLAY]\nFullScreen=off\n";
    gpu::resetNullConfig();
    os::setGpuExtensions(nullptr);
    mpRender = sRender::newInstance();
  }
  void TearDown() override {
    delete mpManager;
    mpManager = nullptr;
    delete mpRender;
    mpRender = nullptr;
    gpu::resetNullConfig();
    std::filesystem::remove_all(mRoot);
  }
  // `relative` is a resource path ('\\' separators) with its extension;
  // written under both folders, since the classes' native bits differ.
  void write(const std::string& relative, const std::vector<u8>& bytes) {
    std::string native = relative;
    for (char& c : native)
      if (c == '\\') c = '/';
    for (const char* folder : {"nativePC", "resource"}) {
      const std::filesystem::path path = mRoot / folder / native;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
  void writeAnimation(const std::string& path) {
    write(path + ".efa", effectkit::buildAnimation(effectkit::fireAnimation()));
  }
  void writeStrip(const std::string& path) { write(path + ".efs", effectkit::buildStrip(effectkit::rimStrip())); }
  void writeTexture(const std::string& path) { write(path + ".tex", texWriter::sample()); }
  void writeModel(const std::string& path) { write(path + ".mod", modelWriter::build(modelWriter::Model())); }
  template <class T>
  T* find(const char* path) {
    return static_cast<T*>(mpManager->getResource(&T::DTI, path, sResource::kFindOnly));
  }
  // The reference count of a held resource (the lookup's own reference
  // taken off), or -1 when the manager holds none.
  template <class T>
  s32 refs(const char* path) {
    T* held = find<T>(path);
    if (!held) return -1;
    const s32 count = held->mRefCount - 1;
    mpManager->releaseResource(held);
    return count;
  }

  std::filesystem::path mRoot;
  sResource* mpManager = nullptr;
  sRender* mpRender = nullptr;
};

}  // namespace effecttest
