// Link units: a list of target keys naming units of a stage (a player slot,
// or the set group and number of an enemy, object or item). The stage offers
// each newly spawned unit to its link units; this form takes none. A
// cLinkUnitOne holds a single target, the newest one added.
#pragma once

#include <memory>
#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeObject.h"

class cUnit;

class cLinkUnit : public ZeObject {
  ZE_DTI_DECLARE(cLinkUnit)
public:
  // One target key: kind 0 none, 1 player, 2 enemy, 3 object, 4 item,
  // 10 class (by name).
  class cTarget : public ZeObject {
    ZE_DTI_DECLARE(cTarget)
  public:
    void registerProperties(ZePropertyList* list) override;
    u8 mType = 0;
    s32 mNo0 = -1;
    s32 mNo1 = -1;
    ZeString mName;
  };

  cLinkUnit() = default;
  virtual bool offer(cUnit* unit) { return false; }
  // Slot 6: appends the key; false (list unchanged) when it is present.
  virtual bool addTarget(u8 type, s32 no0, s32 no1);
  // Target n; null past the count.
  cTarget* getLink(u32 n) const { return n < mTargets.size() ? mTargets[n].get() : nullptr; }
  u32 getTargetNum() const { return u32(mTargets.size()); }
  // Deletes every target.
  void clearTargets() { mTargets.clear(); }

protected:
  std::vector<std::unique_ptr<cTarget>> mTargets;
};

class cLinkUnitOne : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitOne)
public:
  // Holds the target (0, 0, -1) from the start.
  cLinkUnitOne();
  // Replaces every target with the new one.
  bool addTarget(u8 type, s32 no0, s32 no1) override;
};
