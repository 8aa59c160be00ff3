// Fixture files for a unit's resource rows: every named row gets a file its
// resource class cannot read, so that the unit's init asks for each and
// takes the missing-resource path (a row without any file would stop the
// resource manager). Chain rows get a chain file without chains instead, so
// that the unit still makes its chain unit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/pawn/work/uWork.h"
#include "render/chain/rChain.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

namespace pawntest {

inline void writeUnreadableRows(const uWork::ResourceRow* rows, u32 count) {
  sResource* manager = sResource::get();
  ASSERT_NE(manager, nullptr);
  for (u32 i = 0; rows && i < count; ++i) {
    const uWork::ResourceRow& row = rows[i];
    if (!row.mpPath) continue;
    cResource* probe = static_cast<cResource*>(const_cast<ZeDTI*>(row.mpClass)->newInstance());
    probe->setPath(row.mpPath);
    char file[sResource::kFilePathMax];
    manager->makeFilePath(probe, file, probe->mAttr & cResource::kAttrCompact);
    delete probe;
    std::string path = file;
    for (char& c : path)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    if (row.mpClass == &rChain::DTI) {
      const u32 header[4] = {rChain::kMagic, rChain::kVersion, 0, 0};
      out.write(reinterpret_cast<const char*>(header), sizeof header);
    } else {
      out << "not a resource";
    }
  }
}

// The same for the rows of a unit class.
inline void writeUnreadableRows(const ZeDTI& dti) {
  ZeObject* object = const_cast<ZeDTI&>(dti).newInstance();
  uWork* unit = object ? object->castTo<uWork>() : nullptr;
  ASSERT_NE(unit, nullptr);
  writeUnreadableRows(unit->getResourceTable(), unit->getResourceCount());
  delete object;
}

}  // namespace pawntest
