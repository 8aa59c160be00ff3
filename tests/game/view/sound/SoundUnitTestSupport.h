// The sound units' tests: a threadless engine on a capture device under the
// game's main system, with one SE request set (number 7) and one stream set
// (number 3), and the commands the units queued since the last drain.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace soundunit_test {

// One queued command, in the terms the tests compare.
struct Posted {
  u32 mKind;
  s32 mMode;  // starts: 0 plain, 1 at a position, 2 on a joint; parameters: the sub-kind
  const cResource* mpRequest;
  s32 mNumber;
  std::uintptr_t mOwner;
  u32 mWord0;
  f32 mPos[3];
  s32 mJoint;
};

class SoundUnitFixture : public ::testing::Test {
protected:
  void SetUp() override {
    mApp.mbActive = true;
    sNoxMain::setSoundOutput(&mFactory, false);
    mpMain = std::make_unique<sNoxMain>();
    mpMain->mDeltaTime = 1.0f;
    mpEngine = sSoundN::get();
    mpSound = sNoxSound::get();
    ASSERT_TRUE(mpEngine && mpSound);
    // Model units ask for the null-white texture when they are made.
    if (sResource* resources = sResource::get()) resources->setRootDirectory(mRoot.string().c_str());
    mpEngine->move();
    mpSe = new rSoundRequest;
    rSoundRequest::Request entry;
    entry.mReqNo = 7;
    mpSe->mRequests.push_back(entry);
    mpStream = new rSoundStreamRequest;
    rSoundStreamRequest::Request stream;
    stream.mReqNo = 3;
    stream.mVol = 100;
    mpStream->mRequests.push_back(stream);
  }
  void TearDown() override {
    mpEngine->move();
    mpSe->release();
    mpStream->release();
    mpMain.reset();
    sNoxMain::setSoundOutput(nullptr, true);
  }
  static Posted summary(const sSoundN::Command& c) {
    Posted p{c.mKind, c.mMode, c.mpRequest, c.mRequestNo, c.mOwner, c.mParam.mWords[0], {}, c.mParam.mJoint};
    for (u32 a = 0; a < 3; ++a) p.mPos[a] = std::bit_cast<f32>(c.mParam.mWords[a]);
    return p;
  }
  // The SE (or stream) commands queued since the last call; the queues are
  // drained after.
  std::vector<Posted> takeSe() { return take(false); }
  std::vector<Posted> takeStream() { return take(true); }
  std::vector<Posted> take(bool stream) {
    std::vector<Posted> out;
    const u32 n = stream ? mpEngine->getStreamQueueCount() : mpEngine->getSeQueueCount();
    for (u32 i = 0; i < n; ++i) out.push_back(summary(stream ? mpEngine->getStreamCommand(i) : mpEngine->getSeCommand(i)));
    return out;
  }
  void drain() { mpEngine->move(); }
  static std::uintptr_t key(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
  static u32 count(const std::vector<Posted>& v, u32 kind, s32 mode = -2) {
    u32 n = 0;
    for (const Posted& p : v) n += p.mKind == kind && (mode == -2 || p.mMode == mode);
    return n;
  }
  static const Posted* find(const std::vector<Posted>& v, u32 kind, s32 mode = -2) {
    for (const Posted& p : v)
      if (p.mKind == kind && (mode == -2 || p.mMode == mode)) return &p;
    return nullptr;
  }

  gametest::ModelRoot mRoot;
  sApp mApp;
  audio::CaptureFactory mFactory;
  std::unique_ptr<sNoxMain> mpMain;
  sSoundN* mpEngine = nullptr;
  sNoxSound* mpSound = nullptr;
  rSoundRequest* mpSe = nullptr;
  rSoundStreamRequest* mpStream = nullptr;
};

}  // namespace soundunit_test
