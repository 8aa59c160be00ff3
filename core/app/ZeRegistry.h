// Location of the settings file and plain readers of its keys, for the
// systems that need a few values before the settings items exist.
#pragma once

#include <string>

#include "core/object/ZeObject.h"
#include "core/ZeString.h"

class ZeRegistry : public ZeObject {
  ZE_DTI_DECLARE(ZeRegistry)
public:
  // 0: "config.xml" in the current folder (or a subfolder of it); 1:
  // "config.ini" in a subfolder of the documents folder; 2: the argument is
  // the whole path.
  enum Kind : s32 { kKindCurrentFolder, kKindDocuments, kKindPath };

  ZeRegistry();
  static ZeRegistry& get();

  void setLocation(s32 kind, const char* subfolder);
  const char* getPath() const { return mPath.c_str(); }
  s32 getKind() const { return mKind; }

  // The key's text (at most 255 characters); the default when the key is
  // missing or empty.
  ZeString readString(const char* key, const char* section, const char* defaultText) const;
  s32 readRefreshRate() const;
  bool readDisplayBool(const char* key, bool defaultValue) const;

private:
  std::string mPath;
  s32 mKind = kKindDocuments;
};
