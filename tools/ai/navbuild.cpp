// navbuild [options] IN.mod.xml OUT: builds OUT.nav.xml and OUT.nav from a
// walk-mesh document. Options: --max-slope D, --min-slope D, --flags N,
// --weld DIST, --normal-limit L, --merge-tolerance D,
// --side-tolerance D. Exit 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/ai/NavBuild.h"

namespace {
// Empty output is not an error here: it leaves an empty file and returns true.
bool writeFile(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Returns the exit code so that main can print and leave in one statement. The 2 sets a bad
// command line apart from the 1 used when reading, building or writing fails.
int usage() {
  std::fprintf(stderr,
               "usage: navbuild [--max-slope D] [--min-slope D] [--flags N] [--weld DIST] [--normal-limit L] "
               "[--merge-tolerance D] [--side-tolerance D] IN.mod.xml OUT\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  NavBuildOptions options;
  int at = 1;
  // Options come in name and value pairs and must stand before the two paths, since the loop ends
  // at the first argument without "--". For "--weld 0.5 IN OUT", argc is 5 and at moves from 1 to
  // 3, leaving two.
  for (; at + 1 < argc && !std::strncmp(argv[at], "--", 2); at += 2) {
    const char* name = argv[at];
    const char* value = argv[at + 1];
    // Options not given keep the defaults of NavBuildOptions. The flags are read with base 0, so
    // 16, 0x10 and 020 mean the same.
    if (!std::strcmp(name, "--max-slope")) options.maxSlope = std::strtof(value, nullptr);
    else if (!std::strcmp(name, "--min-slope")) options.minSlope = std::strtof(value, nullptr);
    else if (!std::strcmp(name, "--flags")) options.flags = u32(std::strtoul(value, nullptr, 0));
    else if (!std::strcmp(name, "--weld")) options.weld = std::strtof(value, nullptr);
    else if (!std::strcmp(name, "--normal-limit")) options.normalLimit = std::strtof(value, nullptr);
    else if (!std::strcmp(name, "--merge-tolerance")) options.mergeTolerance = std::strtof(value, nullptr);
    else if (!std::strcmp(name, "--side-tolerance")) options.sideTolerance = std::strtof(value, nullptr);
    else return usage();
  }
  // Also catches an option without its value, because the loop then stops on it and the count left
  // is not two.
  if (argc - at != 2) return usage();
  std::ifstream in(argv[at], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "navbuild: cannot read %s\n", argv[at]);
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators are used because they do not skip white space.
  const std::vector<u8> document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<u8> xml, nav;
  std::string error;
  // Nothing is written until the build has succeeded, so a bad document leaves existing output
  // files untouched.
  if (!NavBuild::build(document, options, xml, nav, error)) {
    std::fprintf(stderr, "navbuild: %s: %s\n", argv[at], error.c_str());
    return 1;
  }
  // OUT is a stem, not a file name: "maps/a" gives "maps/a.nav.xml" and "maps/a.nav".
  const std::string out = argv[at + 1];
  if (!writeFile(out + ".nav.xml", xml) || !writeFile(out + ".nav", nav)) {
    std::fprintf(stderr, "navbuild: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
