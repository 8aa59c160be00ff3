// A crowd of 100 model units of 60 joints walking on a parallel unit line:
// motion evaluation, joint pass and world matrices per frame over 1, 2, 4 and
// 8 job threads, beside a plain loop with GLM over the same encoded keys (per
// joint the keys decoded from the motion's bytes, their lerp or nlerp, the
// local matrix and its product with the parent's) spread over the same number
// of std::threads. The walk carries a scale track, so both sides compose
// every child with its parent's scale taken along the child's own axes (the
// parent's row lengths and normalised rows). Both give the same joint
// matrices. Goals: within 1.2x of the plain loop, and near-linear scaling to
// four threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/BenchMotionKeys.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/sUnit.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "tools/model/CharacterBuilder.h"

namespace {

constexpr u32 kCrowd = 100;
constexpr u32 kJoints = 60;
constexpr u32 kLine = 3;

class benchMotionMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = sMain::kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

// The biped's skeleton and walk, shared by both sides.
struct Character {
  modelWriter::Model model;
  rMotionList* list = nullptr;
  // The walk's rotation, translation and scale tracks per joint index
  // (format 0: none), read by the plain loop from the motion's own key bytes.
  std::vector<benchmotion::BenchTrackView> rotTracks, transTracks, scaleTracks;
  bool scaleMode = false;  // some track scales: every joint takes the scaled composition
  u32 frames = 0;
  f32 loopFrame = 0;
};

Character& character() {
  static Character c = [] {
    Character c;
    c.model = *charBuild::biped(kJoints);
    const auto motions = charBuild::bipedMotions(kJoints);
    std::vector<u8> bytes = motionWriter::buildLmt(*motions);
    c.list = new rMotionList;
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!c.list->load(&stream)) std::abort();
    const rMotionList::Motion* walk = c.list->getMotion(charBuild::kMotionWalk);
    c.frames = walk->mFrameNum;
    c.loopFrame = f32(walk->mLoopFrame);
    c.rotTracks.assign(kJoints, benchmotion::BenchTrackView{});
    c.transTracks.assign(kJoints, benchmotion::BenchTrackView{});
    c.scaleTracks.assign(kJoints, benchmotion::BenchTrackView{});
    for (u32 t = 0; t < walk->mTrackNum; ++t) {
      const cMotion::Track& track = walk->mpTrack[t];
      u32 j = 0;
      while (j < kJoints && c.model.joints[j].number != track.mJointNo) ++j;
      if (j == kJoints || track.mKind > 2) continue;
      c.scaleMode = c.scaleMode || track.mKind == 2;
      const benchmotion::BenchTrackView view{track.mFormat, track.mpKey, track.mKeySize, f32(c.frames),
                                             track.mReference};
      (track.mKind == 0 ? c.rotTracks : track.mKind == 1 ? c.transTracks : c.scaleTracks)[j] = view;
    }
    return c;
  }();
  return c;
}

f32 startFrame(u32 i) { return f32(i % 24) * 0.31f; }
constexpr f32 kSpeed = 0.75f;

// Our side: model units with the biped's joints on a parallel line.
class Crowd {
public:
  explicit Crowd(u32 participants) {
    mMain.setParticipants(participants);
    Character& c = character();
    for (u32 i = 0; i < kCrowd; ++i) {
      auto u = std::make_unique<uModel>();
      u8* map = mMaps.emplace_back(std::make_unique<u8[]>(256)).get();
      for (u32 n = 0; n < 256; ++n) map[n] = uModel::kNoJoint;
      uModel::Joint* joints = new uModel::Joint[kJoints];
      for (u32 j = 0; j < kJoints; ++j) {
        const modelWriter::Joint& mj = c.model.joints[j];
        joints[j].mNo = mj.number;
        joints[j].mParent = mj.parent;
        joints[j].mSymmetry = mj.mirror;
        joints[j].mTrans = {mj.offset[0], mj.offset[1], mj.offset[2]};
        map[mj.number] = u8(j);
      }
      u->mJoint = joints;
      u->mJointNum = kJoints;
      u->mpJointNoMap = map;
      u->setMotionLayerNum(1);
      u->setMotionList(c.list, 0);
      u->setMotion(0, charBuild::kMotionWalk, 0.0f, startFrame(i), kSpeed, 0x0001);  // in place
      u->mPos = {f32(i % 10) * 2.0f, 0.0f, f32(i / 10) * 2.0f};
      u->setState(cUnit::kStateActive);
      mUnits.addUnit(kLine, u.get());
      mModels.push_back(std::move(u));
    }
    mUnits.getLine(kLine)->setParallel(true);
  }
  ~Crowd() {
    for (auto& u : mModels) {
      mUnits.removeUnit(u.get());
      u->setMotionList(nullptr, 0);
      delete[] u->mJoint;
      u->mJoint = nullptr;
      u->mJointNum = 0;
      u->mpJointNoMap = uModel::sNoJointMap;
    }
  }
  void frame() {
    mUnits.move();
    mUnits.moveAfter();
    mUnits.moveLast();
  }
  const uModel& unit(u32 i) const { return *mModels[i]; }

private:
  benchMotionMain mMain;
  sUnit mUnits;
  std::vector<std::unique_ptr<uModel>> mModels;
  std::vector<std::unique_ptr<u8[]>> mMaps;
};

