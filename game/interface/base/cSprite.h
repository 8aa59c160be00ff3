// One sprite of an interface layout: a textured, tinted quad in the 1280 x 720
// layout space with a parent in the same layout, its six keyframe tracks and
// the world matrix, priority and colour it accumulates down the tree.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeRect.h"
#include "core/math/ZeVector.h"
#include "game/interface/base/cAnimBase.h"

class cTrans;
class rTexture;

class cSprite : public ZeObject {
  ZE_DTI_DECLARE(cSprite)
public:
  // Sprites of one chain from a sprite up to its root; longer chains are
  // refused by the layouts and cut by every walk.
  static constexpr u32 kChainMax = 64;
  static constexpr u32 kDefaultTransView = 0x83;
  static constexpr u32 kDefaultPass = 13;
  // Batch kinds: flat sprites, and sprites placed into the 3D scene.
  static constexpr u32 kBatchFlat = 13;
  static constexpr u32 kBatchDepth = 4;

  cSprite();
  cSprite(const cSprite& source);
  cSprite& operator=(const cSprite&) = delete;
  ~cSprite() override;

  void registerProperties(ZePropertyList* list) override;

  // Copies what a sprite shows and how it moves; the view mask, the animate
  // flag and the frame stay this sprite's own.
  void copyFrom(const cSprite& source);
  void setTexture(rTexture* texture);
  rTexture* getTexture() const { return mprTexture; }
  void setPri(u32 pri) { mPri = pri; }
  u32 getPass() const { return mPass; }
  void setPass(u32 pass) { mPass = pass; }
  cSprite* getParent() const { return mpParent; }
  void setParent(cSprite* parent) { mpParent = parent; }

  void calcWorldPriColor();
  // Once per pass: parent first, then this sprite, each marked computed.
  void calcWorldMatrix();
  // The local matrix of the position, rotation about the screen axis and scale.
  void calcLocalMatrix(ZeMatrix* out) const;
  void setFrame(f32 frame);
  void addKeysAtFrame(f32 frame);
  void setParentKeepWorld(cSprite* parent);
  // Draws into the context for the owner; see cSpriteDraw.cpp.
  void draw(cTrans* context, const void* owner);

  // Accessors of the registered properties.
  const ZeVector3* getPos(ZeVector3*) const { return &mPos; }
  void setPos(const ZeVector3& v) { mPos = v; }
  // The property setters of mPos and mScale: a sprite that carries a track
  // also keys the new value at its current frame, so its animation keeps it.
  void setPosKey(const ZeVector3& v);
  void setScaleKey(const ZeVector3& v);
  // The rotation copied into `out` (degrees about x, y and z).
  const ZeVector3* getRot(ZeVector3* out) const {
    *out = mRot;
    return out;
  }
  void setRot(const ZeVector3& v) { mRot = v; }
  const ZeVector3* getScale(ZeVector3*) const { return &mScale; }
  void setScale(const ZeVector3& v) { mScale = v; }
  const ZeRect* getSprRect(ZeRect*) const { return &mSprRect; }
  void setSprRect(const ZeRect& r) { mSprRect = r; }
  const ZeRect* getImageRect(ZeRect*) const { return &mImageRect; }
  void setImageRect(const ZeRect& r) { mImageRect = r; }
  u32 getColor() const { return mColor; }
  void setColor(u32 colour) { mColor = colour; }

  u32 mTransView = kDefaultTransView;  // bit n: draws into view n
  bool mIsDisp = true;
  u8 mAnimate = 1;  // the layout's frame setting evaluates only these
  s32 mID = 0;
  ZeString mName;
  ZeRect mSprRect{0, 0, 32, 32};
  ZeRect mImageRect{0, 0, 32, 32};
  u32 mColor = 0xFFFFFFFFu;  // 0xAARRGGBB
  u32 mPass = kDefaultPass;
  u32 mPri = 0;
  u16 mSrcAlpha = 4;
  u16 mDstAlpha = 5;
  u16 mOpAlpha = 0;
  rTexture* mprTexture = nullptr;  // held: one reference
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mRot{0, 0, 0};  // degrees; only z turns the sprite
  ZeVector3 mScale{1, 1, 1};
  bool mbTransZ = false;
  u8 mFrameApplied = 0;
  f32 mFrame = 0;
  cAnimVector3 mAnimPos;
  cAnimVector3 mAnimRot;
  cAnimVector3 mAnimScale;
  cAnimColor mAnimColor;
  cAnimRect mAnimSprRect;
  cAnimRect mAnimImageRect;
  cSprite* mpParent = nullptr;  // in the same layout; not owned
  ZeMatrix mWMat;
  // Both world-priority copies of the design always hold the same value:
  // one field serves.
  s32 mWPri = 0;
  u32 mWColor = 0xFFFFFFFFu;
  u8 mMatrixDone = 0;
  u8 mTag = 0;

private:
  cSprite* getParentObject() const { return mpParent; }
  void setParentObject(cSprite* parent) { mpParent = parent; }
  // Applies the tracks (those with keys) and computes the matrix, priority
  // and colour of this sprite at the frame.
  void applyFrame(f32 frame);
  void computeWorldMatrix();
  // The chain from this sprite up to its root, at most kChainMax sprites.
  u32 collectChain(cSprite** chain) const;
};
