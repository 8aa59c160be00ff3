// Stage 601's opening actor: a figure of the players' kind (its eyes on
// joints of their own) as an actor model unit "actor00" with a montage of
// two rows, a facial unit that turns its eyes and opens its jaw, and a shape
// of one group of two targets over its body whose weights swell in and out;
// behind it the two players as their own actor models, each with its face
// hung from its head. The event scheduler places them; the event archive
// carries the resources they name.
#include <algorithm>

#include "core/object/ZeProperty.h"
#include "resource/rScheduler.h"
#include "tools/formats/FacialPatternWriter.h"
#include "tools/formats/FcaWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MontageWriter.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"
#include "tools/art/Swatches.h"
#include "tools/model/FaceModels.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

// Scheduler track types as the timeline format numbers them: a member
// object of a unit, and a reference to another track's unit.
constexpr u8 kActorObjectTrack = rScheduler::kTypeObject;
constexpr u8 kActorUnitRefTrack = rScheduler::kTypeObjectRef;
// An integer value track, the keys' linear mode, and the camera move line.
constexpr u8 kActorIntegerTrack = rScheduler::kTypeInteger;
constexpr u32 kActorKeyLinear = 3;
constexpr u32 kActorCameraLine = 8;
// Primitive flag bit of a primitive that samples its shape group's map.
constexpr u32 kActorPrimShape = 1u << 24;

constexpr const char* kActorBody = "chr\\actor\\actor00";
constexpr const char* kActorShapePath = "chr\\actor\\actor00";
constexpr const char* kActorTexture = "chr\\actor\\actor00_col";
// The figure's one part, which its shape group covers.
constexpr u32 kActorPart = 1;
// A part the figure does not have: the montage's choice shows or hides
// nothing, its rows only scale.
constexpr u32 kActorGearPart = 12;

// A man in his fifties in a brown field jacket.
figureBuild::Look actorLook() {
  using C = artSwatches::Colour;
  figureBuild::Look look{C{214, 170, 140}, C{120, 116, 110}, C{120, 84, 52}, C{70, 70, 76},
                         C{40, 30, 24},    C{214, 170, 140}, C{40, 60, 70},  C{150, 140, 110}};
  look.eyeJoints = true;
  return look;
}

// A key of a facial or weight track, of the default interpolation.
FcaWriter::Key actorKey(s32 frame, f32 value) {
  FcaWriter::Key k;
  k.frame = frame;
  k.value = value;
  return k;
}

FcaWriter::Track actorTrack(std::initializer_list<std::pair<s32, f32>> keys) {
  FcaWriter::Track track;
  for (const auto& [frame, value] : keys) track.keys.push_back(actorKey(frame, value));
  return track;
}

}  // namespace

std::vector<u8> actorFace() {
  FcaWriter w;
  w.frameNum = kActorFaceFrames;
  // The header words name the eye joints the unit turns: right, then left.
  w.words[0] = figureBuild::kEyeNumberR;
  w.words[1] = figureBuild::kEyeNumberL;
  // Right eye about x and y, left eye about x and y (radians): a look left,
  // then right, then ahead; the jaw opens and closes twice.
  const f32 look = kActorEyeTurn;
  w.tracks.push_back(actorTrack({{0, 0.0f}, {30, 0.0f}, {60, 0.0f}}));
  w.tracks.push_back(actorTrack({{0, look}, {30, -look}, {60, 0.0f}}));
  w.tracks.push_back(actorTrack({{0, 0.0f}, {30, 0.0f}, {60, 0.0f}}));
  w.tracks.push_back(actorTrack({{0, look}, {30, -look}, {60, 0.0f}}));
  w.tracks.push_back(actorTrack({{0, 0.0f}, {15, 1.0f}, {30, 0.0f}, {45, 1.0f}, {60, 0.0f}}));
  return w.build();
}

