// Writers of the sound request (SREQ) and stream request (STRQ) tables from
// plain descriptions, apart from the engine's savers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ZeTypes.h"

// The mixing fields both request kinds share, with the editable form's defaults.
struct RequestFields {
  u16 reqNo = 0;
  u32 category = 0, command = 1;
  u8 global = 0;
  s16 id1 = 0, id2 = 0, id3 = 0;
  u8 priority = 0, prioMode = 1;
  u32 limit = 0;
  s16 link = -1;
  s16 vol = 127;
  s16 pan = -1;
  s32 pitch = 0;
  u32 effectSend = 0, lfeSend = 0, randomReqNo = 0, delay = 0, booking = 0, center = 127;
  s32 volumeCurve = -1, effectCurve = -1, lfeCurve = -1, directionalCurve = -1;
  s16 eq = -1, eqEffect = -1, effectNo = 0;
  f32 interior = 0.0f, doppler = 0.0f;
  s32 freeArea[8] = {};
  s16 randomVolumeMax = 0, randomVolumeMin = 0, randomPitchMax = 0, randomPitchMin = 0;
  s32 speaker = -1;  // entry of speaker table 1
};

// Speaker tables as raw words, the index word last where a table has one.
struct SpeakerTablesDesc {
  std::vector<std::array<u32, 3>> t1;
  std::vector<std::array<u32, 7>> t2;
  std::vector<std::array<u32, 4>> t3;
  std::vector<std::array<u32, 2>> t4;
};

struct SreqDesc {
  struct Request : RequestFields {
    s16 program = 0, split = 0;
    s32 package = -1;  // index into packages
  };
  std::vector<Request> requests;
  std::vector<std::string> packages;  // package path table, in order
  std::string random;                 // empty: no random table
  SpeakerTablesDesc speakers;
};
// Empty for no requests, as the engine writes.
std::vector<u8> writeSreq(const SreqDesc& desc);

struct StrqDesc {
  struct Request : RequestFields {
    Request() { category = 1; }
    u32 readType = 0, diskLocation = 1, time = 0;
    s32 stream = -1;  // index into streams
  };
  struct Stream {
    std::string path;
    u32 fileSize = 0, frames = 0, channels = 0;
    s32 loopStart = -1, loopEnd = -1;
  };
  std::vector<Request> requests;
  std::vector<Stream> streams;
  std::string random;
  SpeakerTablesDesc speakers;
};
std::vector<u8> writeStrq(const StrqDesc& desc);

// Small tables for fuzz seeds and the demo tree: requests on two packages
// with a random table and one speaker chain; streams of two sources.
SreqDesc sampleSreq();
StrqDesc sampleStrq();
