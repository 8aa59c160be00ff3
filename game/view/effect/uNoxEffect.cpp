// The game's effect unit: registration, zones, wind, collisions, quakes,
// sounds and the frame step; the pawn-bound auto effect.
#include "game/view/effect/uNoxEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/sound/sNoxSound.h"
#include "geometry/ZeGeomRecords.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"
#include "resource/sResource.h"
#include "sound/sSoundN.h"

// Connects the engine's particle effect to the game world: zones that colour and push particles,
// collision, camera quakes, sounds and the effect system's registry. buildGroups reads the zone
// options and samples a record per group; updateGroup, pushByWind, lightParticle and
// blendEnvMapPower then work from those records, or look the zone up again in per-use mode. When
// the light linker is switched on, it supplies the group wind and the particle colour instead. The
// auto effect adds an owner pawn and fades its groups by that pawn's fade in each view.
ZE_DTI_DEFINE(uNoxEffect, uEffectVFR, 0, 0)
ZE_DTI_DEFINE(uAutoEffect, uNoxEffect, 0, 0)

namespace {

constexpr f32 kByteScale = 1.0f / 255.0f;
// Below this, d is almost straight against Z and the quaternion in arcFromZ has a length near
// zero, so normalising it would be unstable.
constexpr f32 kOppositeDot = -0.999f;

// The result is always positive, so updateDeltaTimeRate can divide by it even before a frame rate
// has been measured.
f32 currentFrameRate() {
  const sMain* main = sMain::get();
  return main && main->mFps > 0.0f ? main->mFps : 60.0f;
}

// Alpha sits in the top byte but ends up in w: 0x80FF0000 becomes (1, 0, 0, 0.502).
ZeVector4 colourOfWord(u32 argb) {
  return ZeVector4(f32((argb >> 16) & 0xFF) * kByteScale, f32((argb >> 8) & 0xFF) * kByteScale,
                   f32(argb & 0xFF) * kByteScale, f32(argb >> 24) * kByteScale);
}

// Clamps before rounding, so a mixed channel can't spill into its neighbour when the word is put
// together. 0.5 gives 128.
u32 channelByte(f32 v) { return u32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The entry's data of the kind's class, wherever it stands among its records.
template <class T>
T* dataOf(EffectArrayElement* entry, u32 kind) {
  // A null entry gives null, and the first record that casts to T wins.
  for (u32 n = 0; entry && n < entry->mEffectDatas.mLength; ++n)
    if (AHEffectData* data = entry->getEffectData(n))
      if (T* found = data->castTo<T>()) return found;
  return nullptr;
}

// R is the blend rate of the colour and R2 that of the intensity. The per-use branch of
// lightParticle reads the same fields directly, so the two have to stay in step.
void fillColour(uNoxEffect::ZoneRecord& zone, const AHEffectColor& c) {
  zone.mColor = colourOfWord(c.Color);
  zone.mColorRate = c.R;
  zone.mIntensity = c.Intensity;
  zone.mIntensityRate = c.R2;
  zone.mChannel = c.ColorCorrectType;
  zone.mEnvMapPower = c.mEnvMapPower;
}

void fillWind(uNoxEffect::ZoneRecord& zone, const AHEffectWind& w) {
  zone.mWindDir = w.Direction;
  zone.mWindPower = w.Power;
  zone.mbWindValid = 1;
}

// Without a stage effect list the colour and environment map blends are skipped, even for groups
// that still carry a record.
bool holdsZones() {
  const sNoxEffect* effects = sNoxEffect::get();
  return effects && effects->getStageEffectList();
}

}  // namespace

// Starts without this update mode; derived effects that need it set it again in their own
// constructors.
uNoxEffect::uNoxEffect() { mMode &= ~u32(kMoveExUpdateMode); }

uNoxEffect::~uNoxEffect() {
  // Done whether or not init ever registered the effect.
  if (sNoxEffect* effects = sNoxEffect::get()) effects->unlinkEffect(this);
}

void uNoxEffect::init() {
  // A handle of -1 means not registered yet, so calling init again on a registered effect does
  // nothing.
  if (mHandle != -1) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->registerEffect(this);
}

void uNoxEffect::move() {
  // Copied before the engine move, so that move already works with the parent's current view mask.
  if (mbInheritViewMask)
    if (const uCoord* parent = getParent()) setTransView(parent->getTransView());
  uEffectVFR::move();
  // The engine move ran with the parent still set; a dead one is let go now.
  if (const uCoord* parent = getParent(); parent && parent->getState() != kStateInit &&
                                          parent->getState() != kStateActive)
    setParent(nullptr, -1);
}

uEffectVFR* uNoxEffect::createChildUnit() {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->newEffectUnit() : nullptr;
}

// A true result also guarantees that the linker exists; callers use sLightLinker::get() without
// another test because of that.
bool uNoxEffect::isLinkerActive() {
  const sLightLinker* linker = sLightLinker::get();
  return linker && linker->mEnableEffect;
}

EffectArrayElement* uNoxEffect::findZone(const ZeVector3& point, u32 kind, u32 channel) {
  const sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->findParamEntry(point, kind, channel) : nullptr;
}

ZeVector3 uNoxEffect::getUnitWorldPos() const {
  ZeVector3 p;
  getWorldPos(&p, u32(-1));
  return p;
}

bool uNoxEffect::buildGroups() {
  if (!uEffectVFR::buildGroups()) return false;
  // The first group's options decide for the whole effect.
  const Group* first = mGroups.empty() ? nullptr : &mGroups[0];
  // The option word is read only if the block is long enough to hold it. Returning true is right
  // here: the groups are built, they just have no zone lighting.
  if (!first || !first->mpGenerator || first->mGeneratorRoom < GeneratorField::kOptions + 4) return true;
  u32 options;
  // Copied out byte by byte because the generator block is raw data with no promised alignment.
  std::memcpy(&options, first->mpGenerator + GeneratorField::kOptions, sizeof options);
  if (!(options & kZoneLighting)) return true;
  mbZoneLighting = 1;
  if (options & kZonePerUse) mbZonePerUse = 1;
  for (Group& group : mGroups) {
    // The old record is freed before its pointer is replaced, so a rebuild doesn't leak. Records
    // are freed without running a destructor, so ZoneRecord must not come to own anything.
    freeWork(group.mpZone);
    void* block = allocWork(sizeof(ZoneRecord));
    group.mpZone = block ? new (block) ZoneRecord : nullptr;
  }
  const ZeVector3 unitPos = getUnitWorldPos();
  for (Group& group : mGroups) {
    ZoneRecord* zone = getZoneRecord(group);
    if (!zone) continue;
    *zone = ZoneRecord{};
    for (u32 kind = kZoneWind; kind <= kZoneEfl; ++kind) {
      const bool colour = kind == kZoneColor;
      // Colour is sampled at the unit's position with the group's own channel, the other kinds at
      // the group's emitter with channel 0. Of the entries found, only wind and colour are copied
      // into the record.
      EffectArrayElement* entry = findZone(colour ? unitPos : group.mEmitterPos, kind, colour ? group.getChannel() : 0);
      if (kind == kZoneWind) {
        if (const AHEffectWind* w = dataOf<AHEffectWind>(entry, kind)) fillWind(*zone, *w);
      } else if (colour) {
        if (const AHEffectColor* c = dataOf<AHEffectColor>(entry, kind)) fillColour(*zone, *c);
      }
    }
  }
  return true;
}

// When the switch is on and k lies within kSnapRange of 1, k is taken as exactly 1, so small
// timing jitter doesn't alter the rate. Outside that range, a base of 60 at 30 frames per second
// gives 2, and k = 0.5 brings it to 1.
void uNoxEffect::updateDeltaTimeRate() {
  const f32 k = mDeltaTimeCoef * mDeltaTime;
  const f32 normal = mBaseFps / currentFrameRate();
  const sNoxEffect* effects = sNoxEffect::get();
  mDeltaTimeRate = effects && effects->mEnableDeltaTimeRate && std::fabs(1.0f - k) <= kSnapRange ? normal : normal * k;
}

void uNoxEffect::updateGroup(Group& group) {
  if (isLinkerActive()) {
    group.mWind = sLightLinker::get()->getEffectWind(group.mEmitterPos);
    return;
  }
  ZoneRecord* zone = getZoneRecord(group);
  // Without the per-use option the wind sampled in buildGroups stays in force, however far the
  // emitter moves.
  if (!mbZoneLighting || !mbZonePerUse || !zone) return;
  const AHEffectWind* w = dataOf<AHEffectWind>(findZone(group.mEmitterPos, kZoneWind, 0), kZoneWind);
  if (w)
    fillWind(*zone, *w);
  else
    zone->mbWindValid = 0;
}

u32 uNoxEffect::applyWind(Group& group, u8* moveData, ZeVector3& position) {
  // Only groups of wind kind 1 are pushed. The result is 0 on every path, so it doesn't tell
  // whether a push took place.
  if (!moveData || getWindKind(group) != 1) return 0;
  MoveDataHead head;
  std::memcpy(&head, moveData, sizeof head);
  pushByWind(group, getParticleUserArea(group, moveData), position, head.mWeight);
  return 0;
}

// The surface attributes are discarded; a caller that needs them uses testParticleCollision. The
// result is either the given hit or null.
uEffectVFR::HitInfo* uNoxEffect::testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment, const u8* childParam) {
  sNoxCollision* collision = sNoxCollision::get();
  const sNoxEffect* effects = sNoxEffect::get();
  if (!collision || !effects || !hit) return nullptr;
  sNoxCollision::HitPolygon surface;
  const u32 found = collision->findSegmentSurface(segment, &hit->mPoint, &hit->mPlane, &surface,
                                                  effects->getParticleCollisionKind(),
                                                  effects->getParticleCollisionMask());
  return found ? hit : nullptr;
}

