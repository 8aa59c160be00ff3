// The contact listener: impacts, slides and rolls of objects in code-built
// scenes stepped by the physics system, and its thresholds and sound rules
// on events made by hand.
#include <gtest/gtest.h>

#include <functional>

#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/physics/cHavokListener.h"
#include "game/object/uOmBreak.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using noxphys::Scene;

// Objects as the listener sees them: a plain physics object, a broken
// breakable and a broken building.
class ListenerCrate : public uOmHavok {};
class ListenerBreak : public uOmBreak {
public:
  ListenerBreak() { mbBroken = true; }
};
class ListenerBldg : public uOmBldg {
public:
  ListenerBldg() { mbBroken = true; }
};
// A pawn that is no stage object, owning a floor body.
class ListenerPawn : public uEnemy {
public:
  cHavok mHavok;
};

// The core dust lists of the soft and hard impacts, so that their spawns
// place units; the first listed one is the dust a contact raised.
class ListenerDust {
public:
  ListenerDust() {
    for (u32 n : {29u, 30u}) {
      sNoxEffect::EffectKey key;
      key.mWord[sNoxEffect::EffectKey::kNo] = n;
      mLists.add(key);
    }
  }
  static const uNoxEffect* first() {
    const std::vector<uNoxEffect*> listed = effecttest::listed();
    return listed.empty() ? nullptr : listed.front();
  }
  static u32 count() { return u32(effecttest::listed().size()); }
  // The dust number the effect plays (29 or 30), 0 for none.
  static s32 numberOf(const uNoxEffect* effect) {
    for (u32 n : {29u, 30u})
      if (effecttest::plays(effect, effecttest::keyOf(0, 0, 0, n))) return s32(n);
    return 0;
  }

private:
  effecttest::KeyLists mLists;
};

struct ListenerSceneResult {
  uObjModel* mpWatched = nullptr;  // the object whose sound is checked
  std::vector<std::unique_ptr<cUnit>> mUnits;
};

template <class T>
T* listenerKeep(ListenerSceneResult& result, std::unique_ptr<T> unit) {
  T* raw = unit.get();
  result.mUnits.push_back(std::move(unit));
  return raw;
}

// A dropped or moving body of class T on the floor: `height` of its bottom
// above the floor (m), its velocity and spin.
template <class T>
void listenerDrop(Scene& s, ListenerSceneResult& r, f32 height, phys::Vec3 velocity = {}, phys::Vec3 spin = {},
                 bool ball = false) {
  s.addFloor();
  const cHkxPackfile file = ball ? noxphys::ballFile(0.3f, 20.0f) : noxphys::boxFile("crate_1", 0.3f, 20.0f);
  T* unit = listenerKeep(r, s.template object<T>(file, {0, 0.3f + height, 0}));
  const phys::Handle body = unit->mHavok.getRigidBody(0);
  s.world().setLinearVelocity(body, velocity);
  s.world().setAngularVelocity(body, spin);
  // A sliding crate slides on ice: friction would tip it over its leading edge.
  if (!ball && velocity.x != 0.0f) s.world().setFriction(body, 0.0f);
  r.mpWatched = unit;
}

