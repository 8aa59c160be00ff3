// Keyframe tracks: key lists kept sorted by frame, the key searches with and
// without looping, and the three kinds' evaluation.
#include "game/interface/base/cAnimBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/object/ZePropertyList.h"

// Evaluates values that change over time from lists of keys, each track owning its keys. A frame
// is turned into a whole frame word, a binary search finds the key that governs it, and
// evaluateInto holds, ramps or blends from that key, with blendAt supplying the neighbours and the
// position between them. update() stores the result in mVal, while evaluate() hands it back and
// leaves the track alone. The searches rely on sorted keys without empty entries, so after a
// resize they find nothing until tidyKeys() has run; the operations that add keys tidy first.
ZE_DTI_DEFINE_NOINSTANCE(cAnimBase, ZeObject, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(cAnimBase::KeyBase, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAnimVector3, cAnimBase, 0, 0)
ZE_DTI_DEFINE(cAnimVector3::Key, cAnimBase::KeyBase, 0, 0)
ZE_DTI_DEFINE(cAnimColor, cAnimBase, 0, 0)
ZE_DTI_DEFINE(cAnimColor::Key, cAnimBase::KeyBase, 0, 0)
ZE_DTI_DEFINE(cAnimRect, cAnimBase, 0, 0)
ZE_DTI_DEFINE(cAnimRect::Key, cAnimBase::KeyBase, 0, 0)

namespace {

constexpr f32 kAnimHalf = 0.5f;

// The processor's float-to-integer conversion: NaN and values outside the
// s32 range give the lowest s32 (so a colour channel's low byte is 0).
s32 animTrunc(f32 v) {
  // The test is negated so that NaN, which fails every comparison, lands here too. The upper bound
  // is exclusive because 2147483648 is one past the highest s32.
  if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
  return s32(v);
}

// Hermite weights of the cubic keys at t.
struct AnimCubic {
  f32 k, a, n, b;
  // At t = 0 only k is 1 and at t = 1 only n is 1, the rest being 0, so the curve passes exactly
  // through both keys.
  explicit AnimCubic(f32 t) {
    const f32 t2 = t * t, t3 = t2 * t;
    k = 2.0f * t3 - 3.0f * t2 + 1.0f;
    a = t3 - 2.0f * t2 + t;
    n = 3.0f * t2 - 2.0f * t3;
    b = t3 - t2;
  }
  // p, k, n, m: the key before, the key, the next and the one after it.
  f32 at(f32 p, f32 kv, f32 nv, f32 m) const {
    // Each tangent is half the difference between the neighbours on either side, whatever their
    // frame distance. With values 0, 0, 10, 20 at t = 0.5 the tangents are 5 and 10, and the
    // result is 0.625 + 5 - 1.25 = 4.375.
    const f32 ta = (nv - p) * kAnimHalf, tb = (m - kv) * kAnimHalf;
    return k * kv + a * ta + n * nv + b * tb;
  }
};

f32 animChannel(u32 colour, u32 shift) { return f32((colour >> shift) & 0xFF); }

// Each channel (b, g, r, a) on its own: its low 8 bits after truncation.
template <class F>
u32 animColourOf(F&& channel) {
  u32 out = 0;
  // Masking keeps a channel from spilling into the next one; it does not clamp, so 260 is stored
  // as 4.
  for (u32 shift = 0; shift < 32; shift += 8) out |= (u32(animTrunc(channel(shift))) & 0xFF) << shift;
  return out;
}

}  // namespace

// ---- Keys

void cAnimBase::KeyBase::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mFrame", ZeProperty::kU32, &mFrame);
  list->addMember(this, "mMode", ZeProperty::kU32, &mMode);
}

void cAnimVector3::Key::registerProperties(ZePropertyList* list) {
  KeyBase::registerProperties(list);
  list->addMember(this, "mValue", ZeProperty::kVector3, &mValue);
}

void cAnimColor::Key::registerProperties(ZePropertyList* list) {
  KeyBase::registerProperties(list);
  list->addMember(this, "mValue", ZeProperty::kColor, &mValue);
}