void uNoxEffect::onParticleUpdated(Group& group, u32* colours, u32 colourNum, void* key, ZeVector3* position) {
  if (!colours || !position) return;
  // Handles two colours at most, whatever count is passed. The intensity is a local value that
  // ends with each pass, so only the colour words are changed.
  for (u32 i = 0; i < colourNum && i < 2; ++i) {
    f32 intensity = 1.0f;
    lightParticle(group, colours[i], colourNum, intensity, *position);
  }
}

s32 uNoxEffect::pushByWind(Group& group, u8* blend, ZeVector3& position, f32 scale) {
  ZeVector3 w = group.mWind;
  const ZoneRecord* zone = getZoneRecord(group);
  if (mbZoneLighting && zone && zone->mbWindValid) {
    // The blend lives in the particle's user data; without it the particle
    // is not pushed in this step.
    if (!blend) return 0;
    f32 b;
    std::memcpy(&b, blend, sizeof b);
    // The blend climbs to 1 over time and is stored back per particle, so a particle eases into
    // the zone's wind instead of jerking. At b = 0.25 it feels a quarter of the zone's wind and
    // three quarters of the group's.
    b = std::min(1.0f, b + kWindBlendStep * mDeltaTime);
    std::memcpy(blend, &b, sizeof b);
    w = zone->mWindDir * (zone->mWindPower * b) + w * (1.0f - b);
  }
  position = position + w * scale;
  return 0;
}

