// Collision resources: the image, the parse on first use and the version update.
#include "game/flow/physics/rHkCollision.h"

#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/cHkxVersionRegistry.h"
#include "platform/physics/Physics.h"

// Keeps a collision image and turns it into records and shapes on demand. load replaces the image
// and drops the old parse; getPackfile builds the new one under mParseLock and publishes it
// through mbParsed. getShape never parses, so it returns null until getPackfile has succeeded.
ZE_DTI_DEFINE(rHkCollision, cResource, 0, 0)

rHkCollision::rHkCollision() { mAttr = kAttrNative; }

rHkCollision::~rHkCollision() { dropParse(); }

// Gives back the one reference held per shape. Pointers obtained from an earlier parse must not be
// used afterwards without a reference of their own.
void rHkCollision::dropParse() {
  mbParsed.store(false, std::memory_order_release);
  for (phys::Shape* shape : mShapes) phys::release(shape);
  mShapes.clear();
  mpPackfile.reset();
}

bool rHkCollision::load(ZeStream* stream) {
  std::lock_guard<std::mutex> guard(mParseLock);
  dropParse();
  return mImage.read(stream, getPath());
}

const cHkxPackfile* rHkCollision::getPackfile() {
  if (mbParsed.load(std::memory_order_acquire)) return mpPackfile.get();
  std::lock_guard<std::mutex> guard(mParseLock);
  // Checked again because another thread may have finished the parse while this one waited for the
  // lock.
  if (mbParsed.load(std::memory_order_relaxed)) return mpPackfile.get();
  const u8* image = mImage.getData();
  u32 size = mImage.getSize();
  if (!image || size < cHkxPackfile::kHeaderSize) return nullptr;
  // Another version is parsed from its updated copy; the image stays as read.
  std::vector<u8> updated;
  if (!cHkxVersionRegistry::isCurrent(image, size)) {
    if (!cHkxVersionRegistry::update(image, size, &updated)) return nullptr;
    image = updated.data();
    size = u32(updated.size());
  }
  auto packfile = std::make_unique<cHkxPackfile>();
  std::vector<phys::Shape*> shapes;
  if (!packfile->parse(image, size, getPath()) || !packfile->createShapes(shapes)) return nullptr;
  mpPackfile = std::move(packfile);
  mShapes = std::move(shapes);
  // Stored last with release order, so a reader that sees true also sees the packfile and shapes
  // assigned above.
  mbParsed.store(true, std::memory_order_release);
  return mpPackfile.get();
}

phys::Shape* rHkCollision::getShape(u32 i) const {
  if (!mbParsed.load(std::memory_order_acquire) || i >= mShapes.size()) return nullptr;
  return mShapes[i];
}
