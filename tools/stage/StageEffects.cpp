// Stage 100's effects: the table's rows written as scheduler tracks.
#include "tools/stage/StageEffects.h"

#include <iterator>
#include <utility>
#include <vector>

#include "core/object/ZeProperty.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/stage/aStageBase.h"
#include "resource/rScheduler.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/Textures.h"
#include "tools/effect/DemoLists.h"
#include "tools/effect/E2dBuilder.h"
#include "tools/effect/DemoLists.h"
#include "tools/effect/EffectKit.h"
#include "tools/art/EffectSprites.h"
#include "effect/particle/rEffectList.h"
#include "render/resource/rTexture.h"
#include "tools/formats/RtxWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageLamp.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

// One value held from frame 0.
void addHeld(SdlWriter& w, u8 track, ZeProperty::Type property, u32 owner, const char* name,
             const std::vector<f32>& lanes) {
  // The lanes go in raw, one after another, so the caller passes as many as the track type takes:
  // the vector tracks in addBreeze pass four even where only two or three mean anything.
  std::vector<u8> bytes;
  for (f32 lane : lanes) SdlWriter::append(bytes, lane);
  // A key packs its frame into the low 24 bits and its mode into the top byte; the shift binds
  // before the "or", so this is frame 0 in hold mode.
  w.tracks.push_back({track, u8(property), owner, name, 0, {0 | rScheduler::kModeHold << 24}, bytes});
}

// A system track with the breeze: "mWindMove" on, and the embedded wind's
// base direction and speed range. A vector written into a range property
// reads as its two ends, low and high.
void addBreeze(SdlWriter& w, const StageEffect& row) {
  // Taken before the push, the track count is the index the new track is about to get. The tracks
  // below name it as their owner, so nothing may be pushed between the count and its track.
  const u32 system = u32(w.tracks.size());
  w.tracks.push_back({rScheduler::kTypeSystem, 0, 0, row.mName, ArcWriter::classIdOf(row.mClass), {}, {}});
  std::vector<u8> on;
  SdlWriter::append(on, u8(1));
  w.tracks.push_back({rScheduler::kTypeFlag, u8(ZeProperty::kBool), system, "mWindMove", 0,
                      {0 | rScheduler::kModeHold << 24}, on});
  // The wind is an object inside the system, with an index of its own: mWindMove belongs to the
  // system, the direction and the speeds to the wind.
  const u32 wind = u32(w.tracks.size());
  w.tracks.push_back({rScheduler::kTypeObject, u8(ZeProperty::kClass), system, "mWind", 0, {}, {}});
  addHeld(w, rScheduler::kTypeVector, ZeProperty::kVector3, wind, "mBaseDir",
          {kWindBaseDir[0], kWindBaseDir[1], kWindBaseDir[2], 0.0f});
  // The high end is start plus length, 4 + 4 = 8, because the track wants two ends while the
  // constants give a start and a length.
  addHeld(w, rScheduler::kTypeVector, ZeProperty::kRangeF, wind, "mSpeedParam",
          {kWindSpeedStart, kWindSpeedStart + kWindSpeedLength, 0.0f, 0.0f});
}

}  // namespace

void addStageEffects(SdlWriter& w) {
  // Only the rows marked as systems are handled here. The unit rows are reached by fixed index (2,
  // 3 and 4) in addEffect2DUnits and addLeafShadowUnit, and in the header's name constants, so a
  // row inserted before them shifts them all.
  for (const StageEffect& row : kStageEffects)
    if (row.mbSystem) addBreeze(w, row);
  addEffect2DUnits(w);
  addLeafShadowUnit(w);
  addEffectBeat(w);
}

// ---- The effect beat

