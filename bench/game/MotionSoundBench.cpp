// The motion sound units of 64 models with 8 motion layers each, every
// event bit of every layer rising every other frame, posting into a
// threadless sound engine on a capture device: the units' frame makes no
// heap allocation (the engine's queue is drained between frames, outside the
// count).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundN.h"

namespace {

// Gives each of 64 models a motion sound unit, writes the sequence word of every motion layer,
// then moves the units and counts the heap allocations made in that step alone. main first runs
// one frame with all bits set in a world of its own and returns 1 unless every bit played a sound.
// The benchmark then builds a fresh world and feeds it rising frame numbers, so the words
// alternate between clear and set.
constexpr u32 kMotionBenchModels = 64;

struct MotionSoundWorld {
  MotionSoundWorld() {
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    // Without threads the engine advances through the explicit move calls in frame and the
    // destructor.
    setup.mbThreads = false;
    mpEngine = std::make_unique<sSoundN>(setup);
    mpSound = std::make_unique<sNoxSound>();
    mpRequest = new rSoundRequest;
    rSoundRequest::Request entry;
    // Must equal the SeReqID of the table rows below, which all ask for 7.
    entry.mReqNo = 7;
    mpRequest->mRequests.push_back(entry);
    mpTable = new rSoundMotionSe;
    for (u32 r = 0; r < 4; ++r) {
      auto* data = new rSoundMotionSe::cSoundMotionSeData;
      data->SeJointID = s32(r % 2);
      data->SeReqID = 7;
      data->Attribute = r & 1;  // half attached, half at the joint's position
      data->setSoundRequest(mpRequest);
      mpTable->addData(data);
    }
    // Packs two row numbers into each word, both kept within the table's four rows: k = 1 gives
    // 0x00020001, and k = 3 wraps to 0x00000003. Sixteen words thus hold 32 numbers, one for each
    // bit of a sequence word.
    for (u32 k = 0; k < 16; ++k) mNumbers.mParam[k] = (k % 4) | ((k + 1) % 4) << 16;
    // Joint numbers 0 and 1 map to themselves and the rest keep 0xFF.
    std::memset(mMap, 0xFF, sizeof mMap);
    mMap[0] = 0;
    mMap[1] = 1;
    for (u32 m = 0; m < kMotionBenchModels; ++m) {
      auto* model = new uModel;
      mJoints.emplace_back(new uModel::Joint[2]);
      mJoints.back()[1].mNo = 1;
      // A borrowed pointer: mJoints may move its unique_ptrs as it grows, but the joint arrays
      // themselves stay put.
      model->mJoint = mJoints.back().get();
      model->mJointNum = 2;
      model->mpJointNoMap = mMap;
      model->setMotionLayerNum(uModel::kLayerMax);
      for (uModel::Motion& layer : model->mMotion) layer.mpSequenceTable[1] = &mNumbers;
      mModels.push_back(model);
      auto sound = std::make_unique<uSoundMotionSe>(model);
      sound->setSeResource(mpTable);
      sound->mLayerMask = 0xFF;
      mUnits.push_back(std::move(sound));
    }
  }
  ~MotionSoundWorld() {
    // The units go first because they were built on the models deleted below.
    mUnits.clear();
    for (uModel* model : mModels) {
      // The sequence, joints and map belong to this world, so they are detached before the model's
      // destructor runs.
      for (uModel::Motion& layer : model->mMotion) layer.mpSequenceTable[1] = nullptr;
      model->mJoint = nullptr;
      model->mJointNum = 0;
      model->mpJointNoMap = uModel::sNoJointMap;
      delete model;
    }
    mpTable->release();
    mpRequest->release();
    mpEngine->move();
  }
  // One frame: every layer's word set on odd frames (32 rising bits), clear
  // on even ones.
  u64 frame(u32 n) {
    // The clear frames are what let the bits rise again; a word left set would have no rising bits
    // on the next frame.
    const u32 word = (n & 1) ? 0xFFFFFFFFu : 0u;
    for (uModel* model : mModels)
      for (uModel::Motion& layer : model->mMotion) layer.mSequence[0] = word;
    const u64 before = benchHeapAllocations();
    for (const auto& unit : mUnits) unit->move();
    const u64 made = benchHeapAllocations() - before;
    mpEngine->move();
    return made;
  }

  // Declaration order matters: the engine is given a pointer to mFactory, so the factory must be
  // destroyed after it.
  sMain mMain;
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpEngine;
  std::unique_ptr<sNoxSound> mpSound;
  rSoundRequest* mpRequest = nullptr;
  rSoundMotionSe* mpTable = nullptr;
  rMotionList::Sequence mNumbers{};
  u8 mMap[256];
  std::vector<std::unique_ptr<uModel::Joint[]>> mJoints;
  std::vector<uModel*> mModels;
  std::vector<std::unique_ptr<uSoundMotionSe>> mUnits;
};

void BM_MotionSounds(benchmark::State& state) {
  MotionSoundWorld world;
  u64 allocations = 0;
  u32 n = 0;
  for (auto _ : state) allocations += world.frame(n++);
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations());
  // A computed average, not a measurement: 64 x 8 x 32 = 16,384 starts on a set frame and none on
  // a clear one, so 8,192.
  state.counters["starts_per_frame"] = f64(kMotionBenchModels) * 8 * 32 / 2;
}

BENCHMARK(BM_MotionSounds);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    // Every rising bit plays: 64 models x 8 layers x 32 bits.
    MotionSoundWorld world;
    // An odd number, so every word is set. The world is destroyed at the end of this block, before
    // the benchmark builds its own.
    world.frame(1);
    if (world.mpSound->mSeRequestNum != kMotionBenchModels * 8 * 32) {
      std::fprintf(stderr, "%u sounds played, not %u\n", world.mpSound->mSeRequestNum, kMotionBenchModels * 8 * 32);
      return 1;
    }
  }
  return runBenchmarksWithRatios({}, {{"BM_MotionSounds", "allocs_per_frame", 0,
                                       "heap allocations per frame, motion sounds of 64 models x 8 layers"}});
}
