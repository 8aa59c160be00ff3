// Stage 100's ambient and darkening lights.
#include "tools/stage/StageAmbientUnits.h"

#include "tools/formats/AmbientSamples.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

// Lights that need a file keep the index addStageUnit returns, and addStageResource hangs the
// resource reference on that unit. The capsule and back lights carry only plain values, so their
// index is dropped.
void addAmbientUnits(SdlWriter& w) {
  const u32 bounce =
      addStageUnit(w, kLightLine, kBounceName, "uPointCubeMapLight",
                   {vectorValue("mPos", ZeVector4(kBouncePos[0], kBouncePos[1], kBouncePos[2], 0)),
                    floatValue("mStart", kBounceStart), floatValue("mEnd", kBounceEnd),
                    integerValue("mGroup", kCourtyardLightGroup)});
  addStageResource(w, bounce, "mpCubeMap", "rTexture", kBounceCube);
  // The group value here is 0x3 | 0x8 = 0xB, unlike the kCourtyardLightGroup of the other three.
  // Both ends share y and z, so the capsule lies parallel to x.
  addStageUnit(w, kLightLine, kWallFootName, "uCapsuleShadowLight",
               {vectorValue("mPosA", ZeVector4(kWallFootA[0], kWallFootA[1], kWallFootA[2], 0)),
                vectorValue("mPosB", ZeVector4(kWallFootB[0], kWallFootB[1], kWallFootB[2], 0)),
                floatValue("mStart", kWallFootStart), floatValue("mEnd", kWallFootEnd),
                floatValue("mIntensity", kWallFootIntensity), integerValue("mGroup", kWallFootGroup)});
  const u32 grid =
      addStageUnit(w, kLightLine, kGridLightName, "uGridEnvLight", {integerValue("mGroup", kCourtyardLightGroup)});
  addStageResource(w, grid, "mpGridEnvLight", "rGridEnvLight", kGridPath);
  addStageUnit(w, kLightLine, kBackLightName, "uBackLight",
               {vectorValue("mColor", ZeVector4(kBackLightColour[0], kBackLightColour[1], kBackLightColour[2], 1)),
                integerValue("mGroup", kCourtyardLightGroup)});
}

// The paths and type names must match the resource references made in addAmbientUnits; changing
// one side alone leaves a light naming something this archive does not carry.
void addAmbientEntries(std::vector<Entry>* out) {
  out->push_back({kBounceCube, "rTexture", ambientSamples::bounceCube()});
  out->push_back({kGridPath, "rGridEnvLight", ambientSamples::courtyardGrid()});
}

}  // namespace stagetool
