// Scheduler units: the bindings of tracks to units, systems, objects and
// properties, the frame step, markers and the evaluation of value tracks.
#include "resource/uScheduler.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/app/sMain.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "resource/rScheduler.h"

// Plays a timeline resource: each of its tracks gets a binding, and the bindings form a tree in
// which unit and system tracks supply objects, object tracks follow a property to another object,
// and value tracks write keyed values into properties. Setting a timeline builds the bindings;
// after that move() runs applyFrame on the current frame and then advances it. applyFrame finds or
// repairs each track's object first and evaluates values only when the frame changed. A frame
// stamp shared by the bindings limits weak reference reads to one per object and frame. Bindings
// point into the timeline's image, so they are rebuilt whenever that image is replaced.
ZE_DTI_DEFINE(uScheduler, cUnit, 0, 0)

namespace {

constexpr const char* kSchedulerResourceType = "resource";

// Values from files and frames from properties convert explicitly: out of the
// 32-bit range or not a number gives -2147483648.
s32 schedulerToInteger(f64 value) {
  // The open bounds let through fractions that truncate into range, such as 2147483647.5 to
  // 2147483647. Not a number fails both comparisons, so the negated test catches it before the
  // cast, which would be undefined.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return s32(value);
}

// Object and resource values go only where a pointer-width object is stored.
bool schedulerTakesObject(const ZeProperty& p) {
  if (p.mType == ZeProperty::kClassRef) return true;
  const ZePropertyCustomType* custom = ZeProperty::getCustomType(p.mType);
  return custom && std::strcmp(custom->getTypeName(), kSchedulerResourceType) == 0;
}

// Cubic through v0 at t = 0 and v1 at t = 1, with each slope half the distance between the
// neighbouring values; key spacing is not considered. For 0, 0, 10, 20 at t = 0.5 the slopes are 5
// and 10, giving 0.625 + 5 - 1.25 = 4.375.
f32 schedulerHermite(f32 t, f32 prev, f32 v0, f32 v1, f32 next) {
  const f32 m0 = (v1 - prev) / 2;
  const f32 m1 = (next - v0) / 2;
  const f32 t2 = t * t;
  const f32 t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * v0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * v1 + (t3 - t2) * m1;
}

}  // namespace

// A bound object. Units are held weakly: once deleted, the binding reads null.
struct uScheduler::Binding {
  struct Ref {
    ZeObject* mpObject = nullptr;
    cUnitHandle mUnit;
    bool mbUnit = false;
    // mpObject may dangle for a deleted unit, so it serves only for comparison there; access goes
    // through the handle.
    ZeObject* get() const { return mbUnit ? static_cast<ZeObject*>(mUnit.get()) : mpObject; }
    void set(ZeObject* object) {
      mpObject = object;
      mbUnit = object && object->isKindOf(&cUnit::DTI);
      mUnit.set(mbUnit ? static_cast<cUnit*>(object) : nullptr);
    }
    // The same object, and for a unit the same life of it.
    bool operator==(const Ref& other) const {
      return mpObject == other.mpObject && mbUnit == other.mbUnit && mUnit == other.mUnit;
    }
  };

  // The bound object as this frame found it: read through the weak reference
  // once per frame however many tracks take it as their parent.
  ZeObject* frameObject(u32 stamp) {
    if (mStamp != stamp) {
      mpFrameObject = mObject.get();
      mStamp = stamp;
    }
    return mpFrameObject;
  }
  void setObject(ZeObject* object, u32 stamp) {
    // Callers outside the frame step pass stamp 0, which no running frame uses, so the next
    // frameObject call reads the reference again.
    mObject.set(object);
    mpFrameObject = object;
    mStamp = stamp;
  }

  // What every frame reads first, together.
  u32 mTrack = 0;
  u8 mType = 0;
  // Cleared when a class, system or property cannot be found, which saves repeating a search that
  // failed; only rebuilding the bindings sets it again.
  bool mbEnabled = true;  // false: given up for good
  u16 mPropertyType = 0;  // of the property copy
  u32 mKey = 0;           // the key last used
  u32 mParent = 0;        // object and value tracks: the track whose object they use
  u32 mStamp = 0;         // the frame mpFrameObject was read in; 0: never
  u32 mKeyNum = 0;
  const u8* mpKeys = nullptr;    // value tracks: key words and values in the image
  const u8* mpValues = nullptr;
  // A stored plain value (f32, f64, s32, u32, vector4) of a member property:
  // its address, written as the property record would write it.
  void* mpDirect = nullptr;
  // Compared with the parent's mObject each frame; a difference means the property has to be
  // looked up again.
  Ref mOwner;  // the owner of the property copy
  ZeObject* mpFrameObject = nullptr;
  Ref mObject;            // the unit, system, object found, or the written property's owner
  ZeProperty* mpProperty = nullptr;  // the copy, name "" until found; kept apart from the frame's fields
};

