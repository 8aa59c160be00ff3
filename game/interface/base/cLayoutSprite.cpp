// Interface layouts: the owned sprite list, name and tree lookups, the frame
// pass, deep copies and the checks a layout read from a document passes.
#include "game/interface/base/cLayoutSprite.h"

#include <atomic>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(cLayoutSprite, ZeObject, 0, 0)

namespace {

// Shared bodies are equal at once; then lengths, the last byte (names of a
// layout mostly differ at their end) and the rest.
bool layoutNameEquals(const ZeString& a, const ZeString& b) {
  const ZeString::Body* x = a.getBody();
  const ZeString::Body* y = b.getBody();
  if (x == y) return true;
  if (!x || !y || x->mLength != y->mLength) return false;
  const s32 n = x->mLength;
  return x->text()[n - 1] == y->text()[n - 1] && std::memcmp(x->text(), y->text(), size_t(n)) == 0;
}

cAnimBase* layoutTrack(cSprite* s, u32 i) {
  cAnimBase* tracks[6] = {&s->mAnimPos,     &s->mAnimRot,       &s->mAnimScale,
                          &s->mAnimSprRect, &s->mAnimImageRect, &s->mAnimColor};
  return tracks[i];
}
constexpr u32 kLayoutTrackNum = 6;

// Layouts are made on the loader's threads too.
std::atomic<u32> gLayoutListStamps{0};

}  // namespace

cLayoutSprite::cLayoutSprite() { restamp(); }

void cLayoutSprite::restamp() { mListStamp = gLayoutListStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

cLayoutSprite::~cLayoutSprite() { deleteSprites(); }

void cLayoutSprite::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&cLayoutSprite::getSpriteObject, &cLayoutSprite::setSpriteObject,
                                             &cLayoutSprite::getSpriteNum, &cLayoutSprite::resizeSprites>(
          this, "mSprites", ZeProperty::kClassRef))
    p->mpClass = &cSprite::DTI;
}

void cLayoutSprite::deleteSprites() {
  for (u32 i = 0; i < mSprites.mLength; ++i) delete mSprites.mpArray[i];
  mSprites.clear();
  restamp();
}

void cLayoutSprite::setSprite(cSprite* sprite, s32 n) {
  if (!sprite || n < 0 || u32(n) >= mSprites.mLength || mSprites.mpArray[n] == sprite) return;
  delete mSprites.mpArray[n];
  mSprites.mpArray[n] = sprite;
  restamp();
}

// The document reader's way in: a null takes the entry out without deleting
// it (the reader frees what nothing holds at its end); the load checks the
// whole list for sprites held twice afterwards.
void cLayoutSprite::setSpriteObject(ZeObject* object, u32 n) {
  cSprite* sprite = object ? object->castTo<cSprite>() : nullptr;
  if ((object && !sprite) || n >= mSprites.mLength || mSprites.mpArray[n] == sprite) return;
  if (sprite) delete mSprites.mpArray[n];
  mSprites.mpArray[n] = sprite;
  restamp();
}

bool cLayoutSprite::addSprite(cSprite* sprite) {
  if (!sprite || !mSprites.push(sprite)) return false;
  restamp();
  return true;
}

void cLayoutSprite::eraseSprite(s32 n) {
  cSprite* erased = getSprite(n);
  if (n < 0 || u32(n) >= mSprites.mLength) return;
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    cSprite* s = getSprite(s32(i));
    if (s && erased && s->mpParent == erased) {
      s->mpParent = nullptr;
      s->calcWorldPriColor();
    }
  }
  mSprites.eraseAt(u32(n));
  delete erased;
  restamp();
}

void cLayoutSprite::resizeSprites(u32 n) {
  deleteSprites();
  mSprites.resize(n);
  restamp();
}

void cLayoutSprite::hideAll() {
  for (u32 i = 0; i < getSpriteNum(); ++i)
    if (cSprite* sprite = getSprite(s32(i))) sprite->mIsDisp = false;
}

cSprite* cLayoutSprite::findSprite(const ZeString& name) const {
  const s32 i = findSpriteIndex(name);
  return i < 0 ? nullptr : getSprite(i);
}

