// The laser sight of a weapon: the beam from the muzzle to the point the aim
// hit, made of three nested beam models, a line and two textured strips, with
// a dot effect at its far end whose size follows the distance from the
// owner's camera. The owner (a player's weapon aim, an enemy that aims) does
// the ray tests and hands the sight its ends and switches every frame; the
// sight only shows what it is given. In the owner's own view the beam takes
// the own colour, in the others the other colour; the satellite designator
// enlarges the beam and puts a marker effect at the end.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/view/effect/uNoxEffect.h"

class cTrans;
class rTexture;
class uNoxModel;

class uLaserSight : public uNoxEffect {
  ZE_DTI_DECLARE(uLaserSight)
public:
  static constexpr u32 kLayerNum = 3;
  // The view units' move line.
  static constexpr u32 kMoveLine = 17;
  static constexpr const char* kBeamModel = "effect\\mod\\0034\\md0034";
  static constexpr const char* kStripTexture = "effect\\tex\\0012\\tx0012_BM";
  // The main system's stop bit that holds the sight.
  static constexpr u32 kStopMix = 0x8000000;
  // The strips' batch kind.
  static constexpr u32 kStripBatchKind = 8;
  // The satellite marker: a weapon effect of id 0x34, number 7.
  static constexpr u32 kMarkerKey[4] = {5, 0, 0x34, 7};
  static constexpr u8 kMarkerAxisType = 4;

  // Builds the beam: the core dot effect, three beam models, the strip
  // texture. Without the dot effect's list only the base is built.
  uLaserSight();
  ~uLaserSight() override;
  void registerProperties(ZePropertyList* list) override;

  // Joins the view units' move line, kept alive until its owner kills it;
  // null when the unit heap is full or there is no unit manager.
  static uLaserSight* create();

  // Every aim step starts from nothing: no line, no beam, the player's number.
  void reset(s32 playerNo) {
    mOrigin = mEnd = ZeVector3(0, 0, 0);
    mPlayerNo = playerNo;
    mbVisible = 0;
  }

  // The frame's line and the two hit-node words of its player.
  void setLine(const ZeVector3& origin, const ZeVector3& end, const u32 (&nodeWord)[2]) {
    mOrigin = origin;
    mEnd = end;
    mNodeWord[0] = nodeWord[0];
    mNodeWord[1] = nodeWord[1];
  }

  // The owner's per-frame call: whether the beam shows, its two ends, the
  // owner's player number, the own-view suppression (the owner looks through
  // a scope: its own view draws no beam and no dot), the owner's matrix (kept
  // only) and the satellite mode (the designator's beam, enlarged).
  void set(bool visible, const ZeVector3& start, const ZeVector3& end, s32 ownerPlayer,
           bool ownViewSuppression, const ZeMatrix& ownerMatrix, bool satellite) {
    mbVisible = visible ? 1 : 0;
    mOrigin = start;
    mEnd = end;
    mPlayerNo = ownerPlayer;
    mbOwnViewSuppression = ownViewSuppression ? 1 : 0;
    mOwnerMatrix = ownerMatrix;
    mbSatellite = satellite ? 1 : 0;
  }

  // The effect move alone; the beam is set up in the last pass.
  void move() override { uNoxEffect::move(); }
  // The beam models placed, coloured and scrolled, the dot scaled, the marker.
  void moveLast() override;
  void moveAfter() override {}
  // Per view: the models in the view's colour, the line, the strips, the dot.
  void draw(cTrans* context) override;
  // The dot's scale for its distance from a camera: near at or below the near
  // distance, far at or above the far one, blended between; satellite mode
  // enlarges it.
  f32 getDotScale(f32 distance) const;
  // The beam's radii of model layer i at the start and from the vanish point.
  f32 getStartRadius(u32 i) const;
  f32 getEndRadius(u32 i) const;
  // The colour word (0xAARRGGBB) and intensity word of a line vertex.
  static u32 lineColourWord(const ZeVector4& c, f32 alpha);
  static u16 lineIntensityWord(const ZeVector4& c);
  uNoxModel* getLayer(u32 i) const { return i < kLayerNum ? mpLaser[i] : nullptr; }
  // What the last update did to layer i: its joints' positions, the texture
  // offset it scrolled to and the colour it wrote.
  struct LayerPose {
    ZeVector3 mJointPos[3] = {};
    f32 mJointRadius[3] = {};
    ZeQuaternion mRot;
    ZeVector2 mUVOffset{0, 0};
  };
  const LayerPose& getLayerPose(u32 i) const { return mLayerPose[i < kLayerNum ? i : 0]; }
  s32 getMarkerHandle() const { return mMarkerHandle; }

