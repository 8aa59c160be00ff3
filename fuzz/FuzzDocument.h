// Shared parts of the document fuzz targets: the round trip an accepted input
// must survive, a resource manager over a private folder for documents that
// name other resources, and the seed writer.
//
// Round trip: an input either is refused or loads into a resource whose saved
// form loads again. Binary forms must then save to the same bytes; XML forms
// print floats with six decimals, so their second save is only checked for
// loading.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "fuzz/FuzzResource.h"
#include "resource/sResource.h"

namespace fuzz {

inline std::vector<u8> savedBytes(cResource& resource, bool* ok) {
  ZeMemoryStream out;
  *ok = resource.save(&out);
  return std::vector<u8>(out.getBuffer(), out.getBuffer() + out.tell());
}

// `check` (first, second) compares what the two loads hold.
template <class Resource, class Check>
void documentRoundTrip(const uint8_t* data, size_t size, bool exact, Check check) {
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