void cAnimRect::Key::registerProperties(ZePropertyList* list) {
  KeyBase::registerProperties(list);
  list->addMember(this, "mValue", ZeProperty::kRect, &mValue);
}

// ---- Track base

cAnimBase::~cAnimBase() { clearKeys(); }

void cAnimBase::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mLoop", ZeProperty::kBool, &mLoop);
  // A document's array is read by resizing first and then filling entry by entry, which is why the
  // track has to cope with empty entries in between.
  if (ZeProperty* p =
          list->addArrayAccessor<&cAnimBase::getKeyObject, &cAnimBase::setKeyObject, &cAnimBase::getKeyNum,
                                 &cAnimBase::resizeKeys>(this, "mpKey", ZeProperty::kClassRef))
    p->mpClass = getKeyClass();
}

u32 cAnimBase::frameWord(f32 frame) {
  if (!(frame == frame)) return 0;
  // The bounds lie inside the s64 range, so the conversion is defined even for infinities. Only
  // the low 32 bits are kept: 2.9 gives 2, and -1.5 gives 0xFFFFFFFF, which reads as a very late
  // frame.
  const f32 bounded = std::clamp(frame, -9.0e18f, 9.0e18f);
  return u32(u64(s64(bounded)));
}

s32 cAnimBase::findIndexNoWrap(u32 frame) const {
  // The comparison below would dereference an empty entry.
  if (mbHoles) return -1;
  // Keys sorted by frame: the last one at or before the frame.
  const auto after = std::upper_bound(mKeys.begin(), mKeys.end(), frame,
                                      [](u32 f, const KeyBase* key) { return f < key->mFrame; });
  // With keys at 0, 10 and 20, frame 15 gives index 1. A frame before the first key, or an empty
  // track, gives -1; among keys at one frame the last is found.
  return s32(after - mKeys.begin()) - 1;
}

s32 cAnimBase::findIndexAt(u32 frame, bool loop) const {
  if (mbHoles) return -1;
  if (mLoop && loop && mKeys.size() > 1) {
    const u32 last = mKeys.back()->mFrame;
    // last + 1 would overflow to 0 here and the remainder would divide by zero.
    if (last == 0xFFFFFFFFu) return -1;
    // The last key's own frame belongs to the period, hence the + 1: with a last key at 20, frame
    // 20 stays 20, 21 becomes 0 and 25 becomes 4.
    frame %= last + 1;
  }
  return findIndexNoWrap(frame);
}

s32 cAnimBase::nextIndex(s32 i) const {
  if (i + 1 < s32(mKeys.size())) return i + 1;
  return mLoop && mKeys.size() >= 2 ? 0 : -1;
}

cAnimBase::KeyBase* cAnimBase::findKeyAt(u32 frame, bool loop) const {
  const s32 i = findIndexAt(frame, loop);
  return i < 0 ? nullptr : mKeys[size_t(i)];
}

f32 cAnimBase::wrapFrame(f32 frame) const {
  // With empty entries the last one may be null, so its frame can't be read.
  if (!mLoop || mbHoles) return frame;
  const u32 period = (mKeys.empty() ? 0u : mKeys.back()->mFrame) + 1u;
  // The sum overflowed because the last key sits at the highest frame; such a track can't wrap.
  if (period == 0) return frame;
  // Inside the first period the remainder is the frame itself.
  return frame >= 0.0f && frame < f32(period) ? frame : std::fmod(frame, f32(period));
}

cAnimBase::KeyBase* cAnimBase::prevKey(const KeyBase* key) const {
  if (!key) return nullptr;
  // Starts at the second key: the first has no predecessor, even on a looping track, whereas
  // nextKey does wrap from the last key to the first.
  for (size_t i = 1; i < mKeys.size(); ++i)
    if (mKeys[i] == key) return mKeys[i - 1];
  return nullptr;
}

cAnimBase::KeyBase* cAnimBase::nextKey(const KeyBase* key) const {
  if (!key || mbHoles) return nullptr;
  for (size_t i = 0; i < mKeys.size(); ++i) {
    if (mKeys[i] != key) continue;
    const s32 n = nextIndex(s32(i));
    return n < 0 ? nullptr : mKeys[size_t(n)];
  }
  return nullptr;
}

