// The light registry: every light unit and shadow-light unit of the scene
// adds itself here, and every lit draw asks it to set up the draw context's
// lighting: an ambient term as spherical harmonics (packed into "gQdSHc"), up
// to four per-pixel lights and up to four simple lights, each dimmed by the
// shadow lights that share its groups. The game's light system derives from
// it and replaces the set-up.
#pragma once

#include <atomic>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "geometry/ZeGeomRecords.h"

class cTrans;
class cUnit;
class uLight;
class uShadowLight;

class sLight : public cSystem {
  ZE_DTI_DECLARE(sLight)
public:
  static constexpr u32 kLightMax = 1024;
  static constexpr u32 kGroupCount = 16;  // named groups; also the shadow channels
  static constexpr u32 kSlotMax = 4;      // per-pixel and simple slots
  static constexpr u32 kShFloats = 36;    // three channel blocks of 12
  static constexpr u32 kShBlock = 12;
  enum QueryKind : u32 { kQueryPoint = 0, kQuerySphere = 1, kQueryBox = 2 };
  enum SetupFlag : u32 { kSetupSH = 0x02, kSetupPerPixel = 0x08, kSetupSimple = 0x10 };

  struct GroupName {
    const char* mpName;
    u32 mValue;
  };

  sLight();
  ~sLight() override;
  // The current registry (the last one made, until it is destroyed).
  static sLight* get() { return spInstance; }

  // Registration, under the system lock. A full table refuses (counted);
  // removal moves the last entry into the freed place.
  bool addLight(uLight* light);
  bool removeLight(uLight* light);
  bool addShadowLight(uShadowLight* shadowLight);
  bool removeShadowLight(uShadowLight* shadowLight);

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override { clearLights(); }               // slot 5
  // Forgets every light (the shadow lights stay registered).
  void clearLights();
  virtual const GroupName* getGroupNames();  // slot 8
  virtual u32 getGroupCount();               // slot 9
  // Slots 10-12 fill in the arguments of slot 13, so a subclass that
  // replaces the set-up replaces all four. `unit` is the drawn unit or null.
  virtual void setupLightingForBox(cTrans* context, const ZeAABB& box, u32 groupMask, u32 flags, cUnit* unit);
  virtual void setupLightingForPoint(cTrans* context, const ZeSphere& sphere, u32 groupMask, u32 flags,
                                     cUnit* unit);
  virtual void setupLightingAt(cTrans* context, const ZeVector3& position, u32 groupMask, u32 flags,
                               cUnit* unit);
  virtual void setupLighting(cTrans* context, u32 queryKind, const ZeVector3& position,
                             const ZeSphere& sphere, const ZeAABB& box, u32 groupMask, u32 flags,
                             cUnit* unit);

  // The 16 shadow maxima of a set-up: for each shadow light that shares a
  // group with the caller, is drawable in the viewport and passes the
  // query's volume test, its intensity at the position raises every channel
  // of its own mask.
  void collectShadowMaxima(u32 viewportNo, u32 queryKind, const ZeVector3& position, const ZeSphere& sphere,
                           const ZeAABB& box, u32 groupMask, f32* maxima) const;

  // Packs three blocks of nine SH coefficients into the seven constants of
  // "gQdSHc" (the common irradiance packing).
  static void packShCoefficients(cTrans* context, const f32* red, const f32* green, const f32* blue);

  u32 getLightNum() const { return mLightNum; }
  u32 getShadowLightNum() const { return mShadowLightNum; }
  uLight* getLight(u32 n) const { return n < mLightNum ? mpLight[n] : nullptr; }
  uShadowLight* getShadowLight(u32 n) const { return n < mShadowLightNum ? mpShadowLight[n] : nullptr; }
  // Additions a full table refused.
  u32 getRefusedNum() const { return mRefusedNum.load(std::memory_order_relaxed); }
  // Light and shadow-light units constructed while no registry existed:
  // they never take part in lighting.
  static u32 getUnregisteredNum() { return sUnregisteredNum.load(std::memory_order_relaxed); }
  static void countUnregistered() { sUnregisteredNum.fetch_add(1, std::memory_order_relaxed); }

  // Whether a light or shadow-light unit takes part in a draw of viewport
  // `viewportNo`: active, drawn and visible, its move line drawn, its
  // viewport bit set.
  static bool isDrawable(const cUnit* unit, u32 viewportNo);

private:
  ZeObject* getLightObject(u32 n);
  ZeObject* getShadowLightObject(u32 n);
  u32 getLightNumValue() { return mLightNum; }
  u32 getShadowLightNumValue() { return mShadowLightNum; }

  static sLight* spInstance;
  static std::atomic<u32> sUnregisteredNum;

  uLight* mpLight[kLightMax] = {};
  uShadowLight* mpShadowLight[kLightMax] = {};
  u32 mLightNum = 0;
  u32 mShadowLightNum = 0;
  std::atomic<u32> mRefusedNum{0};
};