uScheduler::uScheduler() = default;

uScheduler::~uScheduler() {
  // Ends the units the timeline made before its reference is dropped.
  releaseBindings();
  if (mpScheduler) mpScheduler->release();
}

void uScheduler::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addCustomAccessor<&uScheduler::getScheduler, &uScheduler::setScheduler>(this, "mpScheduler",
                                                                                  kSchedulerResourceType);
  list->addAccessor<&uScheduler::getFrame, &uScheduler::setFrame>(this, "Frame", ZeProperty::kU32,
                                                                  ZeProperty::kAttrAccessor);
  list->addAccessor<&uScheduler::getFrameF, &uScheduler::setFrameF>(this, "FrameF", ZeProperty::kF32,
                                                                    ZeProperty::kAttrAccessor);
  list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  list->addMember(this, "mPause", ZeProperty::kBool, &mPause);
  list->addMember(this, "mLoop", ZeProperty::kBool, &mLoop);
  // Read-only because move() overwrites it from the timeline on each step.
  list->addMember(this, "mFloorFrame", ZeProperty::kBool, &mFloorFrame, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroup, "Marker Control", 6);
  list->addAccessor<&uScheduler::getMarkerNo, &uScheduler::setMarkerNo>(this, "mMarkerNo", ZeProperty::kU32,
                                                                        ZeProperty::kAttrAccessor);
  list->addAccessor<&uScheduler::getMarkerFrame, &uScheduler::setMarkerFrame>(
      this, "mMarkerFrame", ZeProperty::kF32, ZeProperty::kAttrAccessor);
  list->addMember(this, "mMarkerAdjust", ZeProperty::kBool, &mMarkerAdjust);
  list->addMarker(this, ZeProperty::kGroup, "UnitList", 6);
  list->addArrayAccessor<&uScheduler::getUnit, &uScheduler::setUnit, &uScheduler::getTrackNum,
                         &uScheduler::ignoreUnitNum>(this, "mpUnitList", ZeProperty::kClassRef, 0xB1);
}

// ---- Resource, frame and units --------------------------------------------------

void uScheduler::setScheduler(rScheduler* scheduler) {
  if (scheduler != mpScheduler) {
    // The new timeline gains its reference before the old one loses its own. Setting the same
    // timeline again leaves the counts alone but still restarts it and rebuilds the bindings.
    if (scheduler) scheduler->addRef();
    if (mpScheduler) mpScheduler->release();
    mpScheduler = scheduler;
  }
  mFrame = 0;
  // -1 differs from frame 0, so the first move evaluates, and a once key at frame 0 lies in the
  // crossed range from -1 to 0.
  mLastFrame = -1;
  mWrapCount = 0;
  rebuildBindings();
}

// The range test guards the cast: negative frames, not a number and values from 2^32 up read as 0;
// others lose their fraction.
u32 uScheduler::getFrame() const { return mFrame >= 0 && mFrame < 4294967296.0f ? u32(mFrame) : 0; }

void uScheduler::setFrame(u32 frame) {
  // mLastFrame is left alone, so the next move sees the difference and evaluates the new frame.
  if (mpScheduler) mFrame = f32(frame);
}

void uScheduler::setPause(bool on) {
  if (on == mPause) return;
  mPause = on;
  // Forces an evaluation on the next move even if the frame stood still. A once key at or before
  // the current frame then counts as crossed again.
  mLastFrame = -1;
}

u32 uScheduler::getFrameNum() const { return mpScheduler ? mpScheduler->getFrameNum() : 0; }

cUnit* uScheduler::getUnit(u32 n) const {
  // n counts unit tracks only, in track order, and is not a track number. A unit deleted meanwhile
  // reads as null.
  return n < mUnitNum ? static_cast<cUnit*>(mpUnitTable[n]->mObject.get()) : nullptr;
}

void uScheduler::setUnit(cUnit* unit, u32 n) {
  // The unit replaced is neither killed nor removed here. Stamp 0 makes the next frame read the
  // new one, and bindUnit then corrects its move line.
  if (n < mUnitNum) mpUnitTable[n]->setObject(unit, 0);
}

