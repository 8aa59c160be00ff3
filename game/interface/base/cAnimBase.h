// Keyframe tracks of the layout sprites: a list of keys sorted by frame, each
// with a whole frame number, an interpolation mode and a value, evaluated at
// fractional frames. Three kinds: vector3 (position, rotation, scale), colour
// and rectangle.
#pragma once

#include <vector>

#include "core/math/ZeRect.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cAnimBase : public ZeObject {
  ZE_DTI_DECLARE(cAnimBase)
public:
  // Interpolation modes as the vector3 track reads them; the colour and
  // rectangle tracks read fewer of them (the others hold).
  enum Mode : u32 { kModeHold, kModeRamp, kModeStep, kModeLinear, kModeRampToo, kModeCubic };

  class KeyBase : public ZeObject {
    ZE_DTI_DECLARE(cAnimBase::KeyBase)
  public:
    void registerProperties(ZePropertyList* list) override;

    u32 mFrame = 0;
    u32 mMode = kModeLinear;
  };

  cAnimBase() = default;
  ~cAnimBase() override;
  cAnimBase(const cAnimBase&) = delete;
  cAnimBase& operator=(const cAnimBase&) = delete;

  void registerProperties(ZePropertyList* list) override;
  // Slot 5: an empty key of the track's kind (none in the base).
  virtual KeyBase* createKey() { return nullptr; }
  // Slot 6: evaluates at the frame and keeps the result as the current value.
  virtual void update(f32 frame) {}
  // The class every key of the track is of.
  virtual const ZeDTI* getKeyClass() const { return &KeyBase::DTI; }

  // The key that governs a frame (see the track kinds' evaluation).
  KeyBase* findKeyAt(u32 frame, bool loop) const;
  f32 wrapFrame(f32 frame) const;
  KeyBase* prevKey(const KeyBase* key) const;
  KeyBase* nextKey(const KeyBase* key) const;
  // A new key at the frame, with the mode of the key before it; null when a
  // key already sits there or none could be made.
  KeyBase* createKeyAt(u32 frame);
  // Inserts a key of the track's kind in frame order, replacing (deleting) a
  // key at the same frame; a key of another kind, or one the track holds
  // already, is refused.
  bool insertKey(u32 frame, KeyBase* key);
  // Takes a key of this track out and deletes it; any other key is left alone.
  void eraseKey(KeyBase* key);
  void clearKeys();
  // Property accessors: key i (null past the count); replace key i (a null
  // key takes the old one out without deleting it, as the document reader
  // expects; ignored past the count or for a key of another kind); n empty
  // entries after deleting every key.
  KeyBase* getKey(u32 i) const { return i < mKeys.size() ? mKeys[i] : nullptr; }
  void setKeyAt(KeyBase* key, u32 i);
  void resizeKeys(u32 n);
  u32 getKeyNum() const { return u32(mKeys.size()); }
  // Stable insertion sort by frame.
  void sortKeys();
  void fixDuplicateFrames();
  // Drops the empty entries a resize left and sorts: the form a document's
  // track is kept in once read.
  void tidyKeys();
  // Appends every key (empty entries included) to `out`.
  void collectKeys(std::vector<KeyBase*>* out) const;
  // Forgets every key without deleting it (the caller owns them now).
  void releaseKeys() { mKeys.clear(); }

  // The frame word of a fractional frame: truncated toward zero, as the
  // unsigned number the keys hold.
  static u32 frameWord(f32 frame);

  bool mLoop = true;

protected:
  // Index forms of the searches: -1 for none.
  s32 findIndexAt(u32 frame, bool loop) const;
  s32 findIndexNoWrap(u32 frame) const;
  s32 nextIndex(s32 i) const;
  // The key update() evaluates from at the frame, or -1 to keep the value:
  // the key found without wrapping decides (a step key off its frame keeps
  // it), and a looping track's frame past its last key is then wrapped.
  s32 passIndex(f32 frame) const;
  bool holdsKey(const KeyBase* key) const;
  // A resize leaves empty entries until they are filled: the searches answer
  // no key and the key operations tidy the list first.
  void tidyIfHoles() {
    if (mbHoles) tidyKeys();
  }
  // The key at exactly that frame, made when missing, with the mode stored;
  // null when it cannot be made. The kinds' setKey store the value.
  KeyBase* keyToSet(u32 frame, u32 mode);
  // Clears the track's keys and copies the loop flag; false for no track or
  // this one. The kinds' copyTo then set every key on it.
  bool startCopyTo(cAnimBase* track) const;
  // What a linear or cubic key blends with at a frame: the next key n, the
  // key before p (k itself for the first) and the one after n (n itself for
  // none), and the position t. False when there is no next key or the two
  // frames are equal: the key's own value then stands.
  struct Blend {
    const KeyBase *mpPrev, *mpNext, *mpAfter;
    f32 mT;
  };
  bool blendAt(s32 k, f32 frame, Blend* out) const;

  std::vector<KeyBase*> mKeys;  // owned, sorted by frame
  bool mbHoles = false;         // mKeys may hold empty entries

