// The test stage's files and archives.
#include "tools/stage/StageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "core/ZeString.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeProperty.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLock.h"
#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "effect/particle/rEffectList.h"
#include "render/filter/uColorAdjustFilters.h"
#include "render/filter/uColorFogFilter.h"
#include "tools/effect/EflBuilder.h"
#include "tools/effect/DemoLists.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/player/uPlCharacters.h"
#include "render/filter/uRadialBlurFilter.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageScripts.h"
#include "tools/stage/StageCarriers.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StagePhysicsObjects.h"
#include "tools/stage/StageBlastProps.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageGlassProps.h"
#include "tools/stage/StagePile.h"
#include "tools/stage/StageSetPieces.h"
#include "tools/stage/StageSpikeTrap.h"
#include "tools/stage/StageWindow.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWinchYard.h"
#include "tools/ai/ModXmlWriter.h"
#include "tools/ai/NavBuild.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/interface/KeyCapArt.h"
#include "tools/interface/OverlayLayouts.h"
#include "render/chain/rChain.h"
#include "tools/model/CharacterTables.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageBoatEffects.h"
#include "tools/stage/StageObjectEffects.h"
#include "tools/stage/StageBonusEffects.h"
#include "tools/stage/StageViewEffects.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageMapLayout.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageAreaCameras.h"
#include "tools/stage/StageAmbientUnits.h"
#include "tools/stage/StageBanner.h"
#include "tools/stage/StageLamp.h"
#include "tools/stage/StageCrowd.h"
#include "tools/stage/StageSound.h"
#include "tools/stage/StageUnits.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/formats/LcmWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/formats/SdlWriter.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/FlatBoxes.h"
#include "tools/model/HeldModels.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/model/SceneVertex.h"
#include "tools/model/WeaponBuilder.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageLightLinks.h"
#include "tools/stage/StageBoat.h"
#include "tools/stage/StageRiver.h"
#include "tools/stage/StageJeep.h"
#include "tools/stage/StageTruck104.h"
#include "tools/stage/StageS508.h"
#include "tools/stage/StageRides.h"
#include "tools/stage/StageScenario.h"

namespace stagetool {

namespace {

// Scheduler track types and key modes as the timeline format numbers them.
constexpr u8 kTrackRoot = 4;
constexpr u8 kTrackNamed = 1;
constexpr u8 kTrackUnit = 2;
constexpr u8 kTrackResource = 11;
// Property type code of a class-reference property (the value a resource track writes).
constexpr u8 kPropertyClassRef = 2;
// The camera scheduler's unit track runs on the camera move line.
constexpr u32 kCameraLine = 8;
// Vector value tracks, and the property type code they name (a vector of
// four; three-lane properties take the first three).
constexpr u8 kTrackVector = 7;
constexpr u8 kTrackInteger = 6;
constexpr u8 kTrackFloat = 8;
constexpr u8 kPropertyVector = u8(ZeProperty::kVector4);
// Event tracks call a command property once at their key; the screen units
// of an event run on the filter line, the letterbox on its own.
constexpr u8 kTrackEvent = 13;
constexpr u32 kKeyOnce = 2;
constexpr u32 kScreenFilterLine = 4;
constexpr u32 kLetterboxLine = 30;
constexpr u32 kOpeningCaptureFrame = 30;
// The afterimage's overlay fades out over this many frames after its capture:
// a frozen frame held over a moving scene shows every figure twice.
constexpr u32 kOpeningAfterimageFade = 15;
constexpr f32 kOpeningAfterimageRate = 0.35f;
constexpr u32 kKeyHold = 0, kKeyLinear = 3;

// Primitive flag bits the shadow code reads: the primitive casts into the
// shadow maps, and takes shadows.
constexpr u32 kPrimShadowCaster = 1u << 29;
constexpr u32 kPrimShadowReceiver = 1u << 30;
// The level is seen in mirrors and environment maps: the primitive bits
// the reflected and cube-face passes draw.
constexpr u32 kPrimSeenInReflections = 1u << 25 | 1u << 26;
// A primitive drawn on with the one before it (both bits of its join byte).
constexpr u32 kGutterJoin = 0x00030000u;
// The wall model's draw passes: a model's own (scene, reflection, receiving
// and the rest of its default 0x27) and the casting pass, which the unit
// manager gives only units with its bit, whatever their primitives say.
constexpr u32 kWallTransMode = 0x27 | cTrans::kPassShadowCast;
constexpr u32 kSceneryShadowGroup = 1;

// A model of faces in the rigid scene vertex: one primitive per piece, its
// faces joined into one strip (each face starts on an even triangle, so it
// keeps its turn), its bound the faces' box.
struct FaceGroup {
  u16 mMaterial;
  u32 mFlags;
  std::vector<courtyard::Face> mFaces;
};
using UvOf = void (*)(const courtyard::Face&, u32, f32[2]);

void layOutFaces(modelWriter::Model* m, const std::vector<FaceGroup>& groups, UvOf uvOf) {
  modelWriter::Part part;
  part.number = 1;
  m->parts.push_back(part);
  f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  u32 vertexNum = 0;
  for (const FaceGroup& g : groups) {
    modelWriter::Primitive p;
    p.partNo = u16(part.number);
    p.materialNo = g.mMaterial;
    p.flags = sceneVertex::kStride | g.mFlags;
    p.vertexMin = u16(vertexNum);
    p.indexFirst = u32(m->indices.size());
    p.paletteNo = 0;
    p.boundNum = 1;
    f32 glo[3] = {1e30f, 1e30f, 1e30f}, ghi[3] = {-1e30f, -1e30f, -1e30f};
    for (const courtyard::Face& f : g.mFaces) {
      const u16 base = u16(vertexNum);
      for (u32 k = 0; k < 4; ++k) {
        sceneVertex::Vertex v;
        for (u32 a = 0; a < 3; ++a) {
          v.position[a] = f.mCorner[k][a];
          v.normal[a] = f.mNormal[a];
          v.tangent[a] = f.mRight[a];
          glo[a] = std::min(glo[a], v.position[a]);
          ghi[a] = std::max(ghi[a], v.position[a]);
        }
        uvOf(f, k, v.uv);
        sceneVertex::putRigid(&m->vertices, v);
      }
      if (m->indices.size() > p.indexFirst) {
        m->indices.push_back(m->indices.back());
        m->indices.push_back(base);
      }
      // Strip order: bottom left, bottom right, top left, top right.
      for (u16 k : {0, 1, 3, 2}) m->indices.push_back(u16(base + k));
      vertexNum += 4;
      m->polygonNum += f.mTriangle ? 1 : 2;
    }
    p.vertexMax = u16(vertexNum - 1);
    p.indexNum = u32(m->indices.size()) - p.indexFirst;
    m->primitives.push_back(p);
    modelWriter::Bound bound;
    for (u32 a = 0; a < 3; ++a) {
      bound.min[a] = glo[a];
      bound.max[a] = ghi[a];
      bound.sphere[a] = 0.5f * (glo[a] + ghi[a]);
      bound.sphere[3] += 0.25f * (ghi[a] - glo[a]) * (ghi[a] - glo[a]);
      lo[a] = std::min(lo[a], glo[a]);
      hi[a] = std::max(hi[a], ghi[a]);
    }
    bound.sphere[3] = std::sqrt(bound.sphere[3]);
    m->bounds.push_back(bound);
  }
  f32 r2 = 0;
  for (u32 a = 0; a < 3; ++a) {
    m->boxMin[a] = lo[a];
    m->boxMax[a] = hi[a];
    m->sphere[a] = 0.5f * (lo[a] + hi[a]);
    r2 += 0.25f * (hi[a] - lo[a]) * (hi[a] - lo[a]);
  }
  m->sphere[3] = std::sqrt(r2);
  m->vertexNum = vertexNum;
}

void worldUv(const courtyard::Face& face, u32 corner, f32 uv[2]) {
  courtyard::faceUv(face, corner, art::kSurfaceSpan, uv);
}

// The level's pieces that cast shadows (the wall model) or only take them
// (the ground model), a material per surface they use with its three maps.
std::vector<u8> levelModel(bool casting, s32 stage) {
  modelWriter::Model model;
  u16 materialOf[art::kSurfaceNum];
  std::fill(std::begin(materialOf), std::end(materialOf), u16(0xFFFF));
  std::vector<FaceGroup> groups;
  for (const courtyard::Piece& piece : courtyard::level(stage)) {
    if (courtyard::casts(piece) != casting) continue;
    u16& material = materialOf[piece.mSurface];
    if (material == 0xFFFF) {
      material = u16(model.materials.size());
      const u32 first = u32(model.textures.size()) + 1;
      for (const char* map : kSurfaceMaps) model.textures.push_back(texturePath(piece.mSurface, map, stage));
      modelWriter::Material mat = flatBoxes::material(false, 0, true);
      mat.switches = modelWriter::switchWord(sceneVertex::kRigidSkin, flatBoxes::kLitDigit, flatBoxes::kNormalMapDigit,
                                             flatBoxes::kGlossMapDigit, 0, 0);
      mat.textures[modelWriter::kBaseMap] = first;
      mat.textures[modelWriter::kNormalMap] = first + 1;
      mat.textures[modelWriter::kGlossMap] = first + 2;
      mat.specularPow = piece.mSurface == art::kMetal ? 40.0f : 12.0f;
      model.materials.push_back(mat);
    }
    const u32 flags = kPrimShadowReceiver | kPrimSeenInReflections | (casting ? kPrimShadowCaster : 0);
    groups.push_back({material, flags, courtyard::renderFaces(piece)});
  }
  layOutFaces(&model, groups, worldUv);
  modelWriter::setLightGroup(&model, modelWriter::kDefaultLightGroups);
  return modelWriter::build(model);
}

std::vector<u8> cameraListFile() {
  LcmWriter w;
  // Camera 0 has a recorded track of 30 frames; camera 1 is empty.
  w.present = {true, false};
  w.slots = {LcmWriter::sampleTrack(30, 0.0f), LcmWriter::sampleTrack(0, 0.0f)};
  return w.build();
}

// A timeline of `frames` frames with a root track and a marker track keyed at
// the given frames.
SdlWriter timeline(u32 frames, std::vector<u32> markers) {
  SdlWriter w;
  w.frameWord = frames;
  w.markerTrack = 1;
  w.tracks = {
      {kTrackRoot, 0, 0, "", 0, {}, {}},
      {kTrackNamed, 0, 0, "Marker", 0, std::move(markers), {}},
  };
  return w;
}

Entry entry(const std::string& path, const char* className, std::vector<u8> data) {
  return Entry{path, className, std::move(data)};
}

}  // namespace

std::string forStage(const std::string& path, s32 stage) {
  char name[8];
  std::snprintf(name, sizeof name, "s%03d", stage);
  std::string out = path;
  for (size_t at = out.find(kStageName); at != std::string::npos; at = out.find(kStageName, at + 4))
    out.replace(at, 4, name);
  return out;
}

std::string texturePath(art::Surface surface, const char* map, s32 stage) {
  char path[96];
  std::snprintf(path, sizeof path, kTextureFormat, art::surfaceName(surface), map);
  return forStage(path, stage);
}

std::vector<u8> groundModel(s32 stage) { return levelModel(false, stage); }
std::vector<u8> wallModel(s32 stage) { return levelModel(true, stage); }

std::vector<u8> skyModel(s32 stage) {
  modelWriter::Model model;
  model.textures = {forStage(kTextureSkyDay, stage)};
  model.materials.push_back(flatBoxes::material(false));
  model.materials[0].textures[modelWriter::kBaseMap] = 1;
  for (f32& f : model.materials[0].lightMapFactor) f = kSkyLight;
  // The dome round the stage's own centre (its heights, which its maps
  // follow, stay as they are).
  std::vector<courtyard::Face> faces = courtyard::skyFaces();
  f32 centre[2];
  courtyard::skyCentre(stage, centre);
  for (courtyard::Face& face : faces)
    for (auto& corner : face.mCorner) corner[0] += centre[0], corner[2] += centre[1];
  layOutFaces(&model, {{0, kPrimSeenInReflections, faces}}, courtyard::skyUv);
  return modelWriter::build(model);
}

std::vector<u8> textureModel(const std::string& texture, const std::vector<courtyard::Face>& faces,
                             void (*uvOf)(const courtyard::Face&, u32, f32[2]), const char* technique) {
  modelWriter::Model model;
  model.textures = {texture};
  model.materials.push_back(flatBoxes::material(false));
  model.materials[0].textures[modelWriter::kBaseMap] = 1;
  if (technique) model.materials[0].techniqueHash = shaderPackageWriter::hashName(technique);
  layOutFaces(&model, {{0, 0, faces}}, uvOf);
  return modelWriter::build(model);
}

std::vector<u8> litTextureModel(const std::string& texture, const std::string& normal,
                                const std::vector<courtyard::Face>& faces,
                                void (*uvOf)(const courtyard::Face&, u32, f32[2])) {
  modelWriter::Model model;
  model.textures = {texture, normal};
  modelWriter::Material mat = flatBoxes::material(false, 0, true);
  mat.switches =
      modelWriter::switchWord(sceneVertex::kRigidSkin, flatBoxes::kLitDigit, flatBoxes::kNormalMapDigit, 0, 0, 0);
  mat.textures[modelWriter::kBaseMap] = 1;
  mat.textures[modelWriter::kNormalMap] = 2;
  model.materials.push_back(mat);
  layOutFaces(&model, {{0, 0, faces}}, uvOf);
  modelWriter::setLightGroup(&model, modelWriter::kDefaultLightGroups);
  return modelWriter::build(model);
}

courtyard::Face panelFace(const f32 centre[3], const f32 size[2], f32 out) {
  const f32 x0 = centre[0] - size[0] * 0.5f, x1 = centre[0] + size[0] * 0.5f;
  const f32 y0 = centre[1] - size[1] * 0.5f, y1 = centre[1] + size[1] * 0.5f;
  const f32 z = centre[2] + out;
  return courtyard::Face{{{x1, y0, z}, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}}, {0, 0, -1}, {1, 0, 0}};
}