namespace {

effectkit::BurstList sootBurst() {
  effectkit::BurstList b;
  b.texture = kSootTexture;
  b.count = 1;
  b.steps = 6;
  b.repeats = true;
  b.shape = 7;  // a sphere round the point before the lens
  // Less than kSootAhead: with the centre 80 before the lens, the nearest flake is born 80 - 45 =
  // 35 units away and not on the lens itself.
  b.radius = 45.0f;
  b.speed = 0.15f, b.speedRange = 0.1f;
  b.gravity = 0.004f;  // sinking slowly
  b.size = 0.07f, b.sizeRange = 0.03f;
  b.colour = 0xE0181410u;
  b.fadeIn = 10, b.hold = 60, b.holdRange = 30, b.fadeOut = 20;
  b.capacity = 24;
  return b;
}

// A low puff of pale brown dust rising off the paving, gone within a
// second and a half (before the next).
effectkit::BurstList goalDust() {
  effectkit::BurstList b;
  b.texture = kDustTexture;
  // Ten at once, and repeats is not set here as it is for the soot: each further puff comes from
  // the beat raising the emitter's flag.
  b.count = 10;
  b.shape = 8;  // a hemisphere on the ground
  b.radius = 30.0f;
  b.directionMode = 1;
  b.speed = 0.6f, b.speedRange = 0.3f;
  // The sign is the reverse of the soot's: positive gravity sinks, negative lifts the puff.
  b.gravity = -0.004f;
  b.size = 0.7f, b.sizeRange = 0.2f, b.growth = 0.01f;
  b.colour = 0xB09C8260u;
  b.fadeIn = 4, b.hold = 20, b.holdRange = 10, b.fadeOut = 40;
  return b;
}

// The beat's values are keyed once at its frame 1 (again at every loop):
// a held key would write them every frame, and the generator's place would
// be set back each frame from its path. (Frame 0 is passed over after a
// wrap, the last frame already being past it.)
constexpr u32 kBeatFirst = 1;
// Same packing as the held keys, with the once mode in the top byte. The frame must stay below
// 2^24 or it would spill into the mode.
constexpr u32 onceAt(u32 frame) { return frame | u32(rScheduler::kModeOnce) << 24; }

// The value bytes must hold one value for each key, in key order. With the default keys that is
// one value, written at frame 1 of every loop; addDustEmitter passes a longer list of both.
void addOnce(SdlWriter& w, u32 unit, u8 type, u8 property, const char* name, std::vector<u8> bytes,
             std::vector<u32> keys = {onceAt(kBeatFirst)}) {
  w.tracks.push_back({type, property, unit, name, 0, std::move(keys), std::move(bytes)});
}
// T sets how many bytes each value takes, so callers name it: bytesOf<u8>({1}) gives the single
// byte a flag needs, where a deduced int would give four.
template <class T>
std::vector<u8> bytesOf(std::initializer_list<T> values) {
  std::vector<u8> out;
  for (T v : values) SdlWriter::append(out, v);
  return out;
}
// Vector tracks carry four lanes; the fourth is filled with 0 here. The array is read before the
// call returns, so a braced temporary will do as the argument.
void addOnceVector(SdlWriter& w, u32 unit, const char* name, const f32 (&v)[3]) {
  addOnce(w, unit, rScheduler::kTypeVector, u8(ZeProperty::kVector3), name, bytesOf<f32>({v[0], v[1], v[2], 0.0f}));
}
// The property is unsigned but the value is passed signed; both are four bytes, and the bits go
// through unchanged.
void addOnceInteger(SdlWriter& w, u32 unit, const char* name, s32 v) {
  addOnce(w, unit, rScheduler::kTypeInteger, u8(ZeProperty::kU32), name, bytesOf<s32>({v}));
}
void addOnceFlag(SdlWriter& w, u32 unit, const char* name, bool on) {
  addOnce(w, unit, rScheduler::kTypeFlag, u8(ZeProperty::kBool), name, bytesOf<u8>({u8(on)}));
}
// The track holds no path: it stores the number addResource returns for the class id and path,
// which has meaning only within the same writer.
void addOnceResource(SdlWriter& w, u32 unit, const char* name, const char* className, const char* path) {
  addOnce(w, unit, rScheduler::kTypeResource, u8(ZeProperty::kClassRef), name,
          bytesOf<u32>({w.addResource(ArcWriter::classIdOf(className), path)}));
}

// All values but the emit flag are keyed once per loop. The camera binding and the offset work
// together: the offset is measured from view 0's camera, not from the world's origin.
void addSootEmitter(SdlWriter& w) {
  const u32 soot = addStageUnit(w, kBrazierFxLine, kSootEmitterName, "uEffectEmitter", {});
  addOnceInteger(w, soot, "mControlFlag", s32(kSootControl));
  addOnceInteger(w, soot, "mCameraConstType", 1);
  addOnceVector(w, soot, "mOfs", {0.0f, 0.0f, kSootAhead});
  addOnceResource(w, soot, "mpEffectList", "rEffectList", kSootList);
  // Held: raised again the frame after a run-out effect lowered it.
  w.tracks.push_back({rScheduler::kTypeFlag, u8(ZeProperty::kBool), soot, "mEmitFlag", 0,
                      {0 | rScheduler::kModeHold << 24}, bytesOf<u8>({1})});
}

// Unlike the soot, this emitter has a fixed place in the world and a flag that is raised by single
// keys, one for each puff.
void addDustEmitter(SdlWriter& w) {
  const u32 dust = addStageUnit(w, kBrazierFxLine, kDustEmitterName, "uEffectEmitter", {});
  addOnceVector(w, dust, "mPos", kDustPos);
  addOnceResource(w, dust, "mpEffectList", "rEffectList", kDustList);
  std::vector<u32> raises;
  std::vector<u8> up;
  // Gives frames 1, 61, 121 and 181. As 240 is a whole multiple of 60, the step from 181 over the
  // wrap to the next frame 1 is also 60; a beat length that doesn't divide evenly would leave one
  // uneven gap per loop.
  for (u32 f = kBeatFirst; f < kEffectBeatFrames; f += kDustBeatFrames) {
    // Key and value are added in pairs, which keeps the two lists the same length.
    raises.push_back(onceAt(f));
    up.push_back(1);
  }
  addOnce(w, dust, rScheduler::kTypeFlag, u8(ZeProperty::kBool), "mEmitFlag", up, raises);
}

// The generator moves along its own path, so its place has to be written anew before each flight.
// The place and the restart are both keyed at frame 1, hence every loop launches from
// kFireworksPos again.
void addFireworks(SdlWriter& w) {
  const u32 fireworks = addStageUnit(w, kBrazierFxLine, kFireworksName, "uEffectGenerator", {});
  // Asleep, not ended, when its life runs out, so the restart wakes it.
  addOnceFlag(w, fireworks, "SchedulerMode", true);
  addOnceInteger(w, fireworks, "mGeneratorLifeFrame", s32(kFireworksLifeFrames));
  addOnceVector(w, fireworks, "mOffsetVec", kFireworksPos);
  addOnceVector(w, fireworks, "mPos", kFireworksPos);
  addOnceResource(w, fireworks, "mpSetDataList", "rEffectSetDataList", kFireworksList);
  addOnce(w, fireworks, rScheduler::kTypeEvent, u8(ZeProperty::kEvent), "RESTART", bytesOf<s32>({0}));
}

}  // namespace

