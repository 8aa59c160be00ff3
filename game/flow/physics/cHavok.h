// The body set of one unit: rigid bodies, constraints and joint links built
// from a collision resource whose bodies are templates, and an optional
// character proxy. Bodies are tied to model joints by a number in their name;
// the set moves bodies to the unit or the unit to its bodies.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "platform/physics/Physics.h"

class cUnit;
class uCoord;
class uModel;
class rHkCollision;
class rHkRBInfoList;
struct ZeCapsule;

class cHavok : public ZeObject {
  ZE_DTI_DECLARE(cHavok)
public:
  // Joint numbers that name no model joint.
  static constexpr s32 kNoBody = -2;     // a constraint end without a body
  static constexpr s32 kFreeBody = 255;  // a body that belongs to no joint
  static constexpr u8 kMotionDynamic = phys::kMotionDynamic;
  static constexpr u8 kMotionKeyframed = phys::kMotionKeyframed;
  static constexpr u8 kMotionFixed = phys::kMotionFixed;
  static constexpr u16 kBuildQuality = 4;
  static constexpr f32 kBuildAngularDamping = 0.1f;
  static constexpr f32 kInfoMaxLinearVelocity = 5.0f;
  static constexpr f32 kInfoMaxAngularVelocity = 15.0f;
  static constexpr f32 kThinRadius = 0.01f;  // metres

  struct Link {
    s32 mJointNo = kNoBody;
    phys::Handle mpBody;
  };

  cHavok();
  ~cHavok() override;
  void registerProperties(ZePropertyList* list) override;
  virtual bool userHook0() { return false; }
  virtual bool userHook1() { return false; }
  virtual bool userHook2() { return false; }
  virtual bool userHook3() { return false; }
  virtual bool userHook4() { return false; }
  virtual bool userHook5() { return false; }

  // Empties the set for good: bodies out of the world, resources released,
  // the proxy removed.
  void clear();
  // Rebuilds the set in place; false (the set empty) when the resource is
  // null or holds no physics data. The owner is kept as a weak handle.
  bool createFromResource(rHkCollision* resource, cUnit* owner, bool jointFilter, bool thinRadius,
                          bool ragdoll);

  // The number after the first "_" (saturating at the s32 range; no digits
  // give 0), else 255 for a name holding "null", else 0; null gives -2.
  static s32 getJointNoFromName(const char* name);
  // True for the numbers that may index a model's joint table.
  static bool isJointNo(s32 no) { return no >= 0 && no <= 255; }

  u32 getRigidBodyNum() const { return u32(mRigidBodies.size()); }
  phys::Handle getRigidBody(u32 index) const {
    return index < mRigidBodies.size() ? mRigidBodies[index] : phys::kNoHandle;
  }
  const Link* getLink(u32 index) const { return index < mLinks.size() ? &mLinks[index] : nullptr; }
  // The joint number of the set's body (its link's), -2 for a body of no link.
  s32 getJointNoOf(phys::Handle body) const;
  u32 getConstraintNum() const { return u32(mConstraints.size()); }
  phys::Handle getConstraint(u32 index) const {
    return index < mConstraints.size() ? mConstraints[index] : phys::kNoHandle;
  }
  // Constraints of the last build left out because their first body was not built.
  u32 getSkippedConstraintNum() const { return mSkippedConstraints; }

  // The body's owner unit, read through the weak handle the body carries:
  // null once the owner is deleted (and for a body of no set).
  static cUnit* getBodyOwner(phys::Handle body);
  cUnit* getOwner() const { return mOwner.get(); }

  // Detaches the listener and removes the body (its constraints go with it,
  // and the set forgets them).
  void removeRigidBody(phys::Handle body);
  void removeAllBodies();

  void setMotionType(u8 motion);
  void setQualityType(u16 quality);
  void setCollisionFilterInfo(u32 info);
  // Every body's allowed penetration depth (metres).
  void setBodyParam(f32 depth);

  // Per-body mass, friction, inertia and velocity limits from the first entry
  // of the list for the body's joint number. Entries whose mass is not
  // positive are ignored with a diagnostic; an inertia tensor whose diagonal
  // is not all positive leaves the body's inertia.
  void applyRigidBodyInfo(rHkRBInfoList* list);

  // Mode 0: the first body to the unit; 1: the first body to joint number 0;
  // 2 and 3: every linked body to its joint; 5: as 2, fixed bodies only;
  // other modes nothing. Joint modes need a model unit; a body whose number
  // names no joint stays where it is. Moved bodies, unless fixed, stop.
  void placeBodiesAtModel(uCoord* unit, s32 mode);
  // Mode 0: the unit to the first body, each of position and rotation taken
  // only when every component lies strictly within +-1e8. Modes 1 (first
  // body), 2 (every body), 3 (not keyframed ones) and 6 (not fixed ones) set
  // joints from their bodies; other modes nothing.
  void applyBodiesToModel(uCoord* unit, s32 mode);
  // The ragdoll drive: every linked body to its joint, except that a root
  // joint's body carries the unit (position and heading) and leaves the
  // joint only its tilt, at zero translation.
  void applyBodiesToJoints(uCoord* unit);
  // Builds the set as a ragdoll of the model, places the bodies at their
  // joints, lets them fall and clears the model's motion; the motion change's
  // answer.
  bool startRagdoll(rHkCollision* resource, uModel* model);

  // A capsule proxy (centimetres, relative to the position). A second call
  // replaces the first proxy.
  bool createCharacterProxy(const ZeCapsule& capsule, const ZeVector3& position, u32 filterInfo,
                            f32 strength);
  // One proxy step at the position; dt <= 0 only places it.
  void moveCharacterProxy(f32 dt, const ZeVector3& position);
  void removeCharacterProxy();
  phys::Handle getCharacterProxy() const { return mpCharacterProxy; }

  rHkCollision* getCollision() const { return mpCollision; }
  // The property path: rebuilds with the last build's owner and flags.
  void setCollision(rHkCollision* resource);
  rHkRBInfoList* getRBInfoList() const { return mpRBInfoList; }

private:
  void emptySet();
  void buildSystems(rHkCollision* resource, bool jointFilter, bool thinRadius, bool ragdoll);
  void forgetRemovedConstraints();
  void placeLinkAtJoint(uModel* model, const Link& link);
  void applyLinkToJoint(uModel* model, const Link& link, bool root);

  rHkCollision* mpCollision = nullptr;
  rHkRBInfoList* mpRBInfoList = nullptr;
  std::vector<phys::Handle> mRigidBodies;
  std::vector<phys::Handle> mConstraints;
  std::vector<Link> mLinks;
  phys::ContactListener* mpContactListener = nullptr;
  phys::Handle mpCharacterProxy;
  cUnitHandle mOwner;
  bool mbJointFilter = false, mbThinRadius = false, mbRagdoll = false;
  u32 mSkippedConstraints = 0;
};