void panelUv(const courtyard::Face& face, u32 corner, f32 uv[2]) {
  const f32 x0 = face.mCorner[1][0], x1 = face.mCorner[0][0], y0 = face.mCorner[0][1], y1 = face.mCorner[2][1];
  uv[0] = (face.mCorner[corner][0] - x0) / (x1 - x0);
  uv[1] = (y1 - face.mCorner[corner][1]) / (y1 - y0);
}

// Across the gutter u runs 0 to 1, along it v one per 100 southward.
static void gutterUv(const courtyard::Face& face, u32 corner, f32 uv[2]) {
  uv[0] = (face.mCorner[corner][0] - kGutterX0) / (kGutterX1 - kGutterX0);
  uv[1] = (kGutterZ1 - face.mCorner[corner][2]) / 100.0f;
}

// The gutter's two materials: its flowing lengths in blend mode 2 (the rigid
// vertex with a second stream of one coordinate pair: declarations 6 and 1),
// which the flowing water draws in its technique's pass 0, and the drain's
// in mode 3 (the rigid vertex alone), which takes pass 1.
constexpr u16 kGutterFlowMaterial = 0, kGutterDrainMaterial = 1;
constexpr u32 kGutterFlowBlendMode = 2;
constexpr u32 kGutterSecondStride = 4;

std::vector<u8> gutterModel() {
  modelWriter::Model model;
  modelWriter::Material flow = flatBoxes::material(false);
  flow.flags = (flow.flags & ~modelWriter::blendFlags(7)) | modelWriter::blendFlags(kGutterFlowBlendMode);
  model.materials = {flow, flatBoxes::material(false)};
  std::vector<FaceGroup> groups;
  const f32 length = (kGutterZ1 - kGutterZ0) / f32(kGutterLengths);
  const u32 drainFrom = kGutterLengths - kGutterDrainLengths;
  for (u32 k = 0; k < kGutterLengths; ++k) {
    const f32 north = kGutterZ1 - length * f32(k), south = north - length;
    // The drain's lengths fall a little towards the grate.
    const auto heightAt = [&](f32 z) {
      return z >= kGutterZ0 + length * f32(kGutterDrainLengths)
                 ? kGutterY
                 : kGutterY - 1.0f * (kGutterZ0 + length * f32(kGutterDrainLengths) - z) /
                                  (length * f32(kGutterDrainLengths));
    };
    courtyard::Face f;
    const f32 corners[4][3] = {{kGutterX0, heightAt(north), north},
                               {kGutterX1, heightAt(north), north},
                               {kGutterX1, heightAt(south), south},
                               {kGutterX0, heightAt(south), south}};
    for (u32 c = 0; c < 4; ++c)
      for (u32 a = 0; a < 3; ++a) f.mCorner[c][a] = corners[c][a];
    f.mNormal[0] = 0, f.mNormal[1] = 1, f.mNormal[2] = 0;
    f.mRight[0] = 1, f.mRight[1] = 0, f.mRight[2] = 0;
    // Lengths 1, 2 and 4, 5 go on the draw before them.
    const bool drain = k >= drainFrom;
    const bool joins = !drain && k % 3 != 0;
    groups.push_back({drain ? kGutterDrainMaterial : kGutterFlowMaterial,
                      (joins ? kGutterJoin : 0u) | (drain ? 0u : kGutterSecondStride << 8), {f}});
  }
  layOutFaces(&model, groups, gutterUv);
  // The second stream: every vertex's place along and across the gutter as
  // a half-float pair (the flowing lengths read it at the vertex's index).
  for (u32 k = 0; k < kGutterLengths; ++k)
    for (u32 c = 0; c < 4; ++c) {
      const courtyard::Face& f = groups[k].mFaces[0];
      const f32 along = (kGutterZ1 - f.mCorner[c][2]) / (kGutterZ1 - kGutterZ0);
      const f32 across = (f.mCorner[c][0] - kGutterX0) / (kGutterX1 - kGutterX0);
      for (f32 v : {across, along}) {
        const u16 h = sceneVertex::halfOf(v);
        model.vertices2.push_back(u8(h & 0xFF));
        model.vertices2.push_back(u8(h >> 8));
      }
    }
  return modelWriter::build(model);
}

std::vector<u8> navigationMesh(s32 stage) {
  const std::string document = ModXmlWriter::write(courtyard::walkMesh(stage));
  std::vector<u8> xml, nav;
  std::string error;
  // The walk mesh stays triangles: the game's face tests (the face under a
  // point, the path traces' face list) read a face's first three corners, so
  // a joined polygon would lose the rest of its floor.
  NavBuildOptions options;
  options.normalLimit = -1.0f;
  if (!NavBuild::build(std::vector<u8>(document.begin(), document.end()), options, xml, nav, error)) {
    std::fprintf(stderr, "stagebuild: walk mesh: %s\n", error.c_str());
    return {};
  }
  return nav;
}

std::vector<u8> cameraScheduler(s32 stage) {
  SdlWriter w = timeline(kStageSchedulerFrames, {0});
  // A unit track on the camera line whose resource track holds the camera list.
  const u32 list = w.addResource(ArcWriter::classIdOf("rCameraList"), forStage(kCameraList, stage).c_str());
  std::vector<u8> values;
  SdlWriter::append(values, list);
  w.tracks.push_back({kTrackUnit, 0, kCameraLine, "camera", 0, {}, {}});
  w.tracks.push_back({kTrackResource, kPropertyClassRef, 2, "mpCameraList", 0, {0}, values});
  return w.build();
}

