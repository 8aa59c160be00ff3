// The evade objects: their zones, the two actions (asleep and bending),
// the pushers and the bend of each joint, and the five classes.
#include "game/object/uOmEvade.h"

#include <cmath>
#include <iterator>
#include <new>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Bends a model's joints away from players and enemies who come close, and lets them straighten
// when nobody pushes. A wide outer zone wakes the object; while it sleeps the zones of the single
// joints are off. Awake, each frame first gathers everyone's position into mCandidates, then for
// each joint picks the pushers within mNear, sums their lean and turns the joint one limited step
// towards it. The gathering has to come first, since the joints all read that one list. The
// classes at the end differ only in reach, strength, joint range and resources.
ZE_DTI_DEFINE_NOINSTANCE(uOmEvade, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm086e, uOmEvade, 0, 0x06f00300u)
ZE_DTI_DEFINE(uOm086f, uOmEvade, 0, 0x06f00301u)
ZE_DTI_DEFINE(uOm08ad, uOmEvade, 0, 0x06f00302u)
ZE_DTI_DEFINE(uOm091a, uOmEvade, 0, 0x06f00307u)
ZE_DTI_DEFINE(uOm091b, uOmEvade, 0, 0x06f00308u)
ZE_DTI_DEFINE(uOmEvade::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmEvade::cActWait, uOmEvade::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmEvade::cActEvade, uOmEvade::cActBase, 0, 0)