// The beat sits on the stage's scheduler line as a scheduler of its own, because the stage's
// timeline stays on its first frame and could not key anything later than that.
void addEffectBeat(SdlWriter& w) {
  const u32 beat = addStageUnit(w, aStageBase::kSchedulerLine, kEffectBeatName, "uScheduler", {});
  addStageResource(w, beat, "mpScheduler", "rScheduler", kEffectBeat);
  // Held at false, so the beat is kept running for as long as the stage's scheduler plays.
  w.tracks.push_back({rScheduler::kTypeFlag, u8(ZeProperty::kBool), beat, "mPause", 0,
                      {0 | rScheduler::kModeHold << 24}, bytesOf<u8>({0})});
}

// Uses a writer of its own: track indices and resource numbers here are separate from the stage
// scheduler's. The result is stored under kEffectBeat by addBrazierEntries, the path addEffectBeat
// gives its unit.
std::vector<u8> effectBeatTimeline() {
  SdlWriter w;
  // The loop length in frames; every key below has to lie under it to be reached.
  w.frameWord = kEffectBeatFrames;
  // An empty track takes index 0, so that no unit gets it: 0 is the owner that top-level tracks
  // such as addBreeze's systems name.
  w.tracks.push_back({u8(rScheduler::kTypeNone), 0, 0, "", 0, {}, {}});
  addSootEmitter(w);
  addDustEmitter(w);
  addFireworks(w);
  return w.build();
}

// The writes are chained, so the first failure stops the rest and returns false; files written
// before it stay on disk. Soot and dust share one smoke picture, stored under the two paths their
// lists name, and differ by the colours in those lists.
bool writeEmitterFiles(const std::string& root) {
  return writeLooseFile(resourceFile(root, rEffectList::DTI, kSootList), effectkit::burstList(sootBurst())) &&
         writeLooseFile(resourceFile(root, rTexture::DTI, kSootTexture), art::effectSpriteTexture(art::kSpriteSmoke)) &&
         writeLooseFile(resourceFile(root, rEffectList::DTI, kDustList), effectkit::burstList(goalDust())) &&
         writeLooseFile(resourceFile(root, rTexture::DTI, kDustTexture), art::effectSpriteTexture(art::kSpriteSmoke));
}

