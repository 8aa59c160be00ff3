// Writer of configuration resources ("cfg", CFG version 1): header, section
// records, then per section its column table, key table and key rows, then
// the string pool.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct CfgWriter {
  struct Key {
    std::string name;
    std::vector<std::string> values;  // one per column, column 0 the default
  };
  struct Section {
    std::string name;
    std::vector<std::string> columns;
    std::vector<Key> keys;
  };
  std::vector<Section> sections;

  std::vector<u8> build() const;
};