s32 cLayoutSprite::findSpriteIndex(const ZeString& name) const {
  ZeObject* const* sprites = mSprites.mpArray;
  for (u32 i = 0, n = mSprites.mLength; i < n; ++i) {
    const cSprite* s = static_cast<const cSprite*>(sprites[i]);
    if (s && layoutNameEquals(s->mName, name)) return s32(i);
  }
  return -1;
}

s32 cLayoutSprite::findSpriteIndex(const char* name) const {
  if (!name) return -1;
  const size_t n = std::strlen(name);
  if (n == 0) return -1;
  ZeObject* const* sprites = mSprites.mpArray;
  for (u32 i = 0, count = mSprites.mLength; i < count; ++i) {
    const cSprite* s = static_cast<const cSprite*>(sprites[i]);
    const ZeString::Body* body = s ? s->mName.getBody() : nullptr;
    if (body && size_t(body->mLength) == n && body->text()[n - 1] == name[n - 1] &&
        std::memcmp(body->text(), name, n) == 0)
      return s32(i);
  }
  return -1;
}

// The name is made per call: a kept one would hold its body in the heap of
// the main system that first asked, past that system's end.
cSprite* cLayoutSprite::findSysRoot() const { return findSprite(ZeString(kSysRootName)); }

bool cLayoutSprite::isRootSprite(s32 n) const {
  const cSprite* s = getSprite(n);
  return s && !s->mpParent;
}

u32 cLayoutSprite::getChildNum(const cSprite* parent) const {
  if (!parent) return 0;
  u32 count = 0;
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (const cSprite* s = getSprite(s32(i)); s && s->mpParent == parent) ++count;
  return count;
}

s32 cLayoutSprite::getChildIndex(const cSprite* parent, u32 k) const {
  if (!parent) return -1;
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    const cSprite* s = getSprite(s32(i));
    if (s && s->mpParent == parent && k-- == 0) return s32(i);
  }
  return -1;
}

cSprite* cLayoutSprite::getChild(const cSprite* parent, u32 k) const { return getSprite(getChildIndex(parent, k)); }

s32 cLayoutSprite::getSpriteIndex(const cSprite* sprite) const {
  if (!sprite) return -1;
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (mSprites.mpArray[i] == sprite) return s32(i);
  return -1;
}

s32 cLayoutSprite::getParentIndex(const cSprite* sprite) const {
  if (getSpriteIndex(sprite) < 0) return -1;
  return getSpriteIndex(sprite->mpParent);
}

void cLayoutSprite::setDispTree(cSprite* sprite, bool disp) {
  if (!sprite) return;
  sprite->mIsDisp = disp;
  // A sprite is a descendant when its chain (cut at the walk limit) meets the sprite.
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    cSprite* s = getSprite(s32(i));
    if (!s || s == sprite) continue;
    u32 n = 0;
    for (const cSprite* p = s->mpParent; p && n < cSprite::kChainMax; p = p->mpParent, ++n)
      if (p == sprite) {
        s->mIsDisp = disp;
        break;
      }
  }
}

void cLayoutSprite::setFrame(f32 frame) {
  setFrameApplied(0);
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i)); s && s->mAnimate) s->setFrame(frame);
}

void cLayoutSprite::setFrameValue(f32 frame) {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i))) s->mFrame = frame;
}

void cLayoutSprite::setFrameApplied(u8 applied) {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i))) s->mFrameApplied = applied;
}

void cLayoutSprite::setMatrixDone(u8 done) {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i))) s->mMatrixDone = done;
}

void cLayoutSprite::calcWorldPriColors() {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i))) s->calcWorldPriColor();
}

void cLayoutSprite::calcShownPriColors() {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i)); s && s->mIsDisp) s->calcWorldPriColor();
}

u32 cLayoutSprite::calcWorldMatrices() {
  u32 computed = 0;
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    cSprite* s = getSprite(s32(i));
    if (!s || s->mMatrixDone) continue;
    s->calcWorldMatrix();
    ++computed;
  }
  return computed;
}

