// Stage 100's light links: link 0, the courtyard's own settings, without
// boundaries; link 1, a cuboid over the far corner whose linker carries its
// own fog and shadow settings and a point light of its own. Their schedules
// and the "lnk" document naming them go into the stage archive.
#include "tools/stage/StageLightLinks.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZeProperty.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/FlatBoxes.h"
#include "tools/stage/StageAmbientUnits.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

// A model primitive's shadow-receiver flag, and a material's type code 1
// (bits 2-13 of its flags).
constexpr u32 kPrimReceives = 1u << 30;
constexpr u32 kMaterialNeverDrawn = 1u << 2;

constexpr u8 kLinkTrackRoot = rScheduler::kTypeNone, kLinkTrackObject = rScheduler::kTypeObject,
             kLinkTrackFloat = rScheduler::kTypeFloat, kLinkTrackVector = rScheduler::kTypeVector,
             kLinkTrackInteger = rScheduler::kTypeInteger;

// A value of an embedded set of the linker (its "mCamera", "mShadow0", ...).
// A vector goes to a four-component property unless `vectorType` names another.
void addLinkerSetValue(SdlWriter& w, u32 set, const char* property, const ZeVector4& v, bool vector,
                       u32 vectorType = ZeProperty::kVector4) {
  std::vector<u8> bytes;
  if (vector)
    for (f32 c : {v.x, v.y, v.z, v.w}) SdlWriter::append(bytes, c);
  else
    SdlWriter::append(bytes, v.x);
  w.tracks.push_back({vector ? kLinkTrackVector : kLinkTrackFloat, u8(vector ? vectorType : u32(ZeProperty::kF32)), set,
                      property, 0, {0}, bytes});
}

void addLinkerSetInteger(SdlWriter& w, u32 set, const char* property, s32 v) {
  std::vector<u8> bytes;
  SdlWriter::append(bytes, v);
  w.tracks.push_back({kLinkTrackInteger, u8(ZeProperty::kU32), set, property, 0, {0}, bytes});
}

u32 addLinkerSet(SdlWriter& w, u32 linker, const char* set) {
  const u32 track = u32(w.tracks.size());
  w.tracks.push_back({kLinkTrackObject, u8(ZeProperty::kClass), linker, set, 0, {}, {}});
  return track;
}

SdlWriter linkTimeline() {
  SdlWriter w;
  w.frameWord = kStageSchedulerFrames;
  w.tracks.push_back({kLinkTrackRoot, 0, 0, "", 0, {}, {}});
  return w;
}

}  // namespace