void addBrazierUnits(SdlWriter& w) {
  const u32 bowl = addStageUnit(w, kScrModelLine, kBrazierModelName, "uScrModel",
                                {vectorValue("mPos", ZeVector4(kBrazierPos[0], kBrazierPos[1], kBrazierPos[2], 0))});
  addStageResource(w, bowl, "mpModel", "rModel", kBrazierModel);
  // Unbound to a model, the unit burns at its place (mPos); the offset is
  // the same point, for a later binding.
  const ZeVector4 top(kBrazierPos[0], kBrazierPos[1] + heldModels::kBrazierRimHeight - 4.0f, kBrazierPos[2], 0);
  // The fire starts 4 units below the bowl's rim, so that its foot is hidden inside the bowl, and
  // points straight up.
  const u32 fx = addStageUnit(w, kBrazierFxLine, kBrazierFxName, "uEffectEdit",
                              {vectorValue("mOffsetVec", top), vectorValue("mPos", top),
                               vectorValue("mDirectionVec", ZeVector4(0, 1, 0, 0))});
  addStageResource(w, fx, "mpSetDataList", "rEffectSetDataList", kBrazierList);
  // These units take a single set through mpSetData, not a list through mpSetDataList as the
  // brazier does; the property and the resource class must change together.
  for (const StageSetUnit& row : kStageSetUnits) {
    const ZeVector4 at(row.mPos[0], row.mPos[1], row.mPos[2], 0);
    const u32 unit = addStageUnit(w, kBrazierFxLine, row.mName, "uEffectEdit",
                                  {vectorValue("mOffsetVec", at), vectorValue("mPos", at),
                                   vectorValue("mDirectionVec", ZeVector4(0, 1, 0, 0))});
    addStageResource(w, unit, "mpSetData", "rEffectSetData", row.mSetData);
  }
  addGlowUnits(w);
}

// The order of the entries is the load order. A resource has to come after everything it names, so
// new sheets, animations and models go in ahead of the list or set that uses them.
void addBrazierEntries(std::vector<Entry>* out) {
  out->push_back({kBrazierFireSheet, "rTexture", effectkit::fireSheet()});
  out->push_back({kBrazierSmokeSheet, "rTexture", effectkit::smokeSheet()});
  out->push_back({kBrazierAnimation, "rEffectAnimation", effectkit::buildAnimation(effectkit::fireAnimation())});
  // Ahead of kBrazierList, whose fourth set throws this model.
  out->push_back({kCoalModel, "rModel", modelWriter::build(heldModels::coal())});
  out->push_back({kBrazierList, "rEffectSetDataList", effectkit::buildSetDataList(effectkit::brazierList())});
  out->push_back({kLampFlameList, "rEffectSetDataList", effectkit::buildSetDataList(effectkit::lampFlameList())});
  out->push_back({kFireworksList, "rEffectSetDataList", effectkit::buildSetDataList(effectkit::fireworksList())});
  // After kFireworksList, which the timeline names. The soot and dust lists it also names are not
  // entries: writeEmitterFiles writes them as loose files.
  out->push_back({kEffectBeat, "rScheduler", effectBeatTimeline()});
  out->push_back({kBrazierModel, "rModel", modelWriter::build(heldModels::brazier())});
  out->push_back({kAshAnimation, "rEffectAnimation", effectkit::buildAnimation(effectkit::ashAnimation())});
  out->push_back({kAshSheet, "rTexture", effectkit::ashSheet()});
  // Built from the same rim height that addBrazierUnits uses for the flame, so a change to the
  // bowl moves both the fire and the embers' birthplace.
  const effectkit::Strip rim = effectkit::rimStrip(heldModels::kBrazierRimRadius, heldModels::kBrazierRimHeight);
  out->push_back({kRimStrip, "rEffectStrip", effectkit::buildStrip(rim)});
  out->push_back({kEmberAnim, "rEffectAnim", effectkit::emberAnim()});
  // What the sets name comes before them in the archive, as the brazier's
  // sheets come before its list: a set links what is already loaded.
  out->push_back({kLeafAnimation, "rEffectAnimation", effectkit::buildAnimation(effectkit::leafAnimation())});
  out->push_back({kLeafSheet, "rTexture", art::rgbaTexture(art::leafSheet())});
  // Matched to kStageSetUnits by position: embers, wisp, leaves, ash. The assertion below compares
  // only the counts, so reordering one list means reordering the other by hand.
  const effectkit::SetData sets[] = {effectkit::emberTrails(), effectkit::wispChain(), effectkit::fallingLeaves(),
                                     effectkit::ashFall()};
  static_assert(std::size(sets) == std::size(kStageSetUnits));
  for (u32 i = 0; i < std::size(sets); ++i)
    out->push_back({kStageSetUnits[i].mSetData, "rEffectSetData", effectkit::buildSetData(sets[i])});
  addGlowEntries(out);
}