private:
  ZeObject* getKeyObject(u32 i) { return getKey(i); }
  void setKeyObject(ZeObject* key, u32 i);
};

class cAnimVector3 : public cAnimBase {
  ZE_DTI_DECLARE(cAnimVector3)
public:
  class Key : public KeyBase {
    ZE_DTI_DECLARE(cAnimVector3::Key)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mValue{0, 0, 0};
  };

  void registerProperties(ZePropertyList* list) override;
  KeyBase* createKey() override;
  void update(f32 frame) override;
  const ZeDTI* getKeyClass() const override { return &Key::DTI; }

  Key* setKey(const ZeVector3& value, u32 frame, u32 mode);
  Key* setLinearKey(const ZeVector3& value, u32 frame) { return setKey(value, frame, kModeLinear); }
  void copyTo(cAnimVector3* track) const;
  ZeVector3 evaluate(f32 frame) const;
  ZeVector3 evaluate(u32 frame) const { return evaluate(f32(frame)); }
  // The evaluation from key i into *out (left as it is below 0).
  void evaluateInto(s32 i, f32 frame, ZeVector3* out) const;
  Key* getKeyOf(u32 i) const { return static_cast<Key*>(getKey(i)); }

  ZeVector3 mVal{0, 0, 0};
};

// Colours are 0xAARRGGBB words; the channels interpolate one by one.
class cAnimColor : public cAnimBase {
  ZE_DTI_DECLARE(cAnimColor)
public:
  class Key : public KeyBase {
    ZE_DTI_DECLARE(cAnimColor::Key)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mValue = 0xFFFFFFFFu;
  };

  void registerProperties(ZePropertyList* list) override;
  KeyBase* createKey() override;
  void update(f32 frame) override;
  const ZeDTI* getKeyClass() const override { return &Key::DTI; }

  Key* setKey(u32 value, u32 frame, u32 mode);
  Key* setLinearKey(u32 value, u32 frame) { return setKey(value, frame, kModeLinear); }
  void copyTo(cAnimColor* track) const;
  u32 evaluate(f32 frame) const;
  u32 evaluate(u32 frame) const { return evaluate(f32(frame)); }
  // The evaluation from key i into *out (left as it is below 0).
  void evaluateInto(s32 i, f32 frame, u32* out) const;
  Key* getKeyOf(u32 i) const { return static_cast<Key*>(getKey(i)); }

  u32 mVal = 0xFFFFFFFFu;
};

class cAnimRect : public cAnimBase {
  ZE_DTI_DECLARE(cAnimRect)
public:
  class Key : public KeyBase {
    ZE_DTI_DECLARE(cAnimRect::Key)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeRect mValue;
  };

  void registerProperties(ZePropertyList* list) override;
  KeyBase* createKey() override;
  void update(f32 frame) override;
  const ZeDTI* getKeyClass() const override { return &Key::DTI; }

  Key* setKey(const ZeRect& value, u32 frame, u32 mode);
  Key* setLinearKey(const ZeRect& value, u32 frame) { return setKey(value, frame, kModeLinear); }
  void copyTo(cAnimRect* track) const;
  ZeRect evaluate(f32 frame) const;
  ZeRect evaluate(u32 frame) const { return evaluate(f32(frame)); }
  // The evaluation from key i into *out (left as it is below 0).
  void evaluateInto(s32 i, f32 frame, ZeRect* out) const;
  Key* getKeyOf(u32 i) const { return static_cast<Key*>(getKey(i)); }

  ZeRect mVal;
};