std::vector<u8> actorShape(u32 vertexNum) {
  shapeWriter::Shape shape;
  shapeWriter::Target group;
  group.part = kActorPart;
  group.tag = 2;  // the group's target count, its first target 0 in the high half
  group.width = u16(kActorShapeMapWidth);
  group.height = u16(std::max<u32>(1, (vertexNum + kActorShapeMapWidth - 1) / kActorShapeMapWidth));
  shape.targets.push_back(group);
  // Two targets of float texels, one per vertex: the first swells the body
  // out to the side, the second forward.
  const f32 pushes[2][3] = {{kActorShapePush, 0, 0}, {0, 0, kActorShapePush}};
  for (const auto& push : pushes) {
    shapeWriter::Key key;
    key.target = 0;
    key.code = kActorShapeCode;
    for (u32 t = 0; t < u32(group.width) * group.height; ++t)
      for (f32 c : {t < vertexNum ? push[0] : 0.0f, t < vertexNum ? push[1] : 0.0f, t < vertexNum ? push[2] : 0.0f,
                    0.0f})
        SdlWriter::append(key.data, c);
    shape.keys.push_back(std::move(key));
  }
  return shapeWriter::build(shape);
}

std::vector<u8> actorShapeWeights() {
  shapeWeightWriter::Weights w;
  w.frameNum = kActorFaceFrames;
  w.firstId = 0;
  w.lastId = 1;
  w.ids = {0, 1};
  shapeWeightWriter::Track side, front;
  side.keys = actorTrack({{0, 0.0f}, {30, 1.0f}, {60, 0.0f}}).keys;
  front.keys = actorTrack({{0, 1.0f}, {30, 0.0f}, {60, 1.0f}}).keys;
  w.tracks = {side, front};
  return shapeWeightWriter::build(w);
}

std::vector<u8> actorMontage() {
  // Choice slot 1 shows the gear part on row 0 and hides it on row 1 (the
  // figure has none); each row carries the actor's scale.
  montageWriter::Montage m;
  m.entries.push_back({u16(kActorGearPart), 1, 1u << 0});
  montageWriter::Record shown, hidden;
  hidden.choices[1] = 1;
  shown.scale = hidden.scale = kActorScale;
  m.records = {shown, hidden};
  return montageWriter::build(m);
}

