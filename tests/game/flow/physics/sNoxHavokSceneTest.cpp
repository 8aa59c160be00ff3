// The game physics in a whole scene on the main system's job threads: crates
// and balls on a stage, two chain ragdolls, four pawns' proxies moved and 64
// shots and 16 blasts a frame queued from job entries, objects rebuilt. The
// world must come out bit for bit the same with one and with eight job
// threads; a scene whose pushes and contacts delete owners and remove
// bodies must run clean.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "game/flow/physics/cHavokListener.h"
#include "game/object/uOmBreak.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpShell.h"
#include "geometry/ZeGeomRecords.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"

namespace {

// Runs a whole physics scene from job threads, hashes its state after each frame and compares the
// hashes between runs. noxSceneRun() builds a noxSceneWorld, has 16 job entries queue shots,
// blasts and pawn moves, steps the world with move() on the calling thread, then hashes. The
// entries take their numbers from a hash of frame and entry, never from the thread, so the input
// is the same for one job thread as for eight. A killing run also deletes crates from inside push
// callbacks.
class noxSceneJobMain : public sMain {
  ZE_DTI_DECLARE(noxSceneJobMain)
public:
  u32 jobThreadMain(JobThread* record) override {
    sHavok::startThreadMemory();
    u32 result = sMain::jobThreadMain(record);
    sHavok::stopThreadMemory();
    return result;
  }
};

class noxSceneClock final : public os::Clock {
public:
  u64 now() override { return mNow += 1000000; }
  void sleep(u32) override {}
  u64 mNow = 1000000000ull;
};

// A crate that may take a callback on every push.
class noxSceneCrate : public uOmBreak {
public:
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override {
    uOmBreak::onHavokImpulse(body, impulse, point, source, atPoint);
    if (mpOnPush) mpOnPush(this, mpUser);
  }
  void (*mpOnPush)(noxSceneCrate* self, void* user) = nullptr;
  void* mpUser = nullptr;
};

class noxScenePawn : public uPlayer {
public:
  cHavok mHavok;
};

// A fixed hash of (frame, entry, salt), so every entry does the same work
// whichever thread runs it.
u32 noxSceneMix(u32 a, u32 b, u32 c) {
  u32 h = 2166136261u;
  for (u32 v : {a, b, c}) {
    h ^= v;
    h *= 16777619u;
    h ^= h >> 13;
  }
  return h;
}
// Uses the low 16 bits only, giving 0 to 1 with both ends included: 0xFFFF gives 1. Callers pass h
// >> 16 for a second value from the same hash.
f32 noxSceneUnit(u32 h) { return f32(h & 0xFFFF) / 65535.0f; }

struct noxSceneWorld;
struct noxSceneEntry {
  noxSceneWorld* mpScene;
  u32 mEntry;
};

struct noxSceneWorld {
  // Declared first and so destroyed last: the crates, chains and pawns below go while the physics
  // world still exists.
  noxphys::Scene mScene;
  std::vector<std::unique_ptr<noxSceneCrate>> mCrates;
  std::vector<std::unique_ptr<uOmHavok>> mChains;
  std::vector<std::unique_ptr<noxScenePawn>> mPawns;
  uWeapon mGun;
  uWpShell mShell;
  uWpKnife mKnife;
  u32 mFrame = 0;
  noxSceneEntry mEntries[16];

