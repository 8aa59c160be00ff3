// Fixture files for the common humanoid enemy's resource rows: every named
// row of a class gets a file its resource class cannot read, so that init
// asks for each and takes the missing-resource path (a row without any file
// would stop the resource manager).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/enemy/humanoid/uEm10.h"
#include "resource/sResource.h"

namespace em10test {

inline void writeUnreadableRows(const ZeDTI& dti) {
  sResource* manager = sResource::get();
  ZeObject* object = const_cast<ZeDTI&>(dti).newInstance();
  uEm10* unit = object ? object->castTo<uEm10>() : nullptr;
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(manager, nullptr);
  for (u32 i = 0; i < unit->getResourceCount(); ++i) {
    const uWork::ResourceRow& row = unit->getResourceTable()[i];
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
    std::ofstream(path, std::ios::binary) << "not a resource";
  }
  delete object;
}

}  // namespace em10test
