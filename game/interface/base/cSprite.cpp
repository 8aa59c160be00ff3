// Layout sprites: defaults and copies, the world priority, colour and matrix
// accumulated down the tree, and the frame evaluation of the tracks.
#include "game/interface/base/cSprite.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rTexture.h"

// Evaluates a sprite's keyframe tracks at a frame and turns the results into a world matrix,
// priority and colour that depend on its ancestors. Each walk gathers the parent chain upward into
// an array of at most kChainMax sprites, then works from the top down, because a child reads its
// parent's finished values. mFrameApplied and mMatrixDone are shared by the whole tree, so
// siblings do not evaluate a common parent twice. A caller clears them through the layout before a
// new pass; while they are set, setFrame and calcWorldMatrix skip the sprite's evaluation.
ZE_DTI_DEFINE(cSprite, ZeObject, 0, 0)

namespace {

constexpr f32 kSpriteDegToRad = 0.017453292f;
constexpr f32 kSpriteRadToDeg = 57.295776f;
constexpr const char* kSpriteResourceType = "resource";
constexpr u32 kSpriteAlphaShift = 24;

}  // namespace

// The scale track starts with a key of 1 at frame 0, so applyFrame takes mScale from the track
// even on a new sprite. A value given by setScale alone lasts only until then; setScaleKey also
// keys it.
cSprite::cSprite() { mAnimScale.setKey(ZeVector3(1, 1, 1), 0, cAnimBase::kModeLinear); }

// Default construction comes first so that mprTexture is null when copyFrom reaches setTexture,
// which releases the old pointer.
cSprite::cSprite(const cSprite& source) : cSprite() { copyFrom(source); }

void cSprite::setPosKey(const ZeVector3& v) {
  mPos = v;
  // A negative frame is raised to 0, since converting a negative float to u32 is undefined.
  // Fractions are dropped: frame 12.7 keys frame 12.
  if (mAnimPos.getKeyNum()) mAnimPos.setKey(v, u32(std::max(mFrame, 0.0f)), cAnimBase::kModeLinear);
}

void cSprite::setScaleKey(const ZeVector3& v) {
  mScale = v;
  if (mAnimScale.getKeyNum()) mAnimScale.setKey(v, u32(std::max(mFrame, 0.0f)), cAnimBase::kModeLinear);
}

cSprite::~cSprite() { setTexture(nullptr); }

void cSprite::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mTransView", ZeProperty::kU32, &mTransView);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addAccessor<&cSprite::getPos, &cSprite::setPosKey>(this, "mPos", ZeProperty::kVector3);
  list->addAccessor<&cSprite::getRot, &cSprite::setRot>(this, "mRot", ZeProperty::kVector3);
  list->addAccessor<&cSprite::getScale, &cSprite::setScaleKey>(this, "mScale", ZeProperty::kVector3);
  list->addMember(this, "mIsDisp", ZeProperty::kBool, &mIsDisp);
  list->addMember(this, "mID", ZeProperty::kS32, &mID);
  list->addMember(this, "mFrame", ZeProperty::kF32, &mFrame, ZeProperty::kAttrNotStored);
  list->addAccessor<&cSprite::getSprRect, &cSprite::setSprRect>(this, "mSprRect", ZeProperty::kRect);
  list->addAccessor<&cSprite::getImageRect, &cSprite::setImageRect>(this, "mImageRect", ZeProperty::kRect);
  list->addAccessor<&cSprite::getColor, &cSprite::setColor>(this, "mColor", ZeProperty::kColor);
  list->addMember(this, "mSrcAlpha", ZeProperty::kU16, &mSrcAlpha);
  list->addMember(this, "mDstAlpha", ZeProperty::kU16, &mDstAlpha);
  list->addMember(this, "mOpAlpha", ZeProperty::kU16, &mOpAlpha);
  list->addCustom(this, "mprTexture", kSpriteResourceType, &mprTexture);
  list->addAccessor<&cSprite::getPass, &cSprite::setPass>(this, "mPass", ZeProperty::kU32);
  // A link to a sprite of the same layout, which holds it: stored as a
  // reference, never as the parent's contents.
  if (ZeProperty* p = list->addAccessor<&cSprite::getParentObject, &cSprite::setParentObject>(
          this, "mpParent", ZeProperty::kClassRef, ZeProperty::kAttrReference))
    p->mpClass = &cSprite::DTI;
  list->addMember(this, "mPri", ZeProperty::kU32, &mPri);
  // Derived from mPri and the parents by calcWorldPriColor, so a document neither sets nor keeps
  // it.
  list->addMember(this, "mWPri", ZeProperty::kU32, &mWPri, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addMember(this, "mAnimPos", ZeProperty::kClass, &mAnimPos);
  list->addMember(this, "mAnimRot", ZeProperty::kClass, &mAnimRot);
  list->addMember(this, "mAnimScale", ZeProperty::kClass, &mAnimScale);
  list->addMember(this, "mAnimSprRect", ZeProperty::kClass, &mAnimSprRect);
  list->addMember(this, "mAnimImageRect", ZeProperty::kClass, &mAnimImageRect);
  list->addMember(this, "mAnimColor", ZeProperty::kClass, &mAnimColor);
  list->addMember(this, "mbTransZ", ZeProperty::kBool, &mbTransZ);
}

