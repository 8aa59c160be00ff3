// Textures ("tex", magic TEX, version 112): 2D, cube and volume textures
// uploaded level by level into a texture element. The render core's texture
// level and the resource's quality drop up to two of the largest levels.
// Every offset, size and count of the file is checked before an element is
// made; a refused file leaves nothing behind.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"
#include "render/trans/cTrans.h"

class rTexture : public cResource {
  ZE_DTI_DECLARE(rTexture)
public:
  static constexpr u32 kMagic = 0x00584554;  // "TEX\0"
  static constexpr u32 kVersion = 112;
  static constexpr u32 kHeaderSize = 40;
  static constexpr u32 kCubeBlockSize = 108;
  // Holds the texture at `path` when one is held or its file is there, else
  // leaves `ref` empty: units that can draw without a texture ask here.
  static void holdPresent(cResourceRef& ref, const char* path);
  enum Kind : u32 { kKind2D = 1, kKind2DAlt = 2, kKindCube = 3, kKindVolume = 4 };

  // The file's format code as a device format number.
  static u32 translateFormat(u32 code);
  // The code a device format is saved with, or false when every code would
  // read back as another format (the rule of render-target and shape files).
  static bool saveCode(u32 format, u32* code);
  // Bytes per row and rows of one level as the file stores them: blocks
  // counted rounded down, other rows padded to 4 bytes.
  static void levelLayout(u32 format, u32 width, u32 height, u32* pitch, u32* rows);
  // 0 without an element, 1 for a 2D texture of height 1, 2 for another 2D
  // texture, 3 for a cube, 4 for anything else.
  static u32 getTextureKind(const rTexture* texture);
  // Largest sides the device takes (the Direct3D 10 limits); a texture
  // beyond them is refused by the loaders, since the render core treats a
  // refused creation as fatal.
  static constexpr u32 kMaxSide2D = 8192;
  static constexpr u32 kMaxSide3D = 2048;
  // True when the device can make and sample a texture of this kind and
  // format (and draw into it for a target). The render core has no format
  // query, so a 4 x 4 texture is made and dropped.
  static bool canCreate(u32 kind, u32 format, bool renderTarget);
  // Levels the render core asks to drop for a path (0 = none).
  static s32 getTextureLevel(const char* path);

  rTexture();
  ~rTexture() override;
  void registerProperties(ZePropertyList* list) override;

  const char* getExtension() override { return "tex"; }  // slot 6
  // False (nothing uploaded, no element kept, one diagnostic) for a wrong
  // magic or version, an unknown kind, a zero size, a level count of 0 or
  // beyond the largest side's chain, an image count other than 1 (6 for a
  // cube), a cube that is not square, a format the device does not know, an
  // offset table or pixel run outside the file, or a texture the device has
  // no memory left for.
  bool load(ZeStream* stream) override;  // slot 8
  // Drops the element's reference; the element goes now or after the frames
  // that still use it.
  void unload() override;  // slot 11

  f32 mCubeBlock[27] = {};
  cTrans::TextureBase* mpTexture = nullptr;
  f32 mInvWidth = 0, mInvHeight = 0;
  u32 mWidth = 0, mHeight = 0, mDepth = 0;
  // Every texel of every level kept has full alpha (an 8-bit RGBA 2D
  // texture): what samples it is opaque wherever it reads.
  bool mbOpaque = false;

private:
  struct Header;
  bool check(cFileImage& im, Header* h);
  bool upload(cFileImage& im, const Header& h);
};
