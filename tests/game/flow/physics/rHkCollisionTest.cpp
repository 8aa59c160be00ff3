// Collision and material resources: the file image is kept as read, empty and
// short streams fail, saving writes nothing; the packfile is parsed once,
// other contents versions go through the version registry, and a failed
// parse gives null and is tried again on the next call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/cHkxVersionRegistry.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkMaterial.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"

namespace {

// A stream that promises more bytes than it holds.
class HkxShortStream : public ZeMemoryStream {
public:
  using ZeMemoryStream::ZeMemoryStream;
  u32 getSize() override { return ZeMemoryStream::getSize() + 16; }
};

std::vector<u8> hkxWithVersion(const char* version) {
  std::vector<u8> image = physReadFile(GW_PY_HKX);
  if (image.size() < 64) return {};
  std::memset(image.data() + cHkxVersionRegistry::kVersionOffset, 0, cHkxVersionRegistry::kVersionSize);
  std::memcpy(image.data() + cHkxVersionRegistry::kVersionOffset, version, std::strlen(version));
  return image;
}

u32 gHkxUpdateCalls = 0;

// Rewrites the version field: r0 becomes r1 (current), r00 becomes r0.
bool hkxUpdateOneStep(const u8* image, u32 size, std::vector<u8>* out) {
  ++gHkxUpdateCalls;
  out->assign(image, image + size);
  char* field = reinterpret_cast<char*>(out->data() + cHkxVersionRegistry::kVersionOffset);
  const char* next = std::strcmp(field, "GW5-PHYSICS-r00") == 0 ? "GW5-PHYSICS-r0" : cHkxPackfile::kContentsVersion;
  std::memset(field, 0, cHkxVersionRegistry::kVersionSize);
  std::memcpy(field, next, std::strlen(next));
  return true;
}

bool hkxUpdateFails(const u8*, u32, std::vector<u8>*) {
  ++gHkxUpdateCalls;
  return false;
}

// Two versions that update into each other.
bool hkxUpdateSwap(const u8* image, u32 size, std::vector<u8>* out) {
  ++gHkxUpdateCalls;
  out->assign(image, image + size);
  char* field = reinterpret_cast<char*>(out->data() + cHkxVersionRegistry::kVersionOffset);
  field[13] = field[13] == 'a' ? 'b' : 'a';
  return true;
}

}  // namespace

// Each case starts and ends with an empty version registry.
class HkxResource : public ::testing::Test {
protected:
  void SetUp() override {
    cHkxVersionRegistry::clear();
    gHkxUpdateCalls = 0;
  }
  void TearDown() override { cHkxVersionRegistry::clear(); }
};

TEST_F(HkxResource, LoadKeepsTheImageAndRefusesEmptyAndShortStreams) {
  const std::vector<u8> file = physReadFile(GW_PY_HKX);
  ASSERT_FALSE(file.empty());
  rHkCollision collision;
  rHkMaterial material;
  EXPECT_STREQ("hkx", collision.getExtension());
  EXPECT_STREQ("rHkCollision", collision.getBinaryClassName());
  EXPECT_STREQ("hkm", material.getExtension());
  EXPECT_EQ(16u, collision.mAttr);
  EXPECT_EQ(16u, material.mAttr);

  struct Kind {
    cResource* mResource;
    const u8* (*mImage)(cResource*);
    u32 (*mSize)(cResource*);
  } const kinds[] = {
      {&collision, [](cResource* r) { return static_cast<rHkCollision*>(r)->getImage(); },
       [](cResource* r) { return static_cast<rHkCollision*>(r)->getFileSize(); }},
      {&material, [](cResource* r) { return static_cast<rHkMaterial*>(r)->getImage(); },
       [](cResource* r) { return static_cast<rHkMaterial*>(r)->getFileSize(); }},
  };
  for (const Kind& kind : kinds) {
    ASSERT_TRUE(physLoad(*kind.mResource, file));
    ASSERT_EQ(file.size(), kind.mSize(kind.mResource));
    EXPECT_EQ(0, std::memcmp(file.data(), kind.mImage(kind.mResource), file.size()));

    PhysErrorCapture errors;
    EXPECT_FALSE(physLoad(*kind.mResource, {}));
    std::vector<u8> copy = file;
    HkxShortStream shortStream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
    EXPECT_FALSE(kind.mResource->load(&shortStream));
    EXPECT_EQ(nullptr, kind.mImage(kind.mResource));
    EXPECT_EQ(2u, errors.lines().size());

    // Saving is not supported and writes nothing.
    std::vector<u8> target(32, 0xAB);
    ASSERT_TRUE(physLoad(*kind.mResource, file));
    ZeMemoryStream out(target.data(), u32(target.size()));
    EXPECT_FALSE(kind.mResource->save(&out));
    EXPECT_EQ(0u, out.tell());
    EXPECT_EQ(std::vector<u8>(32, 0xAB), target);
  }
}

