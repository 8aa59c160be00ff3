// An SE voice's chain: the ADPCM source over the split's sample, then pitch
// and low-pass, with the buffers they work in.
#pragma once

#include "sound/sSoundNSource.h"

struct sSoundN::SeChain {
  // Two history frames and up to 960 frames (a block at +2,400 cents),
  // rounded to whole vectors.
  static constexpr u32 kSourceFloats = 964;

  SeChain();
  ~SeChain();
  SeChain(const SeChain&) = delete;
  SeChain& operator=(const SeChain&) = delete;
  // Puts `sample` (null: none) at the head and rewinds the chain.
  void setSample(const ADPCMSourceUnit::Sample* sample);

  ADPCMSourceUnit mSource;
  VoiceChainUnit mChain;
  BufferDesc mSourceBuffers[kChannelMax] = {};
  BufferDesc mChainBuffers[kChannelMax] = {};
  f32* mpBufferArea = nullptr;  // owned
};
