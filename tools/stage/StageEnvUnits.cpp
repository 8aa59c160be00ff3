// Stage 100's environment units: the grille's projection shadow over the
// walkway, the mirror beside the door frame and the game environment map,
// with the textures they name and the system files they load.
#include <filesystem>
#include <system_error>

#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/shaderpack/SystemShaders.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// Sets up the projected grille shadow, the mirror and the environment map as stage units, then
// supplies the resources they name. addEnvUnits writes the units and their resource references,
// with grilleLight working out where the shadow's light stands. addEnvEntries builds the matching
// contents under the same path constants, so a path or type changed in one must change in the
// other. writeEnvSystemFiles writes loose files under the root instead: shader packages and shared
// textures.
constexpr f32 kGrilleHeightOverDeck = 700.0f;
constexpr f32 kWalkwayDeck = 300.0f;

}  // namespace

// Slides from kGrilleAim along kSunDir until the height is deck plus 700, that is 1000, and looks
// back the opposite way. With an aim at height 300 and a kSunDir[1] of 0.5, along would be 1400.
// kSunDir[1] must not be zero, and along must be positive for dir to point at the aim.
void grilleLight(f32 pos[3], f32 dir[3]) {
  const f32 along = (kWalkwayDeck + kGrilleHeightOverDeck - kGrilleAim[1]) / kSunDir[1];
  for (int i = 0; i < 3; ++i) {
    pos[i] = kGrilleAim[i] + kSunDir[i] * along;
    dir[i] = -kSunDir[i];
  }
}

void addEnvUnits(SdlWriter& w) {
  f32 pos[3], dir[3];
  grilleLight(pos, dir);
  // The shadow is square, and its fade starts 100 units short of kGrilleFar, so kGrilleFar has to
  // stay above 100.
  const u32 grille =
      addStageUnit(w, kLightLine, kGrilleName, "uProjectionShadow",
                   {vectorValue("mLightPos", ZeVector4(pos[0], pos[1], pos[2], 0)),
                    vectorValue("mLightDir", ZeVector4(dir[0], dir[1], dir[2], 0)),
                    floatValue("mWidth", kGrilleSize), floatValue("mHeight", kGrilleSize),
                    floatValue("mFar", kGrilleFar), floatValue("mFadeOutStart", kGrilleFar - 100.0f),
                    integerValue("mChannel", 3)});
  addStageResource(w, grille, "mpTexture", "rTexture", kGrilleTexture);

  const u32 mirror = addStageUnit(w, kLightLine, kMirrorName, "uMirror",
                                  {vectorValue("mPos", ZeVector4(kMirrorPos[0], kMirrorPos[1], kMirrorPos[2], 0)),
                                   vectorValue("mAngle", ZeVector4(0, kMirrorYaw, 0, 0)),
                                   vectorValue("mRectSize", ZeVector4(kMirrorSize[0], kMirrorSize[1], 0, 0))});
  addStageResource(w, mirror, "mpRTTex", "rRenderTargetTexture", kMirrorTexture);
  // The panel needs no properties, as its face is built from the mirror's own kMirrorPos and
  // kMirrorSize.
  const u32 panel = addStageUnit(w, kScrModelLine, kMirrorPanelName, "uScrModel", {});
  addStageResource(w, panel, "mpModel", "rModel", kMirrorPanelModel);

  addStageUnit(w, kLightLine, kEnvMapName, "uNoxEnvMap",
               {vectorValue("mCenterPos", ZeVector4(kEnvMapCentre[0], kEnvMapCentre[1], kEnvMapCentre[2], 0)),
                integerValue("mCameraTarget", 0), integerValue("mTimeSharedRendering", 1),
                integerValue("mUpdateInterval", s32(kEnvMapInterval))});
}

void addEnvEntries(std::vector<Entry>* out) {
  out->push_back({kGrilleTexture, "rTexture", texWriter::grilleBars()});
  rtxWriter::Target mirror;
  // The target's other fields keep their defaults.
  mirror.width = mirror.height = kMirrorTextureSize;
  out->push_back({kMirrorTexture, "rRenderTargetTexture", rtxWriter::build(mirror)});
  // The panel 1 in front of the wall, 4 behind the mirror.
  out->push_back({kMirrorPanelModel, "rModel",
                  textureModel(kMirrorTexture, {panelFace(kMirrorPos, kMirrorSize, 4.0f)}, panelUv,
                               systemShaders::kScreenMappedMaterial)});
}

bool writeEnvSystemFiles(const std::string& root) {
  // Each package name serves twice, as the file's name and as the key buildPackage takes. The
  // first failed write ends the function, leaving earlier files on disk.
  for (const char* name : systemShaders::kUnitPackages) {
    const std::string path = std::string("system\\qdshader10\\") + name;
    if (!writeLooseFile(nativeFile(root, path.c_str(), "bfx"),
                   shaderPackageWriter::build(systemShaders::buildPackage(name))))
      return false;
  }
  // The water units' default textures (the interactive water cannot be made
  // without its mask and splat: a missing file is fatal to the loader).
  if (!writeLooseFile(nativeFile(root, "system\\texture\\NullBlack", "tex"), texWriter::black()) ||
      !writeLooseFile(nativeFile(root, "system\\texture\\NullNormal_NM", "tex"), texWriter::flatNormal()) ||
      !writeLooseFile(nativeFile(root, "system\\texture\\InteractiveWaterDefaultForce", "tex"), texWriter::waterForce()) ||
      !writeLooseFile(nativeFile(root, kGutterNormalMap, "tex"), texWriter::flowingNormal()) ||
      !writeLooseFile(nativeFile(root, kFlatWaterNormalMap, "tex"), texWriter::flowingNormal()))
    return false;
  return writeLooseFile(nativeFile(root, "system\\texture\\QdEnvCube", "rtex"), rtxWriter::envCube()) &&
         writeLooseFile(nativeFile(root, "tool\\bake\\QdCubeInterp", "rtex"), rtxWriter::cubeInterp());
}

}  // namespace stagetool
