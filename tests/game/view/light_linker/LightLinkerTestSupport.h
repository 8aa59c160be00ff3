// Fixtures of the light-linker tests: the shadow fixture (unit manager,
// shader and camera systems, a camera on viewport 0) with a light linker,
// resources counted without a manager, and link schedules made in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"
#include "tests/render/shadow/ShadowTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/SdlWriter.h"

namespace linkertest {

// A schedule of unit tracks: one per class name, on the boundary line,
// each optionally with a resource path.
inline std::vector<u8> unitSchedule(const std::vector<std::string>& classes) {
  SdlWriter w;
  w.frameWord = 60;
  w.tracks.push_back({4, 0, 0, "", 0, {}, {}});
  for (const std::string& c : classes)
    w.tracks.push_back({2, 0, sLightLinker::kBoundaryLine, c, ArcWriter::classIdOf(c.c_str()), {}, {}});
  return w.build();
}

inline rScheduler* loadSchedule(const std::vector<u8>& bytes, const char* path) {
  auto* s = new rScheduler;
  s->setPath(path);
  std::vector<u8> copy = bytes;
  ZeMemoryStream in(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  if (!s->load(&in)) {
    s->release();
    return nullptr;
  }
  return s;
}

class LinkerFixture : public ShadowFixture {
protected:
  void SetUp() override {
    ShadowFixture::SetUp();
    mpLinker = new sLightLinker;
  }
  void TearDown() override {
    delete mpLinker;
    mpLinker = nullptr;
    for (cResource* r : mHeld) r->release();
    mHeld.clear();
    ShadowFixture::TearDown();
  }
  // A texture the fixture holds one reference to.
  rTexture* texture(const char* path) {
    auto* t = new rTexture;
    t->setPath(path);
    mHeld.push_back(t);
    return t;
  }
  // Builds the view units: the first step starts the build state, the next
  // one with linking on builds.
  void buildViews() {
    mpLinker->mEnableLightLinker = mpLinker->mEnableFilter = true;
    mpLinker->move();
    mpLinker->move();
  }
  // Appends a link whose schedule makes one unit of each class (the
  // fixture holds the schedule); false when the schedule does not load.
  bool addScheduledLink(sLightLinker::rLightLinker* resource, const std::vector<std::string>& classes) {
    rScheduler* s = loadSchedule(unitSchedule(classes), "stage\\s100\\LightLnk\\s100_a0");
    if (!s) return false;
    mHeld.push_back(s);
    auto* link = new sLightLinker::LightLink;
    link->setSdl(s);
    resource->addLightLink(link);
    return true;
  }
  sLightLinker* mpLinker = nullptr;
  std::vector<cResource*> mHeld;
};

}  // namespace linkertest
