// Writer of model montages ("mtg", MTG version 2): header, part entries, then
// montage records.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace montageWriter {

struct Entry {
  u16 part = 0;
  u16 slot = 0;  // choice byte of a record; 0 = the entry does nothing
  u32 mask = 0;  // bit c: shown for choice c
};
struct Record {
  u8 choices[16] = {};
  f32 scale = 1;
};
struct Montage {
  std::vector<Entry> entries;
  std::vector<Record> records;
};

std::vector<u8> build(const Montage& montage);
// A small sample (fuzz seeds, demo data): four entries over two slots and
// three montages.
std::vector<u8> sample();

}  // namespace montageWriter