// Returns an index for getUnit, not a track number, or -1. A track matches if its class is the
// given one or derives from it and its name is equal, case included.
s32 uScheduler::findTrack(const ZeDTI* dti, const char* name) const {
  if (!dti || !name) return -1;
  for (u32 i = 0; i < mUnitNum; ++i) {
    // A timeline reloaded in place can have fewer tracks until the next applyFrame rebuilds the
    // bindings.
    if (mpUnitTable[i]->mTrack >= mpScheduler->getTrackNum()) continue;
    const rScheduler::Track& t = mpScheduler->getTrack(mpUnitTable[i]->mTrack);
    if (t.mpClass && t.mpClass->isKindOf(dti) && std::strcmp(t.mpName, name) == 0) return s32(i);
  }
  return -1;
}

bool uScheduler::isBindingEnabled(u32 track) const { return track < mBindingNum && mpBindings[track].mbEnabled; }

ZeObject* uScheduler::getBoundObject(u32 track) const {
  // Reads the reference itself and not the frame's cached object, so a unit deleted since the last
  // frame gives null.
  return track < mBindingNum ? mpBindings[track].mObject.get() : nullptr;
}

// ---- Markers ----------------------------------------------------------------

u32 uScheduler::findMarkerKey() const {
  // Callers must have checked that there is a timeline with a marker track that has keys. With
  // markers at 0, 30 and 60, frame 45 gives 1; a frame before the first marker gives 0 as well.
  const u32 marker = mpScheduler->getMarkerTrack();
  const u32 keyNum = mpScheduler->getTrack(marker).mKeyNum;
  const s64 n = schedulerToInteger(mFrame);
  u32 k = 0;
  while (k + 1 < keyNum && s64(mpScheduler->getKeyFrame(marker, k + 1)) <= n) ++k;
  return k;
}

u32 uScheduler::getMarkerNo() const {
  // Track 0 stands for having no marker track, which reads as marker 0; a marker track without
  // keys reads as kNoMarker.
  if (!mpScheduler || mpScheduler->getMarkerTrack() == 0) return 0;
  if (mpScheduler->getTrack(mpScheduler->getMarkerTrack()).mKeyNum == 0) return kNoMarker;
  return findMarkerKey();
}

void uScheduler::setMarkerNo(u32 n) {
  if (!mpScheduler || mpScheduler->getMarkerTrack() == 0) return;
  const u32 marker = mpScheduler->getMarkerTrack();
  const u32 keyNum = mpScheduler->getTrack(marker).mKeyNum;
  if (keyNum == 0) return;
  // Numbers past the end go to the last marker.
  mFrame = f32(mpScheduler->getKeyFrame(marker, n < keyNum ? n : keyNum - 1));
}

f32 uScheduler::getMarkerFrame() const {
  if (!mpScheduler) return 0;
  const u32 marker = mpScheduler->getMarkerTrack();
  // Without markers the offset counts from the start of the timeline. With them it is negative
  // while the frame lies before the first marker.
  if (marker == 0 || mpScheduler->getTrack(marker).mKeyNum == 0) return mFrame;
  return mFrame - f32(mpScheduler->getKeyFrame(marker, findMarkerKey()));
}

// Moves within the current marker's section only. With markers at 0, 30 and 60 and the frame at
// 35, an offset of 50 asks for 80 and is held at 59, the last whole frame before the next marker.
void uScheduler::setMarkerFrame(f32 x) {
  if (!mpScheduler || mpScheduler->getMarkerTrack() == 0) return;
  const u32 marker = mpScheduler->getMarkerTrack();
  const u32 keyNum = mpScheduler->getTrack(marker).mKeyNum;
  if (keyNum == 0) return;
  const u32 m = findMarkerKey();
  const f32 low = f32(mpScheduler->getKeyFrame(marker, m));
  const f32 high = f32(m + 1 < keyNum ? mpScheduler->getKeyFrame(marker, m + 1) : mpScheduler->getFrameNum()) - 1;
  f32 frame = low + x;
  // Written as a negation so that not a number is also replaced by the upper limit.
  if (!(frame <= high)) frame = high;
  // Tested last so that the marker's own frame wins in an empty section: a last marker at 100 in a
  // timeline of 100 frames has an upper limit of 99, and the result is 100.
  if (frame < low) frame = low;
  mFrame = frame;
}