void uNoxEffect::spawnHitEffect(const CollisionDef& def, const ZeVector3& point) {
  if (def.mHitEffect[0] == '\0') return;
  sResource* resources = sResource::get();
  sNoxEffect* effects = sNoxEffect::get();
  if (!resources || !effects) return;
  // The field may fill all kPathMax bytes with no terminator; the extra zeroed byte makes sure the
  // string ends.
  char path[CollisionDef::kPathMax + 1] = {};
  std::memcpy(path, def.mHitEffect, CollisionDef::kPathMax);
  cResource* list = resources->getPresentResource(&rEffectList::DTI, path);
  if (!list) return;
  effects->spawnEffectWithOffset(list, point, ZeVector3(0, 0, 0), sNoxEffect::SpawnParam{}, kHitEffectLine);
  list->release();
}

bool uNoxEffect::testParticleCollision(ParticleHit* hit, u8* outFlag, const ZeSegment& segment,
                                       const CollisionDef* def) {
  sNoxCollision* collision = sNoxCollision::get();
  const sNoxEffect* effects = sNoxEffect::get();
  if (!collision || !effects) return false;
  ZeVector3 point(0, 0, 0);
  ZePlane plane{};
  sNoxCollision::HitPolygon surface;
  const u32 found = collision->findSegmentSurface(segment, &point, &plane, &surface,
                                                  effects->getParticleCollisionKind(),
                                                  effects->getParticleCollisionMask());
  // Filled in on a miss as well, then with mbHasAttr at 0, so the caller must check that before
  // using the position.
  if (hit) {
    hit->mPos = point;
    hit->mAttr = surface.mWord[sNoxCollision::HitPolygon::kAttr0];
    hit->mbHasAttr = found ? 1 : 0;
  }
  // Without a definition or an output flag this is a plain hit test with no side effects.
  if (!def || !outFlag || !found || !hit || !hit->mbHasAttr) return found != 0;
  const u32 outcome = hitOutcome(hit->mAttr, def->mFlags);
  // The flag is only ever raised here, so the caller has to clear it beforehand.
  if (outcome & 1) *outFlag = 1;
  for (u32 n = outcome >> 1; n > 0; --n) spawnHitEffect(*def, point);
  return true;
}