// A stage-scheduler unit on a move line, its values held from frame 0
// (StageUnits.h).
StageValue vectorValue(const char* property, const ZeVector4& v) { return {property, kTrackVector, v}; }
StageValue floatValue(const char* property, f32 v) { return {property, kTrackFloat, ZeVector4(v, 0, 0, 0)}; }
StageValue integerValue(const char* property, s32 v) { return {property, kTrackInteger, ZeVector4(), v}; }

u32 addStageUnit(SdlWriter& w, u32 line, const char* name, const char* className, std::vector<StageValue> values) {
  const u32 unit = u32(w.tracks.size());
  w.tracks.push_back({kTrackUnit, 0, line, name, ArcWriter::classIdOf(className), {}, {}});
  for (const StageValue& v : values) {
    std::vector<u8> bytes;
    u8 type = kPropertyVector;
    if (v.mTrack == kTrackVector) {
      for (f32 c : {v.mValue.x, v.mValue.y, v.mValue.z, v.mValue.w}) SdlWriter::append(bytes, c);
    } else if (v.mTrack == kTrackFloat) {
      SdlWriter::append(bytes, v.mValue.x);
      type = u8(ZeProperty::kF32);
    } else {
      SdlWriter::append(bytes, v.mInteger);
      type = u8(ZeProperty::kU32);
    }
    w.tracks.push_back({v.mTrack, type, unit, v.mProperty, 0, {0}, bytes});
  }
  return unit;
}

void addStageResource(SdlWriter& w, u32 unit, const char* property, const char* className, const std::string& path,
                      u32 element) {
  std::vector<u8> value;
  SdlWriter::append(value, w.addResource(ArcWriter::classIdOf(className), path));
  w.tracks.push_back({kTrackResource, kPropertyClassRef, unit, property, element, {0}, value});
}

