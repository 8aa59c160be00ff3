// A stream voice's playback state: the decoder opened on its stream, the
// decode position, the rings the streaming thread fills and the voice chain
// the mixer pulls them through.
#pragma once

#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundNSource.h"

struct sSoundN::StreamPlayback {
  static constexpr u32 kRingFloats = StreamSourceUnit::kRingBytes / sizeof(f32);
  static constexpr u32 kHalfFrames = kRingFloats / 2;
  // The source's buffers hold two history frames and up to 960 frames (a
  // block at +2,400 cents), rounded to whole vectors.
  static constexpr u32 kSourceFloats = 964;

  StreamPlayback();
  ~StreamPlayback();
  StreamPlayback(const StreamPlayback&) = delete;
  StreamPlayback& operator=(const StreamPlayback&) = delete;

  // Opens the decoder on `stream` over `rings` (six per voice; null: the
  // voice has none and is never filled). False when the decoder does not open.
  bool open(rSoundStreamRequest::StreamData* stream, u8* rings);
  // Closes the decoder and lets the stream go.
  void close();
  void zeroRings(u32 frameOffset, u32 frames);

  rSoundStreamRequest::StreamData* mpStream = nullptr;
  OggVorbis_File* mpFile = nullptr;  // owned
  rSoundStreamRequest::Handle mHandle;
  u64 mReadPosition = 0;
  bool mbOpen = false;
  u32 mFrames = 0;
  u32 mChannels = 0;
  s32 mLoopStart = -1;  // -1: no loop (only 0 <= start < end <= frames loops)
  s32 mLoopEnd = -1;
  u32 mPosition = 0;  // decode position, frames
  u8 mbEnded = 0;
  u8 mbFailed = 0;  // a short read silenced the stream
  BufferDesc mRings[kChannelMax] = {};
  StreamSourceUnit::Stream mShape;
  StreamSourceUnit mSource;
  VoiceChainUnit mChain;
  BufferDesc mSourceBuffers[kChannelMax] = {};
  BufferDesc mChainBuffers[kChannelMax] = {};
  f32* mpBufferArea = nullptr;  // owned
};
