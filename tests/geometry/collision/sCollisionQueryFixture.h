// A collision system with test meshes registered, for the query, adjustment
// and traversal tests. Mesh triangles carry attribute 0x100 so the default
// attribute mask selects them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/ZeError.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace sCollisionTest {

constexpr u32 kTestAttr = 0x100;

inline SbcBuilder::Mesh withAttr(SbcBuilder::Mesh mesh, u32 attr = kTestAttr) {
  for (SbcBuilder::Part& part : mesh.mParts)
    for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = attr;
  return mesh;
}

class Stage {
public:
  Stage() : mpSystem(new sCollision()) {}
  ~Stage() {
    delete mpSystem;  // releases the entries before the meshes go
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  sCollision* operator->() { return mpSystem; }
  sCollision& get() { return *mpSystem; }

  // Registers a mesh (attributes set) as its own entry; its handle.
  u32 add(const SbcBuilder::Mesh& mesh, u32 group = 0, u32 type = 1) {
    auto collision = std::make_unique<rCollision>();
    EXPECT_TRUE(SbcBuilder::buildInto(withAttr(mesh), *collision));
    const u32 handle = mpSystem->registerSbc(collision.get(), type, true, group);
    mMeshes.push_back(std::move(collision));
    return handle;
  }
  rCollision& mesh(u32 i) { return *mMeshes[i]; }

private:
  sCollision* mpSystem;
  std::vector<std::unique_ptr<rCollision>> mMeshes;
};

// Collects the diagnostic lines of the message sink's warning output.
class WarningCapture {
public:
  WarningCapture() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mOld = sink.mOutput[ZeMessageSink::kOutputWarning];
    mOldUser = sink.mpUser[ZeMessageSink::kOutputWarning];
    sink.mOutput[ZeMessageSink::kOutputWarning] = &WarningCapture::take;
    sink.mpUser[ZeMessageSink::kOutputWarning] = this;
  }
  ~WarningCapture() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = mOld;
    sink.mpUser[ZeMessageSink::kOutputWarning] = mOldUser;
  }
  u32 count() const { return mCount; }

private:
  static void take(const char*, void* user) { ++static_cast<WarningCapture*>(user)->mCount; }
  ZeMessageSink::Output mOld;
  void* mOldUser;
  std::atomic<u32> mCount{0};
};

}  // namespace sCollisionTest