namespace {

// The yard itself: the sky, the level's models (a scroll model unit each on
// the stage model line, its model a resource track keyed at frame 0), the
// sun, the sky's fill and the doorways' lamps.
void addYardUnits(SdlWriter& w, s32 stage) {
  addSkyUnit(w, stage);
  for (const auto& [name, path] : {std::pair{kScrGroundName, kModelGround}, std::pair{kScrWallName, kModelWall}}) {
    const u32 model = w.addResource(ArcWriter::classIdOf("rModel"), forStage(path, stage).c_str());
    std::vector<u8> values;
    SdlWriter::append(values, model);
    // Scenery casts and receives in no shadow group of its own: the yard's
    // ground and walls take the sun's.
    std::vector<StageValue> passes = {integerValue("mShadowCastGroup", s32(kSceneryShadowGroup)),
                                      integerValue("mShadowRecvGroup", s32(kSceneryShadowGroup))};
    if (std::strcmp(path, kModelWall) == 0) passes.push_back(integerValue("mTransMode", s32(kWallTransMode)));
    const u32 unit = addStageUnit(w, kScrModelLine, name, "uScrModel", passes);
    w.tracks.push_back({kTrackResource, kPropertyClassRef, unit, "mpModel", 0, {0}, values});
  }
  // The sun, the sky's fill and the doorways' lamps.
  addStageUnit(w, kLightLine, kSunName, "uInfiniteLight",
               {vectorValue("mDir", ZeVector4(kSunDir[0], kSunDir[1], kSunDir[2], 0)),
                vectorValue("mColor", ZeVector4(kSunColour[0], kSunColour[1], kSunColour[2], kSunColour[3])),
                integerValue("mGroup", kCourtyardLightGroup)});
  addStageUnit(w, kLightLine, kFillName, "uHemiSphereLight",
               {vectorValue("mDir", ZeVector4(0, 1, 0, 0)),
                vectorValue("mColor", ZeVector4(kFillColour[0], kFillColour[1], kFillColour[2], 1)),
                vectorValue("mRevColor", ZeVector4(kFillRevColour[0], kFillRevColour[1], kFillRevColour[2], 0)),
                integerValue("mGroup", kCourtyardLightGroup)});
  for (const DoorwayLamp& lamp : kDoorwayLamps)
    addStageUnit(w, kLightLine, lamp.mName, "uPointLight",
                 {vectorValue("mPos", ZeVector4(lamp.mPos[0], lamp.mPos[1], lamp.mPos[2], 0)),
                  vectorValue("mColor", ZeVector4(kDoorwayLampColour[0], kDoorwayLampColour[1],
                                                  kDoorwayLampColour[2], kDoorwayLampColour[3])),
                  floatValue("mStart", kDoorwayLampStart), floatValue("mEnd", kDoorwayLampEnd),
                  integerValue("mGroup", kCourtyardLightGroup)});
}

// Stage 100's glare: the tone-map filter with its measurement and mapping
// off, its glare type stored and then applied by the event key (the type's
// scales and enable bits), the bright passes' thresholds ours.
void addGlareUnit(SdlWriter& w) {
  const u32 glare = addStageUnit(w, kGlareLine, kGlareName, "uToneMapFilter",
                                 {integerValue("EnableToneMapping", 0), integerValue("mGlareType", kGlareType),
                                  floatValue("mBloomThreshold", kGlareBloomThreshold),
                                  floatValue("mBloomOffset", kGlareBloomOffset),
                                  floatValue("mStarThreshold", kGlareStarThreshold),
                                  floatValue("mStarOffset", kGlareStarOffset),
                                  floatValue("mGhostThreshold", kGlareGhostThreshold),
                                  floatValue("mGhostOffset", kGlareGhostOffset),
                                  integerValue("mStarLuminanceThreshold", 1),
                                  integerValue("mGhostLuminanceThreshold", 1)});
  std::vector<u8> argument;
  SdlWriter::append(argument, s32(0));
  w.tracks.push_back({kTrackEvent, u8(ZeProperty::kEvent), glare, "GlareTypeDefault", 0, {0 | kKeyOnce << 24},
                      argument});
}

// Stage 100's light scattering and the sun's glow (StageWriter.h).
void addSkyLensUnits(SdlWriter& w) {
  addStageUnit(w, kLensLine, kScatterName, "uLightScatteringFilter",
               {vectorValue("mRaylieghScattering",
                            ZeVector4(kScatterRayleigh[0], kScatterRayleigh[1], kScatterRayleigh[2], 0)),
                vectorValue("mMeiScattering", ZeVector4(kScatterMie, kScatterMie, kScatterMie, 0)),
                floatValue("mMeiDirective", kScatterDirective), floatValue("mBlendFactor", kScatterBlend),
                vectorValue("mSunColor", ZeVector4(kSunColour[0], kSunColour[1], kSunColour[2], 0)),
                vectorValue("mSunDir", ZeVector4(kSunDir[0], kSunDir[1], kSunDir[2], 0))});
  addStageUnit(w, kLensLine, kSunGlowName, "uDirectionalGlowFilter",
               {vectorValue("mPos", ZeVector4(kSunDir[0] * kSunGlowDistance, kSunDir[1] * kSunGlowDistance,
                                              kSunDir[2] * kSunGlowDistance, 0)),
                floatValue("mLength", kSunGlowLength), floatValue("mAlpha", kSunGlowAlpha),
                floatValue("mGlowThreshold", kSunGlowThreshold), floatValue("mGlowOffset", kSunGlowOffset),
                vectorValue("mColor", ZeVector4(kSunColour[0], kSunColour[1], kSunColour[2], 1))});
}

// Stage 114's mist (StageWriter.h). Each filter has a priority of its own,
// in the order they draw: filters of one priority keep the order they are
// made only while one job thread records them, and the frame's merge of
// the job threads' lists orders equal keys by thread.
void addMistUnits(SdlWriter& w) {
  const auto v4 = [](const f32 (&c)[4]) { return ZeVector4(c[0], c[1], c[2], c[3]); };
  const auto after = [](u32 steps, u32 base) { return integerValue("mPriority", s32(base + steps)); };
  const u32 colour = kColorAdjustPriority, fogs = uColorFogFilter::kDefaultPriority;
  const u32 curve = addStageUnit(w, kMistLine, "mist_curve", "uToneCurveFilter", {after(0, colour)});
  std::vector<u8> curveRef;
  SdlWriter::append(curveRef, w.addResource(ArcWriter::classIdOf("rTexture"), kMistToneCurvePath));
  w.tracks.push_back({kTrackResource, kPropertyClassRef, curve, "mpToneCurveTexture", 0, {0}, curveRef});
  addStageUnit(w, kMistLine, "mist_space", "uColorSpaceFilter",
               {after(1, colour),
                vectorValue("mScale", ZeVector4(kMistColourScale[0], kMistColourScale[1], kMistColourScale[2], 0))});
  addStageUnit(w, kMistLine, "mist_levels", "uLevelCorrectFilter",
               {after(2, colour),
                vectorValue("mOutBlack", ZeVector4(kMistOutputBlack, kMistOutputBlack, kMistOutputBlack, 1))});
  // Last of the colour adjustments, so the paler picture is also the tinted
  // one's (a cool curve over warm stone would bring colour back).
  addStageUnit(w, kMistLine, "mist_hsv", "uHSVFilter",
               {after(3, colour), floatValue("mShiftSaturation", kMistSaturation)});
  addStageUnit(w, kMistLine, "mist_fog", "uColorFogFilter",
               {after(0, fogs), integerValue("mType", 0), vectorValue("mColor", v4(kMistFogColour)),
                floatValue("mDepthStart", kMistFogStart), floatValue("mDepthEnd", kMistFogEnd)});
  addStageUnit(w, kMistLine, "mist_ground", "uNoiseFogFilter",
               {after(1, fogs), vectorValue("mColor", v4(kMistGroundColour)),
                floatValue("mDepthStart", kMistGroundStart), floatValue("mDepthEnd", kMistGroundEnd),
                floatValue("mHeightStart", kMistGroundTop), floatValue("mHeightEnd", kMistGroundFull),
                floatValue("mMoveScale", 1.0f)});
  // Source alpha onto one, added: the motes only lighten.
  addStageUnit(w, kMistLine, "mist_motes", "uVolumeNoiseFilter",
               {after(2, fogs), vectorValue("mColor", v4(kMistMoteColour)),
                vectorValue("mDirection", ZeVector4(kMistMoteDrift[0], kMistMoteDrift[1], kMistMoteDrift[2], 0)),
                integerValue("mSrcBlend", 5), integerValue("mDstBlend", 2), integerValue("mBlendOp", 1)});
  addStageUnit(w, kMistLine, "mist_haze", "uHazeFilter",
               {integerValue("mSrcZ", 1), floatValue("mDepthStart", kMistHazeStart),
                floatValue("mDepthEnd", kMistHazeEnd)});
}

// The mist's cool tone curve: red and green a little under the identity
// in the mid tones, blue a little over, the ends kept.
art::Image mistToneCurve() {
  art::Image image;
  image.width = 256;
  image.height = 1;
  image.rgba.resize(256 * 4);
  for (u32 i = 0; i < 256; ++i) {
    const f32 x = f32(i) / 255.0f, bend = x * (1.0f - x);
    const f32 lanes[3] = {x - 0.12f * bend, x - 0.04f * bend, x + 0.1f * bend};
    for (u32 c = 0; c < 3; ++c) image.rgba[i * 4 + c] = u8(std::clamp(lanes[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    image.rgba[i * 4 + 3] = 255;
  }
  return image;
}

}  // namespace

std::vector<u8> stageScheduler(s32 stage) {
  SdlWriter w = timeline(kStageSchedulerFrames, {0, 300});
  addYardUnits(w, stage);
  if (stage == kStageNo) {
    addStageUnit(w, kLightLine, kLampName, "uFlickerLight",
                 {vectorValue("mPos", ZeVector4(kLampPos[0], kLampPos[1], kLampPos[2], 0)),
                  vectorValue("mDiffuseColor", ZeVector4(kLampColour[0], kLampColour[1], kLampColour[2], kLampColour[3])),
                  floatValue("mIntensitySpeed", kLampSpeed), floatValue("mIntensityMin", kLampMin),
                  floatValue("mIntensityMax", kLampMax), floatValue("mEnd", kLampEnd),
                  integerValue("mGroup", kCourtyardLightGroup)});
    const u32 doorLamp = u32(w.tracks.size());
    addStageUnit(w, kLightLine, kDoorLampName, "uSpotMapLight",
                 {vectorValue("mPos", ZeVector4(kDoorLampPos[0], kDoorLampPos[1], kDoorLampPos[2], 0)),
                  vectorValue("mDir", ZeVector4(0, -1, 0, 0)),
                  vectorValue("mRot", ZeVector4(kDoorLampRot[0], kDoorLampRot[1], kDoorLampRot[2], 0)),
                  integerValue("mGroup", kCourtyardLightGroup)});
    std::vector<u8> pattern;
    SdlWriter::append(pattern, w.addResource(ArcWriter::classIdOf("rTexture"), kDoorLampPattern));
    w.tracks.push_back({kTrackResource, kPropertyClassRef, doorLamp, "mprLightProbeMap", 0, {0}, pattern});
  }
  if (stage == kStageNo) {
    const u32 shaft = u32(w.tracks.size());
    addStageUnit(w, kLightLine, kShaftName, "uLightShaft",
                 {vectorValue("mPosition", ZeVector4(kShaftPos[0], kShaftPos[1], kShaftPos[2], 0)),
                  vectorValue("mLookAt", ZeVector4(kShaftAim[0], kShaftAim[1], kShaftAim[2], 0)),
                  floatValue("mLSFov", kShaftFov), floatValue("mLSNear", kShaftNear),
                  floatValue("mLSFar", kShaftFar), integerValue("mNumPlane", s32(kShaftPlanes)),
                  floatValue("mDeltaAlpha", kShaftDensity), floatValue("mDecayAlpha", 1.0f / kShaftDecayLength)});
    std::vector<u8> cookie;
    SdlWriter::append(cookie, w.addResource(ArcWriter::classIdOf("rTexture"), kShaftCookie));
    w.tracks.push_back({kTrackResource, kPropertyClassRef, shaft, "mpCookieTexture", 0, {0}, cookie});
  }
  // Stage 100's shadows are the light linker's, set by its links.
  if (stage == kStageNo) addEnvUnits(w);
  if (stage == kStageNo) addAmbientUnits(w);
  if (stage == kStageNo) addBannerUnit(w);
  if (stage == kStageNo) addLampUnits(w);
  if (stage == kStageNo) addCrowdUnit(w);
  if (stage == kStageNo) {
    addGlareUnit(w);
    addSkyLensUnits(w);
    addStageUnit(w, kMotionBlurLine, kMotionBlurName, "uMotionBlurFilter",
                 {floatValue("mDepthLimit", kMotionBlurDepthLimit), floatValue("mFBLimit", kMotionBlurLimit),
                  floatValue("mFBScale", kMotionBlurScale), floatValue("mFBDepthBias", kMotionBlurDepthBias)});
    addPoolUnit(w);
    addMotionWaterUnits(w);
    addStageEffects(w);
    addBrazierUnits(w);
  }
  if (stage == kSecondStage) {
    addMistUnits(w);
    addFlatWaterUnit(w);
  }
  if (stage == kBoatStage) addBasinWaterUnit(w);
  if (stage == kRiverStage) addRiverWaterUnit(w);
  return w.build();
}

std::vector<u8> gameScheduler() { return timeline(kStageSchedulerFrames, {0}).build(); }

std::vector<u8> eventScene() {
  // Markers at the start and at the event's halfway point.
  return timeline(kEventFrames, {0, kEventFrames / 2}).build();
}

namespace {

// A unit's "Trans" (its draw bit) as a held flag track: off from frame 0,
// on from `first`, off again after `last` (none: to the event's end).
void addShownFrames(SdlWriter& w, u32 unit, u32 first, u32 last = 0) {
  std::vector<u8> shown = {0, 1};
  std::vector<u32> keys = {0 | kKeyHold << 24, first | kKeyHold << 24};
  if (last) {
    shown.push_back(0);
    keys.push_back((last + 1) | kKeyHold << 24);
  }
  w.tracks.push_back({u8(rScheduler::kTypeFlag), u8(ZeProperty::kBool), unit, "Trans", 0, keys, shown});
}

// The opening's depth of field, cross fade, feedback blur, radial blur, and
// the peep's blur, fish eye and contrast.
void addOpeningLensUnits(SdlWriter& w) {
  // (The focal distance first: the sharp range's limits are held on its side.)
  addStageUnit(w, kScreenFilterLine, "focus", "uDOFFilter",
               {floatValue("mFocal", kOpeningDofFocal), floatValue("mNear", kOpeningDofNear),
                floatValue("mFar", kOpeningDofFar)});
  const u32 fade = u32(w.tracks.size());
  addStageUnit(w, kScreenFilterLine, "crossfade", "uCrossFadeFilter", {});
  std::vector<u8> blend;
  for (f32 v : {1.0f, 0.0f}) SdlWriter::append(blend, v);
  w.tracks.push_back({kTrackFloat, u8(ZeProperty::kF32), fade, "mBlend", 0,
                      {0 | kKeyLinear << 24, kOpeningFadeFrames | kKeyHold << 24}, blend});
  const u32 feedback = u32(w.tracks.size());
  addStageUnit(w, kScreenFilterLine, "feedback", "uFeedbackBlurFilter",
               {floatValue("mBlurWidth", kOpeningFeedbackWidth)});
  addShownFrames(w, feedback, kOpeningFeedbackFirst, kOpeningFeedbackLast);
  const u32 radial = u32(w.tracks.size());
  addStageUnit(w, kScreenFilterLine, "headblur", "uRadialBlurFilter",
               {integerValue("mMode", s32(uRadialBlurFilter::kModeWorld)),
                integerValue("mSamples", s32(kOpeningRadialSamples)),
                floatValue("mBlurWidth", kOpeningRadialWidth),
                floatValue("mBrightThreshold", kOpeningRadialThreshold),
                vectorValue("mWPos", ZeVector4(kOpeningRadialAt[0], kOpeningRadialAt[1], kOpeningRadialAt[2], 0)),
                integerValue("mSrcBlend", s32(kOpeningRadialSrcBlend)),
                integerValue("mDstBlend", s32(kOpeningRadialDstBlend)),
                integerValue("mBlendOp", s32(kOpeningRadialBlendOp))});
  addShownFrames(w, radial, kOpeningRadialFirst);

  // The peep: the blur's alpha and the fish eye's curvature falling over
  // the first frames, the contrast held.
  const u32 peep = addStageUnit(w, kScreenFilterLine, "peepblur", "uBlurFilter",
                                {integerValue("mType", 1), integerValue("mBlurCount", s32(kOpeningPeepRounds))});
  std::vector<u8> colours;
  for (f32 a : {1.0f, 0.0f})
    for (f32 c : {1.0f, 1.0f, 1.0f, a}) SdlWriter::append(colours, c);
  w.tracks.push_back({kTrackVector, kPropertyVector, peep, "mColor", 0,
                      {0 | kKeyLinear << 24, kOpeningPeepFrames | kKeyHold << 24}, colours});
  const u32 lens = addStageUnit(w, kScreenFilterLine, "peeplens", "uFishEyeFilter", {});
  std::vector<u8> curvature;
  for (f32 k : {kOpeningPeepCurvature, 0.0f}) SdlWriter::append(curvature, k);
  w.tracks.push_back({kTrackFloat, u8(ZeProperty::kF32), lens, "mCurvature", 0,
                      {0 | kKeyLinear << 24, kOpeningPeepFrames | kKeyHold << 24}, curvature});
  addStageUnit(w, kScreenFilterLine, "contrast", "uContrastFilter", {floatValue("mContrast", kOpeningContrast)});
}

}  // namespace

std::vector<u8> openingEventScene() {
  SdlWriter w = timeline(kEventFrames, {0, kEventFrames / 2});
  // An event hides the stage's own units while it plays: the scene brings
  // its own yard (the stage's models, sky and lights) to stand in.
  addYardUnits(w, kNewGameStage);
  // A radial blur round the screen's centre, an afterimage that captures
  // once its first frames are on screen and lays them over at a third,
  // fading out within half a second, and the letterbox bars.
  addStageUnit(w, kScreenFilterLine, "zone", "uZoneFilter",
               {integerValue("mSamples", 12), floatValue("mBlurWidth", -0.08f)});
  const u32 afterimage = u32(w.tracks.size());
  addStageUnit(w, kScreenFilterLine, "afterimage", "uAfterimage", {});
  std::vector<u8> rates;
  for (f32 rate : {kOpeningAfterimageRate, kOpeningAfterimageRate, 0.0f}) SdlWriter::append(rates, rate);
  w.tracks.push_back({kTrackFloat, u8(ZeProperty::kF32), afterimage, "mBlendRate", 0,
                      {0 | kKeyHold << 24, kOpeningCaptureFrame | kKeyLinear << 24,
                       (kOpeningCaptureFrame + kOpeningAfterimageFade) | kKeyHold << 24},
                      rates});
  std::vector<u8> argument;
  SdlWriter::append(argument, s32(0));
  w.tracks.push_back({kTrackEvent, u8(ZeProperty::kEvent), afterimage, "Capture", 0,
                      {kOpeningCaptureFrame | kKeyOnce << 24}, argument});
  addOpeningLensUnits(w);
  addStageUnit(w, kLetterboxLine, "letterbox", "uCinemaScope", {floatValue("mPixcelHeight", 90.0f)});
  addOpeningMusic(w);
  addActorUnits(w);
  return w.build();
}

std::vector<u8> openingCloseScene() {
  SdlWriter w = timeline(kOpeningCloseFrames, {0});
  // A fade unit of the kind that keeps its colour, opaque black from the
  // first frame: the screen stays covered whatever the views show (an event
  // without a camera shows no scene, so a letterbox would not draw).
  // (A colour property takes a vector track's value as its channels.)
  addStageUnit(w, kOpeningCloseLine, "black", "uFade", {vectorValue("mColor", ZeVector4(0, 0, 0, 1))});
  return w.build();
}

namespace {

// A resource's own document.
template <class Resource>
std::vector<u8> documentOf(Resource& resource) {
  ZeMemoryStream stream;
  if (!resource.save(&stream)) return {};
  return writtenBytes(stream);
}

// A box over the outline x0..x1 by z0..z1 from `base` above the floor up.
AHShapeBox* floorBox(f32 x0, f32 x1, f32 z0, f32 z1, f32 height, f32 base = 0.0f) {
  auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
  box->mPos[0] = ZeVector3(x0, base, z1);
  box->mPos[1] = ZeVector3(x1, base, z1);
  box->mPos[2] = ZeVector3(x1, base, z0);
  box->mPos[3] = ZeVector3(x0, base, z0);
  box->mPosY = base;
  box->mHeight = height;
  return box;
}

EffectArrayElement* areaEntry(const char* name, AreaHitShape* shape, AHEffectData* effect) {
  auto* element = new EffectArrayElement;
  element->Name = name;
  element->setShape(shape);
  element->setEffectData(effect, 0);
  return element;
}

}  // namespace

const ObjectRow* stageDoor(s32 stage) {
  for (const ObjectRow& row : kObjectRows)
    if (row.mStage == stage && std::strcmp(row.mName, kObjectName) == 0) return &row;
  return nullptr;
}

std::vector<u8> areaEffectList(s32 stage) {
  sResource::registerResourcePropertyType();
  rAHEffect list;
  list.setEffectNum(kAreaEffectNum);
  auto* yard = static_cast<AHShapeCylinder*>(AreaHitShape::createByType(AreaHitShape::kCylinder));
  yard->mCenterPos = ZeVector3(0, 0, 600);
  yard->mRadius = 400.0f;
  yard->mHeight = 600.0f;
  list.setEffect(areaEntry("courtyard_rain", yard, new AHEffectRain), kAreaRain);
  // A box reaching kDoorAreaHalf either side of the stage's door.
  auto* color = new AHEffectColor;
  color->Color = kDoorAreaColor;
  color->R = 0.5f;
  const ObjectRow* door = stageDoor(stage);
  const f32 x = door ? door->mPos[0] : 0.0f, z = door ? door->mPos[2] : 0.0f;
  list.setEffect(
      areaEntry("door_color",
                floorBox(x - kDoorAreaHalf, x + kDoorAreaHalf, z - kDoorAreaHalf, z + kDoorAreaHalf, 300,
                         kDoorAreaBase),
                color),
      kAreaDoorColor);
  // Stage 100's corner plays the motes (a loose file: an effect list in the
  // archive would play everywhere as the stage's own effect). The document
  // names the list by class and path only.
  auto* motes = new AHEffectEfl;
  if (stage == kStageNo) {
    auto* motesList = new rEffectList;
    motesList->setPath(kCornerMotes);
    motes->setEfl(motesList, 0);
    motesList->release();
  }
  EffectArrayElement* corner = areaEntry("corner_light",
                                         floorBox(-courtyard::kHalfX, -courtyard::kHalfX + 200, -courtyard::kHalfZ,
                                                  -courtyard::kHalfZ + 200, courtyard::kWallHeight),
                                         nullptr);
  corner->setEffectData(motes, kAreaEffectListSlot);
  list.setEffect(corner, kAreaCorner);
  return documentOf(list);
}

std::vector<u8> cornerMotesList() {
  // Round the middle of the corner's box, half its height up.
  const f32 at[3] = {-courtyard::kHalfX + 100.0f, 0.5f * courtyard::kWallHeight, -courtyard::kHalfZ + 100.0f};
  return effectkit::burstList(effectkit::cornerMotes(at));
}

std::vector<u8> waterSet() {
  rAreaHitShape set;
  auto* pool = static_cast<AHShapePolygon*>(AreaHitShape::createByType(AreaHitShape::kPolygon));
  pool->Name = "pool";
  pool->setVertex(ZeVector3(1000, 0, 1000), 0);
  pool->setVertex(ZeVector3(1000, 0, 1400), 1);
  pool->setVertex(ZeVector3(1400, 0, 1000), 2);
  pool->PosY = -50.0f;
  pool->fixTriangles();
  set.addShape(pool);
  return documentOf(set);
}

std::vector<u8> scenarioList() {
  rScenario list;
  cScenarioData* record = new cScenarioData;
  record->mpParam = new cScenarioParam;
  record->mpParam->mTaskType = kTriggerTaskType;
  record->mpParam->mBootType = 3;
  record->mpParam->mHitMemType = kTriggerHitMemType;
  record->mpParam->mHitMemIndex = kTriggerFlag;
  record->mpParam->mPriority = kTriggerPriority;
  auto* flag = new cScenarioArg_Flag;
  flag->mFlagNo = kTriggerFlag;
  record->mpArg = flag;
  list.addRecord(record);
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

// The ground attribute word of a surface: wood and metal step as themselves,
// everything else as paving.
static u32 surfaceGround(art::Surface surface) {
  using namespace characterSounds;
  return groundAttribute(surface == art::kWood ? kFloorWood : surface == art::kMetal ? kFloorMetal : kFloorPaving);
}

// The yard's scenery: each surface's maps, then the sky's, before the
// models that name them (the sky's here, the ground's and the walls' in
// addYardModels).
static void addYardMapsAndSky(std::vector<Entry>* out, s32 stage) {
  for (u32 surface = 0; surface < art::kSurfaceNum; ++surface) {
    art::SurfaceTextures maps = art::surfaceTextures(art::Surface(surface));
    out->push_back(
        {texturePath(art::Surface(surface), kAlbedoMap, stage), "rTexture", std::move(maps.albedo)});
    out->push_back(
        {texturePath(art::Surface(surface), kNormalMap, stage), "rTexture", std::move(maps.normal)});
    out->push_back({texturePath(art::Surface(surface), kGlossMap, stage), "rTexture", std::move(maps.gloss)});
  }
  out->push_back(entry(forStage(kTextureSkyDay, stage), "rTexture", art::rgbaTexture(art::skyGradient(art::kSkyDay))));
  out->push_back(
      entry(forStage(kTextureSkyDusk, stage), "rTexture", art::rgbaTexture(art::skyGradient(art::kSkyDusk))));
  out->push_back(entry(forStage(kModelSky, stage), "rModel", skyModel(stage)));
}

static void addYardModels(std::vector<Entry>* out, s32 stage) {
  out->push_back(entry(forStage(kModelGround, stage), "rModel", groundModel(stage)));
  out->push_back(entry(forStage(kModelWall, stage), "rModel", wallModel(stage)));
}

std::vector<Entry> stageEntries(s32 stage) {
  std::vector<Entry> out;
  const auto add = [&](const char* path, const char* className, std::vector<u8> data) {
    out.push_back(entry(forStage(path, stage), className, std::move(data)));
  };
  addYardMapsAndSky(&out, stage);
  if (stage == kStageNo) out.push_back(entry(kDoorLampPattern, "rTexture", texWriter::spotPattern()));
  if (stage == kStageNo) {
    out.push_back(entry(kShaftCookie, "rTexture", texWriter::roundCookie()));
    addEnvEntries(&out);
    addAmbientEntries(&out);
    addBannerEntries(&out);
    addLampEntries(&out);
    addCrowdEntries(&out);
    addSoundEntries(&out);
    addPoolEntries(&out);
    addBrazierEntries(&out);
    addEffect2DEntries(&out);
    addLeafShadowEntries(&out);
    out.push_back(entry(kGutterModel, "rModel", gutterModel()));
  }
  if (stage == kStageNo) addEnemyEntries(&out);
  if (stage == kStageNo) addCarrierEntries(&out);
  addYardModels(&out, stage);
  // One level, two collision meshes: the players' (every triangle with the
  // floor attribute the ground probes and push-outs select on, and the
  // ground attribute of its surface the footsteps read) and the effects'
  // (no attribute; the same ground attribute, which a shot's hit on it
  // carries as the flag word its sparks and hole are chosen by).
  add(kCollisionScr, "rCollision", SbcBuilder::build(courtyard::collisionMesh(stage, kFloorAttr, &surfaceGround)));
  add(kCollisionEff, "rCollision", SbcBuilder::build(courtyard::collisionMesh(stage, 0, &surfaceGround, true, 1)));
  add(kStagePhysics, "rHkCollision",
      physfixtures::statics(courtyard::collisionMesh(stage, 0, &surfaceGround, false)).write());
  add(kNavMesh, "rNavigationMesh", navigationMesh(stage));
  add(kWayPoints, "rAIWayPoint", wayPoints(stage));
  add(kMotionList, "rMotionList",
      stage == kJeepStage    ? jeepStageMotionList()
      : stage == kS508Stage  ? s508StageMotionList()
      : stage == kTruckStage ? truckStageMotionList()
                             : stageMotionListFile());
  add(kCameraList, "rCameraList", stage == kTruckStage ? truckCameraList() : cameraListFile());
  add(kCameraList, "rAHCamera", areaCameraList());
  add(kCameraScheduler, "rScheduler", cameraScheduler(stage));
  add(kStageScheduler, "rScheduler", stageScheduler(stage));
  add(kGameScheduler, "rScheduler", gameScheduler());
  if (stage == kStageNo) {
    add(kScenarioList, "rScenario", courtyardScenarioList());
    add(kLinkList, "rLinkUnit", courtyardLinkList());
    add(kScreenHiding, "rScrHiding", courtyardScreenHiding());
    add(kStoryScenarioList, "rScenario", storyScenarioList());
  } else if (stage == kJeepStage) {
    add(kScenarioList, "rScenario", jeepScenarioList());
    add(kLinkList, "rLinkUnit", jeepLinkList());
    out.push_back(entry(kJeepMachinePath, "rAIFSM", jeepMachineFile()));
  } else if (stage == kTruckStage) {
    add(kScenarioList, "rScenario", truckScenarioList());
  } else {
    add(kScenarioList, "rScenario", scenarioList());
  }
  if (stage == courtyard::kRidesStage) add(kCageFloorList, "rScenario", cageFloorList());
  if (stage == kSecondStage) {
    out.push_back(entry(kMistToneCurvePath, "rTexture", art::rgbaTexture(mistToneCurve())));
    add(kStoryScenarioList, "rScenario", secondStageStoryList());
    out.push_back(entry(kSecondNoticeMachinePath, "rAIFSM", FsmWriter::writeBinary(secondNoticeMachine())));
  }
  add(kAreaEffects, "rAHEffect", areaEffectList(stage));
  if (stage == kStageNo) out.push_back(entry(kCameraRainList, "rEffectList", cameraRainList()));
  if (stage == kStageNo) out.push_back(entry(kPlayerRainList, "rEffectList", playerRainList()));
  add(kWaterSet, "rAreaHitShape", waterSet());
  for (const std::unique_ptr<rLayout>& list : placementLists(stage))
    add(list->getPath(), "rLayout", placementListFile(*list));
  if (stage == kStageNo || stage == kSecondStage)
    for (Entry& data : stageDataEntries(stage)) out.push_back(std::move(data));
  if (stage == kStageNo) {
    // The picture before the layout that names it.
    out.push_back(entry(kMapTexturePath, "rTexture", art::rgbaTexture(mapPicture())));
    out.push_back(entry(kMapLayoutPath, "rLayoutSpr", mapLayout()));
  }
  if (stage == kStageNo) out.push_back(entry(kTutorialLayoutPath, "rLayoutSpr", tutorialLayout()));
  if (stage == kStageNo) addLightLinkEntries(&out);
  if (stage == kStageNo) {
    out.push_back(entry(kArrivalMachinePath, "rAIFSM", arrivalMachineFile()));
    addScriptEntries(&out);
    // The machines the scenario's corridor trigger and the door's link start.
    out.push_back(entry(FsmWriter::kCorridorMachinePath, "rAIFSM", FsmWriter::writeBinary(FsmWriter::corridorMachine())));
    out.push_back(entry(FsmWriter::kDoorMachinePath, "rAIFSM", FsmWriter::writeBinary(FsmWriter::doorMachine())));
    // The machines the story script's start and goal triggers start.
    out.push_back(entry(kNoticeMachinePath, "rAIFSM", FsmWriter::writeBinary(noticeMachine())));
    out.push_back(entry(kChapterMachinePath, "rAIFSM", FsmWriter::writeBinary(chapterMachine())));
    std::unique_ptr<rLayout> stock = yardStockList();
    out.push_back(entry(stock->getPath(), "rLayout", placementListFile(*stock)));
  }
  if (stage == kNewGameStage) {
    // The opening's fixed machine: the stage starts it as a task at its spawn.
    out.push_back(entry(FsmWriter::kOpeningMachinePath, "rAIFSM", FsmWriter::writeBinary(FsmWriter::openingMachine())));
  }
  return out;
}

std::vector<Entry> eventEntries() { return {entry(kEventScene, "rScheduler", eventScene())}; }

std::vector<u8> buildArchive(const std::vector<Entry>& entries) {
  ArcWriter writer;
  for (const Entry& e : entries) writer.add(e.mPath, ArcWriter::classIdOf(e.mClassName.c_str()), e.mData.data(), e.mData.size());
  return writer.build();
}

std::vector<ItemRow> stageItemRows(s32 stage) {
  std::vector<ItemRow> rows;
  for (const ItemRow& row : kItemRows)
    if (row.mStage == stage) rows.push_back(row);
  return rows;
}

std::vector<std::unique_ptr<rLayout>> placementLists(s32 stage) {
  std::vector<std::unique_ptr<rLayout>> out;
  auto enemies = std::make_unique<rLayout>();
  enemies->setPath(kLayoutEnemies);
  if (stage == kSecondStage) addSecondStageEnemies(enemies.get());
  out.push_back(std::move(enemies));

  auto objects = std::make_unique<rLayout>();
  objects->setPath(kLayoutObjects);
  for (const ObjectRow& row : kObjectRows) {
    if (row.mStage != stage) continue;
    cSetInfoCoord* object = new cSetInfoCoord;
    object->setName(row.mName);
    object->mPosition = ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]);
    object->mAngle = ZeVector3(0.0f, row.mYaw, 0.0f);
    objects->addSetInfo(new rLayout::SetInfo(row.mClass, object));
  }
  if (stage == kStageNo) addPlacedModels(objects.get());
  if (stage == kStageNo) addPhysicsObjects(objects.get());
  // A copy's set pieces in its first list (stage 100's are in list 1).
  if (stage != kStageNo) addSetPieces(stage, 0, objects.get());
  out.push_back(std::move(objects));
  for (std::unique_ptr<rLayout>& list : setPieceLists(stage)) out.push_back(std::move(list));

  auto items = std::make_unique<rLayout>();
  items->setPath(kLayoutItems);
  for (const ItemRow& row : stageItemRows(stage)) {
    cSetInfoItem* item = new cSetInfoItem;
    item->setName(row.mName);
    item->mItemSet.ItemId = u16(row.mItemId);
    item->mItemSet.mPos = ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]);
    item->mPosition = item->mItemSet.mPos;
    item->mItemSet.SetType = row.mSetType;
    if (row.mOwnerSetNo >= 0) {
      item->mItemSet.SetLotNo = row.mOwnerLotNo;
      item->mItemSet.SetNo = row.mOwnerSetNo;
    }
    items->addSetInfo(new rLayout::SetInfo(kItemClass, item));
  }
  out.push_back(std::move(items));
  // Stage 100's ladder, crouch and wall-stick spots: placed-object list 1.
  if (stage == kStageNo) out.push_back(stageObjectList());
  if (stage == kSecondStage) out.push_back(secondStageObjectList());
  return out;
}