bool cAnimBase::holdsKey(const KeyBase* key) const {
  return std::find(mKeys.begin(), mKeys.end(), key) != mKeys.end();
}

cAnimBase::KeyBase* cAnimBase::createKeyAt(u32 frame) {
  // Must come before the search, which answers -1 while empty entries remain and would put the key
  // at the front.
  tidyIfHoles();
  const s32 at = findIndexNoWrap(frame);
  if (at >= 0 && mKeys[size_t(at)]->mFrame == frame) return nullptr;
  KeyBase* key = createKey();
  if (!key) return nullptr;
  if (at >= 0) key->mMode = mKeys[size_t(at)]->mMode;
  key->mFrame = frame;
  // The key goes right after the last one at or before its frame; with -1 that is the front of the
  // list.
  mKeys.insert(mKeys.begin() + (at + 1), key);
  return key;
}

bool cAnimBase::insertKey(u32 frame, KeyBase* key) {
  // On false the caller still owns the key; on true the track does. A key already held is refused
  // because two entries for it would be deleted twice.
  if (!key || !key->isKindOf(getKeyClass()) || holdsKey(key)) return false;
  tidyIfHoles();
  key->mFrame = frame;
  const s32 at = findIndexNoWrap(frame);
  if (at >= 0 && mKeys[size_t(at)]->mFrame == frame) {
    delete mKeys[size_t(at)];
    mKeys[size_t(at)] = key;
    return true;
  }
  mKeys.insert(mKeys.begin() + (at + 1), key);
  return true;
}

void cAnimBase::eraseKey(KeyBase* key) {
  const auto it = std::find(mKeys.begin(), mKeys.end(), key);
  // A null key could match an empty entry in the search, so it is turned away as well.
  if (!key || it == mKeys.end()) return;
  mKeys.erase(it);
  delete key;
}

void cAnimBase::clearKeys() {
  for (KeyBase* key : mKeys) delete key;
  mKeys.clear();
  mKeys.shrink_to_fit();
  mbHoles = false;
}

// The new key keeps its own frame and the list is not sorted again, so a caller that changes the
// order has to call sortKeys(). When null is stored, the old key passes to the caller.
void cAnimBase::setKeyAt(KeyBase* key, u32 i) {
  if (i >= mKeys.size() || key == mKeys[i]) return;
  if (key && (!key->isKindOf(getKeyClass()) || holdsKey(key))) return;
  KeyBase* old = mKeys[i];
  mKeys[i] = key;
  if (key)
    delete old;
  else
    mbHoles = true;
}

void cAnimBase::setKeyObject(ZeObject* key, u32 i) {
  // A key of another kind casts to null and is then refused, since the kinds later cast their keys
  // without a check.
  KeyBase* typed = key ? static_cast<KeyBase*>(key->castTo(getKeyClass())) : nullptr;
  if (key && !typed) return;
  // The document reader names each key once: no search for it elsewhere
  // (a long track would take quadratic time); the layout's load checks the
  // whole tree once afterwards.
  if (i >= mKeys.size() || typed == mKeys[i]) return;
  KeyBase* old = mKeys[i];
  mKeys[i] = typed;
  if (typed)
    delete old;
  else
    mbHoles = true;
}

void cAnimBase::resizeKeys(u32 n) {
  clearKeys();
  mKeys.assign(n, nullptr);
  // Filling the entries does not reset this; only tidyKeys() or clearKeys() does, so the searches
  // stay silent until then.
  mbHoles = n > 0;
}

void cAnimBase::sortKeys() {
  tidyIfHoles();
  for (size_t i = 1; i < mKeys.size(); ++i) {
    KeyBase* key = mKeys[i];
    size_t j = i;
    // The strict comparison keeps keys of equal frame in their order, and a list already sorted is
    // passed through without moves.
    for (; j > 0 && mKeys[j - 1]->mFrame > key->mFrame; --j) mKeys[j] = mKeys[j - 1];
    mKeys[j] = key;
  }
}

