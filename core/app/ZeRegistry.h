// Location of the settings file and plain readers of its keys, for the
// systems that need a few values before the settings items exist. The file is
// read once, at the first read after its location is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object/ZeObject.h"
#include "core/ZeString.h"

namespace platform::os { class Profile; }

class ZeRegistry : public ZeObject {
  ZE_DTI_DECLARE(ZeRegistry)
public:
  // 0: "config.xml" in the current folder (or a subfolder of it); 1:
  // "config.ini" in a subfolder of the documents folder; 2: the argument is
  // the whole path.
  enum Kind : s32 { kKindCurrentFolder, kKindDocuments, kKindPath };

  ZeRegistry();
  ~ZeRegistry() override;
  static ZeRegistry& get();

  // Without a documents folder kind 1 gives no path: the error is reported and
  // the settings then live in memory only.
  void setLocation(s32 kind, const char* subfolder);
  const char* getPath() const { return mPath.c_str(); }
  s32 getKind() const { return mKind; }

  // The key's text (at most 255 characters); the default when the key is
  // missing or empty.
  ZeString readString(const char* key, const char* section, const char* defaultText) const;
  s32 readRefreshRate() const;
  bool readDisplayBool(const char* key, bool defaultValue) const;

  // Sets keys in the file as it is now and replaces it; later reads see them.
  // False when there is no path or the file cannot be read or written. A file
  // that cannot be read is never overwritten.
  struct Value {
    const char* mpSection;
    const char* mpKey;
    std::string mText;
  };
  bool write(const std::vector<Value>& values);

private:
  enum Fault : u32 { kFaultNoFolder = 1, kFaultRead = 2, kFaultWrite = 4, kFaultStray = 8 };
  const platform::os::Profile& getProfile() const;
  void setPath(std::string path);
  // Each fault is told once per location.
  void reportOnce(Fault fault, const char* text, int error) const;
  void reportStrayLines(const platform::os::Profile& profile) const;

  std::string mPath;
  s32 mKind = kKindDocuments;
  mutable std::unique_ptr<platform::os::Profile> mpProfile;  // null until the first read
  mutable u32 mReported = 0;
};
