// Shared parts of the document fuzz targets: the round trip an accepted input
// must survive, a resource manager over a private folder for documents that
// name other resources, and the seed writer.
//
// Round trip: an input either is refused or loads into a resource whose saved
// form loads again. Binary forms must then save to the same bytes; XML forms
// print floats with six decimals, so their second save is only checked for
// loading.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeFile.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"
#include "core/object/ZeDTI.h"
#include "fuzz/FuzzResource.h"
#include "resource/sResource.h"

namespace fuzz {

inline std::vector<u8> savedBytes(cResource& resource, bool* ok) {
  ZeMemoryStream out;
  *ok = resource.save(&out);
  return writtenBytes(out);
}

// A document that names a resource whose file is not there ends the program
// (the resource manager's rule for a missing file): by design, so no finding.
// While a manager runs, inputs that would do so are passed over; the names
// are found with the project's tokenizer, as the document reader finds them.
class PresentResourceCheck final : public ZeXmlHandler {
public:
  void startElement(const char*, const Attribute* attributes, u32 count) override {
    std::vector<const char*> classes, paths;
    for (u32 i = 0; i < count; ++i) {
      if (!attributes[i].name || !attributes[i].value) continue;
      if (std::strcmp(attributes[i].name, "rtype") == 0) classes.push_back(attributes[i].value);
      if (std::strcmp(attributes[i].name, "path") == 0) paths.push_back(attributes[i].value);
    }
    if (paths.empty()) paths.push_back("");  // the reader's path when none is given
    for (const char* name : classes)
      for (const char* path : paths) mbPresent = mbPresent && isPresent(name, path);
  }
  bool mbPresent = true;

private:
  static bool isPresent(const char* className, const char* path) {
    sResource* manager = sResource::get();
    const ZeDTI* dti = ZeDTI::findByName(className, &cResource::DTI);
    if (!manager || !dti || !cResource::isSafePath(path)) return true;  // nothing is loaded
    ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
    cResource* probe = object ? object->castTo<cResource>() : nullptr;
    if (!probe) {
      delete object;
      return true;
    }
    probe->setPath(path);
    char file[sResource::kFilePathMax];
    manager->makeFilePath(probe, file, probe->mAttr & cResource::kAttrCompact);
    delete probe;
    ZeFile opened;  // opened as the manager opens it: a folder is no file
    if (!opened.open(file, ZeFile::kModeRead)) return false;
    opened.close();
    return true;
  }
};

inline bool namesOnlyPresentResources(const uint8_t* data, size_t size) {
  if (!sResource::get()) return true;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  PresentResourceCheck check;
  ZeXmlTokenizer(&stream).scan(&check);
  return check.mbPresent;
}

// `check` (first, second) compares what the two loads hold.
template <class Resource, class Check>
void documentRoundTrip(const uint8_t* data, size_t size, bool exact, Check check) {
  if (size > kMaxInput || !namesOnlyPresentResources(data, size)) return;
  Resource first;
  if (!loadInput(first, data, size)) return;
  bool ok = false;
  std::vector<u8> saved = savedBytes(first, &ok);
  if (!ok) __builtin_trap();
  Resource second;
  second.setPath("fuzz");
  ZeMemoryStream in(saved.data(), u32(saved.size()), ZeMemoryStream::kReadable);
  if (!second.load(&in)) __builtin_trap();
  check(first, second);
  if (!exact) return;
  const std::vector<u8> again = savedBytes(second, &ok);
  if (!ok || again != saved) __builtin_trap();
}

// An editable document's binary form, when it writes one (saveNative true
// and some bytes), must load as the binary class; `use` then reads it.
template <class Binary, class Use>
void checkNativeForm(cResource& document, Use use) {
  ZeMemoryStream native;
  if (!document.saveNative(&native) || native.tell() == 0) return;
  Binary binary;
  if (!loadInput(binary, native.getBuffer(), native.tell())) __builtin_trap();
  use(binary);
}

// A resource manager (no worker threads) over a private folder, made on first
// use and removed, with the folder, at exit. Documents name resources by path
// ("fuzz\\near"); `write` puts a file where such a path finds it: under
// nativePC for native resources, under resource for editable ones.
class DocumentRoot {
public:
  static DocumentRoot& get() {
    static DocumentRoot root;
    return root;
  }
  void write(const char* relative, const std::vector<u8>& bytes) {
    std::string native = relative;
    for (char& c : native)
      if (c == '\\') c = '/';
    const std::filesystem::path path = mFolder / native;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
  }
  // A counted reference, or null when the file does not load.
  cResource* load(const ZeDTI* dti, const char* path) {
    return mpManager->getResource(dti, path, sResource::kLoadNow);
  }
  void release(cResource* resource) {
    if (resource) mpManager->releaseResource(resource);
  }
  ~DocumentRoot() {
    mpManager.reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

private:
  DocumentRoot() {
    silenceDiagnostics();
    mFolder = std::filesystem::temp_directory_path() / ("gw_fuzz_doc_" + std::to_string(std::random_device()()));
    mpManager = std::make_unique<sResource>(sResource::kRingSize, 0);
    mpManager->setRootDirectory(mFolder.string().c_str());
  }
  std::filesystem::path mFolder;
  std::unique_ptr<sResource> mpManager;
};

inline std::vector<u8> savedOrEmpty(cResource& resource) {
  bool ok = false;
  std::vector<u8> bytes = savedBytes(resource, &ok);
  return ok ? bytes : std::vector<u8>();
}

}  // namespace fuzz
