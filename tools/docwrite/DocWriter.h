// Seed documents of the object serializer, written by its own writer: curves,
// owning arrays of curves, the writer's sample class with every value type,
// shared and parent-linked objects, and a configuration document, each in the
// binary and the XML form.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct DocFile {
  std::string name;
  std::vector<u8> bytes;
};

// Registers the sample class's custom type; the documents, named by content and form.
std::vector<DocFile> docWriteSeeds();
