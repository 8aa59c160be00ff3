// Collision resources ("hkx"): a collision packfile kept as read. The first
// getPackfile parses it into native records and the shapes that body sets and
// the stage collision share; the image itself stays as read.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

struct cHkxPackfile;
namespace phys {
class Shape;
}

class rHkCollision : public cResource {
  ZE_DTI_DECLARE(rHkCollision)
public:
  static constexpr const char* kExtension = "hkx";

  rHkCollision();
  ~rHkCollision() override;

  const char* getExtension() override { return kExtension; }
  // The whole stream as the image: false for an empty stream, a failed
  // allocation or a short read. A new image drops an earlier parse.
  bool load(ZeStream* stream) override;
  // Not supported: false, and the stream is not written.
  bool save(ZeStream*) override { return false; }
  void unload() override {}
  virtual const char* getBinaryClassName() { return "rHkCollision"; }

  // The parsed records, or null when the image does not parse or its contents
  // version is neither the current one nor one the version registry updates;
  // a later call tries again. Parsed once; safe from several threads.
  const cHkxPackfile* getPackfile();
  // Shape i of the parsed records (getPackfile first), or null.
  phys::Shape* getShape(u32 i) const;

  const u8* getImage() const { return mImage.getData(); }
  u32 getFileSize() const { return mImage.getSize(); }
  bool isParsed() const { return mbParsed.load(std::memory_order_acquire); }

private:
  void dropParse();

  cFileImage mImage;
  std::mutex mParseLock;
  std::atomic<bool> mbParsed{false};
  std::unique_ptr<cHkxPackfile> mpPackfile;
  std::vector<phys::Shape*> mShapes;  // one reference each
};