void addActorUnits(SdlWriter& w) {
  // The actor's layers take the root from their motions (none here), so its
  // place in the yard is its offset, which reaches its matrices and joints.
  const u32 actor = addStageUnit(w, kScrModelLine, kActorName, "uActorModel",
                                 {vectorValue("mAngle", ZeVector4(0, kActorYaw, 0, 0)),
                                  vectorValue("mOffsetPos", ZeVector4(kActorPos[0], kActorPos[1], kActorPos[2], 0))});
  addStageResource(w, actor, "mpModel", "rModel", kActorBody);
  addStageResource(w, actor, "mpMontage", "rModelMontage", kActorShapePath);
  // A close-up: the actor always draws its near level (the figure's model
  // names no level distances, which would give its far level at any).
  std::vector<u8> level;
  SdlWriter::append(level, kActorLod);
  w.tracks.push_back({kActorIntegerTrack, u8(ZeProperty::kS32), actor, "mLOD", 0, {0}, level});
  const u32 shape = u32(w.tracks.size());
  w.tracks.push_back({kActorObjectTrack, u8(ZeProperty::kClass), actor, "mShape", 0, {}, {}});
  addStageResource(w, shape, "mpShape", "rShape", kActorShapePath);
  const u32 node = u32(w.tracks.size());
  w.tracks.push_back({kActorObjectTrack, u8(ZeProperty::kClass), shape, "mWeightList", 0, {}, {}});
  addStageResource(w, node, "mpWeight", "rShapeWeight", kActorShapePath);
  // The face moves after the actor on the same line: the unit poses the
  // joints the actor's move has just set.
  const u32 face = addStageUnit(w, kScrModelLine, kActorFaceName, "uFacial", {});
  std::vector<u8> target;
  SdlWriter::append(target, actor);
  w.tracks.push_back({kActorUnitRefTrack, u8(ZeProperty::kClassRef), face, "mpModel", 0, {0}, target});
  addStageResource(w, face, "mpPattern", "rFacialPattern", kActorShapePath);
  addStageResource(w, face, "mpAnimation", "rFacialAnimation", kActorShapePath);
  for (u32 p = 0; p < 2; ++p) {
    const f32* at = kOpeningPlayerPos[p];
    const u32 player = addStageUnit(w, kScrModelLine, kOpeningPlayerNames[p], kOpeningPlayerClasses[p],
                                    {vectorValue("mAngle", ZeVector4(0, kActorYaw, 0, 0)),
                                     vectorValue("mOffsetPos", ZeVector4(at[0], at[1], at[2], 0))});
    // Its face after it on the line, hung from its head: the unit picks its
    // face id by the costume and loads the model the path names with it.
    const u32 face = addStageUnit(w, kScrModelLine, kOpeningFaceNames[p], kOpeningFaceClasses[p],
                                  {integerValue("mParentNo", figureBuild::kHeadNumber)});
    std::vector<u8> head;
    SdlWriter::append(head, player);
    w.tracks.push_back({kActorUnitRefTrack, u8(ZeProperty::kClassRef), face, "mpParent", 0, {0}, head});
    std::vector<u8> path;
    SdlWriter::append(path, w.addText(faceModels::kFacePathFormat[p]));
    w.tracks.push_back({u8(rScheduler::kTypeText), u8(ZeProperty::kString), face, "modelpath", 0, {0}, path});
  }
  // The camera: eye and target each a linear track from the event's first
  // frame to its last.
  const u32 camera = addStageUnit(w, kActorCameraLine, kActorCameraName, kActorCameraClass, {});
  const u32 last = kEventFrames - 1;
  for (const auto& [property, ends] : {std::pair{"mCameraPos", &kActorCameraEye}, std::pair{"mTargetPos", &kActorCameraTarget}}) {
    std::vector<u8> values;
    for (const f32* end : *ends)
      for (f32 c : {end[0], end[1], end[2], 0.0f}) SdlWriter::append(values, c);
    w.tracks.push_back({u8(rScheduler::kTypeVector), u8(ZeProperty::kVector4), camera, property, 0,
                        {0 | kActorKeyLinear << 24, last | kActorKeyLinear << 24}, values});
  }
  // Its sway: noise record 0's mode, periods and amplitudes from frame 0.
  const u32 noise = u32(w.tracks.size());
  w.tracks.push_back({kActorObjectTrack, u8(ZeProperty::kClass), camera, "mNoise[0]", 0, {}, {}});
  std::vector<u8> mode;
  SdlWriter::append(mode, kActorCameraSwayMode);
  w.tracks.push_back({kActorIntegerTrack, u8(ZeProperty::kU32), noise, "mMode", 0, {0}, mode});
  for (const auto& [property, v] : {std::pair{"mCycle", &kActorCameraSwayCycle}, std::pair{"mAmplitude", &kActorCameraSwayAmplitude}}) {
    std::vector<u8> values;
    for (f32 c : {(*v)[0], (*v)[1], (*v)[2], 0.0f}) SdlWriter::append(values, c);
    w.tracks.push_back({u8(rScheduler::kTypeVector), u8(ZeProperty::kVector3), noise, property, 0, {0}, values});
  }
}

void addActorEntries(std::vector<Entry>* out) {
  const figureBuild::Look look = actorLook();
  modelWriter::Model body = figureBuild::humanoidModel(look, kActorTexture);
  // Every primitive of the figure reads its group's blended map.
  for (modelWriter::Primitive& primitive : body.primitives) primitive.flags |= kActorPrimShape;
  out->push_back({kActorTexture, "rTexture", artSwatches::texture(figureBuild::swatchColours(look))});
  out->push_back({kActorBody, "rModel", modelWriter::build(body)});
  out->push_back({kActorShapePath, "rModelMontage", actorMontage()});
  out->push_back({kActorShapePath, "rShape", actorShape(body.vertexNum)});
  out->push_back({kActorShapePath, "rShapeWeight", actorShapeWeights()});
  const u8 jaw = figureBuild::humanoidSkeleton()[figureBuild::kJaw].number;
  out->push_back({kActorShapePath, "rFacialPattern", FacialPatternWriter::jaw(jaw).build()});
  out->push_back({kActorShapePath, "rFacialAnimation", actorFace()});
  // Every face of the two characters' costumes, each character's texture first.
  for (u32 character = 0; character < 2; ++character) {
    const figureBuild::Look face = playerBuild::costumeLook(character);
    out->push_back({faceModels::faceTexturePath(character), "rTexture", faceModels::faceTexture(face)});
    for (const u32 id : faceModels::kFaceIds[character])
      out->push_back({faceModels::facePath(character, id), "rModel",
                      modelWriter::build(faceModels::faceModel(face, id, faceModels::faceTexturePath(character)))});
  }
}

}  // namespace stagetool