std::vector<u8> placementListFile(rLayout& list) {
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

std::string placementListXml(rLayout& list) {
  ZeMemoryStream stream;
  ZeObjectSerializer serializer;
  if (!serializer.saveXml(&stream, kLayoutXmlRoot, &list, ZeObjectSerializer::kKindScene)) return {};
  const std::vector<u8> bytes = writtenBytes(stream);
  return std::string(bytes.begin(), bytes.end());
}

// The file of an engine path in one of the root's two folders.
static std::string folderFile(const std::string& root, const char* folder, const char* path, const char* extension) {
  std::string file = root + "/" + folder + "/";
  for (const char* c = path; *c; ++c) file += *c == '\\' ? '/' : *c;
  return file + "." + extension;
}

std::string nativeFile(const std::string& root, const char* path, const char* extension) {
  return folderFile(root, "nativePC", path, extension);
}

std::string archiveFile(const std::string& root, const char* archivePath) {
  return nativeFile(root, archivePath, "arc");
}

std::vector<u8> actionButtonArt() { return layoutWriter::build(overlayLayouts::actionButtons()); }

bool writeActionButtonArt(const std::string& root) {
  const std::vector<u8> art = actionButtonArt();
  if (art.empty()) return false;
  for (s32 language = 0; language < sInfoMan::kLanguageNum; ++language) {
    char path[sResource::kFilePathMax];
    if (!sInfoMan::formatLanguagePath(aGame::kActionButtonArt, language, path, sizeof(path))) return false;
    const std::string file = nativeFile(root, path, "lsp");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, art)) return false;
  }
  // The key pictures the layouts' keyboard elements draw from (drawn once
  // a run: the trees of a test run take the same sheet).
  static const std::vector<u8> sheet = keyCapArt::texture();
  const std::string keys = nativeFile(root, keyCapArt::kTexturePath, "tex");
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(keys).parent_path(), error);
  return !error && !sheet.empty() && ArcWriter::writeFile(keys, sheet);
}