void cSprite::copyFrom(const cSprite& source) {
  if (&source == this) return;
  mIsDisp = source.mIsDisp;
  mID = source.mID;
  // A body of its own: the copy's name outlives nothing of the source.
  mName.init(source.mName.getText());
  mSprRect = source.mSprRect;
  mImageRect = source.mImageRect;
  mColor = source.mColor;
  mSrcAlpha = source.mSrcAlpha;
  mDstAlpha = source.mDstAlpha;
  mOpAlpha = source.mOpAlpha;
  mPos = source.mPos;
  mRot = source.mRot;
  mScale = source.mScale;
  mPass = source.mPass;
  mbTransZ = source.mbTransZ;
  // Still the source's parent. cLayoutSprite::copyFrom looks this pointer up to find the matching
  // sprite in the copy, so it must arrive here unchanged.
  mpParent = source.mpParent;
  mPri = source.mPri;
  calcWorldPriColor();
  source.mAnimPos.copyTo(&mAnimPos);
  source.mAnimRot.copyTo(&mAnimRot);
  source.mAnimScale.copyTo(&mAnimScale);
  source.mAnimSprRect.copyTo(&mAnimSprRect);
  source.mAnimImageRect.copyTo(&mAnimImageRect);
  source.mAnimColor.copyTo(&mAnimColor);
  setTexture(source.mprTexture);
}

void cSprite::setTexture(rTexture* texture) {
  // The new reference is taken before the old one goes: setting the texture already held could
  // otherwise release its last reference before addRef.
  if (texture) texture->addRef();
  if (mprTexture) mprTexture->release();
  mprTexture = texture;
}

// chain[0] is this sprite and chain[n - 1] the topmost one reached, so n is at least 1. In a
// parent cycle sprites repeat until the limit stops the walk.
u32 cSprite::collectChain(cSprite** chain) const {
  u32 n = 0;
  for (cSprite* s = const_cast<cSprite*>(this); s && n < kChainMax; s = s->mpParent) chain[n++] = s;
  return n;
}

// Keeps no done mark: each call recomputes the whole chain and writes the ancestors' mWPri and
// mWColor too, so the result never depends on an earlier call for the parents.
void cSprite::calcWorldPriColor() {
  cSprite* chain[kChainMax];
  const u32 n = collectChain(chain);
  cSprite* root = chain[n - 1];
  root->mWPri = s32(root->mPri);
  root->mWColor = root->mColor;
  for (u32 i = n - 1; i-- > 0;) {
    cSprite* s = chain[i];
    const cSprite* parent = chain[i + 1];
    // Added as unsigned, so a large sum wraps instead of overflowing a signed integer.
    s->mWPri = s32(u32(parent->mWPri) + s->mPri);
    // Only the alpha accumulates: a parent's colour does not tint its children.
    const u32 alpha = (parent->mWColor >> kSpriteAlphaShift) * (s->mColor >> kSpriteAlphaShift) / 255;
    // Alpha 0x80 under a parent's world alpha 0x80 gives 128 * 128 / 255 = 64, so 0x80FF0000
    // becomes 0x40FF0000.
    s->mWColor = (s->mColor & 0x00FFFFFFu) | alpha << kSpriteAlphaShift;
  }
}

void cSprite::calcLocalMatrix(ZeMatrix* out) const {
  // Most sprites never turn: their matrix needs no sine or cosine (the
  // interface's frames compute hundreds of these).
  const f32 theta = mRot.z * kSpriteDegToRad;
  const bool turned = theta != 0.0f;
  const f32 s = turned ? std::sin(theta) : 0.0f, c = turned ? std::cos(theta) : 1.0f;
  // Rows are the sprite's axes. With scale (2, 3) and a turn of 90 degrees, row 0 is about (0, 2)
  // and row 1 about (-3, 0); mScale.z has no effect.
  out->m[0] = {mScale.x * c, mScale.x * s, 0, 0};
  out->m[1] = {-mScale.y * s, mScale.y * c, 0, 0};
  out->m[2] = {0, 0, 1, 0};
  out->m[3] = {mPos.x, mPos.y, mPos.z, 1};
}

