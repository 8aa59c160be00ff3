// Actor emitters: 100 actor models with 8 controlled emitters each, 1,000
// frames of their effects following the joints (joint number, position at
// the joint's offset and direction in the joint's frame written to the
// effect), beside a plain loop over a std::vector of the same records doing
// the same joint lookups and follow writes on effects it holds by pointer.
// The effects' places are checked equal before timing; the frames make no
// heap allocation.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"
#include "effect/set/uEffectEdit.h"
#include "effect/model/uActorModel.h"

namespace {

constexpr u32 kActorBenchActors = 100;
constexpr u32 kActorBenchEmitters = 8;
constexpr u32 kActorBenchFrames = 1000;
constexpr u32 kActorBenchJoints = 4;

// What the plain loop needs for one emitter. Both pointers are borrowed: the model belongs to
// mActors and the effect to mPlainEffects.
struct PlainEmitter {
  const uModel* mpModel;
  u8 mJoint;
  ZeVector3 mOfs, mDir;
  uEffectEdit* mpEffect;
};

struct ActorBenchScene {
  std::unique_ptr<sUnit> mUnits = std::make_unique<sUnit>();
  std::unique_ptr<sEffect> mEffects = std::make_unique<sEffect>();
  rEffectSetDataList* mpList = new rEffectSetDataList;
  std::vector<std::unique_ptr<uActorModel>> mActors;
  std::vector<std::vector<uModel::Joint>> mJoints;
  std::vector<std::array<u8, 256>> mMaps;
  std::vector<PlainEmitter> mPlain;
  std::vector<std::unique_ptr<uEffectEdit>> mPlainEffects;

  ActorBenchScene() {
    // Both vectors get their full size before the loop, because the actors keep pointers into
    // them. Growing mMaps later would move the arrays stored inside it and leave earlier actors
    // with dangling maps.
    mJoints.resize(kActorBenchActors);
    mMaps.resize(kActorBenchActors);
    for (u32 a = 0; a < kActorBenchActors; ++a) {
      auto actor = std::make_unique<uActorModel>();
      std::vector<uModel::Joint>& joints = mJoints[a];
      joints = std::vector<uModel::Joint>(kActorBenchJoints);
      mMaps[a].fill(255);
      for (u32 j = 0; j < kActorBenchJoints; ++j) {
        // The four joints are numbered 1, 3, 5 and 7 but sit at indexes 0 to 3, so a number can't
        // stand in for an index and the map lookup is really needed.
        joints[j].mNo = u8(2 * j + 1);
        joints[j].mParent = j == 0 ? uModel::kNoJoint : u8(j - 1);
        // Gives each joint a turn and place of its own: actor 2, joint 1 is turned by 0.3 rad and
        // stands at (2, 10, 2). Following the wrong joint then shows up in the comparison.
        ZeMatrix m = ZeMatrix::rotationY(0.1f * f32(a + j));
        m[3] = {f32(a), f32(10 * j), f32(a % 7), 1};
        joints[j].mWorldMat = m;
        mMaps[a][joints[j].mNo] = u8(j);
      }
      // The actor only borrows the joints and the map. The scene owns them, and its destructor
      // takes them back.
      actor->mJoint = joints.data();
      actor->mJointNum = kActorBenchJoints;
      actor->mpJointNoMap = mMaps[a].data();
      for (u32 e = 0; e < kActorBenchEmitters; ++e) {
        uActorModel::EffectEmitter& em = *actor->getEffectEmitter(e);
        em.setSetDataList(mpList);
        em.mEmitFlag = true;
        em.mControlFlag = uActorModel::EffectEmitter::kControlJoint | uActorModel::EffectEmitter::kControlPos |
                          uActorModel::EffectEmitter::kControlDir;
        em.mDirType = 1;
        // Uses the joint's number, not its index: e = 5 gives 2 * 1 + 1 = 3, the joint at index 1.
        // Eight emitters over four joints put two on each.
        em.mJointNo = 2 * (e % kActorBenchJoints) + 1;
        em.mJointOfs = ZeVector3(f32(e), 1, 2);
        // For e above 0 this direction is longer than 1, for example about 3.16 for e = 3, so
        // scaling it to unit length changes the result.
        em.mDir = ZeVector3(0, 1, f32(e));
        em.update(actor.get());  // the spawn, outside the timing
        auto plainEffect = std::make_unique<uEffectEdit>();
        mPlain.push_back({actor.get(), u8(em.mJointNo), em.mJointOfs, em.mDir, plainEffect.get()});
        // Moving the unique_ptr leaves the effect itself in place, so the raw pointer just stored
        // in mPlain stays valid.
        mPlainEffects.push_back(std::move(plainEffect));
      }
      mActors.push_back(std::move(actor));
    }
  }
  ~ActorBenchScene() {
    for (auto& actor : mActors) {
      // Each actor is killed and then detached from the borrowed joints and map, so its destructor
      // doesn't meet arrays it doesn't own.
      actor->kill();
      actor->mJoint = nullptr;
      actor->mJointNum = 0;
      actor->mpJointNoMap = uModel::sNoJointMap;
    }
    mActors.clear();
    mPlainEffects.clear();
    // Released only after the actors, whose emitters were given this list, have been destroyed.
    mpList->release();
  }