TEST(ContactListenerScenes, Table) {
  struct Case {
    const char* mName;
    std::function<void(Scene&, ListenerSceneResult&)> mBuild;
    u32 mFrames;
    s32 mSound;   // the watched object's recorded sound, 0 for none
    s32 mEffect;  // the first effect spawned, 0 for none
  } cases[] = {
      {"a crate dropped 1 m plays the hard impact with dust", [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerCrate>(s, r, 1.0f); },
       30, 20, 30},
      {"a crate set down at 1 m/s plays the soft impact with dust",
       [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerCrate>(s, r, 0.005f, {0, -1.0f, 0}); }, 10, 22, 29},
      {"a crate resting on the floor makes nothing", [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerCrate>(s, r, 0.0f); },
       10, 0, 0},
      {"contacts while the stage settles make nothing",
       [](Scene& s, ListenerSceneResult& r) {
         listenerDrop<ListenerCrate>(s, r, 1.0f);
         s.mHavok.startSettle();
       },
       30, 0, 0},
      {"a broken breakable still plays impacts but raises no dust",
       [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerBreak>(s, r, 1.0f); }, 30, 20, 0},
      {"a broken building raises no dust either", [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerBldg>(s, r, 1.0f); }, 30,
       20, 0},
      {"a crate sliding at 1 m/s plays the slide",
       [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerCrate>(s, r, 0.0f, {1, 0, 0}); }, 3, 17, 0},
      {"a ball rolling at 1 m/s plays the roll",
       [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerCrate>(s, r, 0.0f, {1, 0, 0}, {0, 0, -1.0f / 0.3f}, true); }, 3,
       23, 0},
      {"a broken breakable does not slide", [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerBreak>(s, r, 0.0f, {1, 0, 0}); },
       3, 0, 0},
      {"a broken building still slides", [](Scene& s, ListenerSceneResult& r) { listenerDrop<ListenerBldg>(s, r, 0.0f, {1, 0, 0}); }, 3,
       17, 0},
      {"with the floor as body A nothing happens",
       [](Scene& s, ListenerSceneResult& r) {
         // The floor is an older listened body of a pawn that is no object:
         // the layer names it A.
         ListenerPawn* pawn = listenerKeep(r, std::make_unique<ListenerPawn>());
         cHkxPackfile slab = noxphys::boxFile("floor_1", 5.0f, 100.0f);
         EXPECT_TRUE(pawn->mHavok.createFromResource(s.resource(slab), pawn, false, false, false));
         pawn->mHavok.setMotionType(cHavok::kMotionFixed);
         s.world().setPosition(pawn->mHavok.getRigidBody(0), {0, -5, 0});
         ListenerCrate* crate = listenerKeep(r, s.object<ListenerCrate>(noxphys::boxFile("crate_1", 0.3f, 20.0f), {0, 1.3f, 0}));
         r.mpWatched = crate;
       },
       30, 0, 0},
      {"a crate landing on another object plays but raises no dust",
       [](Scene& s, ListenerSceneResult& r) {
         s.addFloor();
         // The falling crate is built first: the older body is A.
         ListenerCrate* upper = listenerKeep(r, s.object<ListenerCrate>(noxphys::boxFile("crate_1", 0.3f, 20.0f), {0, 1.9f, 0}));
         ListenerCrate* lower = listenerKeep(r, s.object<ListenerCrate>(noxphys::boxFile("crate_1", 0.3f, 20.0f), {0, 0.3f, 0}));
         lower->mHavok.setMotionType(cHavok::kMotionFixed);
         r.mpWatched = upper;
       },
       30, 20, 0},
  };
  for (const Case& c : cases) {
    ListenerDust dust;
    Scene s;
    ListenerSceneResult r;
    c.mBuild(s, r);
    s.frames(c.mFrames);
    ASSERT_NE(r.mpWatched, nullptr) << c.mName;
    EXPECT_EQ(r.mpWatched->hasPendingContact() ? r.mpWatched->mContactSeNo : 0, c.mSound) << c.mName;
    if (r.mpWatched->hasPendingContact()) {
      EXPECT_EQ(r.mpWatched->mContactSe, uObjModel::kContactSelf) << c.mName;
    }
    const uNoxEffect* first = ListenerDust::first();
    EXPECT_EQ(ListenerDust::numberOf(first), c.mEffect) << c.mName;
    if (!first) continue;
    // Dust at the contact, on the floor's surface, in centimetres, its
    // generators chosen by the floor's attribute.
    EXPECT_NEAR(first->mPlacePos.y, 0.0f, 2.0f) << c.mName;
    EXPECT_LE(std::fabs(first->mPlacePos.x), 31.0f) << c.mName;
    EXPECT_EQ(first->mPlaceDir, ZeVector3(0, 0, 1));
    EXPECT_EQ(first->mControl & 0xFFu, 4u);
    EXPECT_EQ(first->mGeneratorMask[0], 0xFFFFFFFFu);
    EXPECT_EQ(first->mGeneratorMask[1], noxphys::kFloorAttr);
    EXPECT_EQ(first->mScale, ZeVector3(1, 1, 1));
  }
}

// Hand-made events on a crate (A) and the floor (B).
class ContactListenerRules : public testing::Test {
protected:
  void SetUp() override {
    mScene.addFloor();
    mpCrate = mScene.object<ListenerCrate>(noxphys::boxFile("crate_1", 0.3f, 20.0f), {0, 0.3f, 0});
    mBody = mpCrate->mHavok.getRigidBody(0);
    mListener = mScene.mHavok.getContactListener();
  }
  void TearDown() override { mpCrate.reset(); }
  phys::ContactEvent added(f32 speed, const phys::ContactPointInfo* others = nullptr, u32 otherCount = 0) {
    phys::ContactEvent event;
    event.mBodyA = mBody;
    event.mPoint.mPosition = {0.1f, 0.0f, 0.2f};
    event.mPoint.mNormal = {0, 1, 0};
    event.mApproachSpeed = speed;
    event.mpPoints = others;
    event.mPointCount = otherCount;
    event.mEarlierCount = otherCount;
    return event;
  }
  ListenerDust mDust;
  Scene mScene;
  std::unique_ptr<ListenerCrate> mpCrate;
  phys::Handle mBody;
  cHavokListener* mListener = nullptr;
};

