// Set-up the render benchmarks share: a fresh settings folder for the null
// device, and the small screen-copy technique that lets the shader system
// translate without loading shader files.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/app/ZeRegistry.h"
#include "platform/gpu/NullDevice.h"
#include "render/trans/cTransElement.h"

namespace renderbench {

// Makes a uniquely named folder under the temporary folder holding a windowed
// config.ini, points the registry at it and resets the null device's
// settings. The caller removes the folder.
inline std::filesystem::path makeSettingsFolder(const char* prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "config.ini") << "[DISPLAY]\nFullScreen=off\n";
  ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (folder / "config.ini").string().c_str());
  gpu::resetNullConfig();
  return folder;
}

// One variation, one pipeline, a four-byte vertex and pixel program.
inline cTrans::Technique* makeScreenCopyTechnique() {
  auto* technique = new cTrans::Technique;
  technique->mVariationNum = 1;
  technique->mPipeline = {cTrans::Technique::makePipeline(0, 0, 0x3FF)};
  technique->mCode = {1, 2, 3, 4, 5, 6, 7, 8};
  cTrans::Technique::Shader vs, ps;
  vs.mCodeSize = 4;
  ps.mCodeOffset = 4;
  ps.mCodeSize = 4;
  technique->mVertexShader = {vs};
  technique->mPixelShader = {ps};
  return technique;
}

}  // namespace renderbench