bool writeEmptyArchive(const std::string& root, const std::string& name) {
  const std::string file = archiveFile(root, sLoadMan::archivePath(name.c_str()).c_str());
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  return !error && (std::filesystem::exists(file) || ArcWriter().write(file));
}

// Where the resource manager looks: the native or the resource folder by
// the class's attribute, and the class's extension (which may be empty),
// as its type table gives them, else as a fresh instance carries them.
std::string resourceFile(const std::string& root, const ZeDTI& type, const char* path) {
  u32 attr = 0;
  std::string extension;
  sResource* resources = sResource::get();
  if (const sResource::TypeInfo* info = resources ? resources->getTypeInfo(&type) : nullptr) {
    attr = info->mAttr;
    extension = info->getExt();
  } else {
    ZeObject* made = const_cast<ZeDTI&>(type).newInstance();
    cResource* resource = made ? made->castTo<cResource>() : nullptr;
    if (resource) attr = resource->mAttr, extension = resource->getExtension();
    delete made;
    if (!resource) return {};
  }
  return folderFile(root, (attr & cResource::kAttrNative) ? "nativePC" : "resource", path, extension.c_str());
}

namespace {

// The effect lists' sprite sheets are shared by path between the set
// pieces: a sheet written again in the same run with other pixels would
// change every effect that draws it, on every stage. Such a write is
// refused (and named), so that the tree is not built with it.
bool sheetWrittenOtherwise(const std::string& file, const std::vector<u8>& bytes) {
  static const std::string kSheet = std::filesystem::path(resourceFile("", rTexture::DTI, "sheet")).extension().string();
  if (kSheet.empty() || std::filesystem::path(file).extension().string() != kSheet) return false;
  const size_t print = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  static std::mutex lock;
  static std::unordered_map<std::string, std::pair<size_t, size_t>> written;
  const std::lock_guard<std::mutex> hold(lock);
  const auto [at, first] = written.try_emplace(file, bytes.size(), print);
  if (first || at->second == std::make_pair(bytes.size(), print)) return false;
  std::fprintf(stderr, "%s: written before with another sprite\n", file.c_str());
  return true;
}

}  // namespace

