// The humanoid enemies' gear as parts of their own: the helmet and the pack
// in the parts a montage's keys hide, at every detail level, read back by
// the engine's model loader; and the heavy's plate armour.
#include <gtest/gtest.h>

#include <cmath>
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
  // A kind without a pack holds no part for it either (an empty part would
  // still count among the model's parts).
  for (const auto& c : cases) {
    SCOPED_TRACE(enemyFigures::modelPath(c.kind));
    std::set<u32> held;
    for (const modelWriter::Part& p : enemyFigures::model(c.kind).parts) held.insert(p.number);
    EXPECT_EQ(held, c.parts);
  }
  // The players' figures stay one part (their montages switch none of these).
  for (const auto& [level, parts] : partsByLevel(playerBuild::costumeModel(0)))
    EXPECT_EQ(parts, std::set<u32>{kBodyPart}) << "level " << level;
}

// Each gear primitive is culled by a bound on the joint its vertices ride,
// so the bound moves with the head or the chest when the figure crouches,
// leans or lies dead; in the bind pose it holds all of them.
TEST_F(EnemyGearParts, EachGearPrimitivesBoundRidesItsJointAndHoldsItsVertices) {
  for (const enemyFigures::Kind kind : {enemyFigures::kEm10, enemyFigures::kEm20}) {
    SCOPED_TRACE(enemyFigures::modelPath(kind));
    const modelWriter::Model built = enemyFigures::model(kind);
    for (const std::string& texture : built.textures) writeTexture(texture);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(built)));
    const figureBuild::Look look = enemyFigures::humanoidLook(kind);
    for (u32 lod = 0; lod < figureBuild::kLodNum; ++lod)
      for (const figureBuild::PartMesh& p : figureBuild::humanoidParts(look, lod)) {
        if (p.part == kBodyPart) continue;
        SCOPED_TRACE(testing::Message() << "level " << lod << " part " << p.part);
        const rModel::Primitive* prim = nullptr;
        for (u32 i = 0; i < model.mPrimitiveNum; ++i)
          if (model.mPrimitive[i].mPartNo == p.part && (model.mPrimitive[i].mLodMask >> lod & 1u))
            prim = &model.mPrimitive[i];
        ASSERT_NE(prim, nullptr);
        ASSERT_GE(prim->mBoundNum, 1u);
        const rModel::Bound& bound = prim->mpBound[0];
        const u8 joint = p.part == kHeadgearPart ? figureBuild::kHead : figureBuild::kChest;
        EXPECT_EQ(bound.mJoint, joint);
        const f32* at = figureBuild::skeletonOf(look)[joint].at;
        for (const artMesh::Vertex& v : p.mesh.vertices) {
          const f32 d[3] = {v.pos.x - look.scale * at[0] - bound.mSphere[0], v.pos.y - look.scale * at[1] - bound.mSphere[1],
                            v.pos.z - look.scale * at[2] - bound.mSphere[2]};
          ASSERT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), bound.mSphere[3]);
        }
      }
  }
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

// The heavy is not the soldier grown: plate armour adds plates on its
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

// The written heavy carries those plates and the soldier does not: enemy
// 20's body holds as many vertices more than enemy 10's (same gear
// otherwise) as the armour adds, at every level.
TEST(EnemyGearMeshes, OnlyTheHeavysModelWearsThePlates) {
  const auto bodyVertices = [](const modelWriter::Model& m, u32 lod) {
    for (const modelWriter::Primitive& p : m.primitives)
      if (p.partNo == kBodyPart && (p.lodMask >> lod & 1u)) return u32(p.vertexMax - p.vertexMin + 1);
    return 0u;
  };
  const modelWriter::Model heavy = enemyFigures::model(enemyFigures::kEm20), soldier = enemyFigures::model(enemyFigures::kEm10);
  figureBuild::Look plain{};
  figureBuild::Look armoured = plain;
  armoured.armour = true;
  for (u32 lod = 0; lod < figureBuild::kLodNum; ++lod) {
    const size_t plates = figureBuild::humanoidBody(armoured, lod).vertices.size() - figureBuild::humanoidBody(plain, lod).vertices.size();
    ASSERT_GT(plates, 0u);
    EXPECT_EQ(bodyVertices(heavy, lod), bodyVertices(soldier, lod) + plates) << "level " << lod;
  }
}

}  // namespace