// Bit 0 says stop, and the remaining bits count the hit effects to spawn. Stop alone gives 3
// (stop, one effect), spawn-only gives 2 (one effect), and both give 5 (stop, two effects). The
// parts must be added: OR would turn 3 and 2 into 3 and lose an effect. Stop is ignored only when
// all the kHitKeep bits are set.
u32 uNoxEffect::hitOutcome(u32 attr, u32 collisionFlags) {
  u32 outcome = 0;
  if ((attr & kAttrStop) && (collisionFlags & kHitKeep) != kHitKeep) outcome += 1 + 2;
  if (attr & kAttrSpawnOnly) outcome += 2;
  return outcome;
}

void uNoxEffect::lightParticle(Group& group, u32& colour, u32 selector, f32& intensity, const ZeVector3& position) {
  const ZeVector3 p = getUnitWorldPos();
  const u32 channel = group.getChannel();
  // The linker's colour is final: no zone is mixed in and the intensity stays as it was passed.
  if (isLinkerActive()) {
    colour = sLightLinker::get()->getEffectColor(p, colour, channel);
    return;
  }
  // Applies when the linker exists but its effect switch is off, and it stays applied if no zone
  // is found further down.
  if (const sLightLinker* linker = sLightLinker::get()) intensity *= linker->mEffectIntensity;
  const ZoneRecord* zone = getZoneRecord(group);
  if (!mbZoneLighting || !holdsZones() || !zone) return;
  ZeVector4 zoneColour = zone->mColor;
  f32 r = zone->mColorRate, zoneIntensity = zone->mIntensity, r2 = zone->mIntensityRate;
  if (mbZonePerUse) {
    // Looked up at the unit's position, not the particle's, so all particles of a group get the
    // same zone.
    const AHEffectColor* c = dataOf<AHEffectColor>(findZone(p, kZoneColor, channel), kZoneColor);
    if (!c) return;
    zoneColour = colourOfWord(c->Color);
    r = c->R, zoneIntensity = c->Intensity, r2 = c->R2;
  }
  const ZeVector4 old = colourOfWord(colour);
  const f32 mixed[3] = {old.x * (1.0f - r) + zoneColour.x * r, old.y * (1.0f - r) + zoneColour.y * r,
                        old.z * (1.0f - r) + zoneColour.z * r};
  // The particle keeps its own alpha. With r = 0.25, a full channel mixed towards a zone value of
  // 0 ends at 191.
  colour = (colour & 0xFF000000u) | channelByte(mixed[0]) << 16 | channelByte(mixed[1]) << 8 | channelByte(mixed[2]);
  // Moves the intensity towards the zone's by r2: from 1 towards 3 at a rate of 0.5 gives 2.
  intensity = intensity + (zoneIntensity - intensity) * r2;
}