namespace omevade {

// The rows are picked by action number, so their order has to match the action enum.
const uPawn::ActionRow kRows[uOmEvade::kActionNum] = {
    {&uOmEvade::cActWait::DTI, 0},
    {&uOmEvade::cActEvade::DTI, 0},
};

// Action changes go to the co-op peers.
constexpr u32 kNetFlagSend = 0;
constexpr f32 kPi = 3.14159265f;

ZeVector3 worldPosOf(const uModel::Joint& joint) {
  ZeMatrix m;
  joint.getWorldMat(&m);
  return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

// The rotation of Euler angles in the order the joint's angles are read
// (about y, then z, then x) as the joint's quaternion, without building
// the matrix.
ZeQuaternion quatYZX(const ZeVector3& a) {
  const f32 sx = std::sin(a.x * 0.5f), cx = std::cos(a.x * 0.5f);
  const f32 sy = std::sin(a.y * 0.5f), cy = std::cos(a.y * 0.5f);
  const f32 sz = std::sin(a.z * 0.5f), cz = std::cos(a.z * 0.5f);
  // qx * qz first, then times qy.
  const f32 xw = cx * cz, xx = sx * cz, xy = -sx * sz, xz = cx * sz;
  // With only an x angle of 90 degrees, xw and xx are both about 0.707 and the rest 0, which gives
  // w = x = 0.707: a plain turn about x.
  ZeQuaternion q;
  q.w = xw * cy - xy * sy;
  q.x = xx * cy - xz * sy;
  q.y = xw * sy + xy * cy;
  q.z = xz * cy + xx * sy;
  return q;
}

cAreaHit* makeZone(uOmEvade& owner, u32 flags, const ZeVector3& pos, f32 radius, f32 height) {
  sAreaHit* zones = sAreaHit::get();
  if (!zones) return nullptr;
  sAreaHit::Desc desc;
  desc.mType = uOmEvade::kZoneCylinder;
  desc.mFlags = flags;
  desc.mPos = pos;
  desc.mShapeSize = radius;
  desc.mHeight = height;
  return zones->createFromDesc(desc, &owner);
}

}  // namespace omevade

const uPawn::ActionRow* uOmEvade::getActionTable() { return omevade::kRows; }

// ---- Life

uOmEvade::uOmEvade() = default;

uOmEvade::~uOmEvade() {
  removeZones();
  clearActions();
}

void uOmEvade::removeZones() {
  // The zones are removed while the table that holds their references still exists. Pointer and
  // count are then cleared, so init, preDelete and the destructor can all call this, in any order,
  // without freeing twice.
  for (u32 i = 0; i < mJointTableNum; ++i) mpJointTable[i].mZone.remove();
  delete[] mpJointTable;
  mpJointTable = nullptr;
  mJointTableNum = 0;
  mOuterZone.remove();
}

void uOmEvade::preDelete() {
  removeZones();
  clearActions();
}

void uOmEvade::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  // mNear sizes the zones once, in init. Changing it later would move the distance test but not
  // the zones, whereas mGradient is read anew for every bend.
  list->addMember(this, "mNear", ZeProperty::kF32, &mNear, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mGradient", ZeProperty::kU32, &mGradient);
  list->addMember(this, "mJointStart", ZeProperty::kS32, &mJointStart, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mJointEnd", ZeProperty::kS32, &mJointEnd, ZeProperty::kAttrReadOnly);
}

void uOmEvade::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(true);
  updateMotion();
  updateLocalMatrix();
  updateWorldMatrix();
  // Frees the table of an earlier init before a new one is made.
  removeZones();
  mJointTableNum = getJointCount();
  if (mJointTableNum) mpJointTable = new (std::nothrow) JointEntry[mJointTableNum];
  // If the allocation fails the count drops to 0, so every loop over the table does nothing and
  // the object simply stays stiff.
  if (!mpJointTable) mJointTableNum = 0;
  for (u32 i = 0; i < mJointTableNum; ++i) {
    const s32 no = getFirstJointNo() + s32(i);
    if (!getJoint(no)) continue;
    // The zone is twice as wide as the reach that counts: mNear 200 gives joint zones of radius
    // 400 and an outer zone of radius 800. The exact distance is tested later, in collectPushers.
    if (cAreaHit* zone = omevade::makeZone(*this, kJointZoneFlags, ZeVector3(0, 0, 0), 2.0f * mNear,
                                           kJointZoneHeight)) {
      zone->mShapeJointNo = u32(no);
      mpJointTable[i].mZone.set(zone);
    }
    mpJointTable[i].mbFree = 1;
  }
  mCandidates.reserve(16);
  mOuterZone.set(omevade::makeZone(*this, kOuterZoneFlags, ZeVector3(0, kOuterZoneDrop, 0), 4.0f * mNear,
                                   kOuterZoneHeight));
  requestAction(kActWait, omevade::kNetFlagSend, nullptr, -1, 0);
  mFullLighting = 1;
}

void uOmEvade::setDrawEnable(bool on) {
  uObjModel::setDrawEnable(on);
  cAreaHit* outer = mOuterZone.get();
  if (!outer) return;
  outer->mbEnable = on;
  // A result left over from before hiding must not count as a visitor. With the zone off,
  // isOuterOccupied answers false and a bending object goes back to sleep.
  if (!on) outer->mResult = 0;
}

void uOmEvade::enableJointZones(bool on) {
  for (u32 i = 0; i < mJointTableNum; ++i)
    if (cAreaHit* zone = mpJointTable[i].mZone.get()) {
      zone->mbEnable = on;
      // collectPushers reads the result without looking at mbEnable, so an old result has to be
      // wiped here.
      if (!on) zone->mResult = 0;
    }
}

bool uOmEvade::isOuterOccupied() const {
  const cAreaHit* outer = mOuterZone.get();
  return outer && outer->mbEnable && outer->mResult != 0;
}

// ---- Pushers and the bend

void uOmEvade::gatherCandidates() {
  mCandidates.clear();
  const auto add = [this](const ZeVector3& p, f32 weight, u32 bit) {
    // Only x and z are kept; height plays no part in who pushes.
    mCandidates.push_back(Candidate{p.x, p.z, weight, bit});
  };
  if (const sPlayer* players = sPlayer::get())
    for (s32 s = 0; s < players->getPlayerNum(); ++s)
      if (const uPlayer* p = players->getPlayer(s)) add(p->mPos, 1.0f, cAreaHit::kResultPlayer);
  for (u32 e = 0;; ++e) {
    cUnit* unit = cAreaHit::getEnemyEntry(e);
    if (!unit) break;
    const uModel* model = unit->castTo<uModel>();
    // A unit that is not a model is passed over; only a null entry ends the list.
    if (!model) continue;
    const uPawn* pawn = unit->castTo<uPawn>();
    // Takes bits 8 to 23 of the kind id: 0x00123400 gives 0x1234. A unit that is no pawn gets 0.
    const u32 classId = pawn ? (pawn->getKindId() >> 8) & 0xffff : 0;
    if (classId == kEm66ClassId) {
      // This enemy pushes with several of its joints, each weighted by kEm66Weight, instead of
      // with its single root position.
      for (s32 j : kEm66Joints)
        if (const uModel::Joint* joint = model->getJoint(j))
          add(omevade::worldPosOf(*joint), kEm66Weight, cAreaHit::kResultEnemy);
    } else {
      add(model->mPos, 1.0f, cAreaHit::kResultEnemy);
    }
  }
}

u32 uOmEvade::collectPushers(const cAreaHit& zone, f32 x, f32 z, Pusher (&out)[kPusherMax]) const {
  // The zone's result tells which kinds are inside, not who. It skips the whole list for an empty
  // zone, and skips the enemies when only players are there.
  const u32 bits = zone.mResult & (cAreaHit::kResultPlayer | cAreaHit::kResultEnemy);
  if (!bits) return 0;
  const f32 nearSq = mNear * mNear;
  u32 n = 0;
  for (const Candidate& c : mCandidates) {
    if (!(c.mResultBit & bits)) continue;
    const f32 dx = c.mX - x, dz = c.mZ - z;
    if (dx * dx + dz * dz > nearSq) continue;
    out[n++] = Pusher{dx, dz, c.mWeight};
    // Further candidates are dropped once the array is full. Players are gathered before enemies,
    // so they are the ones kept.
    if (n == kPusherMax) break;
  }
  return n;
}

void uOmEvade::targetAngles(const Pusher* pushers, u32 n, f32 yaw, f32& tx, f32& tz) const {
  targetAnglesTurned(pushers, n, std::cos(-yaw), std::sin(-yaw), tx, tz);
}

void uOmEvade::targetAnglesTurned(const Pusher* pushers, u32 n, f32 c, f32 s, f32& tx, f32& tz) const {
  tx = tz = 0.0f;
  for (u32 i = 0; i < n; ++i) {
    const Pusher& p = pushers[i];
    const f32 d = std::sqrt(p.mX * p.mX + p.mZ * p.mZ);
    // Also keeps the division below from ever seeing mNear 0, since every distance is then at
    // least mNear.
    if (d >= mNear) continue;
    // The lean falls off evenly with distance and mGradient is its peak in degrees. With mNear
    // 200, mGradient 20 and weight 1, a pusher 50 away gives 150 / 200 * 20 = 15 degrees, about
    // 0.262 radians.
    const f32 strength = (mNear - d) / mNear * p.mWeight * f32(mGradient) * omevade::kPi / 180.0f;
    // The unit offset turned into the object's frame. A pusher right on the
    // joint has no offset to lean from: it counts as standing in front of
    // the object (its +z), so it still bends the joint its full amount.
    f32 u = 0.0f, v = 1.0f;
    if (d > 0.0f) {
      const f32 ux = p.mX / d, uz = p.mZ / d;
      // At yaw 90 degrees c is 0 and s is -1, so a pusher on the world's +x side gets v = 1: it
      // stands in front of the turned object.
      u = ux * c + uz * s;
      v = -ux * s + uz * c;
    }
    // The signs lean the joint away from the pusher. One in front at strength 0.262 gives tx =
    // -0.262 and leaves tz alone; two equal pushers on opposite sides cancel out.
    tz += u * strength;
    tx -= v * strength;
  }
}

void uOmEvade::bendJoint(uModel::Joint& joint, JointEntry& entry, f32 tx, f32 tz, bool pushed) {
  if (tx > kAngleMax) tx = kAngleMax;
  if (tz > kAngleMax) tz = kAngleMax;
  ZeMatrix local;
  joint.getLocalMat(&local);
  const ZeVector3 angles = ZeMatrix::toEulerZMiddle(local);
  if (!pushed) {
    entry.mbFree = 1;
  } else {
    // The sound plays only on the change from free to pushed, so someone who stays near does not
    // retrigger it every frame. It comes before the step test, so it is heard even if the joint
    // hardly has to move.
    if (entry.mbFree) playRustle(omevade::worldPosOf(joint));
    entry.mbFree = 0;
  }
  f32 dx = tx - angles.x, dz = tz - angles.z;
  const f32 lengthSq = dx * dx + dz * dz;
  // Tiny differences are ignored, which lets a joint come to rest close to its target.
  if (lengthSq < kStepMinSq) return;
  if (lengthSq > kStepMax * kStepMax) {
    // Both parts shrink by the same factor, so the direction of the lean is kept: a difference of
    // twice kStepMax is halved. The limit applies per call, not per second.
    const f32 cut = kStepMax / std::sqrt(lengthSq);
    dx *= cut;
    dz *= cut;
  }
  // The angle about y is written back as it was read; only x and z follow the pushers.
  joint.mQuat = omevade::quatYZX(ZeVector3(angles.x + dx, angles.y, angles.z + dz));
}

void uOmEvade::playRustle(const ZeVector3& at) {
  sNoxSound* sound = sNoxSound::get();
  // A class without a sound resource bends silently.
  if (!sound || !mSoundResource.get()) return;
  const f32 p[3] = {at.x, at.y, at.z};
  sound->playSeAt(mSoundResource.get(), kSeRustle, this, p);
}

void uOmEvade::evade() {
  gatherCandidates();
  const f32 yaw = getAngle().y;
  // The object's yaw is the same for all its joints, so its sine and cosine are taken once per
  // frame.
  const f32 c = std::cos(-yaw), s = std::sin(-yaw);
  for (u32 i = 0; i < mJointTableNum; ++i) {
    JointEntry& entry = mpJointTable[i];
    uModel::Joint* joint = getJoint(getFirstJointNo() + s32(i));
    const cAreaHit* zone = entry.mZone.get();
    if (!joint || !zone) continue;
    const ZeVector3 at = omevade::worldPosOf(*joint);
    Pusher pushers[kPusherMax];
    const u32 n = collectPushers(*zone, at.x, at.z, pushers);
    f32 tx = 0.0f, tz = 0.0f;
    targetAnglesTurned(pushers, n, c, s, tx, tz);
    // Called even without pushers: the target is then 0 on both axes, so the joint swings back
    // step by step and is marked free for the next rustle.
    bendJoint(*joint, entry, tx, tz, n > 0);
  }
}

// ---- Actions

void uOmEvade::cActBase::start() {
  cUnit* owner = getOwner();
  mpEvade = owner ? owner->castTo<uOmEvade>() : nullptr;
  mStep[0] = mStep[1] = 0;
}

void uOmEvade::cActWait::start() {
  cActBase::start();
  if (mpEvade) mpEvade->enableJointZones(false);
}

void uOmEvade::cActWait::move() {
  if (mpEvade && mpEvade->isOuterOccupied())
    mpEvade->requestAction(kActEvade, omevade::kNetFlagSend, nullptr, -1, 0);
}

void uOmEvade::cActWait::end() {
  // The bending action does not switch the joint zones on itself; it relies on this end having run
  // before it.
  if (mpEvade) mpEvade->enableJointZones(true);
}

void uOmEvade::cActEvade::move() {
  uOmEvade* e = mpEvade;
  if (!e) return;
  if (!e->isOuterOccupied()) {
    e->requestAction(kActWait, omevade::kNetFlagSend, nullptr, -1, 0);
    // The frame that asks for sleep does no more bending.
    return;
  }
  e->evade();
}

// ---- The classes

namespace omevade {

// Called from the constructors, because init already needs the reach to size the zones.
void set(uOmEvade& e, f32 nearReach, u32 gradient, s32 first, s32 last) {
  e.mNear = nearReach;
  e.mGradient = gradient;
  e.mJointStart = first;
  e.mJointEnd = last;
}

const uWork::ResourceRow kRows086e[] = {
    {"pawn\\om\\om086E\\model\\om086E", &rModel::DTI},
    {nullptr, &rSoundRequest::DTI},
};
const uWork::ResourceRow kRows086f[] = {
    {"pawn\\om\\om086f\\model\\om086F", &rModel::DTI},
    {"sound\\se\\om\\se_om086f", &rSoundRequest::DTI},
};
const uWork::ResourceRow kRows08ad[] = {
    {"pawn\\om\\om08ad\\model\\om08AD", &rModel::DTI},
    {"sound\\se\\om\\se_om08ad", &rSoundRequest::DTI},
};
const uWork::ResourceRow kRows091a[] = {
    {"pawn\\om\\om091a\\model\\om091A", &rModel::DTI},
};
const uWork::ResourceRow kRows091b[] = {
    {"pawn\\om\\om091b\\model\\om091B", &rModel::DTI},
};

}  // namespace omevade

// By far the strongest of the five: a pusher at 400, half its reach, asks for 45 degrees, where
// the others ask for 10 at half of theirs.
uOm086e::uOm086e() { omevade::set(*this, 800.0f, 90, 1, 23); }
uOm086f::uOm086f() { omevade::set(*this, 200.0f, 20, 1, 1); }
uOm08ad::uOm08ad() { omevade::set(*this, 200.0f, 20, 1, 9); }
uOm091a::uOm091a() { omevade::set(*this, 200.0f, 20, 1, 5); }
uOm091b::uOm091b() { omevade::set(*this, 200.0f, 20, 1, 6); }

// The count is taken from the array itself, so adding or removing a row needs no other change.
#define GW_EVADE_TABLE(name, rows)                                    \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_EVADE_TABLE(uOm086e, omevade::kRows086e)
GW_EVADE_TABLE(uOm086f, omevade::kRows086f)
GW_EVADE_TABLE(uOm08ad, omevade::kRows08ad)
GW_EVADE_TABLE(uOm091a, omevade::kRows091a)
GW_EVADE_TABLE(uOm091b, omevade::kRows091b)
#undef GW_EVADE_TABLE