  noxSceneWorld(bool killing, u32 crates) {
    mScene.addFloor(SbcTestMeshes::step(100.0f, 30.0f, 1500.0f));
    // Small scenes stack their crates in four layers; large ones spread them
    // over the whole floor.
    const u32 row = crates <= 24 ? 6 : 50;
    const f32 spacing = crates <= 24 ? 1.3f : 0.28f;
    for (u32 i = 0; i < crates; ++i) {
      const bool ball = i % 3 == 2;
      cHkxPackfile file = ball ? noxphys::ballFile(0.1f, 15.0f) : noxphys::boxFile("crate_1", 0.1f, 20.0f);
      if (crates <= 24) file = ball ? noxphys::ballFile(0.3f, 15.0f) : noxphys::boxFile("crate_1", 0.3f, 20.0f);
      // Crate 13 of a small scene is in column 1, layer 2, so x = -4 + 1.3 = -2.7, y = 0.35 + 1.4
      // = 1.75 and z = -3 + 1 = -2. In the large layout 2000 crates fill 40 rows of 50 in a single
      // layer, as i / 2500 stays 0.
      const phys::Vec3 at = crates <= 24
                                ? phys::Vec3{-4.0f + f32(i % row) * spacing, 0.35f + f32(i / row) * 0.7f, -3.0f + f32(i % 4)}
                                : phys::Vec3{-7.0f + f32(i % row) * spacing, 0.45f + f32(i / (row * row)) * 0.3f,
                                             -7.0f + f32((i / row) % row) * spacing};
      mCrates.push_back(mScene.object<noxSceneCrate>(file, at));
      if (killing) {
        mCrates.back()->mpUser = this;
        // The lambda captures nothing, as mpOnPush is a plain function pointer; the world comes
        // back through mpUser.
        mCrates.back()->mpOnPush = [](noxSceneCrate* self, void* user) {
          static_cast<noxSceneWorld*>(user)->killOnPush(self);
        };
      }
    }
    for (u32 c = 0; c < 2; ++c) {
      auto chain = std::make_unique<uOmHavok>();
      EXPECT_TRUE(chain->mHavok.createFromResource(mScene.resource(physfixtures::ragdollChain()), chain.get(), false,
                                                   false, true));
      for (u32 b = 0; b < chain->mHavok.getRigidBodyNum(); ++b) {
        phys::Vec3 at;
        mScene.world().getPose(chain->mHavok.getRigidBody(b), &at, nullptr);
        // Each body of a chain gets the same x and y shift, which keeps their spacing there; the
        // second chain is shifted 1.5 further along x.
        mScene.world().setPosition(chain->mHavok.getRigidBody(b), {at.x + 3.0f + f32(c) * 1.5f, at.y + 3.5f, 2.0f});
      }
      mScene.world().setMotionType(chain->mHavok.getRigidBody(0), phys::kMotionFixed);
      mChains.push_back(std::move(chain));
    }
    for (u32 p = 0; p < 4; ++p) {
      auto pawn = std::make_unique<noxScenePawn>();
      pawn->mPos = ZeVector3(-300.0f + 200.0f * f32(p), 0, 300.0f);
      EXPECT_TRUE(pawn->mHavok.createCharacterProxy(ZeCapsule({0, 30, 0}, {0, 150, 0}, 30), pawn->mPos, 3, 100.0f));
      mPawns.push_back(std::move(pawn));
    }
    // The entries point back at this world, so it must not be moved or copied once built.
    for (u32 e = 0; e < 16; ++e) mEntries[e] = {this, e};
  }

  // Deletes the owner of the next crate and removes a third one's bodies,
  // from inside the pass that pushes.
  void killOnPush(noxSceneCrate* self) {
    // Slots are emptied but never erased, so neighbours keep their indices through a run. The wrap
    // makes crate 23 of 24 take crates 0 and 1.
    for (u32 i = 0; i < mCrates.size(); ++i) {
      if (mCrates[i].get() != self) continue;
      const u32 next = (i + 1) % u32(mCrates.size());
      // The slot may be empty from an earlier push, and with very few crates the wrap could come
      // back to self, which is still inside its own push.
      if (mCrates[next] && mCrates[next].get() != self) mCrates[next].reset();
      const u32 third = (i + 2) % u32(mCrates.size());
      if (mCrates[third] && mCrates[third].get() != self) mCrates[third]->mHavok.removeAllBodies();
      return;
    }
  }

  static void entry(void* object) {
    auto* e = static_cast<noxSceneEntry*>(object);
    e->mpScene->work(e->mEntry);
  }