// A value of 2, a rate of 0.25 and a zone power of 6 give 1.5 + 1.5 = 3. Per-use mode searches at
// the given position and leaves the value alone if there is no zone or its correction type is 1.
f32 uNoxEffect::blendEnvMapPower(Group& group, const ZeVector3& position, f32 value) {
  const ZoneRecord* zone = getZoneRecord(group);
  if (!mbZoneLighting || !holdsZones() || !zone) return value;
  if (!mbZonePerUse) return value * (1.0f - zone->mColorRate) + zone->mColorRate * zone->mEnvMapPower;
  const AHEffectColor* c = dataOf<AHEffectColor>(findZone(position, kZoneColor, group.getChannel()), kZoneColor);
  if (!c || c->ColorCorrectType == 1) return value;
  return value * (1.0f - c->R) + c->R * c->mEnvMapPower;
}

void uNoxEffect::initCustomParticle(Group& group, u8* particle, f32 value) {
  uEffectVFR::initCustomParticle(group, particle, value);
  const u8* q = group.mpParticleBlock;
  const sNoxCamera* cameras = sNoxCamera::get();
  // The length test covers the whole quake block, so the reads below need no checks of their own.
  if (!q || group.mParticleRoom < QuakeField::kEnd || q[QuakeField::kNoQuake] || !cameras) return;
  using effectbytes::at;
  const u32 flags = at<u32>(q, QuakeField::kFlags);
  // Times are stored as whole frame counts. They are made floats before the division, so counts
  // below kQuakeFrameRate don't truncate to zero.
  const uCameraCtrl::QuakeFilter::Quake quake{
      s32(kQuakeKey),
      f32(at<s32>(q, QuakeField::kAttack)) / kQuakeFrameRate,
      f32(at<s32>(q, QuakeField::kHold)) / kQuakeFrameRate,
      f32(at<s32>(q, QuakeField::kRelease)) / kQuakeFrameRate,
      ZeVector3(at<f32>(q, QuakeField::kAmplitude), at<f32>(q, QuakeField::kAmplitude + 4),
                at<f32>(q, QuakeField::kAmplitude + 8)),
      group.mEmitterPos,
      at<f32>(q, QuakeField::kStartRadius),
      at<f32>(q, QuakeField::kSpeed),
      at<f32>(q, QuakeField::kAttenuation),
      f32(at<s32>(q, QuakeField::kLife)) / kQuakeFrameRate,
      at<f32>(q, QuakeField::kRoll),
      at<f32>(q, QuakeField::kPivot),
      u8(flags & 1),
      u8((flags >> 1) & 1)};
  const u32 views = cameras->countActiveViews();
  for (u32 i = 0; i < views; ++i) {
    // Active views needn't occupy consecutive slots, so the running index is first mapped to a
    // slot and checked against the range.
    const s32 slot = cameras->findActiveView(i);
    if (slot < 0 || slot >= s32(sNoxCamera::kViewNum)) continue;
    uCamera* camera = cameras->getViewportCamera(u32(slot));
    // Only cameras of this class have a quake filter; others are passed over.
    uCameraCtrl* ctrl = camera ? camera->castTo<uCameraCtrl>() : nullptr;
    if (ctrl) ctrl->mQuake.addQuake(quake);
  }
}

void uNoxEffect::playGroupSound(Group& group, cResource* request, u32 number) {
  const sNoxEffect* effects = sNoxEffect::get();
  // Event mode holds back new sounds only; stopGroupSound has no such test.
  if (effects && effects->mIsEventMode) return;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  // The game sound system tells instances apart by an emitter token; the
  // group's is its owner key, which names the unit and the group index.
  const void* emitter = reinterpret_cast<const void*>(getGroupSoundOwner(group));
  // A placed sound is given a fixed point, while the other kind is handed the unit and the group's
  // index to play on.
  if (isGroupSoundAtPlace(group)) {
    const ZeVector3 p = getGroupSoundPlace(group);
    const f32 at[3] = {p.x, p.y, p.z};
    sound->playSeAt(request, s32(number), emitter, at);
  } else {
    sound->playSeOnJoint(request, s32(number), emitter, this, group.mIndex);
  }
}