  // ---- The owner's fields: the player's number, the enemy's colour slots,
  // the line and the hit node the sight shows.
  s32 mPlayerNo = -1;
  ZeVector4 mColour[4];
  ZeVector3 mOrigin{0, 0, 0}, mEnd{0, 0, 0};
  u32 mNodeWord[2] = {};
  // The hit node the line shows: both display bytes up, the unit's node
  // state (0 and 2 offer the node), its owner (weak) and the node's index in
  // the owner's hit set.
  u8 mbNodeDisp[2] = {};
  s32 mNodeState = 0;
  cUnitHandle mpNodeOwner;
  s32 mNodeNo = -1;
  bool showsNode() const { return mbNodeDisp[0] && mbNodeDisp[1] && (mNodeState == 0 || mNodeState == 2); }

  // ---- The look.
  u32 mtype = 0;  // low 3 bits: the line's blend state
  u8 mbVisible = 0;
  u8 mbDotOn = 0;  // the dot and its distance scaling run (the marker too, in satellite mode)
  uNoxModel* mpLaser[kLayerNum] = {};
  f32 mRadius = 0.04f;
  f32 mEndRadius = 0.04f;
  f32 mBand = 0.02f;
  ZeVector4 mBeamColor{1.3f, 0.0f, 0.0f, 1.0f};
  ZeVector4 mCurrentColor{5.0f, 0.0f, 0.0f, 1.0f};
  ZeVector4 mColorOwn{2.0f, 0.0f, 0.0f, 1.0f};
  ZeVector4 mColorOther{1.3f, 0.0f, 0.0f, 1.0f};
  f32 mColorBand = 0.0f;
  ZeVector4 mPrimColor{1.0f, 0.0f, 0.0f, 0.2f};
  f32 mPrimScale = 1.2f;
  ZeVector4 mPrimColor2{1.0f, 0.0f, 0.0f, 0.186f};
  f32 mPrimScale2 = 1.5f;
  f32 mVanishLength = 200.0f;
  bool mIsTransModel[kLayerNum] = {true, false, false};
  ZeVector2 mUVSpeed[kLayerNum] = {{-0.003f, 0.05f}, {0.0f, 0.02f}, {0.0f, -0.02f}};
  u8 mbOwnViewSuppression = 0;
  bool mIsDrawLine = false;
  u8 mbShowDot = 1;
  bool mIsTransEfl = true;
  u8 mbSatellite = 0;
  f32 mSatelliteScale = 20.0f;
  rTexture* mpStripTexture = nullptr;
  ZeMatrix mOwnerMatrix;
  f32 mNearScale = 0.7f, mNearDist = 100.0f, mFarScale = 2.5f, mFarDist = 1000.0f;

private:
  // The view of the owner player, -1 for none.
  s32 ownerView() const;
  void placeLayer(u32 i, const ZeVector3& d, f32 length, const ZeQuaternion& q);
  void updateMarker(f32 scale);
  void drawModels(cTrans* context, bool ownerView);
  void drawLine(cTrans* context, const ZeVector3& d, f32 length);
  void drawStrips(cTrans* context);

  s32 mMarkerHandle = 0;
  LayerPose mLayerPose[kLayerNum];
};