// ---- Bindings -----------------------------------------------------------------

void uScheduler::releaseBindings() {
  // Units are killed while the table still exists, since it points into mpBindings. Deleted units
  // read null and are passed over.
  for (u32 i = 0; i < mUnitNum; ++i)
    if (ZeObject* unit = mpUnitTable[i]->mObject.get()) static_cast<cUnit*>(unit)->kill();
  delete[] mpBindings;
  delete[] mpProperties;
  delete[] mpUnitTable;
  // Cleared pointers and counts make a second call harmless, as when the destructor follows
  // kill().
  mpBindings = nullptr;
  mpProperties = nullptr;
  mpUnitTable = nullptr;
  mBindingNum = 0;
  mUnitNum = 0;
}

void uScheduler::rebuildBindings() {
  releaseBindings();
  // Recorded before the early returns: if an allocation fails, applyFrame sees an unchanged image
  // and does not try again on every frame.
  mpImage = mpScheduler ? mpScheduler->getImageData() : nullptr;
  if (!mpScheduler) return;
  const u32 n = mpScheduler->getTrackNum();
  if (n == 0) return;
  // The arrays are built in locals and stored in the members only when all allocations worked, so
  // a failure leaves the scheduler with no bindings rather than with some.
  Binding* bindings = new (std::nothrow) Binding[n];
  ZeProperty* properties = bindings ? new (std::nothrow) ZeProperty[n] : nullptr;
  if (!properties) {
    delete[] bindings;
    return;
  }
  u32 units = 0;
  for (u32 i = 0; i < n; ++i) {
    bindings[i].mTrack = i;
    bindings[i].mpProperty = &properties[i];
    bindings[i].mType = mpScheduler->getTrack(i).mType;
    const rScheduler::Track& t = mpScheduler->getTrack(i);
    bindings[i].mParent = t.mLine;
    // Relies on the order of the track types: those from kTypeInteger on carry keys. The pointers
    // go straight into the image and are valid only as long as it is.
    if (t.mType >= rScheduler::kTypeInteger) {
      bindings[i].mKeyNum = t.mKeyNum;
      bindings[i].mpKeys = mpScheduler->getImageData() + t.mKeys;
      bindings[i].mpValues = mpScheduler->getImageData() + t.mValues;
    }
    if (bindings[i].mType == rScheduler::kTypeUnit) ++units;
  }
  Binding** table = nullptr;
  if (units != 0) {
    table = new (std::nothrow) Binding*[units];
    if (!table) {
      delete[] bindings;
      delete[] properties;
      return;
    }
    // Filled in track order, which fixes the unit numbers used by getUnit, setUnit and findTrack.
    u32 at = 0;
    for (u32 i = 0; i < n; ++i)
      if (bindings[i].mType == rScheduler::kTypeUnit) table[at++] = &bindings[i];
  }
  mpBindings = bindings;
  mpProperties = properties;
  mBindingNum = n;
  mpUnitTable = table;
  mUnitNum = units;
}

// Makes the track's unit on first use and again whenever the old one is gone or no longer alive,
// then keeps it in the track's move line. Without a unit manager nothing changes and the next
// frame tries again.
void uScheduler::bindUnit(Binding& b) {
  sUnit* units = sUnit::get();
  if (!units) return;
  const rScheduler::Track& t = mpScheduler->getTrack(b.mTrack);
  auto* unit = static_cast<cUnit*>(b.frameObject(mStamp));
  if (!unit || !unit->isAlive()) {
    // An abstract class, or one that is no unit, counts as missing.
    ZeDTI* dti = const_cast<ZeDTI*>(t.mpClass);
    ZeObject* created = dti && !dti->isAbstract() && dti->isKindOf(&cUnit::DTI) ? dti->newInstance() : nullptr;
    // The class was checked above, but the instance is checked too before the cast to cUnit.
    if (created && !created->isKindOf(&cUnit::DTI)) {
      delete created;
      created = nullptr;
    }
    if (!created) {
      b.mbEnabled = false;
      b.setObject(nullptr, mStamp);
      return;
    }
    unit = static_cast<cUnit*>(created);
    b.setObject(unit, mStamp);
    units->addUnit(t.mLine, unit);
    return;
  }
  // The line can differ after setUnit supplied a unit or after other code moved it; removing and
  // adding again puts it back.
  if (unit->getMoveLine() != t.mLine) {
    units->removeUnit(unit);
    units->addUnit(t.mLine, unit);
  }
}