void uNoxEffect::stopGroupSound(Group& group, cResource* request, u32 number) {
  // Posted in event mode too: a sound started before it must still end.
  if (sSoundN* sound = sSoundN::get()) sound->postStopSe(request, s32(number), getGroupSoundOwner(group), false);
}

// Ends an effect its owner no longer wants. Two of the paths delete it on the spot, so the caller
// must drop its pointer afterwards in every case.
void uNoxEffect::endOwned(uNoxEffect* effect) {
  if (!effect) return;
  effect->setFix(false);
  // Nothing would ever reap a unit that no line holds.
  if (effect->getMoveLine() == cUnit::kNoLine) {
    delete effect;
    return;
  }
  sUnit* units = sUnit::get();
  const sUnit::MoveLine* line = units ? units->getLine(effect->getMoveLine()) : nullptr;
  // A held line moves nothing: no job of it holds the unit.
  if (line && line->isPause() && units->removeUnit(effect)) {
    delete effect;
    return;
  }
  effect->kill();
}

// Expects d to have unit length. For d = (1, 0, 0) it returns (0, 0.707, 0, 0.707), a quarter turn
// about Y; for a direction almost opposite to Z it returns a half turn about Y.
ZeQuaternion uNoxEffect::arcFromZ(const ZeVector3& d) {
  // q = (Z x d, 1 + Z.d), normalised; Z x d = (-d.y, d.x, 0).
  if (d.z < kOppositeDot) return ZeQuaternion{0, 1, 0, 0};
  const f32 x = -d.y, y = d.x, w = 1.0f + d.z;
  const f32 inv = 1.0f / std::sqrt(x * x + y * y + w * w);
  return ZeQuaternion{x * inv, y * inv, 0.0f, w * inv};
}

// ---- The auto effect.

uAutoEffect::uAutoEffect() {
  mbKeepInEvent = 1;
  // Has to be set here because the base constructor has just cleared the same mode bit.
  mMode = (mMode & ~u32(kSyncUpdateMode)) | kMoveExUpdateMode;
  setForceUpdate(true);
}

void uAutoEffect::move() {
  uNoxEffect::move();
  cUnit* owner = mpOwnerPawn.get();
  // A dead owner, or one that isn't a pawn, is let go; after that draw uses a full fade of 1.
  if (owner && (!owner->isAlive() || !owner->isKindOf(&uPawn::DTI))) mpOwnerPawn = nullptr;
}

// Falls faster than c itself: 1 stays 1, and zero is reached at c = kFadeSlope / (1 + kFadeSlope),
// before the pawn has fully faded.
f32 uAutoEffect::fadeOf(f32 c) { return std::max(0.0f, c - (1.0f - c) * kFadeSlope); }

bool uAutoEffect::takesFade(u32 type) {
  switch (type) {
    case 0: case 1: case 2: case 5: case 12: case 18: case 19: case 20: return true;
    default: return false;
  }
}

// Independent of takesFade: types 1, 12 and 19 take both the fade and the record.
bool uAutoEffect::takesViewRecord(u32 type) {
  return type == 1 || type == 3 || type == 4 || type == 6 || (type >= 12 && type <= 16) || type == 19 ||
         type == 21 || type == 22 || (type >= 24 && type <= 29);
}

void uAutoEffect::draw(cTrans* context) {
  if (!context || isSkipDraw() || (mMode & kUnitGeneratorMode)) return;
  void* record = getDrawViewRecord(context);
  f32 fade = 1.0f;
  if (cUnit* owner = mpOwnerPawn.get())
    if (const uPawn* pawn = owner->castTo<uPawn>()) fade = fadeOf(pawn->getViewFade(s32(context->mViewportNo)));
  // The fade is worked out once per view and shared by all groups, so one pawn can look different
  // in each view.
  for (Group& group : mGroups) {
    if (!isGroupVisible(context, group)) continue;
    const u32 type = group.mDrawType;
    // -1 tells the draw routine that no fade applies; 0 couldn't do that, since it is a real
    // result for a fully faded pawn.
    drawGroup(context, group, takesFade(type) ? fade : -1.0f, takesViewRecord(type) ? record : nullptr);
  }
}