// The reference: the same crowd as plain arrays, posed by a hand-written loop
// with GLM on `participants - 1` threads made once and the calling thread.
class PlainCrowd {
public:
  explicit PlainCrowd(u32 participants) : mStart(participants), mDone(participants) {
    mFrame.resize(kCrowd);
    mWorld.resize(kCrowd * kJoints);
    mWalks.resize(kCrowd * kJoints * 3);
    mUnitMat.resize(kCrowd);
    for (u32 i = 0; i < kCrowd; ++i) {
      mFrame[i] = startFrame(i);
      mUnitMat[i] = glm::translate(glm::mat4(1.0f), glm::vec3(f32(i % 10) * 2.0f, 0.0f, f32(i / 10) * 2.0f));
    }
    for (u32 t = 1; t < participants; ++t)
      mThreads.emplace_back([this] {
        for (;;) {
          mStart.arrive_and_wait();
          if (mStop) return;
          work();
          mDone.arrive_and_wait();
        }
      });
  }
  ~PlainCrowd() {
    mStop = true;
    if (!mThreads.empty()) mStart.arrive_and_wait();
    for (std::thread& t : mThreads) t.join();
  }
  void frame() {
    mNext = 0;
    if (!mThreads.empty()) mStart.arrive_and_wait();
    work();
    if (!mThreads.empty()) mDone.arrive_and_wait();
  }
  const glm::mat4& world(u32 i, u32 j) const { return mWorld[i * kJoints + j]; }

private:
  void work() {
    for (u32 i; (i = mNext.fetch_add(1, std::memory_order_relaxed)) < kCrowd;) pose(i);
  }
  void pose(u32 i) {
    const Character& c = character();
    const f32 f = mFrame[i];
    const modelWriter::Joint* joints = c.model.joints.data();
    glm::mat4* world = &mWorld[i * kJoints];
    benchmotion::Walk* walks = &mWalks[i * kJoints * 3];
    for (u32 j = 0; j < kJoints; ++j) {
      glm::quat q(1, 0, 0, 0);
      benchmotion::BenchKey key;
      if (c.rotTracks[j].format) {
        benchmotion::handSample(c.rotTracks[j], &walks[3 * j], f, &key);
        q = glm::quat(key.v[3], key.v[0], key.v[1], key.v[2]);
      }
      glm::vec3 p(joints[j].offset[0], joints[j].offset[1], joints[j].offset[2]);
      if (c.transTracks[j].format) {
        benchmotion::handSample(c.transTracks[j], &walks[3 * j + 1], f, &key);
        p = glm::vec3(key.v[0], key.v[1], key.v[2]);
      }
      glm::vec3 s(1.0f);
      if (c.scaleTracks[j].format) {
        benchmotion::handSample(c.scaleTracks[j], &walks[3 * j + 2], f, &key);
        s = glm::vec3(key.v[0], key.v[1], key.v[2]);
      }
      glm::mat4 local = glm::mat4_cast(q);
      const bool root = joints[j].parent == 255;
      const glm::mat4& parent = root ? mUnitMat[i] : world[joints[j].parent];
      if (c.scaleMode && !root) {
        world[j] = scaledChild(parent, local, p, s);
        continue;
      }
      if (c.scaleMode)
        for (int a = 0; a < 3; ++a) local[a] *= s[a];
      local[3] = glm::vec4(p, 1.0f);
      world[j] = parent * local;
    }
    f32 next = f + kSpeed;
    if (next >= f32(c.frames)) {
      next -= f32(c.frames) - c.loopFrame;
      // Played from the loop frame again: the walked keys are found from the start.
      for (u32 w = 0; w < 3 * kJoints; ++w) walks[w] = benchmotion::Walk{};
    }
    mFrame[i] = next;
  }