// Looks for the system among the object properties that the main object registers and takes the
// first whose object is of the track's class. The result is kept, so the search does not run on
// every frame.
void uScheduler::bindSystem(Binding& b) {
  if (b.frameObject(mStamp)) return;
  const ZeDTI* dti = mpScheduler->getTrack(b.mTrack).mpClass;
  ZeObject* found = nullptr;
  if (sMain* main = sMain::get(); main && dti) {
    ZePropertyList list;
    main->registerProperties(&list);
    for (const ZeProperty* p = list.getLast(); p && !found; p = p->mpNewer) {
      if (p->mType != ZeProperty::kClassRef) continue;
      ZeObject* object = p->getObject();
      if (object && object->isKindOf(dti)) found = object;
    }
  }
  if (!found) {
    b.mbEnabled = false;
    return;
  }
  b.setObject(found, mStamp);
}

bool uScheduler::bindProperty(Binding& b, ZeObject* owner) {
  const rScheduler::Track& t = mpScheduler->getTrack(b.mTrack);
  ZePropertyList list;
  owner->registerProperties(&list);
  // A match of type and name is preferred; the name alone is the fallback for a property whose
  // type differs from the one the track recorded.
  const ZeProperty* p = list.findProperty(t.mPropertyType, t.mpName);
  if (!p) p = list.findByName(t.mpName);
  // An element past the array's end would address memory the owner does not have.
  if (!p || (p->isArray() && t.mElement >= p->getCount())) {
    b.mbEnabled = false;
    return false;
  }
  *b.mpProperty = *p;
  // The record is copied out of a local list, so its links to neighbouring records must not
  // outlive that list.
  b.mpProperty->mpNewer = nullptr;
  b.mpProperty->mpOlder = nullptr;
  if (b.mpProperty->isArray()) b.mpProperty->mIndex = t.mElement;
  b.mPropertyType = b.mpProperty->mType;
  // Cleared on every binding, because a new owner's property may be an accessor, which has no
  // address to write to.
  b.mpDirect = nullptr;
  switch (b.mPropertyType) {
    case ZeProperty::kF32: case ZeProperty::kF64: case ZeProperty::kS32: case ZeProperty::kU32:
    case ZeProperty::kVector4: case ZeProperty::kFloat4:
      // Accessors are left out because their setters must run. For an array the address moves on
      // to the track's element: element 3 of 4-byte values lies 12 bytes in.
      if (!b.mpProperty->isAccessor() && b.mpProperty->mpValue)
        b.mpDirect = static_cast<u8*>(b.mpProperty->mpValue) +
                     (b.mpProperty->isArray() ? size_t(t.mElement) * b.mpProperty->valueSize() : 0);
      break;
    default:
      break;
  }
  b.mOwner.set(owner);
  // Object tracks keep mObject for the object they lead to, which applyFrame sets after this call;
  // value tracks note the owner there.
  if (b.mType != rScheduler::kTypeObject) b.setObject(owner, mStamp);
  return true;
}

// ---- Frames -------------------------------------------------------------------

void uScheduler::move() {
  if (!mpScheduler) return;
  mFloorFrame = mpScheduler->isFloorFrame();
  // An unchanged frame still runs applyFrame, without evaluation, so that deleted units are made
  // again and object tracks follow changed properties.
  if (mFrame != mLastFrame || std::isnan(mFrame)) {
    applyFrame(true);
    mLastFrame = mFrame;
  } else {
    applyFrame(false);
  }
  // Advances after applying, so a newly set timeline shows frame 0 before it moves on.
  if (!mPause) mFrame += mSpeed * mDeltaTime;
  const f32 end = f32(mpScheduler->getFrameNum());
  if (mFrame >= end) {
    // The overshoot is dropped: with 100 frames, 99.5 plus a step of 1 restarts at 0 and not at
    // 0.5. This check also runs during a pause and so limits a frame set past the end.
    mFrame = mLoop ? 0 : end;
    if (mLoop) ++mWrapCount;
  }
}

void uScheduler::kill() {
  // A fixed unit ignores the call and keeps its bindings; otherwise the timeline's units go with
  // the scheduler.
  if (isFix()) return;
  cUnit::kill();
  releaseBindings();
}

