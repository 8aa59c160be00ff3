// The SE voices in the mixer: each voice's chain decodes its ADPCM sample,
// follows its pitch and low-pass, and joins the main mix and its send bus.
#include <new>

#include "sound/sSoundNSeChain.h"

namespace {
constexpr std::align_val_t kSeBufferAlign{32};
// The area holds kChannelMax source buffers first, then kChannelMax output buffers of one block
// each.
constexpr u32 kSeAreaFloats = sSoundN::kChannelMax * (sSoundN::SeChain::kSourceFloats + sSoundN::kBlockFrames);
}  // namespace

sSoundN::SeChain::SeChain() : mChain(&mSource) {
  mpBufferArea = new (kSeBufferAlign) f32[kSeAreaFloats]();
  for (u32 c = 0; c < kChannelMax; ++c) {
    mSourceBuffers[c] = {mpBufferArea + c * kSourceFloats, kSourceFloats * u32(sizeof(f32))};
    mChainBuffers[c] = {mpBufferArea + kChannelMax * kSourceFloats + c * kBlockFrames,
                        kBlockFrames * u32(sizeof(f32))};
  }
  mSource.setBuffer(mSourceBuffers);
  mChain.setBuffer(mChainBuffers);
}

sSoundN::SeChain::~SeChain() { ::operator delete[](mpBufferArea, kSeBufferAlign); }

void sSoundN::SeChain::setSample(const ADPCMSourceUnit::Sample* sample) {
  // The sample goes in before the reset, because the source's reset takes its frame count,
  // channels and loop points from it.
  mSource.setSample(sample);
  mChain.reset();
}

sSoundN::SeVoice::SeVoice(sSoundN* sound) : Voice(sound), mpChain(new SeChain) {}

void sSoundN::mixSeVoices() {
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    const MixParam& param = mMixParams[i];
    // A voice that is skipped here leaves its chain untouched, so it picks up at the same frame
    // later.
    if (param.mState != 1 || !voice.mpSource) continue;
    SeChain& chain = *voice.mpChain;
    // The pitch must be set before the pull, since it decides how many source frames the block
    // takes.
    chain.mChain.mPitch.setPitch(param.mPitch);
    chain.mChain.begin();
    const BufferDesc* out = DSPUnit::pull(&chain.mChain, kBlockFrames);
    // Null means there is nothing to mix in this block; end() still runs to match begin().
    if (out) {
      mixVoiceSend(voice, param, out, voice.mpSpeakerSet != nullptr);
      mixVoiceMain(voice, param, out, voice.mpSpeakerSet != nullptr);
    }
    chain.mChain.end();
  }
}
