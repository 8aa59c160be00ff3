// A render fixture for loading models: a shader system and a resource
// manager over the fixture's folder. The shader system is made before the
// manager, so that it loads no system files; texture files live under the
// manager's native folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/shader/sShader.h"
#include "resource/sResource.h"
#include "tests/render/RenderTestSupport.h"
#include "tools/formats/TexWriter.h"

class ModelLoadFixture : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpManager = new sResource(sResource::kRingSize, 1);
    mpManager->setRootDirectory(mFolder.string().c_str());
    writeTexture("system/texture/NullWhite");  // every model unit loads it at once
  }
  void TearDown() override {
    delete mpManager;
    delete mpShader;
    RenderFixture::TearDown();
  }
  // Writes the sample texture as the resource `path` (either separator).
  void writeTexture(const std::string& path) {
    std::string native = path;
    for (char& c : native)
      if (c == '\\') c = '/';
    const std::filesystem::path file = mFolder / "nativePC" / (native + ".tex");
    std::filesystem::create_directories(file.parent_path());
    const std::vector<u8> bytes = texWriter::sample();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  sShader* mpShader = nullptr;
  sResource* mpManager = nullptr;
};