std::vector<u8> lightLinkSchedule(u32 link) {
  SdlWriter w = linkTimeline();
  const u32 linker = addStageUnit(w, sLightLinker::kBoundaryLine, "linker", "sLightLinker::uLinker",
                                  {integerValue("mPriority", link == 0 ? 20 : 10),
                                   // One shadow, the sun's: the second stays off.
                                   integerValue("mEnableShadow1", 0)});
  const u32 camera = addLinkerSet(w, linker, "mCamera");
  const u32 shadow = addLinkerSet(w, linker, "mShadow0");
  const u32 toneMap = addLinkerSet(w, linker, "mToneMap");
  addLinkerSetValue(w, toneMap, "mMidGray", ZeVector4(kLinkMidGray, 0, 0, 0), false);
  addLinkerSetValue(w, toneMap, "mMinLuminance", ZeVector4(kLinkMinLuminance, 0, 0, 0), false);
  addLinkerSetValue(w, toneMap, "mMaxLuminance", ZeVector4(kLinkMaxLuminance, 0, 0, 0), false);
  addLinkerSetValue(w, toneMap, "mCenterWeight", ZeVector4(kLinkCenterWeight, 0, 0, 0), false);
  // The colour correction's input levels (its third corrector) default to
  // [0.5, 1], which would halve the courtyard's light: both links take the
  // whole range, [0, 1].
  // The far corner's link grades cool: red's and green's floors raised a
  // little, blue's ceiling lowered.
  const u32 levels = addLinkerSet(w, addLinkerSet(w, linker, "mColorCorrect"), "mCorrector2");
  const ZeVector4 low = link == 0 ? ZeVector4(0, 0, 0, 0) : ZeVector4(kCornerGradeLow[0], kCornerGradeLow[1], kCornerGradeLow[2], 0);
  addLinkerSetValue(w, levels, "mFactor", low, true, ZeProperty::kVector3);
  if (link != 0)
    addLinkerSetValue(w, levels, "mFactor2", ZeVector4(kCornerGradeHigh[0], kCornerGradeHigh[1], kCornerGradeHigh[2], 0),
                      true, ZeProperty::kVector3);
  // The sky's bright band glows.
  addLinkerSetValue(w, toneMap, "mBloomThrethold", ZeVector4(kLinkBloomThreshold, 0, 0, 0), false);
  addLinkerSetValue(w, toneMap, "mBloomColor", ZeVector4(kLinkBloomColour, kLinkBloomColour, kLinkBloomColour, 0), true,
                    ZeProperty::kVector3);
  // The television look (drawn with the start-up screen filter's monochrome
  // choice): scan lines and the rolling bar on.
  const u32 noise = addLinkerSet(w, linker, "mTVNoise");
  addLinkerSetValue(w, noise, "mScanlineAlpha", ZeVector4(kLinkScanlineAlpha, 0, 0, 0), false);
  addLinkerSetInteger(w, noise, "mEnableBlankScan", 1);
  // The vignette plane: both links hold the texture, the courtyard's at
  // alpha 0, so that walking into the corner darkens the edges over the
  // link's band rather than at once.
  const u32 plane = addLinkerSet(w, linker, "mImagePlane");
  addStageResource(w, plane, "mprImageTexture", "rTexture", kCornerVignette, 0);
  addLinkerSetValue(w, plane, "mImageColor", ZeVector4(1, 1, 1, link == 0 ? 0.0f : 1.0f), true);
  // Both links' shadow falls along the sun's rays.
  addLinkerSetValue(w, shadow, "mInfiniteLightDir", ZeVector4(-kSunDir[0], -kSunDir[1], -kSunDir[2], 0), true);
  addLinkerSetValue(w, shadow, "mShadowSlopeDepthBias", ZeVector4(kLinkShadowSlopeBias, 0, 0, 0), false);
  if (link == 0) {
    addLinkerSetValue(w, camera, "mFogStart", ZeVector4(kLinkFogStart[0], 0, 0, 0), false);
    addLinkerSetValue(w, camera, "mFogEnd", ZeVector4(kLinkFogEnd[0], 0, 0, 0), false);
    addLinkerSetValue(w, shadow, "mShadowViewDistance", ZeVector4(kLinkShadowDistance[0], 0, 0, 0), false);
    return w.build();
  }
  addLinkerSetValue(w, camera, "mFogStart", ZeVector4(kLinkFogStart[1], 0, 0, 0), false);
  addLinkerSetValue(w, camera, "mFogEnd", ZeVector4(kLinkFogEnd[1], 0, 0, 0), false);
  addLinkerSetValue(w, camera, "mFogColor",
                    ZeVector4(kCornerFogColour[0], kCornerFogColour[1], kCornerFogColour[2], kCornerFogColour[3]),
                    true);
  addLinkerSetValue(w, shadow, "mShadowViewDistance", ZeVector4(kLinkShadowDistance[1], 0, 0, 0), false);
  addStageUnit(w, sLightLinker::kBoundaryLine, "corner", "sLightLinker::uCuboid",
               {vectorValue("mPos", ZeVector4(kCornerCentre[0], kCornerCentre[1], kCornerCentre[2], 0)),
                vectorValue("mScale", ZeVector4(kCornerScale, kCornerScale, kCornerScale, 0)),
                vectorValue("mDecay", ZeVector4(kCornerDecay, kCornerDecay, kCornerDecay, 0))});
  // A warm lamp 200 out from both walls, well inside the region's full
  // weight: it lights the corner's walls only while the link holds the view.
  addStageUnit(w, sLightLinker::kLightLine, kCornerLightName, "uPointLight",
               {vectorValue("mPos", ZeVector4(kCornerCentre[0] - 200.0f, 200.0f, kCornerCentre[2] - 200.0f, 0)),
                vectorValue("mColor", ZeVector4(1.6f, 1.0f, 0.4f, 1.0f)), floatValue("mStart", 200.0f),
                floatValue("mEnd", 800.0f), integerValue("mGroup", kCourtyardLightGroup)});
  return w.build();
}