void cSprite::computeWorldMatrix() {
  ZeMatrix local;
  calcLocalMatrix(&local);
  // Vectors are rows, so the local matrix stands on the left. The parent's mWMat is read as it is
  // and must already be computed.
  mWMat = mpParent ? local * mpParent->mWMat : local;
}

void cSprite::calcWorldMatrix() {
  // Parent first: the chain of sprites not yet computed this pass, marked as
  // they are met (so a cycle ends the walk), computed from the top down.
  cSprite* chain[kChainMax];
  u32 n = 0;
  // Stops below the first ancestor already marked, whose mWMat is reused as the base.
  for (cSprite* s = this; s && !s->mMatrixDone && n < kChainMax; s = s->mpParent) {
    s->mMatrixDone = 1;
    chain[n++] = s;
  }
  while (n > 0) chain[--n]->computeWorldMatrix();
}

void cSprite::setFrame(f32 frame) {
  cSprite* chain[kChainMax];
  u32 n = 0;
  for (cSprite* s = this; s && n < kChainMax; s = s->mpParent) {
    s->mFrame = frame;
    // The frame number is stored even on a marked sprite, but its tracks are not evaluated again
    // until setFrameApplied(0).
    if (s->mFrameApplied) break;
    // Marked as it is met: a parent met again (a cycle) ends the walk.
    s->mFrameApplied = 1;
    chain[n++] = s;
  }
  while (n > 0) chain[--n]->applyFrame(frame);
}

void cSprite::applyFrame(f32 frame) {
  mAnimPos.update(frame);
  mAnimRot.update(frame);
  mAnimScale.update(frame);
  mAnimSprRect.update(frame);
  mAnimImageRect.update(frame);
  mAnimColor.update(frame);
  // A track without keys leaves the member at the value last set by hand.
  if (mAnimPos.getKeyNum()) mPos = mAnimPos.mVal;
  if (mAnimRot.getKeyNum()) mRot = mAnimRot.mVal;
  if (mAnimScale.getKeyNum()) mScale = mAnimScale.mVal;
  if (mAnimSprRect.getKeyNum()) mSprRect = mAnimSprRect.mVal;
  if (mAnimImageRect.getKeyNum()) mImageRect = mAnimImageRect.mVal;
  if (mAnimColor.getKeyNum()) mColor = mAnimColor.mVal;
  computeWorldMatrix();
  // The matrix of this pass is made: a later matrix pass leaves it alone.
  mMatrixDone = 1;
  calcWorldPriColor();
}

// Keys the current values, not those the tracks hold at that frame. Tracks that were empty gain a
// key too, and from then on applyFrame drives their members.
void cSprite::addKeysAtFrame(f32 frame) {
  const u32 at = cAnimBase::frameWord(frame);
  mAnimPos.setKey(mPos, at, cAnimBase::kModeLinear);
  mAnimRot.setKey(mRot, at, cAnimBase::kModeLinear);
  mAnimScale.setKey(mScale, at, cAnimBase::kModeLinear);
  mAnimSprRect.setKey(mSprRect, at, cAnimBase::kModeLinear);
  mAnimImageRect.setKey(mImageRect, at, cAnimBase::kModeLinear);
  mAnimColor.setKey(mColor, at, cAnimBase::kModeLinear);
}

void cSprite::setParentKeepWorld(cSprite* parent) {
  if (!parent) return;
  parent->calcWorldMatrix();
  // Must run while mpParent is still the old parent, as this is the world placement to keep.
  calcWorldMatrix();
  // A singular parent matrix gives the identity in place of its inverse.
  const ZeMatrix local = mWMat * ZeGeomMath::inverse(parent->mWMat);
  ZeVector3 scale;
  ZeMatrix rotation;
  for (int r = 0; r < 3; ++r) {
    const ZeVector3 row(local.m[r].x, local.m[r].y, local.m[r].z);
    scale[r] = row.length();
    // A row of zero length has no direction; the zero factor avoids dividing by it.
    const f32 inv = scale[r] != 0.0f ? 1.0f / scale[r] : 0.0f;
    rotation.m[r] = {row.x * inv, row.y * inv, row.z * inv, 0};
  }
  const ZeVector3 angles = ZeMatrix::toEulerYMiddleRev(rotation);
  setRot(ZeVector3(angles.x * kSpriteRadToDeg, angles.y * kSpriteRadToDeg, angles.z * kSpriteRadToDeg));
  // The plain setters write no keys, so a track that has keys replaces these values at the next
  // applyFrame.
  setPos(ZeVector3(local.m[3].x, local.m[3].y, local.m[3].z));
  setScale(scale);
  mpParent = parent;
  calcWorldPriColor();
}