void addEffect2DUnits(SdlWriter& w) {
  const u32 embers =
      addStageUnit(w, kBrazierFxLine, kHudEmbersName, kStageEffects[2].mClass,
                   {vectorValue("mPos", ZeVector4(kHudEmbersPos[0], kHudEmbersPos[1], 0, 0)),
                    integerValue("mLoopFrame", s32(kHudEmbersLoopFrame))});
  addStageResource(w, embers, "mpEffect2D", "rEffect2D", kHudEmbers);
  // The unit's place is in the target's pixels, not on the screen: half the target's size puts its
  // sparks at the middle of the board.
  const u32 board = addStageUnit(
      w, kBrazierFxLine, kBoardFxName, kStageEffects[3].mClass,
      {vectorValue("mPos", ZeVector4(f32(effectkit::kBoardTargetSize[0]) * 0.5f,
                                     f32(effectkit::kBoardTargetSize[1]) * 0.5f, 0, 0))});
  addStageResource(w, board, "mpEffect2D", "rEffect2D", kBoardFx);
  // No position is given, because addEffect2DEntries builds kNoticeboardPos into the model's own
  // vertices; an mPos here would move the board a second time.
  const u32 panel = addStageUnit(w, kScrModelLine, kNoticeboardName, "uScrModel", {});
  addStageResource(w, panel, "mpModel", "rModel", kNoticeboardModel);
}

void addEffect2DEntries(std::vector<Entry>* out) {
  out->push_back({kEmberSheet, "rTexture", effectkit::emberSheet()});
  // Names kEmberAnim, which addBrazierEntries adds, so the archive needs that function's entries
  // as well as these.
  out->push_back({kHudEmbers, "rEffect2D", effectkit::hudEmbers(kEmberSheet, kEmberAnim)});
  out->push_back({kParchment, "rTexture",
                  art::bc1Texture(art::parchment(effectkit::kBoardTargetSize[0], effectkit::kBoardTargetSize[1]))});
  // All three targets have the size of the parchment they are drawn over, and the unit's centre in
  // addEffect2DUnits is worked out from the same constant.
  for (const char* path : kBoardTargets) {
    rtxWriter::Target target;
    target.width = effectkit::kBoardTargetSize[0], target.height = effectkit::kBoardTargetSize[1];
    target.levels = kBoardTargetLevels;
    out->push_back({path, "rRenderTargetTexture", rtxWriter::build(target)});
  }
  const std::string targets[3] = {kBoardTargets[0], kBoardTargets[1], kBoardTargets[2]};
  out->push_back({kBoardFx, "rEffect2D", effectkit::boardSparks(targets, kParchment, kEmberSheet, kEmberAnim)});
  // The panel shows only the first two targets, as base and normal map; the third is drawn by the
  // effect but not used by this model.
  out->push_back({kNoticeboardModel, "rModel",
                  litTextureModel(kBoardTargets[0], kBoardTargets[1], {panelFace(kNoticeboardPos, kNoticeboardSize, 0.0f)}, panelUv)});
}

void addLeafShadowUnit(SdlWriter& w) {
  // The middle of the shade: x = (1500 + 1800) / 2 = 1650, z = (-100 + 300) / 2 = 100.
  const f32 x = 0.5f * (kLeafShadeX[0] + kLeafShadeX[1]), z = 0.5f * (kLeafShadeZ[0] + kLeafShadeZ[1]);
  // Straight down, the box's x across the target and its z up it.
  const u32 unit = addStageUnit(
      w, kBrazierFxLine, kLeafShadowName, kStageEffects[4].mClass,
      {vectorValue("mViewPos", ZeVector4(x, kLeafShadowHeight, z, 0)),
       vectorValue("mViewDir", ZeVector4(0, -1, 0, 0)), vectorValue("mViewUpVec", ZeVector4(0, 0, 1, 0)),
       floatValue("mViewWidth", kLeafShadeX[1] - kLeafShadeX[0]),
       floatValue("mViewHeight", kLeafShadeZ[1] - kLeafShadeZ[0]), floatValue("mViewNear", 10.0f),
       floatValue("mViewFar", kLeafShadowFar), floatValue("mShadowFadeInEnd", 20.0f),
       floatValue("mShadowFadeOutStart", kLeafShadowFar - 10.0f), integerValue("mShadowChannel", 3)});
  std::vector<u8> on;
  SdlWriter::append(on, u8(1));
  w.tracks.push_back({rScheduler::kTypeFlag, u8(ZeProperty::kBool), unit, "mProjectionShadow", 0,
                      {0 | rScheduler::kModeHold << 24}, on});
  addStageResource(w, unit, "mpRTTexture", "rRenderTargetTexture", kLeafShadowTarget);
  addStageResource(w, unit, "mpEffectList", "rEffectList", kLeafShadowList);
}

