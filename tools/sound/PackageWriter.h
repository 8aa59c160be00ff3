// Writers of the sound package (SPAC) and the random request table (DNRS)
// from plain descriptions, apart from the engine's savers.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

struct SpacDesc {
  struct Program {
    u32 id = 0, splitNum = 0, volume = 127;
    s32 pitch = 0;
  };
  struct Split {
    u32 programID = 0, splitID = 0, volume = 127;
    s32 pitch = 0;
    u32 attack = 0, decay = 0;
    s32 sustainTime = 0, sustainLevel = 0;
    u32 release = 0, flanging = 0;
    s32 source = -1;
  };
  std::vector<std::vector<u8>> sources;  // whole FWSE files; empty: an absent source
  std::vector<Program> programs;
  std::vector<Split> splits;  // written in the order given
};
std::vector<u8> writeSpac(const SpacDesc& desc);

struct DnrsRecord {
  u32 key = 0;
  u32 requestNo[16] = {};
  u32 percent[16] = {};
  u8 simple = 1;
};
// Empty for no records, as the engine writes.
std::vector<u8> writeDnrs(const std::vector<DnrsRecord>& records);
