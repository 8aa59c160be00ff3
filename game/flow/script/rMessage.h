// Message tables ("msg"): one table of message texts for the message system,
// kept as the file stores it, a run of 32-bit code units cut into messages by
// terminator units. The resource keeps the file image for writing back and a
// decoded copy of the units with an index of message starts; the message
// system reads the units itself.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rMessage : public cResource {
  ZE_DTI_DECLARE(rMessage)
public:
  static constexpr const char* kExtension = "msg";
  // Header fields (little-endian offsets from the start of the file).
  static constexpr u32 kFirstUnitOffset = 4;
  static constexpr u32 kEndOffset = 8;
  static constexpr u32 kTextureWidthOffset = 22;
  static constexpr u32 kCellWidthOffset = 24;
  static constexpr u32 kCellHeightOffset = 26;
  static constexpr u32 kCountOffset = 28;
  static constexpr u32 kTerminatorOffset = 30;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kUnitSize = 4;
  static constexpr u32 kNone = 0xFFFFFFFFu;

  // A code unit: bits 0-15 value, 16-23 code (or width byte), 24-31 flags.
  static constexpr u32 kControlFlag = 0x04;
  static u16 unitValue(u32 unit) { return u16(unit); }
  static u8 unitCode(u32 unit) { return u8(unit >> 16); }
  static u8 unitFlags(u32 unit) { return u8(unit >> 24); }
  static bool isControl(u32 unit) { return unitFlags(unit) & kControlFlag; }
  static u32 makeControl(u8 code, u16 value) { return (u32(kControlFlag) << 24) | (u32(code) << 16) | value; }

  rMessage() = default;

  const char* getExtension() override { return kExtension; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream*) override { return false; }
  // Writes the file's bytes up to its end offset back as read.
  bool saveNative(ZeStream* stream) override;

  // 0 when no image is loaded.
  u8 getTerminator() const { return mTerminator; }
  u32 getUnitCount() const { return u32(mUnits.size()); }
  u16 getMessageCount() const { return mMessageCount; }
  u16 getTextureWidth() const { return mTextureWidth; }
  u16 getCellWidth() const { return mCellWidth; }
  u16 getCellHeight() const { return mCellHeight; }

  const u32* getUnits() const { return mUnits.data(); }
  const u32* getUnitsEnd() const { return mUnits.data() + mUnits.size(); }
  // Index entries: max(count, 1) of them, each the unit index of a message
  // start, or kNone when the units ran out before the entry was reached.
  u32 getIndexSize() const { return u32(mIndex.size()); }
  u32 getMessageStart(u32 n) const { return n < mIndex.size() ? mIndex[n] : kNone; }

  // The message system's binding: a last unit that is not a control unit of
  // code 1 becomes a terminator and the message count grows by one, so that
  // an unterminated last message is reachable. Once per resource.
  void sealLastMessage();

private:
  bool readHeader();
  void buildIndex();

  cFileImage mImage;
  std::vector<u32> mUnits;
  std::vector<u32> mIndex;
  u32 mEnd = 0;
  u16 mMessageCount = 0;
  u16 mTextureWidth = 0;
  u16 mCellWidth = 0;
  u16 mCellHeight = 0;
  u8 mTerminator = 0;
  bool mbSealed = false;
};