TEST_F(HkxResource, CurrentVersionParsesOnceAndLeavesTheImage) {
  const std::vector<u8> file = physReadFile(GW_PY_HKX);
  // An update for the current text would be wrong to call: it is not used.
  ASSERT_TRUE(cHkxVersionRegistry::add(cHkxPackfile::kContentsVersion, hkxUpdateFails));
  rHkCollision collision;
  ASSERT_TRUE(physLoad(collision, file));
  EXPECT_FALSE(collision.isParsed());
  EXPECT_EQ(nullptr, collision.getShape(0));
  const cHkxPackfile* packfile = collision.getPackfile();
  ASSERT_NE(nullptr, packfile);
  EXPECT_TRUE(collision.isParsed());
  EXPECT_EQ(packfile, collision.getPackfile());
  EXPECT_EQ(0u, gHkxUpdateCalls);
  ASSERT_EQ(2u, packfile->mBodies.size());
  EXPECT_EQ("crate_1", packfile->mBodies[0].mName);
  EXPECT_EQ(6u, packfile->mShapes.size());
  for (u32 i = 0; i < 6; ++i) EXPECT_NE(nullptr, collision.getShape(i)) << i;
  EXPECT_EQ(nullptr, collision.getShape(6));
  EXPECT_EQ(0, std::memcmp(file.data(), collision.getImage(), file.size()));
  EXPECT_EQ(file, packfile->write());
}

TEST_F(HkxResource, OtherVersionsGoThroughTheRegistry) {
  const std::vector<u8> older = hkxWithVersion("GW5-PHYSICS-r00");
  rHkCollision collision;
  ASSERT_TRUE(physLoad(collision, older));
  // Nothing registered: null, and the next call tries again.
  EXPECT_EQ(nullptr, collision.getPackfile());
  ASSERT_TRUE(cHkxVersionRegistry::add("GW5-PHYSICS-r0", hkxUpdateFails));
  ASSERT_TRUE(cHkxVersionRegistry::add("GW5-PHYSICS-r00", hkxUpdateOneStep));
  EXPECT_EQ(nullptr, collision.getPackfile());
  EXPECT_EQ(2u, gHkxUpdateCalls);
  EXPECT_EQ(nullptr, collision.getPackfile());
  EXPECT_EQ(4u, gHkxUpdateCalls);

  // Replaced by a working step, the chain r00, r0, current goes through.
  ASSERT_TRUE(cHkxVersionRegistry::add("GW5-PHYSICS-r0", hkxUpdateOneStep));
  EXPECT_EQ(2u, cHkxVersionRegistry::count());
  const cHkxPackfile* packfile = collision.getPackfile();
  ASSERT_NE(nullptr, packfile);
  EXPECT_EQ(6u, gHkxUpdateCalls);
  EXPECT_EQ(packfile, collision.getPackfile());
  EXPECT_EQ(6u, gHkxUpdateCalls);
  EXPECT_EQ(older, std::vector<u8>(collision.getImage(), collision.getImage() + collision.getFileSize()));

  // Updates that lead back to where they started end.
  cHkxVersionRegistry::clear();
  ASSERT_TRUE(cHkxVersionRegistry::add("GW5-PHYSICS-ra", hkxUpdateSwap));
  ASSERT_TRUE(cHkxVersionRegistry::add("GW5-PHYSICS-rb", hkxUpdateSwap));
  rHkCollision circular;
  ASSERT_TRUE(physLoad(circular, hkxWithVersion("GW5-PHYSICS-ra")));
  gHkxUpdateCalls = 0;
  EXPECT_EQ(nullptr, circular.getPackfile());
  EXPECT_EQ(2u, gHkxUpdateCalls);

  // Texts the header cannot hold, or no update, are not registered.
  EXPECT_FALSE(cHkxVersionRegistry::add("GW5-PHYSICS-r1-long", hkxUpdateSwap));
  EXPECT_FALSE(cHkxVersionRegistry::add("", hkxUpdateSwap));
  EXPECT_FALSE(cHkxVersionRegistry::add("GW5-PHYSICS-rc", nullptr));
  cHkxVersionRegistry::remove("GW5-PHYSICS-ra");
  EXPECT_EQ(1u, cHkxVersionRegistry::count());
}

TEST_F(HkxResource, BadImagesGiveNullEveryTime) {
  const std::vector<u8> whole = physReadFile(GW_PY_HKX);
  ASSERT_GT(whole.size(), 40u);
  const std::vector<u8> truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 4));
  const std::vector<std::vector<u8>> images = {truncated, std::vector<u8>(40, 0), std::vector<u8>(200, 0x5A)};
  for (const std::vector<u8>& image : images) {
    rHkCollision collision;
    ASSERT_TRUE(physLoad(collision, image));
    PhysErrorCapture errors;
    EXPECT_EQ(nullptr, collision.getPackfile());
    EXPECT_EQ(nullptr, collision.getPackfile());
    EXPECT_FALSE(collision.isParsed());
    EXPECT_LE(errors.lines().size(), 2u);
  }
  rHkCollision empty;
  EXPECT_EQ(nullptr, empty.getPackfile());
}