void cAnimBase::fixDuplicateFrames() {
  tidyIfHoles();
  // Expects sorted keys. A push travels on only while the following keys are too close: 5, 5, 6
  // becomes 5, 6, 7, while 5, 5, 9 becomes 5, 6, 9.
  for (size_t i = 1; i < mKeys.size(); ++i) {
    if (mKeys[i]->mFrame != mKeys[i - 1]->mFrame) continue;
    ++mKeys[i]->mFrame;
    for (size_t j = i + 1; j < mKeys.size() && mKeys[j]->mFrame < mKeys[j - 1]->mFrame + 1; ++j)
      ++mKeys[j]->mFrame;
  }
}

void cAnimBase::tidyKeys() {
  mKeys.erase(std::remove(mKeys.begin(), mKeys.end(), nullptr), mKeys.end());
  // Has to be reset before sortKeys(), which would otherwise call back into this method without
  // end.
  mbHoles = false;
  sortKeys();
}

void cAnimBase::collectKeys(std::vector<KeyBase*>* out) const {
  out->insert(out->end(), mKeys.begin(), mKeys.end());
}

s32 cAnimBase::passIndex(f32 frame) const {
  // One frame word and, inside the keys' span, one search serve both the
  // update's key and the evaluation's.
  const u32 word = frameWord(frame);
  const s32 i = findIndexNoWrap(word);
  if (i < 0) return -1;
  const KeyBase* k = mKeys[size_t(i)];
  // A step key counts only at exactly its frame: with a key at 10, update(10.0) takes its value
  // and update(10.5) keeps the current one.
  if (k->mMode == kModeStep && frame != f32(k->mFrame)) return -1;
  if (!mLoop || mKeys.size() < 2 || word <= mKeys.back()->mFrame) return i;
  // Past the last key the search is repeated with the wrapped frame: with keys at 0 and 10, frame
  // 15 becomes 4 and the first key governs.
  return findIndexAt(word, true);
}

cAnimBase::KeyBase* cAnimBase::keyToSet(u32 frame, u32 mode) {
  tidyIfHoles();
  const s32 at = findIndexNoWrap(frame);
  KeyBase* key = at >= 0 && mKeys[size_t(at)]->mFrame == frame ? mKeys[size_t(at)] : createKeyAt(frame);
  if (key) key->mMode = mode;
  return key;
}

bool cAnimBase::startCopyTo(cAnimBase* track) const {
  // Copying onto itself would delete the keys before they were read.
  if (!track || track == this) return false;
  track->clearKeys();
  track->mLoop = mLoop;
  return true;
}

bool cAnimBase::blendAt(s32 k, f32 frame, Blend* out) const {
  // The searches answer no key while holes remain, so every entry is a key.
  const KeyBase* const* keys = mKeys.data();
  const s32 count = s32(mKeys.size());
  const bool wraps = mLoop && count >= 2;
  const s32 n = k + 1 < count ? k + 1 : wraps ? 0 : -1;
  if (n < 0) return false;
  const u32 kFrame = keys[k]->mFrame;
  // Subtracted as floats, because the unsigned frames would underflow when the next key is the
  // first one.
  const f32 kf = f32(kFrame), span = f32(keys[n]->mFrame) - kf;
  // Two keys at one frame (a file can hold them): the first key's value.
  if (span == 0.0f) return false;
  out->mpNext = keys[n];
  // The key before does not wrap, even on a looping track; the first key stands in for its own
  // predecessor.
  out->mpPrev = keys[k > 0 ? k - 1 : k];
  const s32 after = n + 1 < count ? n + 1 : wraps ? 0 : n;
  out->mpAfter = keys[after];
  // Looping from the last key to the first, the span is negative: t runs
  // from 0 towards small negative values over the final frame.
  out->mT = (wrapFrame(frame) - kf) / span;
  return true;
}

// ---- Vector3