void cLayoutSprite::copyFrom(const cLayoutSprite& source) {
  if (&source == this) return;
  resizeSprites(source.mSprites.mLength);
  std::unordered_map<const cSprite*, u32> indexOf;
  // Empty entries (a resize leaves them) stay empty in the copy.
  for (u32 i = 0; i < source.mSprites.mLength; ++i) {
    const cSprite* from = source.getSprite(s32(i));
    if (!from) continue;
    indexOf.emplace(from, i);
    auto* copy = new cSprite;
    if (!copy) continue;
    copy->copyFrom(*from);
    mSprites.mpArray[i] = copy;
  }
  restamp();
  // Parents point into the copy; a parent outside the source's list would
  // outlive nothing the copy holds, so the sprite becomes a root.
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    cSprite* copy = getSprite(s32(i));
    if (!copy || !copy->mpParent) continue;
    const auto it = indexOf.find(copy->mpParent);
    copy->mpParent = it == indexOf.end() ? nullptr : getSprite(s32(it->second));
    copy->calcWorldPriColor();
  }
  if (u32 cut = cutLongChains())
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "cLayoutSprite: copy: %u sprites in parent cycles or chains over %u made roots\n", cut,
                          cSprite::kChainMax);
}

u32 cLayoutSprite::cutLongChains() {
  u32 cut = 0;
  for (u32 i = 0; i < mSprites.mLength; ++i) {
    cSprite* s = getSprite(s32(i));
    if (!s) continue;
    // A cycle never reaches a root, so it runs past the limit as well.
    u32 depth = 1;
    const cSprite* p = s->mpParent;
    for (; p && depth < cSprite::kChainMax; p = p->mpParent) ++depth;
    if (!p) continue;
    s->mpParent = nullptr;
    s->calcWorldPriColor();
    ++cut;
  }
  return cut;
}

cSprite* cLayoutSprite::getTaggedSprite() const {
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i)); s && s->mTag) return s;
  return nullptr;
}

void cLayoutSprite::setSpriteTag(s32 n, u8 tag) {
  if (cSprite* s = getSprite(n)) s->mTag = tag;
}

void cLayoutSprite::draw(cTrans* context, const void* owner) {
  if (!mDrawEnable) return;
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i))) s->draw(context, owner);
}

bool cLayoutSprite::adoptLoaded(const char* what) {
  std::unordered_set<cSprite*> listed;
  bool shared = false;
  for (u32 i = 0; i < mSprites.mLength; ++i)
    if (cSprite* s = getSprite(s32(i)); s && !listed.insert(s).second) shared = true;
  // Parents the list does not hold: objects of their own that only the
  // links reach.
  std::vector<cSprite*> orphans;
  std::unordered_set<cSprite*> orphanSet;
  for (cSprite* s : listed)
    for (cSprite* p = s->mpParent; p && !listed.count(p) && orphanSet.insert(p).second; p = p->mpParent)
      orphans.push_back(p);
  // Every key belongs to one track.
  std::vector<cAnimBase::KeyBase*> keys;
  auto collect = [&](cSprite* s) {
    for (u32 t = 0; t < kLayoutTrackNum; ++t) layoutTrack(s, t)->collectKeys(&keys);
  };
  for (cSprite* s : listed) collect(s);
  for (cSprite* s : orphans) collect(s);
  std::unordered_set<cAnimBase::KeyBase*> keySet;
  for (cAnimBase::KeyBase* key : keys)
    if (key && !keySet.insert(key).second) shared = true;

  if (shared) {
    // Each object once: the tracks and the list let go, then everything goes.
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s refused: a sprite or a key is held twice\n", what);
    std::unordered_set<cSprite*> all(listed);
    all.insert(orphans.begin(), orphans.end());
    for (cSprite* s : all)
      for (u32 t = 0; t < kLayoutTrackNum; ++t) layoutTrack(s, t)->releaseKeys();
    mSprites.clear();
    restamp();
    for (cAnimBase::KeyBase* key : keySet) delete key;
    for (cSprite* s : all) delete s;
    return false;
  }
  if (!orphans.empty()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: %zu parents outside the sprite list dropped\n", what,
                          orphans.size());
    for (cSprite* s : listed)
      if (orphanSet.count(s->mpParent)) s->mpParent = nullptr;
    for (cSprite* s : orphans) s->mpParent = nullptr;
    for (cSprite* s : orphans) delete s;
  }
  for (cSprite* s : listed)
    for (u32 t = 0; t < kLayoutTrackNum; ++t) layoutTrack(s, t)->tidyKeys();
  if (u32 cut = cutLongChains())
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "%s: %u sprites in parent cycles or chains over %u made roots\n", what, cut,
                          cSprite::kChainMax);
  calcWorldPriColors();
  return true;
}