  void work(u32 entry) {
    sNoxHavok& havok = mScene.mHavok;
    // Four shots and one blast an entry: 64 and 16 a frame.
    for (u32 s = 0; s < 4; ++s) {
      // One hash serves the whole shot: low half for x, high half for z, lowest bit for pierce.
      const u32 h = noxSceneMix(mFrame, entry, s);
      const f32 x = -500.0f + 1000.0f * noxSceneUnit(h), z = -400.0f + 800.0f * noxSceneUnit(h >> 16);
      havok.queueRayCast(ZeVector3(x, 300.0f, z), ZeVector3(-x * 0.5f, 20.0f, z * 0.5f), &mGun, s32(h & 1));
    }
    // Salt 99 lies outside the shots' 0 to 3, so the blast gets a hash of its own.
    const u32 h = noxSceneMix(mFrame, entry, 99);
    cUnit* owners[3] = {&mShell, &mKnife, nullptr};
    havok.checkSphereOverlap(ZeVector3(-400.0f + 800.0f * noxSceneUnit(h), 40.0f, -300.0f + 600.0f * noxSceneUnit(h >> 16)),
                             120.0f, owners[h % 3]);
    // Entries 0 to 3 each move one pawn of their own, so no two threads write the same pawn.
    if (entry < mPawns.size()) {
      noxScenePawn& pawn = *mPawns[entry];
      pawn.mPos.x += 5.0f * (noxSceneUnit(h) - 0.5f);
      pawn.mPos.z -= 3.0f;
      pawn.mHavok.moveCharacterProxy(1.0f / 30.0f, pawn.mPos);
    }
  }