void uScheduler::applyFrame(bool evaluate) {
  if (!mpScheduler) return;
  // A timeline loaded again in place gets new bindings (its track units
  // made again): the old ones address the earlier image.
  if (mpScheduler->getImageData() != mpImage) rebuildBindings();
  if (!mpBindings) return;
  f32 f = mFrame;
  f32 g = mLastFrame;
  if (mFloorFrame) {
    // Both ends of the step are rounded alike, so the crossing test for once keys compares whole
    // frames.
    f = std::floor(f);
    g = std::floor(g);
  }
  const u32 trackNum = mpScheduler->getTrackNum();
  const u32 count = mBindingNum < trackNum ? mBindingNum : trackNum;
  const u32 marker = mpScheduler->getMarkerTrack();
  if (mMarkerAdjust && marker != 0 && marker < count) {
    // Keep the evaluated frame below a marker until the frame reaches it.
    const f64 c = std::floor(f64(f)) + 1;
    const u32 keyNum = mpScheduler->getTrack(marker).mKeyNum;
    for (u32 k = 0; k < keyNum; ++k) {
      const f64 at = mpScheduler->getKeyFrame(marker, k);
      // Key frames ascend, so no later key can equal c.
      if (at > c) break;
      if (at == c) {
        f = f32(c - 1);
        break;
      }
    }
  }
  // Taken after the marker adjustment, so the key search and the blend position agree on the
  // frame.
  const s32 n = schedulerToInteger(f);
  if (++mStamp == 0) {
    // A stamp from before the wrap must not pass for this frame's.
    for (u32 i = 0; i < mBindingNum; ++i) mpBindings[i].mStamp = 0;
    mStamp = 1;
  }

  // Tracks run in index order: a child after its parent sees the object bound in this same frame,
  // while one before it reads what the parent held from earlier.
  for (u32 i = 0; i < count; ++i) {
    Binding& b = mpBindings[i];
    if (!b.mbEnabled) continue;
    switch (b.mType) {
      case rScheduler::kTypeUnit:
        bindUnit(b);
        break;
      case rScheduler::kTypeSystem:
        bindSystem(b);
        break;
      case rScheduler::kTypeObject: {
        const u32 parent = b.mParent;
        Binding* from = parent < count ? &mpBindings[parent] : nullptr;
        ZeObject* owner = from ? from->frameObject(mStamp) : nullptr;
        // A parent that is gone leaves nothing to follow (its property copy
        // would address the dead owner).
        if (!owner) {
          b.setObject(nullptr, mStamp);
          break;
        }
        // A new binding has an empty owner, so the first pass always looks the property up. Later
        // passes do so only when the parent leads to another object or to a new life of a unit.
        if (!(from->mObject == b.mOwner) && !bindProperty(b, owner)) break;
        // Read again on each frame, because the owner may have pointed its property at another
        // object.
        b.setObject(b.mpProperty->getObject(), mStamp);
        break;
      }
      case rScheduler::kTypeInteger:
      case rScheduler::kTypeVector:
      case rScheduler::kTypeFloat:
      case rScheduler::kTypeFlag:
      case rScheduler::kTypeObjectRef:
      case rScheduler::kTypeResource:
      case rScheduler::kTypeText:
      case rScheduler::kTypeEvent:
      case rScheduler::kTypeMatrix: {
        const u32 parent = b.mParent;
        Binding* from = parent < count ? &mpBindings[parent] : nullptr;
        ZeObject* owner = from ? from->frameObject(mStamp) : nullptr;
        if (!owner) break;
        // The same owner in the same life keeps the property found before.
        if (!(from->mObject == b.mOwner) && !bindProperty(b, owner)) break;
        // The property stays bound on frames without evaluation, but nothing is written, so values
        // changed by other code remain until the frame moves.
        if (evaluate) evaluateTrack(b, n, f, g);
        break;
      }
      default:
        break;
    }
  }
}

void uScheduler::writeObject(Binding& b, ZeObject* object, bool counted) {
  ZeProperty& p = *b.mpProperty;
  if (!schedulerTakesObject(p)) return;
  // Accessors take the object through their setter, which is left to manage references itself;
  // object references are written without counting.
  if (!counted || p.isAccessor()) {
    p.setObject(object);
    return;
  }
  // A stored resource holds a reference: the new one gains it before the
  // write, the old one loses it once the write took.
  ZeObject* current = p.getObject();
  // Writing the same resource again must not change its count.
  if (current == object) return;
  auto* resource = static_cast<cResource*>(object);
  if (resource) resource->addRef();
  if (p.setObject(object)) {
    if (current && current->isKindOf(&cResource::DTI)) static_cast<cResource*>(current)->release();
  } else if (resource) {
    // The write was refused, so the reference taken for it is given back.
    resource->release();
  }
}

