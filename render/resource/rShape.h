// Shapes ("shp", magic SHP, version 2): the morph targets of a model and, for
// every shape key, a device texture that holds its morph data. Load checks
// the whole file before it makes a texture, and each key's data against its
// mapped level; a refused file leaves the resource empty.
#pragma once

#include <cstring>

#include "render/trans/cTrans.h"
#include "resource/cResource.h"

class cFileImage;

class rShape : public cResource {
  ZE_DTI_DECLARE(rShape)
public:
  static constexpr u32 kMagic = 0x00504853;  // "SHP\0"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 12;
  static constexpr u32 kTargetSize = 16;
  static constexpr u32 kKeySize = 36;
  static constexpr u32 kPartMax = 512;  // the model's part display bits
  // Key textures are made with this element flag (a CPU copy to map).
  static constexpr u32 kTextureFlags = 0x40;

  // A target record as stored; the bytes not named here belong to the
  // shape-blend side.
  struct Target {
    u8 mBytes[kTargetSize];
    u16 getPart() const { return field<u16>(mBytes, 2); }
    // The group's targets: a count and the first target's index.
    u16 getKeyNum() const { return field<u16>(mBytes, 4); }
    u16 getFirstKey() const { return field<u16>(mBytes, 6); }
    u16 getWidth() const { return field<u16>(mBytes, 8); }
    u16 getHeight() const { return field<u16>(mBytes, 10); }
  };
  // A key record as stored, its format code replaced by the device format.
  struct Key {
    u8 mBytes[kKeySize];
    u16 getTarget() const { return field<u16>(mBytes, 2); }
    u32 getFormat() const { return field<u32>(mBytes, 28); }
    u32 getDataSize() const { return field<u32>(mBytes, 32); }
    void setFormat(u32 format) { std::memcpy(mBytes + 28, &format, 4); }
  };

  rShape();
  ~rShape() override;
  void registerProperties(ZePropertyList* list) override;

  const char* getExtension() override { return "shp"; }  // slot 6
  // False with one diagnostic, and nothing kept, for a wrong magic or
  // version, record tables or key data outside the file, a target's part of
  // 512 or more, a key's target index past the targets, a size of 0 or
  // beyond the device's limit, a format the device cannot make, key data
  // larger than its mapped level, textures together larger than the file's
  // data, or a failed allocation or texture.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the file back from the key textures; false when nothing is
  // loaded, a texture cannot be mapped, or a format has no code that reads
  // back as itself.
  bool save(ZeStream* stream) override;  // slot 9
  // Releases the key textures and frees the tables.
  void unload() override;  // slot 11

  const Target* getTarget(u32 n) const { return n < mTargetNum ? &mpTargets[n] : nullptr; }
  const Key* getKey(u32 n) const { return n < mTotalKeyNum ? &mpKeys[n] : nullptr; }
  cTrans::Texture* getTexture(u32 n) const { return n < mTotalKeyNum ? mppTextures[n] : nullptr; }

  u32 mTargetNum = 0;
  u32 mTotalKeyNum = 0;

private:
  template <class T>
  static T field(const u8* bytes, u32 at) {
    T v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
  }
  bool check(cFileImage& im);
  bool makeTextures(cFileImage& im);

  Target* mpTargets = nullptr;
  Key* mpKeys = nullptr;
  cTrans::Texture** mppTextures = nullptr;
  bool mbLoaded = false;
};