void cAnimVector3::registerProperties(ZePropertyList* list) {
  // The current value comes before the base's properties in documents.
  list->addMember(this, "mVal", ZeProperty::kVector3, &mVal);
  cAnimBase::registerProperties(list);
}

cAnimBase::KeyBase* cAnimVector3::createKey() { return new Key; }

void cAnimVector3::update(f32 frame) {
  const s32 i = passIndex(frame);
  // With no key to evaluate from, for instance before the first one, mVal keeps its last value.
  if (i >= 0) evaluateInto(i, frame, &mVal);
}

cAnimVector3::Key* cAnimVector3::setKey(const ZeVector3& value, u32 frame, u32 mode) {
  // The cast holds because createKey() makes this kind and the methods that store keys refuse
  // others.
  auto* key = static_cast<Key*>(keyToSet(frame, mode));
  if (key) key->mValue = {value.x, value.y, value.z};
  return key;
}

void cAnimVector3::copyTo(cAnimVector3* track) const {
  if (!startCopyTo(track)) return;
  // Empty entries are skipped, and keys sharing a frame merge into one with the later value, as
  // setKey finds the one already there. The target's mVal is not touched.
  for (const KeyBase* key : mKeys)
    if (key) track->setKey(static_cast<const Key*>(key)->mValue, key->mFrame, key->mMode);
}

ZeVector3 cAnimVector3::evaluate(f32 frame) const {
  // Starts from the current value, which is the answer when no key governs the frame. Unlike
  // update(), this gives a step key's value between its frame and the next key too.
  ZeVector3 value = mVal;
  evaluateInto(findIndexAt(frameWord(frame), mLoop), frame, &value);
  return value;
}

// Writes straight into the target: a value handed back through registers
// and stored again stalls the store forwarding on every track of a pass.
void cAnimVector3::evaluateInto(s32 i, f32 frame, ZeVector3* out) const {
  if (i < 0) return;
  const Key& k = *static_cast<const Key*>(mKeys[size_t(i)]);
  const ZeVector3& kv = k.mValue;
  switch (k.mMode) {
    case kModeRamp:
    case kModeRampToo: {
      // A ramp adds the frames elapsed since the key to each component: 1, 2, 3 at frame 10 reads
      // 3.5, 4.5, 5.5 at frame 12.5.
      const f32 d = frame - f32(k.mFrame);
      *out = ZeVector3{kv.x + d, kv.y + d, kv.z + d};
      return;
    }
    case kModeLinear: {
      Blend b;
      if (!blendAt(i, frame, &b)) {
        *out = kv;
        return;
      }
      const ZeVector3& nv = static_cast<const Key*>(b.mpNext)->mValue;
      *out = ZeVector3{kv.x + (nv.x - kv.x) * b.mT, kv.y + (nv.y - kv.y) * b.mT, kv.z + (nv.z - kv.z) * b.mT};
      return;
    }
    case kModeCubic: {
      Blend b;
      if (!blendAt(i, frame, &b)) {
        *out = kv;
        return;
      }
      const ZeVector3 &pv = static_cast<const Key*>(b.mpPrev)->mValue,
                      &nv = static_cast<const Key*>(b.mpNext)->mValue,
                      &mv = static_cast<const Key*>(b.mpAfter)->mValue;
      const AnimCubic h(b.mT);
      *out =
          ZeVector3{h.at(pv.x, kv.x, nv.x, mv.x), h.at(pv.y, kv.y, nv.y, mv.y), h.at(pv.z, kv.z, nv.z, mv.z)};
      return;
    }
    default:
      *out = kv;
  }
}

// ---- Colour

void cAnimColor::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mVal", ZeProperty::kColor, &mVal);
  cAnimBase::registerProperties(list);
}

cAnimBase::KeyBase* cAnimColor::createKey() { return new Key; }

void cAnimColor::update(f32 frame) {
  const s32 i = passIndex(frame);
  if (i >= 0) evaluateInto(i, frame, &mVal);
}

cAnimColor::Key* cAnimColor::setKey(u32 value, u32 frame, u32 mode) {
  auto* key = static_cast<Key*>(keyToSet(frame, mode));
  if (key) key->mValue = value;
  return key;
}