// Inlined into the frame loop: the call would cost as much as a float track.
[[gnu::always_inline]] inline void uScheduler::evaluateTrack(Binding& b, s32 n, f32 f, f32 g) {
  const u32 keyNum = b.mKeyNum;
  if (keyNum == 0) return;
  // Key words and values lie inside the image: load checked both arrays.
  const u8* keys = b.mpKeys;
  const u8* values = b.mpValues;
  // Each key is one 32-bit word: the mode in the top byte and the frame under kFrameMask. memcpy
  // reads it without requiring alignment.
  auto keyWord = [keys](u32 key) {
    u32 word;
    std::memcpy(&word, keys + 4 * size_t(key), 4);
    return word;
  };
  auto keyFrame = [&keyWord](u32 key) { return keyWord(key) & rScheduler::kFrameMask; };

  // The search resumes at the key last used, so forward play seldom takes more than a step. With
  // keys at 0, 10 and 20 and key 1 last used, n = 25 moves on to key 2, while n = 5 lies before
  // frame 10 and restarts from key 0.
  u32 k = b.mKey;
  if (k >= keyNum || s64(n) < s64(keyFrame(k))) k = 0;
  while (k + 1 < keyNum && s64(keyFrame(k + 1)) <= n) ++k;
  b.mKey = k;

  const u32 frame = keyFrame(k);
  const u32 mode = keyWord(k) >> 24;
  // A once key acts only on the step that crosses it, past g and up to f: for a key at 10, the
  // step from 9.5 to 10.5 writes and the next one, starting at 10.5, does not.
  if (mode == rScheduler::kModeOnce && !(g < f32(frame) && f32(frame) <= f)) return;
  const f32 d = f - f32(frame);
  const bool next = k + 1 < keyNum;
  f32 t = 0;
  if (next) {
    const u32 span = keyFrame(k + 1) - frame;
    // Two keys on the same frame would otherwise divide by zero.
    t = span != 0 ? d / f32(span) : 0;
  }
  const bool counting = mode == rScheduler::kModeCount || mode == rScheduler::kModeCount2;
  ZeProperty& p = *b.mpProperty;

  if (b.mType == rScheduler::kTypeVector || b.mType == rScheduler::kTypeFloat) {
    f32 out[4] = {};
    // Blends `width` components; instantiated for floats and for vectors.
    auto blend = [&](auto width) {
      auto value = [values, width](u32 key, u32 c) {
        f32 v;
        std::memcpy(&v, values + 4 * (size_t(key) * width + c), 4);
        return v;
      };
      if (counting) {
        // Counting adds the frames passed since the key: 5 at frame 10 reads 7.5 at frame 12.5.
        for (u32 c = 0; c < width; ++c) out[c] = value(k, c) + d;
      } else if (next && mode == rScheduler::kModeLinear) {
        for (u32 c = 0; c < width; ++c) out[c] = (1 - t) * value(k, c) + t * value(k + 1, c);
      } else if (next && mode == rScheduler::kModeSmooth) {
        // At either end of the track the missing neighbour is replaced by the nearest key of the
        // pair, which halves the slope there.
        const u32 before = k > 0 ? k - 1 : k;
        const u32 after = k + 2 < keyNum ? k + 2 : k + 1;
        for (u32 c = 0; c < width; ++c)
          out[c] = schedulerHermite(t, value(before, c), value(k, c), value(k + 1, c), value(after, c));
      } else {
        // Holds the key's value; the blending modes also end here on the last key, which has no
        // successor.
        for (u32 c = 0; c < width; ++c) out[c] = value(k, c);
      }
    };
    if (b.mType == rScheduler::kTypeVector)
      blend(std::integral_constant<u32, 4>());
    else
      blend(std::integral_constant<u32, 1>());
    if (b.mType == rScheduler::kTypeVector) {
      // Only the two types that store four plain floats take the raw copy; other properties go
      // through the setter.
      if (b.mpDirect && (b.mPropertyType == ZeProperty::kVector4 || b.mPropertyType == ZeProperty::kFloat4))
        std::memcpy(b.mpDirect, out, 16);
      else
        p.setFromVector4(ZeVector4(out[0], out[1], out[2], out[3]));
    } else if (b.mPropertyType == ZeProperty::kF32) {
      if (b.mpDirect)
        std::memcpy(b.mpDirect, out, 4);
      else
        p.setF32(out[0]);
    } else if (b.mPropertyType == ZeProperty::kF64) {
      const f64 wide = out[0];
      if (b.mpDirect)
        std::memcpy(b.mpDirect, &wide, 8);
      else
        p.setF64(wide);
    }
    return;
  }
  // The key search is done, so its results are passed on and not computed twice.
  writeValue(b, {k, frame, mode, n, t, next});
}