  // Every body's pose bits and the objects' sound words, in a fixed order.
  void hashInto(std::vector<u32>& out) {
    // The hash starts afresh on each call, so out[f] speaks for the state after frame f alone.
    u32 h = 2166136261u;
    auto mix = [&](const void* data, size_t size) {
      const u8* bytes = static_cast<const u8*>(data);
      // Works on bytes, so a float that differs in its last bit changes the hash where a tolerance
      // would let it pass.
      for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    };
    auto body = [&](phys::Handle handle) {
      phys::Vec3 at;
      phys::Quat rotation;
      if (!mScene.world().getPose(handle, &at, &rotation)) return;
      mix(&at, sizeof at);
      mix(&rotation, sizeof rotation);
    };
    for (auto& crate : mCrates) {
      if (!crate) continue;
      for (u32 b = 0; b < crate->mHavok.getRigidBodyNum(); ++b) body(crate->mHavok.getRigidBody(b));
      mix(&crate->mContactSe, sizeof crate->mContactSe);
      mix(&crate->mContactSeNo, sizeof crate->mContactSeNo);
      crate->mContactSe = 0;  // played
    }
    for (auto& chain : mChains)
      for (u32 b = 0; b < chain->mHavok.getRigidBodyNum(); ++b) body(chain->mHavok.getRigidBody(b));
    for (auto& pawn : mPawns) body(pawn->mHavok.getCharacterProxy());
    const u32 effects = mScene.listedNum();
    mix(&effects, sizeof effects);
    // Removed after counting, so that the next frame's count has new effects only.
    mScene.mEffect.killAllEffects();
    out.push_back(h);
  }
};

struct noxSceneCounts {
  u32 mCratesLeft = 0, mShotSounds = 0, mMeleeSounds = 0, mImpactSounds = 0;
};

std::vector<u32> noxSceneRun(u32 threads, u32 frames, bool killing, noxSceneCounts* counts = nullptr,
                             u32 crates = 24) {
  std::vector<u32> hashes;
  noxSceneWorld world(killing, crates);
  noxSceneJobMain main;
  noxSceneClock clock;
  // Stays 8 even for a single job thread, so the job thread count is the one setting that differs.
  main.mCPULogicalProcessorNum = 8;
  main.setJobThreadNum(threads);
  main.setClock(&clock);
  main.move();
  rHkCollision* crateFile = world.mScene.resource(noxphys::boxFile("crate_1", 0.3f, 20.0f));
  for (u32 f = 0; f < frames; ++f) {
    world.mFrame = f;
    for (noxSceneEntry& entry : world.mEntries) main.addJob(&entry, noxSceneWorld::entry);
    main.executeJobs(sMain::kJobCall);
    world.mScene.mHavok.move();
    // Now and then an object breaks and is built again, with the free-body filter off.
    if (f % 50 == 25) {
      // Frames 25, 75, 125 and so on rebuild crates 0, 1, 2 in turn; a 600 frame run reaches crate
      // 11. Slots that held balls come back as boxes, since crateFile is a box.
      const u32 i = (f / 50) % u32(world.mCrates.size());
      if (noxSceneCrate* crate = world.mCrates[i].get()) {
        crate->mHavok.createFromResource(crateFile, crate, false, false, false);
        crate->mHavok.setCollisionFilterInfo(1);
        crate->mbBroken = true;
      }
    }
    // Must come before hashInto(), which clears mContactSe. Sounds are counted per crate and
    // frame.
    if (counts)
      for (auto& crate : world.mCrates) {
        if (!crate || !crate->hasPendingContact()) continue;
        counts->mShotSounds += crate->mContactSeNo == 10;
        counts->mMeleeSounds += crate->mContactSeNo == 19;
        counts->mImpactSounds += crate->mContactSeNo == 20 || crate->mContactSeNo == 22;
      }
    world.hashInto(hashes);
  }
  if (counts)
    for (auto& crate : world.mCrates) counts->mCratesLeft += crate != nullptr;
  return hashes;
}

TEST(NoxHavokScene, SixHundredFramesAreTheSameOnOneAndEightJobThreads) {
  noxSceneCounts counts;
  const std::vector<u32> one = noxSceneRun(1, 600, false, &counts);
  const std::vector<u32> eight = noxSceneRun(8, 600, false);
  ASSERT_EQ(one.size(), eight.size());
  // The size itself stands for no difference, since valid indices end one below it.
  u32 firstDifference = u32(one.size());
  for (u32 i = 0; i < one.size() && firstDifference == one.size(); ++i)
    if (one[i] != eight[i]) firstDifference = i;
  EXPECT_EQ(firstDifference, one.size()) << "the worlds part at this frame";
  // The scene did move: shots, swings and impacts all sounded.
  EXPECT_NE(one.front(), one.back());
  EXPECT_GT(counts.mShotSounds, 0u);
  EXPECT_GT(counts.mMeleeSounds, 0u);
  EXPECT_GT(counts.mImpactSounds, 0u);
  EXPECT_EQ(counts.mCratesLeft, 24u);
}

TEST(NoxHavokScene, TwoThousandBodiesAreTheSameOnOneAndEightJobThreads) {
  noxSceneCounts counts;
  // 20 frames end before the first rebuild at frame 25, so all 2000 crates keep their first
  // bodies.
  const std::vector<u32> one = noxSceneRun(1, 20, false, &counts, 2000);
  const std::vector<u32> eight = noxSceneRun(8, 20, false, nullptr, 2000);
  EXPECT_EQ(one, eight);
  EXPECT_EQ(counts.mCratesLeft, 2000u);
}

TEST(NoxHavokScene, OwnersKilledAndBodiesRemovedInsideThePassesRunClean) {
  noxSceneCounts counts;
  // Both runs use eight threads: the deletions must lead to the same world each time, whatever the
  // scheduling.
  const std::vector<u32> a = noxSceneRun(8, 120, true, &counts);
  const std::vector<u32> b = noxSceneRun(8, 120, true);
  EXPECT_EQ(a, b);
  // Fewer than 24 shows that pushes did delete crates; without that the run would have tested
  // nothing.
  EXPECT_LT(counts.mCratesLeft, 24u);
}

}  // namespace

ZE_DTI_DEFINE(noxSceneJobMain, sMain, 0, 0)