std::vector<u8> lightLinkFile() {
  sResource::registerResourcePropertyType();
  sLightLinker::rLightLinker links;
  for (u32 i = 0; i < kLightLinkNum; ++i) {
    // The document names the schedule by class and path only.
    auto* schedule = new rScheduler;
    schedule->setPath(kLightLinkSchedule[i]);
    auto* link = new sLightLinker::LightLink;
    link->setSdl(schedule);
    schedule->release();
    links.addLightLink(link);
  }
  ZeMemoryStream stream;
  if (!links.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> cubeMapInterpFile() {
  sResource::registerResourcePropertyType();
  sCubeMapInterp::rCubeMapInterp interp;
  interp.mMode = 4;
  interp.addCubeMapInfo(new sCubeMapInterp::BakeInfo);
  // The document names the map by class and path only.
  auto* bounce = new rTexture;
  bounce->setPath(kBounceCube);
  auto* global = new sCubeMapInterp::GlobalIntensity;
  global->mIntensity = kCubeGlobalIntensity;
  global->setCubeMap(bounce);
  interp.addIntensity(global);
  auto* centre = new sCubeMapInterp::SphereIntensity;
  centre->mPos = ZeVector3(0.0f, 100.0f, 0.0f);
  centre->mStart = kCubeCentreStart;
  centre->mEnd = kCubeCentreEnd;
  centre->setCubeMap(bounce);
  interp.addIntensity(centre);
  bounce->release();
  ZeMemoryStream stream;
  if (!interp.save(&stream)) return {};
  return writtenBytes(stream);
}

// Black, its alpha rising from the middle's clear disc to 0.8 in the corners.
std::vector<u8> vignetteTexture() {
  constexpr u32 kSide = 64;
  texWriter::Texture t;
  t.width = t.height = kSide;
  texWriter::fillPattern(&t, [](u32, u32, u32 i) {
    if (i % 4 != 3) return u8(0);
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    const f32 dx = (f32(x) - 31.5f) / 31.5f, dy = (f32(y) - 31.5f) / 31.5f;
    const f32 r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
    const f32 k = r < 0.4f ? 0.0f : (r - 0.4f) / 0.6f;
    return u8(255.0f * 0.8f * k * k + 0.5f);
  });
  return texWriter::build(t);
}

void addLightLinkEntries(std::vector<Entry>* out) {
  // Before the schedules: the corner link's plane takes it as they load.
  out->push_back({kCornerVignette, "rTexture", vignetteTexture()});
  for (u32 i = 0; i < kLightLinkNum; ++i) out->push_back({kLightLinkSchedule[i], "rScheduler", lightLinkSchedule(i)});
  out->push_back({kLightLinks, "sLightLinker::rLightLinker", lightLinkFile()});
  out->push_back({kCubeMapInterp, "sCubeMapInterp::rCubeMapInterp", cubeMapInterpFile()});
}

std::vector<u8> shadowBlockModel() {
  modelWriter::Model model;
  model.materials.push_back(flatBoxes::material(false));
  // Type code 1: a material the scene never draws. The cube only stands in
  // the shadow's way; seen, it would float over the player's head.
  model.materials[0].flags |= kMaterialNeverDrawn;
  flatBoxes::layOut(&model, {{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}}});
  // It only casts: nothing lands on it.
  for (modelWriter::Primitive& p : model.primitives) p.flags &= ~kPrimReceives;
  return modelWriter::build(model);
}

bool writeLightLinkSystemFiles(const std::string& root) {
  const struct {
    const char* mPath;
    const char* mExtension;
    std::vector<u8> mBytes;
  } files[] = {{"system\\texture\\QdEnvCube2", "rtex", rtxWriter::envCube()},
               {sLightLinker::kShadowModel, "mod", shadowBlockModel()},
               {kCornerMotes, "efl", cornerMotesList()}};
  for (const auto& f : files) {
    const std::string file = nativeFile(root, f.mPath, f.mExtension);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || f.mBytes.empty() || !ArcWriter::writeFile(file, f.mBytes)) return false;
  }
  return true;
}

}  // namespace stagetool
