// Display pieces and parked rotors. 1,000 display pieces (uOm086a) through
// their frame's update (the invincibility countdown, the fresh-hit check),
// a tenth of them struck in the first frame, beside a plain loop over
// std::vector records doing the same checks by hand; the lives and timers
// are compared first. Goal: a frame of the pieces under 0.5 ms (the
// counter us/frame), no heap allocation. 1,000 rotors (uOm1316) spinning
// their two joints about Y, each re-read into its angle, beside the same
// spin through GLM (glm::eulerAngleY, glm::extractEulerAngleZXY); the
// angles are compared to 1e-5 first. Goal: GLM's time / ours at least 0.8,
// no heap allocation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmDisp.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

constexpr u32 kPieces = 1000, kRotors = 1000;
constexpr u32 kFrames = 100;
constexpr f32 kDt = 1.0f / 60.0f;
constexpr s32 kStruckEvery = 10;
constexpr f32 kStrikeInvincible = 0.5f;

// A plain piece: its life and invincibility, and this frame's hit.
struct RefPiece {
  s32 mLife = 1;
  f32 mMuteki = 0.0f;
  bool mbHit = false;
  s32 mPoints = 0;
  f32 mHitMuteki = 0.0f;
};

// A plain rotor: its angle and its two joints' local matrices.
struct RefRotor {
  f32 mAngle = 0.0f;
  glm::mat4 mJoint[2] = {glm::mat4(1.0f), glm::mat4(1.0f)};
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<std::unique_ptr<Bare<uOm086a>>> mPieces;
  std::vector<RefPiece> mRefPieces;
  std::unique_ptr<Bare<uOm086a>> mStriker;
  std::vector<std::unique_ptr<Bare<uOm1316>>> mRotors;
  std::vector<uModel::Joint> mJoints;  // two a rotor
  u8 mJointMap[256];
  std::vector<RefRotor> mRefRotors;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDt;
    mStriker = make<uOm086a>(ZeVector3(0, 0, -500.0f));
    for (u32 i = 0; i < kPieces; ++i) {
      mPieces.push_back(make<uOm086a>(ZeVector3(f32(i % 40) * 100.0f, 0, f32(i / 40) * 100.0f)));
      mPieces.back()->mHit.setup(mPieces.back().get(), 1, true);
      mRefPieces.emplace_back();
    }
    for (u8& e : mJointMap) e = 255;
    mJointMap[1] = 0;
    mJointMap[2] = 1;
    mJoints.resize(2 * kRotors);
    for (u32 i = 0; i < kRotors; ++i) {
      mRotors.push_back(make<uOm1316>(ZeVector3(f32(i % 40) * 100.0f, 300.0f, f32(i / 40) * 100.0f)));
      uOm1316& rotor = *mRotors.back();
      uModel::Joint* joints = &mJoints[2 * i];
      joints[0].mNo = 1, joints[1].mNo = 2;
      joints[0].mTrans = ZeVector3(0, 40, 0), joints[1].mTrans = ZeVector3(0, 80, 0);
      rotor.mJoint = joints;
      rotor.mJointNum = 2;
      rotor.mpJointNoMap = mJointMap;
      // Rotors start at angles of their own.
      rotor.mSpinAngle = f32(i) * 0.001f;
      RefRotor ref;
      ref.mAngle = rotor.mSpinAngle;
      ref.mJoint[0][3] = glm::vec4(0, 40, 0, 1);
      ref.mJoint[1][3] = glm::vec4(0, 80, 0, 1);
      mRefRotors.push_back(ref);
    }
  }
  ~World() {
    for (auto& rotor : mRotors) {
      rotor->mJoint = nullptr;
      rotor->mJointNum = 0;
      rotor->mpJointNoMap = uModel::sNoJointMap;
      rotor->preDelete();
    }
    for (auto& piece : mPieces) piece->preDelete();
    mStriker->preDelete();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  template <class T>
  static std::unique_ptr<Bare<T>> make(const ZeVector3& at) {
    auto piece = std::make_unique<Bare<T>>();
    piece->setState(cUnit::kStateActive);
    piece->mPos = at;
    piece->init();
    return piece;
  }

  // A tenth of the pieces struck by the striker, for one frame.
  void strike(bool on) {
    for (u32 i = 0; i < kPieces; i += kStruckEvery) {
      DmgInfo* record = mPieces[i]->mHit.getDmgInfo();
      record->Flag = on;
      record->DmgPoint = 1;
      record->MutekiTimer = kStrikeInvincible;
      record->setAttacker(mStriker.get());
      RefPiece& ref = mRefPieces[i];
      ref.mbHit = on;
      ref.mPoints = 1;
      ref.mHitMuteki = kStrikeInvincible;
    }
  }

  void piecesOurs() {
    for (auto& piece : mPieces) piece->update();
  }
  void piecesReference() {
    for (RefPiece& r : mRefPieces) {
      if (r.mMuteki > 0.0f) r.mMuteki = std::max(0.0f, r.mMuteki - kDt);
      if (r.mMuteki <= 0.0f && r.mbHit) {
        r.mLife = std::max(0, std::min(1, r.mLife - r.mPoints));
        r.mMuteki = r.mHitMuteki;
      }
    }
  }
  void rotorsOurs() {
    for (auto& rotor : mRotors) rotor->spinJoints(kDt);
  }
  void rotorsReference() {
    const f32 turn = kDt * uOm1316::kSpinRate;
    for (RefRotor& r : mRefRotors) {
      r.mAngle += turn;
      // As ours: the turn made once for both joints, each keeping its
      // place, and the angle re-read once.
      const glm::mat4 turned = glm::eulerAngleY(r.mAngle);
      for (glm::mat4& joint : r.mJoint) {
        const glm::vec4 at = joint[3];
        joint = turned;
        joint[3] = at;
      }
      f32 z = 0, x = 0, y = 0;
      glm::extractEulerAngleZXY(turned, z, x, y);
      r.mAngle = y;
    }
  }

  bool samePieces() const {
    for (u32 i = 0; i < kPieces; ++i) {
      const uOm086a& piece = *mPieces[i];
      const RefPiece& r = mRefPieces[i];
      if (piece.mLife != r.mLife || std::fabs(piece.mMutekiTimer - r.mMuteki) > 1e-4f) {
        std::fprintf(stderr, "piece %u: life %d/%d, invincible %g/%g\n", i, piece.mLife, r.mLife,
                     piece.mMutekiTimer, r.mMuteki);
        return false;
      }
    }
    return true;
  }
  bool sameRotors() const {
    for (u32 i = 0; i < kRotors; ++i) {
      const f32 ours = mRotors[i]->mSpinAngle, theirs = mRefRotors[i].mAngle;
      // The same angle, perhaps a whole turn apart.
      f32 d = std::fmod(std::fabs(ours - theirs), 6.28318531f);
      d = std::min(d, 6.28318531f - d);
      if (d > 1e-5f) {
        std::fprintf(stderr, "rotor %u: angle %.7f, GLM's %.7f\n", i, ours, theirs);
        return false;
      }
    }
    return true;
  }
};

