// Small scenes for the physics layer's tests: a world with the reports muted
// and helpers that add boxes and spheres.
#pragma once

#include "platform/physics/Physics.h"

namespace phystest {

// Gives the physics tests a common time step, a way to mute the reports, a world description
// without gravity and bodies made in one call. The add helpers create a shape, hand it to a body
// and drop their own reference, so callers have only the handle to look after.
inline constexpr float kDt = 1.0f / 30.0f;

inline void muteAllReports() {
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
}

inline phys::Handle addBox(phys::World& world, phys::Vec3 at, phys::Vec3 half, phys::u8 motion = phys::kMotionDynamic,
                           phys::f32 mass = 1.0f, phys::u32 filterInfo = 0) {
  phys::Shape* box = phys::createBox(half, 0.0f);
  phys::BodyDesc desc;
  desc.mpShape = box;
  desc.mPosition = at;
  desc.mMotion = motion;
  desc.mMass = mass;
  desc.mFilterInfo = filterInfo;
  // Without angular damping a spin changes only through contacts, joints and impulses, which keeps
  // expected values simple.
  desc.mAngularDamping = 0.0f;
  phys::Handle body = world.addBody(desc);
  phys::release(box);
  return body;
}

inline phys::Handle addSphere(phys::World& world, phys::Vec3 at, phys::f32 radius, phys::u16 quality = 0) {
  phys::Shape* sphere = phys::createSphere(radius);
  phys::BodyDesc desc;
  desc.mpShape = sphere;
  desc.mPosition = at;
  desc.mQuality = quality;
  desc.mAngularDamping = 0.0f;
  phys::Handle body = world.addBody(desc);
  phys::release(sphere);
  return body;
}

inline phys::WorldDesc weightless() {
  phys::WorldDesc desc;
  desc.mGravity = {0, 0, 0};
  return desc;
}

}  // namespace phystest
