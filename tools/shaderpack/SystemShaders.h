// The GL backend's system shader package: the render core's own techniques
// (screen clear and copies, resolve, present copy, tone map, occlusion), the
// primitive batcher's "tQdPrimStandard", and the model materials'
// "tQdMaterialStandard" and depth pre-pass "tQdMaterialZPass", as GLSL 330 in
// GL shader blobs.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/ShaderPackageWriter.h"

namespace systemShaders {

// One distinct program: the vertex and pixel sources a shader record pair of
// the package uses (variations sharing a record share the program).
struct Program {
  std::string name;  // technique and record numbers, e.g. "tQdPrimStandard.v0p1"
  std::string vertex, pixel;
  std::string geometry;  // empty: the program has no geometry stage
};

// A parameter's place in the package: the block member its value lands in.
struct Placement {
  std::string technique;
  u32 stage = 0;        // 0 vertex, 1 pixel, 2 geometry
  u32 shader = 0;       // record number within its stage list
  std::string block;    // uniform block name
  std::string member;   // parameter name
  u32 offset = 0;       // bytes from the block's start
};

shaderPackageWriter::Package buildPackage();
// The packages units load by name beside the system one, each the native
// file "system\qdshader10\NAME": the decal unit's model decals, the light
// shaft, the environment map's cube blur and blend, the mirror's blur, the
// sky model's material, the interactive water's passes and the sea.
// An unknown name builds a package of no techniques.
constexpr const char kAdhesionPackage[] = "QdAdhesion";
constexpr const char kLightShaftPackage[] = "QdLightShaft";
constexpr const char kEnvmapPackage[] = "QdEnvmap";
constexpr const char kFilterPackage[] = "QdFilter";
constexpr const char kSkyPackage[] = "QdMaterialSky";
constexpr const char kInteractiveWaterPackage[] = "QdInteractiveWater";
constexpr const char kOceanWaterPackage[] = "QdWater";
constexpr const char kFlowingWaterPackage[] = "QdFlowingWater";
constexpr const char kFlatWaterPackage[] = "QdFlatWater";
constexpr const char* kUnitPackages[] = {kAdhesionPackage,   kLightShaftPackage,   kEnvmapPackage,
                                         kFilterPackage,     kSkyPackage,          kInteractiveWaterPackage,
                                         kOceanWaterPackage, kFlowingWaterPackage, kFlatWaterPackage};
shaderPackageWriter::Package buildPackage(const std::string& name);
// Every linked program the system package and the unit packages can
// select, each once.
std::vector<Program> programs();
// Every block member's offset as the package's parameter references give it.
std::vector<Placement> placements();

// The system package's model technique that reads the base map at the
// pixel's place on the screen, not at the vertices' coordinates: a mirror's
// panel shows the reflection its unit drew of the same view.
constexpr const char kScreenMappedMaterial[] = "tQdMaterialScreenMap";

// The archive entry the render core's shader archive holds.
constexpr const char kArchiveEntryPath[] = "system\\shader10\\QdSystem";

}  // namespace systemShaders