bool writeLooseFile(const std::string& file, const std::vector<u8>& bytes) {
  if (file.empty() || bytes.empty() || sheetWrittenOtherwise(file, bytes)) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  return !error && ArcWriter::writeFile(file, bytes);
}

bool writeResourceFile(const std::string& root, const ZeDTI& type, const char* path, const std::vector<u8>& bytes) {
  return path && writeLooseFile(resourceFile(root, type, path), bytes);
}

// What a costume's row holds: its model the character's costume body (over
// the player set's joint numbers, naming a swatch texture beside it), its
// damage list (list 0) the hurts, falls, getting up and death, its action
// list (list 1) the blows, pick-ups, cover and changes, its hurt list
// (list 3) the hurt player's motions on foot, its weapon-motion list (list 2,
// the list a player without a weapon unit plays bank 5 from) the motions on
// foot, whose root travel is what moves a walking player, and its camera lists the play camera's
// parameter sets, its joint extensions, adhesion sets and sound tables the
// generated characters' (tools/model/CharacterTables,
// tools/sound/CharacterSounds), its request set the character's own blows,
// cries and ice (tools/sound/DemoSounds), the partner's chain rows her
// ponytail's; every other row an empty file.
static std::vector<u8> costumeFile(const uWork::ResourceRow& row, u32 motionListNo, u32 character, u32 costume) {
  constexpr u32 kDamageMotionList = 0, kActionMotionList = 1, kWeaponMotionList = 2, kHurtMotionList = 3;
  if (row.mpClass == &rModel::DTI)
    return modelWriter::build(playerBuild::costumeModel(character, playerBuild::costumeTexturePath(row.mpPath)));
  if (row.mpClass == &rMotionList::DTI && motionListNo == kWeaponMotionList) {
    // Characters borrow each other's motions (one file, several classes):
    // the file is handed as the character whose folder holds it.
    u32 owner = character, ownerCostume = costume;
    const std::string path = row.mpPath;
    const std::string folder = "pawn\\pl\\pl";
    if (path.compare(0, folder.size(), folder) == 0 && path.size() >= folder.size() + 2) {
      char* end = nullptr;
      const std::string digits = path.substr(folder.size(), 2);
      const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
      if (end && *end == '\0' && n != character) owner = u32(n), ownerCostume = 0;
    }
    const sParameter::PLAYER_INFO_STRUCT* info = sParameter::findPlayerInfo(owner, ownerCostume);
    return motionWriter::buildLmt(playerBuild::footMotionList(info && info->mHandType == 1));
  }
  if (row.mpClass == &rMotionList::DTI && motionListNo == kActionMotionList)
    return motionWriter::buildLmt(playerBuild::actionMotionList());
  if (row.mpClass == &rMotionList::DTI && motionListNo == kDamageMotionList)
    return motionWriter::buildLmt(playerBuild::damageMotionList());
  if (row.mpClass == &rMotionList::DTI && motionListNo == kHurtMotionList)
    return motionWriter::buildLmt(playerBuild::hurtMotionList());
  if (row.mpClass == &rAHCamera::DTI) return playerBuild::cameraSet(0);
  // The partner's ponytail and what it keeps out of; nobody else's body has a chain.
  if (row.mpClass == &rChain::DTI && character == playerBuild::kPartnerCharacter) return playerBuild::partnerHairChain();
  if (row.mpClass == &rChainCol::DTI && character == playerBuild::kPartnerCharacter)
    return playerBuild::partnerHairShapes();
  if (row.mpClass == &rHit::DTI) return playerBuild::hitFile();
  if (row.mpClass == &rObjAdj::DTI) return playerBuild::objAdjFile();
  if (std::vector<u8> sounds = characterSounds::fileOf(row.mpClass); !sounds.empty()) return sounds;
  if (row.mpClass == &rSoundRequest::DTI)
    return demoSounds::playerSetFiles(row.mpPath, characterSounds::hasHighVoice(character)).table;
  return characterTables::fileOf(row.mpClass);
}

// A costume loads every named row of its resource table from a loose file;
// the program has no character content of its own beyond the skeleton and
// the motions on foot, so every other row is an empty file, which fails to
// load softly (the player plays without that resource). A missing file
// would end the program.
static bool writeCostumeFiles(const std::string& root, const ZeDTI& record) {
  const uWork::ResourceRow* row = findPlayerCostumeTable(&record);
  u32 nextListNo = 0;  // motion-list rows load into lists 0, 1, ... in table order, pathless ones too
  for (; row; ++row) {
    const u32 motionListNo = nextListNo;
    if (row->mpClass && row->mpClass->isKindOf(&rMotionList::DTI)) ++nextListNo;
    if (!row->mpPath) continue;  // a row without a path loads nothing
    if (!*row->mpPath) break;    // the end row
    const std::string file = resourceFile(root, *row->mpClass, row->mpPath);
    if (file.empty()) continue;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error) return false;
    // Rows of one class and path hold the same file: writing it again is harmless.
    const u32 character = record.getId() >> 8 & 0xFF, costume = record.getId() & 0xFF;
    if (!ArcWriter::writeFile(file, costumeFile(*row, motionListNo, character, costume))) return false;
    // The request set's package, beside its table (the table names it by the same path).
    if (row->mpClass == &rSoundRequest::DTI &&
        !ArcWriter::writeFile(nativeFile(root, row->mpPath, "spc"),
                              demoSounds::playerSetFiles(row->mpPath, characterSounds::hasHighVoice(character)).package))
      return false;
    // The costume model's swatch texture, beside it.
    if (row->mpClass == &rModel::DTI &&
        !ArcWriter::writeFile(nativeFile(root, playerBuild::costumeTexturePath(row->mpPath).c_str(), "tex"),
                              playerBuild::costumeTexture(character)))
      return false;
  }
  return true;
}

// Player and item units ask for an archive of their class's name when a
// stage loads them, a player also for its character's effects ("uPl00Eff"
// for every costume of "uPl00..."), a weapon for the cartridge object its row
// names (the load fetches it with the weapon); the stand-in units take
// nothing from them, so each is empty. Written for every such class the
// program registers.
bool writePlayerSet(const std::string& root, const ZeDTI& record) {
  for (ZeDTI* child = record.getChild(); child; child = child->getNext())
    if (!writeClassArchives(root, *child) || !writePlayerSet(root, *child)) return false;
  return true;
}

