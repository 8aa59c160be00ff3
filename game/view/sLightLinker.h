// The light linker: binds lights to the units they reach. This form holds the
// system's place in the game's start-up and frame, its link resources, the
// shadow quality setting and the event scenes' light mode; its own work is not
// here yet.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "resource/cImageResource.h"
#include "resource/cResourceRef.h"

class cUnit;
class uNoxModel;

class sLightLinker : public cSystem {
  ZE_DTI_DECLARE(sLightLinker)
public:
  // A stage's light links ("lnk"). Kept as the file's bytes.
  class rLightLinker : public cImageResource {
    ZE_DTI_DECLARE(rLightLinker)
  public:
    static constexpr const char* kExtension = "lnk";
    rLightLinker() { mAttr = 22; }
    const char* getExtension() override { return kExtension; }
  };

  sLightLinker();
  ~sLightLinker() override;
  static sLightLinker* get() { return spInstance; }
  void shutdown();

  // The stage's link resource (null drops it), and the link resources added
  // beside it; each held by one reference until reset.
  void setLinkResource(cResource* resource) { mLink.set(resource); }
  cResource* getLinkResource() const { return mLink.get(); }
  void addLinkResource(cResource* resource);
  u32 getAddedLinkNum() const { return u32(mAdded.size()); }
  cResource* getAddedLink(u32 n) const { return n < mAdded.size() ? mAdded[n] : nullptr; }
  // Drops the link resource and every added one.
  void reset();
  // The per-view step of the render system (views 0 and 1): the linked
  // lights of the view. The links themselves are not here yet: the step is
  // counted per view.
  void applyShadows(u32 view) {
    if (view < 2) ++mShadowSteps[view];
  }
  u32 mShadowSteps[2] = {};

  // The shadow quality of the "ShadowQuality" setting: 0 low, 1 middle, 2
  // high; other values change nothing.
  void setShadowQuality(u32 quality) {
    if (quality <= kShadowHigh) mShadowQuality = quality;
  }
  u32 getShadowQuality() const { return mShadowQuality; }
  // Asked by the shadow units before they draw: shadows are on while the
  // setting is not 0. Event scenes' own shadow flags come with the linker's
  // own work; until then event mode answers the same.
  bool isShadowEnabled() const { return mShadowQuality != 0; }
  static constexpr u32 kShadowHigh = 2;

  // An event scene's lights: event mode for its event row (whose light flag
  // chooses the event's own lighting), and the set-up once its scene is
  // loaded. Leaving event mode undoes both.
  void setEventMode(bool on, s32 row);
  void setupEvent() { mbEventSetUp = mbEventMode; }
  bool isEventMode() const { return mbEventMode; }
  bool isEventSetUp() const { return mbEventSetUp; }
  bool isEventLight() const { return mbEventLight; }
  s32 getEventRow() const { return mEventRow; }

  // While the switch is on, game models take their environment lighting from
  // the linker instead of the cube-map system. The refill itself comes with
  // the linker's own work; until then it leaves the model's fields alone.
  bool isLinkEnabled() const { return mbLinkEnable; }
  void setModelEnv(uNoxModel* model) {}
  bool mbLinkEnable = false;

  // Units whose class takes a stage light group register at their init. Which
  // classes take group 8 on which stages comes with the linker's own work;
  // until then a registration is only counted.
  void applyStageLightGroup(cUnit* unit) {
    if (unit) ++mStageLightRegistrations;
  }
  u32 getStageLightRegistrationNum() const { return mStageLightRegistrations; }

  // The linking mode (kModeLinking: units that keep light-link entries ask
  // for their region's settings every frame), and the two region queries:
  // four values blended between the two regions nearest the position. The
  // regions come with the linker's own work; until then every position is
  // outside them and gets the default.
  static constexpr u32 kModeLinking = 1;
  u32 mMode = 0;
  static constexpr ZeVector4 kRegionDefault{1.0f, 1.0f, 1.0f, 1.0f};
  ZeVector4 getRegionParamA(const ZeVector3&) const { return kRegionDefault; }
  ZeVector4 getRegionParamB(const ZeVector3&) const { return kRegionDefault; }

private:
  static sLightLinker* spInstance;
  cResourceRef mLink;
  u32 mStageLightRegistrations = 0;
  std::vector<cResource*> mAdded;
  u32 mShadowQuality = kShadowHigh;
  bool mbEventMode = false;
  bool mbEventSetUp = false;
  bool mbEventLight = false;
  s32 mEventRow = -1;
};