TEST_F(ContactListenerRules, ImpactThresholds) {
  const struct {
    f32 mSpeed;
    s32 mSound, mEffect;
  } cases[] = {{0.4f, 0, 0}, {0.5f, 0, 0}, {-0.51f, 22, 29}, {0.51f, 22, 29}, {2.0f, 22, 29}, {2.01f, 20, 30}, {-4.4f, 20, 30}};
  for (const auto& c : cases) {
    mpCrate->mContactSe = 0, mpCrate->mContactSeNo = 0;
    mScene.mEffect.killAllEffects();
    mListener->contactAdded(added(c.mSpeed));
    EXPECT_EQ(mpCrate->mContactSeNo, c.mSound) << c.mSpeed;
    const uNoxEffect* effect = ListenerDust::first();
    EXPECT_EQ(ListenerDust::numberOf(effect), c.mEffect) << c.mSpeed;
    if (effect) {
      EXPECT_FLOAT_EQ(effect->mPlacePos.x, 10.0f);
      EXPECT_FLOAT_EQ(effect->mPlacePos.z, 20.0f);
    }
  }
}

TEST_F(ContactListenerRules, NearbyPointsOfThePairAreNoNewImpact) {
  phys::ContactPointInfo others[2];
  others[0].mPosition = {5, 0, 0};
  for (f32 dx : {0.43f, 0.45f}) {  // 0.43^2 < 0.2 < 0.45^2
    others[1].mPosition = {0.1f + dx, 0, 0.2f};
    mpCrate->mContactSe = 0;
    mScene.mEffect.killAllEffects();
    mListener->contactAdded(added(3.0f, others, 2));
    const bool expected = dx * dx >= 0.2f;
    EXPECT_EQ(mpCrate->hasPendingContact(), expected) << dx;
    EXPECT_EQ(ListenerDust::count(), expected ? 1u : 0u) << dx;
  }
  // A point added after this one in the same step does not hold it back.
  others[1].mPosition = {0.1f, 0, 0.2f};
  mpCrate->mContactSe = 0;
  phys::ContactEvent event = added(3.0f, others, 2);
  event.mEarlierCount = 1;
  mListener->contactAdded(event);
  EXPECT_TRUE(mpCrate->hasPendingContact());
}

TEST_F(ContactListenerRules, PendingSoundIsNeverOverwrittenAndMuteHolds) {
  mpCrate->mContactSe = uObjModel::kContactAtPos;
  mpCrate->mContactSeNo = 10;
  mListener->contactAdded(added(3.0f));
  EXPECT_EQ(mpCrate->mContactSeNo, 10);
  EXPECT_EQ(ListenerDust::count(), 1u);  // the dust still rises
  // Bit 31 alone is no pending sound, but it mutes the physics kinds.
  mpCrate->mContactSe = uObjModel::kContactMute;
  mpCrate->mContactSeNo = 0;
  mListener->contactAdded(added(3.0f));
  EXPECT_EQ(mpCrate->mContactSe, uObjModel::kContactMute);
  EXPECT_EQ(mpCrate->mContactSeNo, 0);
  // Other kinds still record while muted.
  mpCrate->setHavokContact(10, ZeVector3(1, 2, 3));
  EXPECT_EQ(mpCrate->mContactSe, uObjModel::kContactMute | uObjModel::kContactAtPos);
}

TEST_F(ContactListenerRules, CountersAndOwnersThatAreGone) {
  phys::ContactEvent event = added(3.0f);
  mListener->contactAdded(event);
  mListener->contactConfirmed(event);
  mListener->contactProcess(event);
  EXPECT_EQ(mListener->mAddedCount, 1);
  EXPECT_EQ(mListener->mConfirmedCount, 1);
  EXPECT_EQ(mListener->mProcessCount, 1);
  mListener->contactRemoved(event);
  EXPECT_EQ(mListener->mAddedCount + mListener->mConfirmedCount + mListener->mProcessCount, 0);
  // An owner deleted while its body stays reads null: the listener passes it by.
  mScene.mEffect.killAllEffects();
  ListenerCrate* orphan = new ListenerCrate;
  orphan->mHavok.createFromResource(mScene.resource(noxphys::boxFile("crate_1", 0.3f, 20.0f)), orphan, false,
                                    false, false);
  const phys::Handle body = orphan->mHavok.getRigidBody(0);
  phys::OwnerValue value;
  ASSERT_TRUE(mScene.world().getOwner(body, &value));
  delete orphan;  // its set removes the body; a copy of the owner word stays on a new body
  phys::Shape* box = phys::createBox({0.3f, 0.3f, 0.3f}, 0.0f);
  phys::BodyDesc desc;
  desc.mpShape = box;
  desc.mOwner = value;
  const phys::Handle stray = mScene.world().addBody(desc);
  phys::release(box);
  EXPECT_EQ(cHavok::getBodyOwner(stray), nullptr);
  event.mBodyA = stray;
  mListener->contactAdded(event);
  mListener->contactProcess(event);
  EXPECT_EQ(ListenerDust::count(), 0u);
}

}  // namespace
