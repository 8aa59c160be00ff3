// Model montages ("mtg", magic MTG, version 2): the look variants of one
// model, each a choice per slot that shows or hides parts, and a uniform
// scale. The file stays as read; load checks every table and entry.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class uModel;

class rModelMontage : public cResource {
  ZE_DTI_DECLARE(rModelMontage)
public:
  static constexpr u32 kMagic = 0x0047544D;  // "MTG\0"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 24;
  static constexpr u32 kEntrySize = 8;
  static constexpr u32 kRecordSize = 20;
  static constexpr u32 kSlotMax = 15;   // choice bytes 1 to 15 of a record
  static constexpr u32 kPartMax = 512;  // the model's part display bits

  rModelMontage();
  ~rModelMontage() override;

  const char* getExtension() override { return "mtg"; }  // slot 6
  // Refuses (false, one diagnostic, nothing kept, not even an earlier image)
  // a wrong magic or version, tables outside the file or off their
  // alignment, a slot above 15 and a part number of 512 or more.
  bool load(ZeStream* stream) override;  // slot 8
  void unload() override;                // slot 11

  // Sets the model's scale and the display bits of the parts that the
  // montage's choices decide; a montage number past the records changes
  // nothing.
  virtual void apply(uModel* model, u32 montageNo) const;  // slot 13
  virtual u32 getMontageNum() const { return mImage.isEmpty() ? 0 : mImage.get<u32>(12); }  // slot 14

  // A montage number's units (mod 100) choose the montage; its hundreds a
  // group of keys whose parts are hidden after it: 1 keys 1 and 14, 2 keys
  // 1, 14, 8 and 9, 3 key 1, any other none.
  void applyMontageNo(uModel* model, u32 number) const;
  // Sets the display bit of the part of every entry whose key (its choice
  // slot) is `key` to `value`; nothing unless montage mod 100 is below the
  // count. Other keys' entries and other parts keep their bits.
  void setKeyParts(uModel* model, u32 montage, u32 key, u32 value) const;

  bool hasImage() const { return !mImage.isEmpty(); }
  u32 getPartEntryNum() const { return mImage.isEmpty() ? 0 : mImage.get<u32>(8); }

private:
  bool check();

  cFileImage mImage;
};
