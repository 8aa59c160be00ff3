// Archive pack index ("apk", own binary form "APK\0" version 1): which pack
// archive ("Image\Pack\Pack%d") holds which resources, each listed by the
// CRC-32 of its path (ZeCrc::hashString). The loader asks for the pack that
// holds the largest set of the resources it still needs.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rArchivePack : public cResource {
  ZE_DTI_DECLARE(rArchivePack)
public:
  static constexpr const char* kExtension = "apk";
  static constexpr u32 kMagic = 0x004B5041;  // "APK\0"
  static constexpr u32 kVersion = 1;
  static constexpr u32 kHeaderSize = 8, kEntrySize = 8;

  // One pack entry: its number and member list, read from the kept image.
  class Pack {
  public:
    u16 getNo() const { return mNo; }
    u16 getMemberNum() const { return mMemberNum; }
    // Member i's path hash; 0 at or past the count.
    u32 getMember(u32 i) const;

  private:
    friend class rArchivePack;
    const cFileImage* mpImage = nullptr;
    u32 mOffset = 0;  // of the member list; checked against the image at load
    u16 mNo = 0;
    u16 mMemberNum = 0;
  };

  rArchivePack() { mAttr = kAttrNative; }
  const char* getExtension() override { return kExtension; }  // slot 6
  // Keeps the whole file. False for another magic or version, and for an
  // entry table or a member list that passes the file's end.
  bool load(ZeStream* stream) override;  // slot 8
  // Pack indexes are written by the tools that build the packs, never here.
  bool save(ZeStream*) override { return false; }  // slot 9
  void unload() override;                          // slot 11

  // The pack all of whose members are among `hashes` and which has the most
  // members (the earlier of equal ones); a pack without members never fits
  // and a hash 0 never matches. Null when none fits, for an empty list or
  // without a loaded index.
  const Pack* findPack(const u32* hashes, u32 count) const;

  u32 getPackNum() const { return u32(mPacks.size()); }
  const Pack* getPack(u32 n) const { return n < mPacks.size() ? &mPacks[n] : nullptr; }

private:
  cFileImage mImage;
  std::vector<Pack> mPacks;
  // The last search's table of wanted hashes, kept for its storage.
  mutable std::vector<u32> mWanted;
};