// The kinds other than floats and vectors, kept apart so that the frequent
// float and vector tracks run through a short function.
void uScheduler::writeValue(Binding& b, const KeyPoint& key) {
  const rScheduler& s = *mpScheduler;
  const u32 ti = b.mTrack;
  const u32 k = key.mKey;
  const u32 frame = key.mFrame;
  const u32 mode = key.mMode;
  const f32 t = key.mT;
  const bool next = key.mbNext;
  const s32 n = key.mN;
  const bool counting = mode == rScheduler::kModeCount || mode == rScheduler::kModeCount2;
  ZeProperty& p = *b.mpProperty;

  switch (b.mType) {
    case rScheduler::kTypeInteger: {
      s32 v0, v1 = 0, out;
      s.getValue(ti, k, &v0, 4);
      // The last key has no successor to read; v1 then stays 0 and goes unused.
      if (next) s.getValue(ti, k + 1, &v1, 4);
      if (mode == rScheduler::kModeHold || mode == rScheduler::kModeOnce)
        out = v0;
      else if (counting)
        out = schedulerToInteger(f64(s64(v0) + n - s64(frame)));
      else if (mode == rScheduler::kModeLinear || mode == rScheduler::kModeSmooth)
        out = next ? schedulerToInteger((1 - t) * f32(v0) + t * f32(v1)) : v0;
      else
        return;
      if (b.mpDirect && (b.mPropertyType == ZeProperty::kS32 || b.mPropertyType == ZeProperty::kU32))
        std::memcpy(b.mpDirect, &out, 4);
      else
        p.setFromInteger(out);
      break;
    }
    case rScheduler::kTypeFlag: {
      u8 v;
      s.getValue(ti, k, &v, 1);
      // Only the lowest bit counts, so a stored 3 writes 1.
      p.setU8(v & 1);
      break;
    }
    case rScheduler::kTypeObjectRef: {
      u32 target;
      s.getValue(ti, k, &target, 4);
      // The value is a track number, and the object that track holds this frame is written. 0 or a
      // number past the bindings writes null, which clears the reference.
      writeObject(b, target != 0 && target < mBindingNum ? mpBindings[target].frameObject(mStamp) : nullptr, false);
      break;
    }
    case rScheduler::kTypeResource:
      // Passes true so that a stored resource property keeps its reference count in step.
      writeObject(b, s.getResourceValue(ti, k), true);
      break;
    case rScheduler::kTypeText: {
      const ZeString text(s.getTextValue(ti, k));
      p.setString(text);
      break;
    }
    case rScheduler::kTypeEvent: {
      // Only an event record carries an argument; on other records the count
      // is an array size that must not change.
      if (p.mType != ZeProperty::kEvent && p.mType != ZeProperty::kEvent32) break;
      s32 argument;
      s.getValue(ti, k, &argument, 4);
      // The argument travels in the record's count, through the setter for an accessor or in this
      // binding's own copy, and must be in place before the event is invoked. With a mode other
      // than once, the event runs on each evaluated frame.
      if (p.isAccessor()) {
        if (p.mpCountSetter) p.mpCountSetter(p.mpOwner, u32(argument));
      } else {
        p.mCount = u32(argument);
      }
      p.invokeEvent();
      break;
    }
    case rScheduler::kTypeMatrix: {
      f32 v[16];
      s.getValue(ti, k, v, 64);
      // Only linear keys blend, element by element; the other modes hold the key's matrix.
      if (next && mode == rScheduler::kModeLinear) {
        f32 v1[16];
        s.getValue(ti, k + 1, v1, 64);
        for (u32 i = 0; i < 16; ++i) v[i] = (1 - t) * v[i] + t * v1[i];
      }
      ZeMatrix m;
      // The sixteen floats are stored row by row: number 6 goes to row 1, column 2.
      for (u32 i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
      p.setFromMatrix44(m);
      break;
    }
    default:
      break;
  }
}