bool writeClassArchives(const std::string& root, const ZeDTI& record) {
  const u32 kind = record.getId() >> 24;
  const std::string name = record.getName();
  if (kind != kKindPlayer && kind != kKindItem) return true;
  if (!writeEmptyArchive(root, name)) return false;
  if (kind == kKindItem) {
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(record.getId() >> 8 & 0xFFFF);
    const ZeDTI* cartridge =
        weapon && weapon->mCartOmId != 0
            ? ZeDTI::findById(u32(sLoadMan::kKindObject) << 24 | (u32(weapon->mCartOmId) & 0xFFFF) << 8)
            : nullptr;
    return !cartridge || writeEmptyArchive(root, cartridge->getName());
  }
  const std::string effects = sLoadMan::playerEffectArchive(name.c_str());
  return (effects.empty() || writeEmptyArchive(root, effects)) && writeCostumeFiles(root, record);
}

bool writePlayerSet(const std::string& root) { return writeKitStandIn(root) && writePlayerSet(root, ZeObject::DTI); }

// Another stage with the test stage's content under its own number.
bool writeStageCopy(const std::string& root, s32 stage) {
  char archive[32];
  std::snprintf(archive, sizeof archive, kStageArchiveFormat, stage);
  const std::string file = archiveFile(root, archive);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  const std::vector<Entry> entries = stageEntries(stage);
  // A writer that failed leaves its entry empty: no archive then.
  for (const Entry& e : entries)
    if (e.mData.empty()) return false;
  return !error && ArcWriter::writeFile(file, buildArchive(entries));
}

bool writeStageEvents(const std::string& root, s32 stage) {
  for (s32 row = 0; row < sEventPlayer::kRowMax; ++row) {
    const sEventPlayer::EventRow& event = sEventPlayer::kEventTable[row];
    ZeString archive;
    if (event.mStage != stage || !sEventPlayer::getArchivePath(row, archive)) continue;
    const std::string file = archiveFile(root, archive.getText());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    const std::string scene = std::string("event\\") + event.mScenePath;
    const bool opening = stage == kNewGameStage && event.mNumber == 0;
    std::vector<Entry> entries;
    if (opening) {
      // The scene's own yard stands where the stage's is hidden, and in the
      // theatre, which loads no stage archive for this stage, it is all
      // there is: the event brings its scenery with it.
      addYardMapsAndSky(&entries, stage);
      addYardModels(&entries, stage);
      addActorEntries(&entries);
    }
    const bool close = stage == kNewGameStage && event.mNumber == kOpeningCloseEvent;
    entries.push_back(entry(scene, "rScheduler", opening ? openingEventScene() : close ? openingCloseScene() : eventScene()));
    if (error || !ArcWriter::writeFile(file, buildArchive(entries))) return false;
  }
  return true;
}

// The held or pick-up model an item of the lot shows (the art library's
// shapes); none for an id the table does not know.
static bool lotItemModel(u32 itemId, modelWriter::Model* out) {
  switch (itemId) {
    case kItemHandgun: *out = heldModels::weapon(heldModels::kHandgun); return true;
    case kItemRifle: *out = heldModels::weapon(heldModels::kRifle); return true;
    case kItemShotgun: *out = heldModels::weapon(heldModels::kShotgun); return true;
    case kItemAmmo: *out = heldModels::pickup(heldModels::kAmmunition); return true;
    case kItemFirstAid: *out = heldModels::pickup(heldModels::kHealth); return true;
    case kItemKeyCard: *out = heldModels::pickup(heldModels::kKeyCard); return true;
    case kTorchArmId & 0xffffu: *out = heldModels::weapon(heldModels::kTorch); return true;
    default: return false;
  }
}

bool writeItemFiles(const std::string& root, u32 itemId) {
  modelWriter::Model model;
  const bool shown = lotItemModel(itemId, &model);
  return writeUnitFiles(root, ZeDTI::findById(uItem::kindWordOf(itemId)), shown ? &model : nullptr);
}

bool writeUnitFiles(const std::string& root, const ZeDTI* unitClass, const modelWriter::Model* model) {
  std::unique_ptr<ZeObject> made(unitClass ? const_cast<ZeDTI*>(unitClass)->newInstance() : nullptr);
  uWork* work = made ? made->castTo<uWork>() : nullptr;
  const uWork::ResourceRow* rows = work ? work->getResourceTable() : nullptr;
  const u32 count = work ? work->getResourceCount() : 0;
  const bool weapon = work && work->castTo<uWeapon>();
  // Motion lists are numbered in row order, named or not, as the unit loads them.
  u32 motionListNo = 0;
  for (u32 n = 0; rows && n < count; ++n) {
    const uWork::ResourceRow& row = rows[n];
    const bool motionList = row.mpClass && row.mpClass->isKindOf(&rMotionList::DTI);
    const u32 listNo = motionList ? motionListNo++ : 0;
    if (!row.mpPath || !row.mpClass) continue;
    if (!*row.mpPath) break;
    const std::string file = resourceFile(root, *row.mpClass, row.mpPath);
    if (file.empty()) continue;
    std::vector<u8> bytes;
    if (row.mpClass == &rModel::DTI && model) bytes = modelWriter::build(*model);
    // A weapon's own list (list 0) holds the motions its actions play and
    // time their events by: the fire motion's frames are what eject a case.
    // Without it every motion stays at frame 0.
    if (weapon && motionList && listNo == 0) bytes = motionWriter::buildLmt(weaponBuild::weaponMotions());
    // A file another writer made (a sound set, a shared shape) is kept; a
    // model of ours replaces what an older tree holds there.
    if (bytes.empty() && std::filesystem::exists(file)) continue;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error) return false;
    if (!ArcWriter::writeFile(file, bytes)) return false;
  }
  return true;
}

bool writeLotItemFiles(const std::string& root, s32 stage) {
  // A placed item loads others' archives with its own (a weapon its
  // ammunition's): every item class's.
  if (!writePlayerSet(root, uItem::DTI)) return false;
  for (const ItemRow& item : stageItemRows(stage))
    if (!writeItemFiles(root, item.mItemId)) return false;
  // A player's inventory makes the unit of every entry it starts with: the
  // items of the players' default lists and of the loadouts.
  for (const auto& list : sParameter::sItemListTable)
    for (const sParameter::ITEM_WORK& entry : list)
      if (entry.Id != 0 && !writeItemFiles(root, entry.Id)) return false;
  for (u32 n = 0; n < sParameter::kLoadoutNum; ++n)
    if (const sParameter::LOADOUT* loadout = sParameter::findLoadout(n))
      for (s32 i = 0; i < loadout->mCount; ++i)
        if (const u32 id = loadout->mpItemList[i].Id; id != 0 && !writeItemFiles(root, id)) return false;
  // The models' swatch texture and the glass's.
  for (const auto& [path, make] : {std::pair{heldModels::kSwatchTexture, &heldModels::swatchTexture},
                                   std::pair{heldModels::kGlassTexture, &heldModels::glassTexture}}) {
    const std::string file = nativeFile(root, path, "tex");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || (!std::filesystem::exists(file) && !ArcWriter::writeFile(file, make()))) return false;
  }
  return true;
}

bool writeStage100(const std::string& root) {
  const std::string stage = archiveFile(root, kStageArchive), event = archiveFile(root, kEventArchive);
  const std::string object = archiveFile(root, kObjectArchive);
  std::error_code error;
  for (const std::string& file : {stage, event, object}) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error) return false;
  }
  if (!writeMusicStandIn(root) || !writeKitStandIn(root)) return false;
  // The placed doors' files: the hinged door and the breakable one with its
  // four panels.
  const modelWriter::Model doorModel = heldModels::hingedDoor(false);
  if (!writeUnitFiles(root, ZeDTI::findByName(kObjectClass, nullptr), &doorModel)) return false;
  const modelWriter::Model panelledModel = heldModels::hingedDoor(true);
  if (!writeUnitFiles(root, &uOm100b::DTI, &panelledModel)) return false;
  // The padlock the door's machine mounts (its four kinds share the files).
  const modelWriter::Model lockModel = heldModels::padlock();
  if (!writeUnitFiles(root, &uOm0014SF::DTI, &lockModel)) return false;
  if (courtyardScenarioList().empty() || courtyardLinkList().empty()) return false;
  for (const std::unique_ptr<rLayout>& list : placementLists())
    if (placementListFile(*list).empty()) return false;
  // The players' event models, fetched with every event: the stand-in
  // players take nothing from them.
  for (s32 slot = 0; slot < 2; ++slot)
    for (s32 costume = 0; costume < sEventPlayer::kCostumeNum; ++costume)
      if (!ArcWriter().write(archiveFile(root, sEventPlayer::playerArchivePath(slot, costume)))) return false;
  return ArcWriter::writeFile(stage, buildArchive(stageEntries())) &&
         ArcWriter::writeFile(event, buildArchive(eventEntries())) && ArcWriter().write(object) &&
         writeActionButtonArt(root) && writeEnvSystemFiles(root) &&
         writeLightLinkSystemFiles(root) && writeWeaponEffectFiles(root) && writeEmitterFiles(root) && writeViewEffectFiles(root) && writeBoatEffectFiles(root) && writeObjectEffectFiles(root) && writeHourglassEffectFiles(root) && writeLotItemFiles(root, kStageNo) && writeEnemyArchives(root) &&
         writeStageObjectArchives(root) && writeCarrierArchives(root) &&
         writeEnemyResourceFiles(root) && writePlacedModelResourceFiles(root) && writePhysicsObjectFiles(root) &&
         writeWinchYardFiles(root) && writeLadderFiles(root) && writeDiveFiles(root) &&
         writeHourglassFiles(root) && writeLiftFiles(root) && writeFreeLadderFiles(root) &&
         writeTrainingCornerFiles(root) && writeControlCornerFiles(root) && writeSetPieceFiles(root) &&
         writeWindowFiles(root) && writeBlastPropsFiles(root) && writePileFiles(root) && writeGlassPropsFiles(root) &&
         writeSpikeTrapFiles(root) && writeCorpseFiles(root) &&
         writeDecorFiles(root) &&
         writeLeafShadowFiles(root);
}

}  // namespace stagetool