void cAnimColor::copyTo(cAnimColor* track) const {
  if (!startCopyTo(track)) return;
  for (const KeyBase* key : mKeys)
    if (key) track->setKey(static_cast<const Key*>(key)->mValue, key->mFrame, key->mMode);
}

u32 cAnimColor::evaluate(f32 frame) const {
  u32 value = mVal;
  evaluateInto(findIndexAt(frameWord(frame), mLoop), frame, &value);
  return value;
}

void cAnimColor::evaluateInto(s32 i, f32 frame, u32* out) const {
  if (i < 0) return;
  const Key& k = *static_cast<const Key*>(mKeys[size_t(i)]);
  Blend b;
  switch (k.mMode) {
    case kModeLinear: {
      if (!blendAt(i, frame, &b)) {
        *out = k.mValue;
        return;
      }
      const u32 n = static_cast<const Key*>(b.mpNext)->mValue;
      *out = animColourOf([&](u32 s) {
        const f32 kc = animChannel(k.mValue, s);
        // Halfway from 0 to 255 this is 127.5, stored as 127.
        return kc + (animChannel(n, s) - kc) * b.mT;
      });
      return;
    }
    case kModeCubic: {
      if (!blendAt(i, frame, &b)) {
        *out = k.mValue;
        return;
      }
      const u32 p = static_cast<const Key*>(b.mpPrev)->mValue, n = static_cast<const Key*>(b.mpNext)->mValue,
                m = static_cast<const Key*>(b.mpAfter)->mValue;
      const AnimCubic h(b.mT);
      *out = animColourOf([&](u32 s) {
        return h.at(animChannel(p, s), animChannel(k.mValue, s), animChannel(n, s), animChannel(m, s));
      });
      return;
    }
    // The ramp modes end up here as well: a colour holds its key's value for them.
    default:
      *out = k.mValue;
  }
}

// ---- Rectangle

void cAnimRect::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mVal", ZeProperty::kRect, &mVal);
  cAnimBase::registerProperties(list);
}

cAnimBase::KeyBase* cAnimRect::createKey() { return new Key; }

void cAnimRect::update(f32 frame) {
  const s32 i = passIndex(frame);
  if (i >= 0) evaluateInto(i, frame, &mVal);
}

cAnimRect::Key* cAnimRect::setKey(const ZeRect& value, u32 frame, u32 mode) {
  auto* key = static_cast<Key*>(keyToSet(frame, mode));
  if (key) key->mValue = value;
  return key;
}

void cAnimRect::copyTo(cAnimRect* track) const {
  if (!startCopyTo(track)) return;
  for (const KeyBase* key : mKeys)
    if (key) track->setKey(static_cast<const Key*>(key)->mValue, key->mFrame, key->mMode);
}

ZeRect cAnimRect::evaluate(f32 frame) const {
  ZeRect value = mVal;
  evaluateInto(findIndexAt(frameWord(frame), mLoop), frame, &value);
  return value;
}

void cAnimRect::evaluateInto(s32 i, f32 frame, ZeRect* out) const {
  if (i < 0) return;
  const Key& k = *static_cast<const Key*>(mKeys[size_t(i)]);
  Blend b;
  // Only linear keys blend, so cubic ones hold too. The mode is tested first, and b is read below
  // only after blendAt has filled it.
  if (k.mMode != kModeLinear || !blendAt(i, frame, &b)) {
    *out = k.mValue;
    return;
  }
  const ZeRect& n = static_cast<const Key*>(b.mpNext)->mValue;
  const f32 t = b.mT, u = 1.0f - t;
  // Truncation is toward zero, so halfway from 0 to 5 gives 2 and halfway from 0 to -5 gives -2.
  auto mix = [&](s32 kv, s32 nv) { return animTrunc(u * f32(kv) + t * f32(nv)); };
  out->left = mix(k.mValue.left, n.left);
  out->top = mix(k.mValue.top, n.top);
  out->right = mix(k.mValue.right, n.right);
  out->bottom = mix(k.mValue.bottom, n.bottom);
}
