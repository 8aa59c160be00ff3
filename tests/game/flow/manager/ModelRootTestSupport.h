// A throw-away resource root for tests that make model units: every model
// unit asks for the null-white texture when it is made (a shadow-map unit
// for the PCF noise, a light shaft for its package and noise), and a
// placeholder file lets that fail softly. Each root is a folder of its own, as tests run
// in parallel processes. Setting a resource root makes it the working folder,
// so the root puts the working folder back before it removes itself.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace gametest {

class ModelRoot {
public:
  ModelRoot() {
    std::error_code error;
    mCwd = std::filesystem::current_path(error);
    std::string pattern = (std::filesystem::temp_directory_path() / "gw_modelroot_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    mPath = pattern;
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
    std::ofstream(texture.parent_path() / "QdPCFNoise.tex", std::ios::binary) << "placeholder";
    // Stage 100's light shaft asks for its package and its noise.
    std::ofstream(texture.parent_path() / "LightShaftNoise.tex", std::ios::binary) << "placeholder";
    const std::filesystem::path shaders = mPath / "nativePC" / "system" / "qdshader10";
    std::filesystem::create_directories(shaders);
    std::ofstream(shaders / "QdLightShaft.bfx", std::ios::binary) << "placeholder";
    // The stage's decal unit asks for its package.
    std::ofstream(shaders / "QdAdhesion.bfx", std::ios::binary) << "placeholder";
  }
  ~ModelRoot() {
    std::error_code error;
    if (!mCwd.empty()) std::filesystem::current_path(mCwd, error);
    if (!mPath.empty()) std::filesystem::remove_all(mPath, error);
  }
  ModelRoot(const ModelRoot&) = delete;
  ModelRoot& operator=(const ModelRoot&) = delete;
  std::string string() const { return mPath.string(); }

private:
  std::filesystem::path mCwd;
  std::filesystem::path mPath;
};

}  // namespace gametest