void addLeafShadowEntries(std::vector<Entry>* out) {
  rtxWriter::Target target;
  // The target is square while the view is 300 by 400, so a texel covers about 1.2 units in x and
  // 1.6 in z.
  target.width = target.height = kLeafShadowTargetSize;
  out->push_back({kLeafShadowTarget, "rRenderTargetTexture", rtxWriter::build(target)});
}

bool writeLeafShadowFiles(const std::string& root) {
  // The box's centre, (1650, 320, 100): the same x and z as the shadow view's, so the leaves fall
  // in the middle of the target.
  const f32 at[3] = {0.5f * (kLeafShadeX[0] + kLeafShadeX[1]), 0.5f * (kLeafFallTop + kLeafFallBottom),
                     0.5f * (kLeafShadeZ[0] + kLeafShadeZ[1])};
  // The box a little inside the shade, so that a tumbling leaf stays in it.
  const f32 half[3] = {0.5f * (kLeafShadeX[1] - kLeafShadeX[0]) - effectkit::kTumblingLeafHalf,
                       0.5f * (kLeafFallTop - kLeafFallBottom),
                       0.5f * (kLeafShadeZ[1] - kLeafShadeZ[0]) - effectkit::kTumblingLeafHalf};
  // The list is a loose file, but the leaf sheet it names is an archive entry from
  // addBrazierEntries.
  return writeLooseFile(resourceFile(root, rEffectList::DTI, kLeafShadowList),
                        effectkit::tumblingLeaves(kLeafSheet, at, half));
}

void addGlowUnits(SdlWriter& w) {
  // The bulb hangs below the beam: the lamp's hanging point is beam plus hang, and the bulb's
  // centre lies kLampBulbCentre under that.
  const ZeVector4 bulb(kLampBeamPos[0] + kLampHang[0], kLampBeamPos[1] + kLampHang[1] - heldModels::kLampBulbCentre,
                       kLampBeamPos[2] + kLampHang[2], 0);
  // The dust emitter's kDustPos repeats this place as plain numbers, so moving the goal means
  // changing both.
  const ZeVector4 goal(kGoalPos[0], kGoalPos[1], kGoalPos[2], 0);
  const std::pair<const char*, const char*> units[] = {{kLampFlareName, kLampFlareList}, {kGoalFxName, kGoalList}};
  const ZeVector4 at[] = {bulb, goal};
  // The loop runs over the units and takes places by the same index; nothing checks that the two
  // lists are equally long, so a new unit needs its place added too.
  for (u32 i = 0; i < std::size(units); ++i) {
    const u32 unit = addStageUnit(w, kBrazierFxLine, units[i].first, "uEffectEdit",
                                  {vectorValue("mOffsetVec", at[i]), vectorValue("mPos", at[i]),
                                   vectorValue("mDirectionVec", ZeVector4(0, 1, 0, 0))});
    addStageResource(w, unit, "mpSetDataList", "rEffectSetDataList", units[i].second);
  }
}

// Each list follows its own animation and sheet. addBrazierEntries calls this last, which puts the
// glow after all the fire's resources.
void addGlowEntries(std::vector<Entry>* out) {
  out->push_back({kLampFlareAnimation, "rEffectAnimation", effectkit::buildAnimation(effectkit::flareAnimation())});
  out->push_back({kLampFlareList, "rEffectSetDataList", effectkit::buildSetDataList(effectkit::lampFlareList())});
  out->push_back({kGoalAnimation, "rEffectAnimation", effectkit::buildAnimation(effectkit::goalAnimation())});
  out->push_back({kGoalSheet, "rTexture", effectkit::goalSheet()});
  out->push_back({kGoalList, "rEffectSetDataList", effectkit::buildSetDataList(effectkit::goalList())});
}

}  // namespace stagetool