  void frame() {
    for (auto& actor : mActors) actor->updateEmitters();
  }
  // The same lookups and writes, the effect held by pointer.
  void plainFrame() {
    for (PlainEmitter& p : mPlain) {
      // Turns the joint number into an index. A number without a joint falls back to the model's
      // own world matrix.
      const u8 index = p.mpModel->mpJointNoMap[p.mJoint];
      const ZeMatrix& m = index != uModel::kNoJoint ? p.mpModel->mJoint[index].mWorldMat : p.mpModel->mWorldMat;
      ZeVector3 dir = m.transformVector(p.mDir);
      const f32 length = dir.length();
      // A direction shorter than kTinyLength is left as it is, which avoids dividing by zero.
      if (length >= uEffectEdit::kTinyLength) dir = dir * (1.0f / length);
      p.mpEffect->setJntNo(p.mJoint);
      p.mpEffect->setPos(m.transformPoint(p.mOfs));
      p.mpEffect->setDir(dir);
    }
  }
};

// Held in a global pointer, so main can destroy the scene at a chosen moment and not leave it to
// static destruction.
std::unique_ptr<ActorBenchScene> gActorBench;
ActorBenchScene& actorBench() {
  if (!gActorBench) gActorBench = std::make_unique<ActorBenchScene>();
  return *gActorBench;
}

// Runs each side once and compares with exact float equality, so plainFrame must do the same
// arithmetic as the emitters. i counts on across actors in the order mPlain was filled: actor 3,
// emitter 5 is record 3 * 8 + 5 = 29.
void checkSameFollows() {
  ActorBenchScene& s = actorBench();
  s.frame();
  s.plainFrame();
  u32 i = 0;
  for (auto& actor : s.mActors)
    for (u32 e = 0; e < kActorBenchEmitters; ++e, ++i) {
      const uEffectEdit* ours = actor->getEffectEmitter(e)->getEffect();
      const uEffectEdit* plain = s.mPlain[i].mpEffect;
      if (!ours || ours->mPos != plain->mPos || ours->mDir != plain->mDir ||
          ours->mJntNo != plain->mJntNo) {
        std::fprintf(stderr, "emitter %u follows differently from the plain loop\n", i);
        std::exit(1);
      }
    }
}

void BM_ActorEmitterFrames(benchmark::State& state) {
  ActorBenchScene& s = actorBench();
  // The scene already exists and has run a frame in checkSameFollows, so neither the spawns nor
  // the first frame are counted. The counter is a total over all iterations, and a single
  // allocation in any frame makes it non-zero.
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (u32 f = 0; f < kActorBenchFrames; ++f) s.frame();
  state.counters["heap_allocs"] = double(benchHeapAllocations() - before);
  state.SetItemsProcessed(state.iterations() * kActorBenchFrames * kActorBenchActors * kActorBenchEmitters);
}
BENCHMARK(BM_ActorEmitterFrames)->Unit(benchmark::kMillisecond);

void BM_ActorEmitterFramesPlain(benchmark::State& state) {
  ActorBenchScene& s = actorBench();
  for (auto _ : state)
    for (u32 f = 0; f < kActorBenchFrames; ++f) s.plainFrame();
  // One iteration covers 1,000 * 100 * 8 = 800,000 emitter updates, the same number as on the
  // other side.
  state.SetItemsProcessed(state.iterations() * kActorBenchFrames * kActorBenchActors * kActorBenchEmitters);
}
BENCHMARK(BM_ActorEmitterFramesPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameFollows();
  const int code = runBenchmarksWithRatios(
      {{"BM_ActorEmitterFrames", "BM_ActorEmitterFramesPlain", 0.8,
        "100 actors x 8 controlled emitters, 1,000 frames, vs a plain std::vector loop"}},
      {{"BM_ActorEmitterFrames", "heap_allocs", 0, "emitter frames allocate nothing"}});
  // Destroys the scene before main returns, while the program's other statics still exist.
  gActorBench.reset();
  return code;
}
