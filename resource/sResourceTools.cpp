// The manager's tool operations: building every archive named by an
// "*.arc.xml" file, converting resources of one class for another platform,
// and saving the remote machine description.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/ZeDTI.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "platform/os/File.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

namespace {

constexpr const char* kArchiveListType = "arc.xml";
// Both caps count one depth level across all its folders; entries found past a cap are skipped and
// the walk goes on.
constexpr u32 kBuildFoldersPerLevel = 512;
constexpr u32 kBuildArchivesPerLevel = 1024;
// Indexed by mConvertTarget, so the bound checked in convertResources must follow the length of
// this list.
constexpr const char* kConvertFolders[] = {"nativePS3", "nativeXenon"};
constexpr const char* kRemoteInfoFile = "%s\\remote.xml";
constexpr const char* kRemoteInfoRootName = "RemoteInfo";

bool equalsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    const char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  // True only when both strings end together: "arc" against "arc.xml" leaves the loop at the
  // shorter one's end and compares 0 with '.'.
  return *a == *b;
}

// The text after the name's first dot ("" without one).
const char* typeOfName(const char* name) {
  // Cutting at the first dot keeps double extensions whole: "stage.arc.xml" gives "arc.xml" here
  // and "stage" in baseOfName.
  const char* dot = std::strchr(name, '.');
  return dot ? dot + 1 : "";
}

std::string baseOfName(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot ? std::string(name, dot) : std::string(name);
}

// "folder\name" relative to a walk's start, without a leading separator.
std::string joinRelative(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

}  // namespace

// Walks the resource folder breadth first and loads each listed archive once; the load itself is
// what triggers the building, so the resource is released straight away. mBuildComplete stays
// false until the last level is done.
void sResource::buildArchives() {
  mBuildComplete = false;
  // Folders relative to the resource folder, level by level.
  std::vector<std::string> level{""};
  while (!level.empty()) {
    std::vector<std::string> nextLevel, archives;
    for (const std::string& folder : level) {
      ZeFile::FileInfo info;
      const std::string pattern = std::string(getResourcePath()) + (folder.empty() ? "" : "\\" + folder) + "\\*";
      for (bool found = info.find(pattern.c_str()); found; found = info.find(nullptr)) {
        // Skips the "." and ".." entries, which would make the walk circle, along with other names
        // that start with a dot.
        if (info.mName.getText()[0] == '.') continue;
        if (info.mAttr & ZeFile::FileInfo::kAttrDirectory) {
          if (nextLevel.size() < kBuildFoldersPerLevel) nextLevel.push_back(joinRelative(folder, info.mName.getText()));
        } else if (equalsNoCase(typeOfName(info.mName.getText()), kArchiveListType) && archives.size() < kBuildArchivesPerLevel) {
          archives.push_back(joinRelative(folder, baseOfName(info.mName.getText())));
        }
      }
    }
    // Loading waits until the whole level has been listed. The path has no extension, since
    // getResource is given the class instead.
    for (const std::string& path : archives)
      if (cResource* archive = getResource(&rArchive::DTI, path.c_str(), kLoadNow)) releaseResource(archive);
    level.swap(nextLevel);
  }
  mBuildComplete = true;
}

void sResource::convertResources() {
  ZeDTI* dti = ZeDTI::findById(mConvertResource);
  // The class must be a resource with a parent class, because the parent's extension names the
  // converted file.
  if (!dti || !dti->isKindOf(&cResource::DTI) || !dti->getParent()) return;
  const TypeInfo* type = getTypeInfo(dti);
  const TypeInfo* parentType = getTypeInfo(dti->getParent());
  if (!type || !parentType || mConvertTarget > 1) return;
  mbConverting = true;
  convertFolder(dti, type->mExt, parentType->mExt, mConvertDirectory.getText());
  mbConverting = false;
}

// Recurses depth first below the folder. The path relative to the resource folder is kept under
// the target's own folder, so "a\b" converts to "a\b" there with the parent class's extension.
void sResource::convertFolder(ZeDTI* dti, const char* ext, const char* targetExt, const std::string& folder) {
  ZeFile::FileInfo info;
  const std::string base = std::string(getResourcePath()) + (folder.empty() ? "" : "\\" + folder);
  const std::string pattern = base + "\\*";
  for (bool found = info.find(pattern.c_str()); found; found = info.find(nullptr)) {
    if (info.mName.getText()[0] == '.') continue;
    if (info.mAttr & ZeFile::FileInfo::kAttrDirectory) {
      convertFolder(dti, ext, targetExt, joinRelative(folder, info.mName.getText()));
      continue;
    }
    if (!equalsNoCase(typeOfName(info.mName.getText()), ext)) continue;
    const std::string path = joinRelative(folder, baseOfName(info.mName.getText()));
    char target[kFilePathMax];
    std::snprintf(target, sizeof target, "%s\\%s\\%s.%s", getRootDirectory(), kConvertFolders[mConvertTarget],
                  path.c_str(), targetExt);
    if (!mConvertAlways) {
      ZeFile::FileInfo existing;
      // Converted files carry their source's write time, so equal times mean up to date. A source
      // written at 100 gives a target at 100, which is skipped; once the source is saved at 120,
      // 100 >= 120 fails and it is converted again.
      if (existing.find(target) && existing.mLastWrite >= info.mLastWrite) continue;
    }
    convertOne(dti, path.c_str(), target, info);
  }
}

void sResource::convertOne(ZeDTI* dti, const char* path, const char* target, const ZeFile::FileInfo& source) {
  cResource* resource = getResource(dti, path, kLoadNow);
  if (!resource) return;
  ZeFile::createDirectory(target);
  ZeFile file;
  if (file.open(target, ZeFile::kModeWrite)) {
    ZeFileStream stream(&file);
    const bool ok = resource->convert(&stream, mConvertTarget);
    if (ok) {
      // The times are stamped after the data is written, as later writes would move them on, and
      // while the file is still open. convertFolder compares the write time on the next run.
      ZeFile::setFileTime(&file, ZeFile::kStampLastAccess, source.mLastAccess);
      ZeFile::setFileTime(&file, ZeFile::kStampLastWrite, source.mLastWrite);
    }
    file.close();
    char native[os::kMaxPath];
    // A failed conversion must not stay: its fresh write time would be newer than the source's,
    // and the next run would skip it as up to date. The file is closed first because some systems
    // refuse to delete an open one.
    if (!ok && os::toNativePath(target, native)) std::remove(native);
  }
  // Balances getResource also when the target could not be opened.
  releaseResource(resource);
}

void sResource::saveRemoteInfo() {
  char path[kFilePathMax];
  const int length = std::snprintf(path, sizeof path, kRemoteInfoFile, getRootDirectory());
  // snprintf returns the length the full text needs, so a value equal to the buffer size already
  // means the last character was lost.
  if (length < 0 || u32(length) >= sizeof path) return;  // a cut path would name another file
  ZeFile file;
  if (!file.open(path, ZeFile::kModeWrite)) return;
  ZeFileStream stream(&file);
  ZeObjectSerializer serializer;
  const bool ok =
      serializer.saveXml(&stream, kRemoteInfoRootName, &mRemoteInfo, ZeObjectSerializer::kKindScene);
  file.close();
  char native[os::kMaxPath];
  if (!ok && os::toNativePath(path, native)) std::remove(native);  // no half-written document stays
}