  // The child's axes scaled by the parent's: with L the lengths of the
  // parent's first three axes and N the parent with those axes normalised,
  // axis a is s_a L_a N R_a and the position N (L p) plus the parent's.
  static glm::mat4 scaledChild(const glm::mat4& parent, const glm::mat4& rot, const glm::vec3& p,
                               const glm::vec3& s) {
    glm::mat4 n(0.0f);
    glm::vec3 len;
    for (int a = 0; a < 3; ++a) {
      len[a] = glm::length(parent[a]);
      n[a] = len[a] >= 1.1920929e-7f ? parent[a] / len[a] : parent[a];
    }
    glm::mat4 out;
    for (int a = 0; a < 3; ++a) out[a] = (s[a] * len[a]) * (n * glm::vec4(glm::vec3(rot[a]), 0.0f));
    out[3] = n * glm::vec4(p * len, 0.0f) + parent[3];
    return out;
  }

  std::vector<f32> mFrame;
  std::vector<glm::mat4> mWorld;
  std::vector<glm::mat4> mUnitMat;
  std::vector<benchmotion::Walk> mWalks;  // per unit and joint: rotation, translation, scale
  std::vector<std::thread> mThreads;
  std::barrier<> mStart, mDone;
  std::atomic<u32> mNext{0};
  std::atomic<bool> mStop{false};
};

void BM_ModelCrowd(benchmark::State& state) {
  Crowd crowd(u32(state.range(0)));
  for (auto _ : state) crowd.frame();
  state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_ModelCrowd)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_PlainCrowdGlm(benchmark::State& state) {
  PlainCrowd crowd(u32(state.range(0)));
  for (auto _ : state) crowd.frame();
  state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_PlainCrowdGlm)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Both sides after a few frames: the same joint matrices (row-vector ours,
// column-vector GLM's, so ours transposed) within float rounding.
void checkSameMatrices() {
  Crowd ours(1);
  PlainCrowd plain(1);
  for (int f = 0; f < 5; ++f) {
    ours.frame();
    plain.frame();
  }
  f32 worst = 0;
  for (u32 i = 0; i < kCrowd; ++i)
    for (u32 j = 0; j < kJoints; ++j) {
      const ZeMatrix& a = ours.unit(i).mJoint[j].mWorldMat;
      const glm::mat4& b = plain.world(i, j);
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) worst = std::fmax(worst, std::fabs(a[r][col] - b[r][col]));
    }
  std::printf("largest joint-matrix difference, ours vs the plain loop: %g\n", worst);
  if (!(worst < 1e-3f)) {
    std::printf("the two sides disagree\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameMatrices();
  std::vector<BenchRatio> ratios;
  for (u32 n : {1u, 2u, 4u, 8u}) {
    char ours[48], reference[48], label[96];
    std::snprintf(ours, sizeof ours, "BM_ModelCrowd/%u/process_time/real_time", n);
    std::snprintf(reference, sizeof reference, "BM_PlainCrowdGlm/%u/process_time/real_time", n);
    std::snprintf(label, sizeof label, "100 characters x 60 joints, %u thread(s), vs a plain GLM loop", n);
    ratios.push_back({ours, reference, 1.0 / 1.2, label});
  }
  // Scaling: one thread's time over four threads' at least 0.75x per core
  // that serves them (3x on four cores; linear would be 4).
  return runBenchmarksWithRatios(ratios, {},
                                 {{"BM_ModelCrowd/4/process_time/real_time", "BM_ModelCrowd/1/process_time/real_time", 4,
                                   0.75, 0, "crowd on 4 threads vs 1 (scaling)"}});
}
