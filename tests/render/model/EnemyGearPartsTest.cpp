// The humanoid enemies' gear as parts of their own: the helmet and the pack
// in the parts a montage's keys hide, at every detail level, read back by
// the engine's model loader; and the heavy's plate armour.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "render/resource/rModel.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

using figureBuild::kBodyPart;
using figureBuild::kHeadgearPart;
using figureBuild::kPackPart;

class EnemyGearParts : public ModelLoadFixture {
protected:
  // The parts drawn at each detail level of a written model, as loaded.
  std::map<u32, std::set<u32>> partsByLevel(const modelWriter::Model& built) {
    for (const std::string& texture : built.textures) writeTexture(texture);
    rModel model;
    EXPECT_TRUE(loadBytes(model, modelWriter::build(built)));
    std::map<u32, std::set<u32>> out;
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
      EXPECT_FALSE(model.mPrimitive[i].mbRefused) << "primitive " << i;
      for (u32 l = 0; l < figureBuild::kLodNum; ++l)
        if (model.mPrimitive[i].mLodMask >> l & 1u) out[l].insert(model.mPrimitive[i].mPartNo);
    }
    return out;
  }
};

TEST_F(EnemyGearParts, HumanoidEnemiesDrawTheirHelmetAndPackAsPartsOfTheirOwnAtEveryLevel) {
  // The kinds without a pack have nothing in that part.
  const std::set<u32> geared = {kBodyPart, kHeadgearPart, kPackPart}, helmeted = {kBodyPart, kHeadgearPart};
  const struct {
    enemyFigures::Kind kind;
    const std::set<u32>& parts;
  } cases[] = {{enemyFigures::kEm10, geared},
               {enemyFigures::kEm1d, helmeted},
               {enemyFigures::kEm20, geared},
               {enemyFigures::kEm22, helmeted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(enemyFigures::modelPath(c.kind));
    const auto levels = partsByLevel(enemyFigures::model(c.kind));
    ASSERT_EQ(levels.size(), figureBuild::kLodNum);
    for (const auto& [level, parts] : levels) EXPECT_EQ(parts, c.parts) << "level " << level;
  }
  // The players' figures stay one part (their montages switch none of these).
  for (const auto& [level, parts] : partsByLevel(playerBuild::costumeModel(0)))
    EXPECT_EQ(parts, std::set<u32>{kBodyPart}) << "level " << level;
}

// The split loses and doubles nothing: the parts together are the whole
// body; the helmet sits on the head above its joint, the pack on the chest
// behind the chest's front, each on its own joint.
TEST(EnemyGearMeshes, TheHelmetRidesTheHeadAndThePackTheChest) {
  figureBuild::Look look{};
  look.helmet = look.backpack = look.visor = true;
  look.scale = 1.2f;
  for (u32 lod = 0; lod < figureBuild::kLodNum; ++lod) {
    SCOPED_TRACE(lod);
    look.gearParts = true;
    const std::vector<figureBuild::PartMesh> parts = figureBuild::humanoidParts(look, lod);
    look.gearParts = false;
    const std::vector<figureBuild::PartMesh> whole = figureBuild::humanoidParts(look, lod);
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(parts.size(), 3u);
    size_t total = 0;
    for (const figureBuild::PartMesh& p : parts) total += p.mesh.vertices.size();
    EXPECT_EQ(total, whole[0].mesh.vertices.size());
    const f32 headY = look.scale * figureBuild::humanoidSkeleton()[figureBuild::kHead].at[1];
    for (const figureBuild::PartMesh& p : parts) {
      if (p.part == kBodyPart) continue;
      ASSERT_FALSE(p.mesh.vertices.empty()) << "part " << p.part;
      for (const artMesh::Vertex& v : p.mesh.vertices) {
        if (p.part == kHeadgearPart) {
          EXPECT_EQ(v.joints[0], figureBuild::kHead);
          EXPECT_GT(v.pos.y, headY);
        } else {
          EXPECT_EQ(v.joints[0], figureBuild::kChest);
          EXPECT_LT(v.pos.y, headY);
        }
      }
    }
  }
}

// The heavy is not the soldier grown: plate armour adds pieces on its
// shoulders and shins (the upper arms and knees carry more than their limbs).
TEST(EnemyGearMeshes, ArmourPlatesTheShouldersAndShins) {
  figureBuild::Look plain{};
  figureBuild::Look armoured = plain;
  armoured.armour = true;
  const auto countOn = [](const artMesh::Mesh& m, u8 joint) {
    size_t n = 0;
    for (const artMesh::Vertex& v : m.vertices) n += v.joints[0] == joint ? 1 : 0;
    return n;
  };
  const artMesh::Mesh a = figureBuild::humanoidBody(armoured, 0), b = figureBuild::humanoidBody(plain, 0);
  for (const u8 joint : {figureBuild::kUpperArmL, figureBuild::kUpperArmR, figureBuild::kKneeL,
                         figureBuild::kKneeR, figureBuild::kChest})
    EXPECT_GT(countOn(a, joint), countOn(b, joint)) << "joint " << u32(joint);
  EXPECT_EQ(countOn(a, figureBuild::kHead), countOn(b, figureBuild::kHead));
}

}  // namespace