World* gWorld = nullptr;

void BM_DisplayPieces(benchmark::State& state) {
  u64 runs = 0;
  std::chrono::nanoseconds spent{0};
  runFramesCountingAllocations(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    for (u32 i = 0; i < kFrames; ++i) gWorld->piecesOurs();
    spent += std::chrono::steady_clock::now() - start;
    ++runs;
  }, "allocs/frame", kFrames);
  state.counters["us/frame"] = runs ? f64(spent.count()) * 1e-3 / f64(runs) / f64(kFrames) : 0.0;
}
BENCHMARK(BM_DisplayPieces)->Unit(benchmark::kMicrosecond);

void BM_DisplayPiecesVector(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gWorld->piecesReference();
    benchmark::DoNotOptimize(gWorld->mRefPieces.data());
  }
}
BENCHMARK(BM_DisplayPiecesVector)->Unit(benchmark::kMicrosecond);

void BM_RotorSpin(benchmark::State& state) {
  runFramesCountingAllocations(state, [] {
    for (u32 i = 0; i < kFrames; ++i) gWorld->rotorsOurs();
  }, "allocs/frame", kFrames);
}
BENCHMARK(BM_RotorSpin)->Unit(benchmark::kMicrosecond);

void BM_RotorSpinGlm(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gWorld->rotorsReference();
    benchmark::DoNotOptimize(gWorld->mRefRotors.data());
  }
}
BENCHMARK(BM_RotorSpinGlm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  world.strike(true);
  world.piecesOurs();
  world.piecesReference();
  world.strike(false);
  for (u32 f = 0; f < 60; ++f) {
    world.piecesOurs();
    world.piecesReference();
    world.rotorsOurs();
    world.rotorsReference();
  }
  if (!world.samePieces() || !world.sameRotors()) {
    std::fprintf(stderr, "the objects and the plain loops end in different states\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_DisplayPieces", "BM_DisplayPiecesVector", 0,
        "1000 display pieces' update x 100 frames beside a std::vector loop of the same checks"},
       {"BM_RotorSpin", "BM_RotorSpinGlm", 0.8,
        "1000 rotors' two-joint spin x 100 frames beside glm::eulerAngleY and glm::extractEulerAngleZXY"}},
      {{"BM_DisplayPieces", "allocs/frame", 0.0, "the display pieces' frames allocate nothing"},
       {"BM_DisplayPieces", "us/frame", 500.0, "a frame of the 1000 display pieces under 0.5 ms"},
       {"BM_RotorSpin", "allocs/frame", 0.0, "the rotors' frames allocate nothing"}});
}
