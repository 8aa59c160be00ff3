// The record that ties a unit to the effect unit owning it: the synchro
// lights and the decal bound to an effect embed one. The owner places the
// bound unit every frame; the bound unit copies the owner's visibility
// through the effect system's rule and ends when the owner is gone.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"

class cUnit;

class SynchroLink {
public:
  // The effect system's visibility rule for a bound unit (draw bit, draw
  // context and viewport mask from the owner). The render units cannot reach
  // the effect system, so it installs the rule while it exists.
  using Applier = void (*)(const SynchroLink& link, cUnit* unit);

  SynchroLink() = default;
  explicit SynchroLink(cUnit* owner) : mOwner(owner) {}
  virtual ~SynchroLink() = default;

  // The owner while it waits for init or is active; null once it is
  // ending or deleted (a deleted owner is never read).
  cUnit* getLiveOwner() const;
  // Runs the installed rule on `unit`; nothing without an effect system.
  void apply(cUnit* unit) const {
    if (sApplier) sApplier(*this, unit);
  }
  static void setApplier(Applier applier) { sApplier = applier; }
  static Applier getApplier() { return sApplier; }

  cUnitHandle mOwner;        // not owned
  u32 mDistanceCull = 0;     // nonzero: viewports whose camera is far from mPos are dropped
  f32 mCullRangeSq = 0.0f;   // squared camera distance beyond which a viewport is dropped
  ZeVector3 mPos{0, 0, 0};   // the point whose camera distance is measured

private:
  static Applier sApplier;
};
