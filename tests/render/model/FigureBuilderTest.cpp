// The models our writers make, read back by the engine's model loader: every
// primitive's indices are a triangle strip (the one kind the engine draws
// models with) whose triangles face the way their vertex normals do, and
// the costume figures are people on their skeleton: each shape skinned to
// a joint beside it, a face looking forward, three detail levels, and each
// character in its own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "core/io/ZeMemoryStream.h"
#include "render/chain/rChain.h"
#include "render/cloth/rCloth.h"
#include "resource/rMotionList.h"
#include "render/resource/rModel.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/art/Mesh.h"
#include "tools/model/BannerModel.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MenuSceneBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/model/SceneVertex.h"

namespace {

struct Point {
  f32 p[3], n[3];
};

// A written vertex's place and normal, from the bytes its declaration reads.
Point vertexAt(const modelWriter::Model& m, u32 index) {
  const u8* rec = m.vertices.data() + size_t(index) * sceneVertex::kStride;
  Point out;
  const bool skinned = !m.joints.empty();
  for (u32 a = 0; a < 3; ++a) {
    if (skinned) {
      u16 q;
      std::memcpy(&q, rec + 2 * a, 2);
      out.p[a] = f32(q) / 32767.0f * (m.boxMax[a] - m.boxMin[a]) + m.boxMin[a];
    } else {
      std::memcpy(&out.p[a], rec + 4 * a, 4);
    }
    const u8 n = rec[(skinned ? sceneVertex::kNormalOffset : sceneVertex::kRigidNormalOffset) + a];
    out.n[a] = f32(n) / 255.0f * 2.0f - 1.0f;
  }
  return out;
}

class WrittenModels : public ModelLoadFixture {};

TEST_F(WrittenModels, EveryPrimitiveIsAStripOfTrianglesFacingTheirNormals) {
  struct Written {
    const char* what;
    modelWriter::Model model;
  } written[] = {
      {"biped", *charBuild::biped(30)},
      {"prop", charBuild::prop()},
      {"boxes", charBuild::boxModel({{{0, 1, 0}, {1, 1, 1}, 0}, {{3, 1, 0}, {1, 2, 1}, 1}}, {5, 6})},
      {"menu", menuScene::menuModel()},
      {"menu cursor", menuScene::cursorModel()},
      {"menu plate", menuScene::plateModel()},
      {"menu logo", menuScene::logoModel()},
      {"first player", playerBuild::costumeModel(0)},
      {"partner", playerBuild::costumeModel(1)},
      {"enemy 10", enemyFigures::model(enemyFigures::kEm10)},
      {"enemy 20", enemyFigures::model(enemyFigures::kEm20)},
      {"enemy 0b", enemyFigures::model(enemyFigures::kEm0b)},
      {"enemy 0c", enemyFigures::model(enemyFigures::kEm0c)},
      {"enemy 0c's tentacle", enemyFigures::model(enemyFigures::kEm0cTentacle)},
      {"rifle", heldModels::weapon(heldModels::kRifle)},
      {"knife", heldModels::weapon(heldModels::kKnife)},
      {"grenade", heldModels::weapon(heldModels::kGrenade)},
      {"health", heldModels::pickup(heldModels::kHealth)},
      {"key card", heldModels::pickup(heldModels::kKeyCard)},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.what);
    for (const std::string& texture : w.model.textures) writeTexture(texture);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(w.model)));
    ASSERT_EQ(model.mPrimitiveNum, w.model.primitives.size());
    u32 drawn = 0, facingAway = 0;
    for (const modelWriter::Primitive& p : w.model.primitives) {
      ASSERT_LE(p.indexFirst + p.indexNum, w.model.indices.size());
      const std::vector<u16> strip(w.model.indices.begin() + p.indexFirst,
                                   w.model.indices.begin() + p.indexFirst + p.indexNum);
      const std::vector<u16> triangles = artMesh::trianglesOfStrip(strip);
      drawn += u32(triangles.size() / 3);
      for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Point a = vertexAt(w.model, p.baseVertex + triangles[t]), b = vertexAt(w.model, p.baseVertex + triangles[t + 1]),
                    c = vertexAt(w.model, p.baseVertex + triangles[t + 2]);
        f32 e1[3], e2[3];
        for (u32 k = 0; k < 3; ++k) e1[k] = b.p[k] - a.p[k], e2[k] = c.p[k] - a.p[k];
        const f32 face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const f32 area = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
        // A pole's sliver: two corners at one place but for the position's
        // quantisation.
        f32 e3[3];
        for (u32 k = 0; k < 3; ++k) e3[k] = c.p[k] - b.p[k];
        const auto length = [](const f32* e) { return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]); };
        if (area < 1e-4f || std::min({length(e1), length(e2), length(e3)}) < 1e-2f) continue;
        f32 along = 0, len = 0;
        for (u32 k = 0; k < 3; ++k) {
          const f32 n = a.n[k] + b.n[k] + c.n[k];
          along += face[k] * n;
          len += n * n;
        }
        if (len > 1e-6f && along / (area * std::sqrt(len)) < -0.1f) ++facingAway;
      }
    }
    // Every triangle the file counts is drawn, and none turned backwards.
    EXPECT_EQ(drawn, w.model.polygonNum);
    EXPECT_EQ(facingAway, 0u);
  }
}

TEST_F(WrittenModels, CostumeFiguresArePeopleOnTheirSkeleton) {
  const std::vector<figureBuild::SkeletonJoint>& skeleton = figureBuild::humanoidSkeleton();
  std::set<std::vector<u8>> textures;
  for (const u32 character : {0u, 1u, 2u, 3u, 4u, 0x86u}) {
    SCOPED_TRACE(character);
    const modelWriter::Model built = playerBuild::costumeModel(character, "pawn\\pl\\test_col");
    writeTexture("pawn\\pl\\test_col");
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(built)));
    // The partner's ponytail: its joints after the skeleton's, in a second palette.
    const bool tail = character == playerBuild::kPartnerCharacter;
    ASSERT_EQ(model.mJointNum, skeleton.size() + (tail ? playerBuild::kHairJointNum : 0));
    ASSERT_EQ(model.mPaletteNum, tail ? 2u : 1u);
    EXPECT_EQ(model.mMaterialNum, 1u);
    // About 170 high from the ground up, wider (arms out of the body) than deep.
    EXPECT_NEAR(model.mBoxMin[1], 0.0f, 2.0f);
    EXPECT_NEAR(model.mBoxMax[1], playerBuild::kCostumeHeight, 12.0f);
    EXPECT_GT(model.mBoxMax[0] - model.mBoxMin[0], model.mBoxMax[2] - model.mBoxMin[2]);
    // Three detail levels of each palette's primitives, each finer than the next.
    std::vector<u32> vertices[2];
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
      const rModel::Primitive& p = model.mPrimitive[i];
      EXPECT_FALSE(p.mbRefused);
      ASSERT_LT(p.mPaletteNo, model.mPaletteNum);
      EXPECT_EQ(p.mLodMask, 1u << vertices[p.mPaletteNo].size());
      vertices[p.mPaletteNo].push_back(p.mVertexMax - p.mVertexMin + 1u);
      // Each vertex moves with one joint, which it lies beside.
      for (u32 v = p.mVertexMin; v <= p.mVertexMax; ++v) {
        const u8* rec = built.vertices.data() + v * sceneVertex::kStride;
        ASSERT_EQ(rec[sceneVertex::kWeightOffset], 255);
        const u32 joint = model.mPalette[p.mPaletteNo].mJoint[rec[sceneVertex::kJointOffset]];
        if (p.mPaletteNo == 1) {
          EXPECT_GE(model.mJoint[joint].mNo, playerBuild::kHairJointNumber);
        }
        ASSERT_LT(joint, model.mJointNum);
        const Point at = vertexAt(built, v);
        f32 d2 = 0;
        for (u32 a = 0; a < 3; ++a) d2 += (at.p[a] + model.mJointBase[joint][3][a]) * (at.p[a] + model.mJointBase[joint][3][a]);
        EXPECT_LT(std::sqrt(d2), 50.0f) << "vertex " << v << " of joint " << joint;
      }
    }
    for (u32 palette = 0; palette < model.mPaletteNum; ++palette) {
      ASSERT_EQ(vertices[palette].size(), figureBuild::kLodNum);
      EXPECT_GT(vertices[palette][0], vertices[palette][1]);
      EXPECT_GT(vertices[palette][1], vertices[palette][2]);
    }
    textures.insert(playerBuild::costumeTexture(character));
  }
  // Every character wears its own colours.
  EXPECT_EQ(textures.size(), 6u);
}

// The partner's ponytail: its joints hang behind her head, its chain file
// names them, and its rest pose starts clear of the shapes it keeps out of.
TEST_F(WrittenModels, ThePartnersTailHangsBehindHerHeadClearOfItsShapes) {
  const modelWriter::Model built = playerBuild::costumeModel(playerBuild::kPartnerCharacter, "pawn\\pl\\test_col");
  writeTexture("pawn\\pl\\test_col");
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(built)));
  const auto indexOf = [&](u32 number) {
    for (u32 i = 0; i < model.mJointNum; ++i)
      if (model.mJoint[i].mNo == number) return i;
    return 255u;
  };
  const auto bindAt = [&](u32 index) {
    return ZeVector3(-model.mJointBase[index][3].x, -model.mJointBase[index][3].y, -model.mJointBase[index][3].z);
  };
  const u32 head = indexOf(figureBuild::kHeadNumber);
  ASSERT_NE(head, 255u);
  u32 parent = head;
  for (u32 k = 0; k < playerBuild::kHairJointNum; ++k) {
    const u32 j = indexOf(playerBuild::kHairJointNumber + k);
    ASSERT_NE(j, 255u) << k;
    EXPECT_EQ(model.mJoint[j].mParent, parent) << "a strand from the head " << k;
    EXPECT_LT(bindAt(j).z, bindAt(head).z - 5.0f) << "behind the head " << k;
    if (k) {
      EXPECT_LT(bindAt(j).y, bindAt(parent).y - 5.0f) << "hanging down " << k;
    }
    parent = j;
  }

  const std::vector<u8> chainBytes = playerBuild::partnerHairChain();
  const std::vector<u8> shapeBytes = playerBuild::partnerHairShapes();
  rChain chain;
  rChainCol shapes;
  ZeMemoryStream chainStream(const_cast<u8*>(chainBytes.data()), u32(chainBytes.size()), ZeMemoryStream::kReadable);
  ZeMemoryStream shapeStream(const_cast<u8*>(shapeBytes.data()), u32(shapeBytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(chain.load(&chainStream));
  ASSERT_TRUE(shapes.load(&shapeStream));
  ASSERT_EQ(chain.getChainNum(), 1u);
  ASSERT_EQ(chain.getChainInfo(0)->mJointNum, playerBuild::kHairJointNum);
  EXPECT_EQ(chain.getChainInfo(0)->mKind, 1u);
  ASSERT_EQ(shapes.getColInfoNum(), 2u);
  // Both shapes follow joints of her body; place them on the bind pose.
  for (u32 n = 0; n < 2; ++n) {
    const rChainCol::ColInfo& s = *shapes.getColInfo(n);
    EXPECT_EQ(s.mFlags & rChainCol::ColInfo::kFlagFollow, 1u);
    EXPECT_EQ(s.mKind, n == 0 ? rChainCol::ColInfo::kSphere : rChainCol::ColInfo::kCapsule);
    const u32 on = indexOf(s.mJointNo);
    ASSERT_NE(on, 255u) << n;
    const ZeVector3 a = bindAt(on) + ZeVector3(s.mPos[0], s.mPos[1], s.mPos[2]);
    const ZeVector3 b = n == 0 ? a : bindAt(on) + ZeVector3(s.mPos2[0], s.mPos2[1], s.mPos2[2]);
    for (u32 k = 0; k < playerBuild::kHairJointNum; ++k) {
      const rChain::JointInfo& j = *chain.getJointInfo(0, k);
      EXPECT_EQ(j.mJointNo, playerBuild::kHairJointNumber + k);
      EXPECT_EQ(j.mFlags & rChain::JointInfo::kFlagFixed, k == 0 ? 1u : 0u) << "the tie alone is fixed";
      if (k == 0) continue;
      EXPECT_EQ(j.mAngleLimit, 1u);
      EXPECT_FLOAT_EQ(j.mAngleMax[0], 1.0f);
      EXPECT_FLOAT_EQ(j.mAngleMin[2], -1.0f);
      const ZeVector3 p = bindAt(indexOf(j.mJointNo));
      const ZeVector3 ab = b - a;
      const f32 t = ab.lengthSq() > 0 ? std::clamp((p - a).dot(ab) / ab.lengthSq(), 0.0f, 1.0f) : 0.0f;
      EXPECT_GT((p - (a + ab * t)).length(), s.mRadius + j.mRadius) << "shape " << n << ", joint " << k;
    }
  }
}

TEST(FigureBody, TheFaceLooksAheadFromTheHead) {
  for (const bool visor : {false, true}) {
    SCOPED_TRACE(visor);
    figureBuild::Look look{};
    look.eyes = {1, 2, 3};
    look.visor = visor;
    const artMesh::Mesh body = figureBuild::humanoidBody(look, 0);
    f32 eyeU, eyeV;
    artSwatches::swatchUv(figureBuild::kEyes, &eyeU, &eyeV);
    const f32* head = figureBuild::humanoidSkeleton()[figureBuild::kHead].at;
    u32 eyes = 0;
    f32 meanZ = 0, frontZ = -1e9f, meanY = 0;
    for (const artMesh::Vertex& v : body.vertices) {
      if (v.uv[0] != eyeU || v.uv[1] != eyeV) continue;
      ++eyes;
      EXPECT_EQ(v.joints[0], figureBuild::kHead);
      meanZ += v.pos.z, meanY += v.pos.y;
      frontZ = std::max(frontZ, v.pos.z);
    }
    ASSERT_GT(eyes, 0u);
    // Ahead of the head's centre, above the joint, and out through the face
    // (the head reaches 11 ahead of its joint).
    EXPECT_GT(meanZ / f32(eyes), head[2] + 5.0f);
    EXPECT_GT(meanY / f32(eyes), head[1] + 6.0f);
    EXPECT_GT(frontZ, head[2] + 10.5f);
  }
}

TEST_F(WrittenModels, EnemiesHaveTheirOwnSizesAndShapes) {
  struct Size {
    f32 height, width, length;
  };
  const auto sizeOf = [&](enemyFigures::Kind kind) {
    const modelWriter::Model built = enemyFigures::model(kind);
    writeTexture(enemyFigures::texturePath(kind));
    rModel model;
    EXPECT_TRUE(loadBytes(model, modelWriter::build(built)));
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) EXPECT_FALSE(model.mPrimitive[i].mbRefused);
    return Size{model.mBoxMax[1] - model.mBoxMin[1], model.mBoxMax[0] - model.mBoxMin[0],
                model.mBoxMax[2] - model.mBoxMin[2]};
  };
  const Size soldier = sizeOf(enemyFigures::kEm10), heavy = sizeOf(enemyFigures::kEm20),
             large = sizeOf(enemyFigures::kEm22), crawler = sizeOf(enemyFigures::kEm0b);
  sizeOf(enemyFigures::kEm1d);
  sizeOf(enemyFigures::kEm0c);
  // The heavy ones stand taller and broader than the soldier.
  EXPECT_GT(heavy.height, soldier.height * 1.2f);
  EXPECT_GT(heavy.width, soldier.width * 1.35f);
  EXPECT_GT(large.height, soldier.height * 1.1f);
  // The crawler is long and low, not a standing figure.
  EXPECT_LT(crawler.height, 0.6f * crawler.length);
  EXPECT_GT(crawler.width, crawler.height);
  // Each kind its own colours, the soldier's unlike any player's.
  std::set<std::vector<u8>> textures;
  for (u32 k = 0; k < enemyFigures::kKindNum; ++k)
    if (k != enemyFigures::kEm0cTentacle) textures.insert(enemyFigures::texture(enemyFigures::Kind(k)));
  EXPECT_EQ(textures.size(), u32(enemyFigures::kKindNum) - 1);
  EXPECT_NE(enemyFigures::texture(enemyFigures::kEm10), playerBuild::costumeTexture(0));
}

// Held items bind by joint number: the players' to their item hands 6 and
// 11, the humanoid enemies' to 8 and 13, each on its palm (the head of an
// enemy then numbered 5); a parasite has no hands.
TEST_F(WrittenModels, ItemHandsCarryTheNumbersTheHoldersBindTo) {
  struct Case {
    const char* what;
    modelWriter::Model built;
    u8 gunHand, otherHand, head;
  } cases[] = {
      {"player", playerBuild::costumeModel(0), 6, 11, 13},
      {"enemy 10", enemyFigures::model(enemyFigures::kEm10), 8, 13, 5},
      {"enemy 20", enemyFigures::model(enemyFigures::kEm20), 8, 13, 5},
      {"enemy 22", enemyFigures::model(enemyFigures::kEm22), 8, 13, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& texture : c.built.textures) writeTexture(texture);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(c.built)));
    const auto place = [&](u8 number) {
      const u32 j = model.mJointMap[number];
      EXPECT_LT(j, model.mJointNum) << u32(number);
      const ZeVector4& back = model.mJointBase[j < model.mJointNum ? j : 0][3];
      return ZeVector3(-back.x, -back.y, -back.z);
    };
    // The hand joints 14 (right) and 43 (left) keep their numbers.
    EXPECT_LT((place(c.gunHand) - place(14)).length(), 8.0f);
    EXPECT_LT((place(c.otherHand) - place(43)).length(), 8.0f);
    EXPECT_LT(place(c.gunHand).x, 0.0f);
    EXPECT_GT(place(c.otherHand).x, 0.0f);
    EXPECT_GT(place(c.head).y, place(3).y);
    EXPECT_EQ(model.mJoint[model.mJointMap[c.gunHand]].mParent, model.mJointMap[14]);
    EXPECT_EQ(model.mJoint[model.mJointMap[c.otherHand]].mParent, model.mJointMap[43]);
  }
}

// The banner: a sheet on the rectangle it is given, its texture coordinates
// running kRepeats across and 1 down, over a picture of gold hems and a
// chevron (its tip at u 0.35) on red cloth; skinned to the rod and its
// columns of joints, every vertex on one column's joint of its row or
// halved between two neighbours', the bottom edge on the lowest row.
TEST_F(WrittenModels, TheBannerIsASkinnedSheetOverItsRepeatingPicture) {
  const modelWriter::Model built = bannerModel::model("stage\\test\\banner", -200, 200, 100, 300, 50);
  writeTexture("stage\\test\\banner");
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(built)));
  EXPECT_EQ(model.mMaterialNum, 1u);
  ASSERT_EQ(model.mJointNum, bannerModel::kJointNum);
  EXPECT_EQ(model.mJoint[model.mJointMap[bannerModel::kRodJoint]].mParent, model.mJointMap[bannerModel::kRootJoint]);
  EXPECT_EQ(model.mJoint[model.mJointMap[bannerModel::columnJoint(2, 0)]].mParent,
            model.mJointMap[bannerModel::kRodJoint]);
  EXPECT_EQ(model.mJoint[model.mJointMap[bannerModel::columnJoint(2, 3)]].mParent,
            model.mJointMap[bannerModel::columnJoint(2, 2)]);
  EXPECT_NEAR(model.mBoxMin[0], -200.0f, 0.01f);
  EXPECT_NEAR(model.mBoxMax[0], 200.0f, 0.01f);
  EXPECT_NEAR(model.mBoxMin[1], 100.0f, 0.01f);
  EXPECT_NEAR(model.mBoxMax[1], 300.0f, 0.01f);
  EXPECT_LT(model.mBoxMax[2] - model.mBoxMin[2], 1.5f);
  // The texture coordinates (half floats): u from 0 to kRepeats (3.0 is
  // 0x4200), v from 0 to 1 (0x3c00). The joint slots are joint indices.
  u16 uMax = 0, vMax = 0;
  std::set<u32> bottomJoints;
  ASSERT_EQ(built.vertexNum, (2 * bannerModel::kColumns + 1) * (bannerModel::kRows + 1));
  for (u32 v = 0; v < u32(built.vertexNum); ++v) {
    const u8* at = built.vertices.data() + v * sceneVertex::kStride;
    u16 uv[2];
    std::memcpy(uv, at + sceneVertex::kUvOffset, sizeof uv);
    uMax = std::max(uMax, uv[0]);
    vMax = std::max(vMax, uv[1]);
    const u8* joints = at + sceneVertex::kJointOffset;
    const u8* weights = at + sceneVertex::kWeightOffset;
    EXPECT_EQ(u32(weights[0]) + weights[1], 255u) << "vertex " << v;
    EXPECT_TRUE(weights[1] == 0 || (weights[0] == 128 && joints[1] == joints[0] + bannerModel::kRows)) << "vertex " << v;
    EXPECT_GE(joints[0], bannerModel::columnJoint(0, 0)) << "vertex " << v << " rides the rod or the root";
    if (v / (2 * bannerModel::kColumns + 1) == bannerModel::kRows) bottomJoints.insert(joints[0]);
  }
  static_assert(bannerModel::kRepeats == 3.0f);
  EXPECT_EQ(uMax, 0x4200);
  EXPECT_EQ(vMax, 0x3c00);
  std::set<u32> lowest;
  for (u32 c = 0; c < bannerModel::kColumns; ++c) lowest.insert(bannerModel::columnJoint(c, bannerModel::kRows - 1));
  EXPECT_EQ(bottomJoints, lowest);
  u8 hem[3], tip[3], cloth[3];
  bannerModel::colourAt(0.5f, 0.05f, hem);
  bannerModel::colourAt(0.36f, 0.5f, tip);
  bannerModel::colourAt(0.9f, 0.5f, cloth);
  EXPECT_GT(hem[1], 150);
  EXPECT_GT(tip[1], 150);
  EXPECT_GT(cloth[0], cloth[1] + 100);
  EXPECT_FALSE(bannerModel::texture().empty());
}

// The banner's cloth definition: a type-0 chain per column in world space,
// four iterations, its tail reaching the bottom edge, pinned at the top and
// limited to 30 degrees below; and the rod's sway, one looping motion.
TEST_F(WrittenModels, TheBannersClothHangsAColumnPerChainFromItsPins) {
  rCloth define;
  ASSERT_TRUE(loadBytes(define, bannerModel::clothDefine(200.0f)));
  ASSERT_EQ(define.getChainNum(), bannerModel::kColumns);
  for (u32 c = 0; c < bannerModel::kColumns; ++c) {
    const rCloth::Chain& chain = *define.getChain(c);
    EXPECT_EQ(chain.getChainType(), 0u);
    EXPECT_TRUE(chain.isApplyWpos());
    EXPECT_EQ(chain.mIteration, 4u);
    EXPECT_FLOAT_EQ(chain.mTailLength, 200.0f / bannerModel::kRows);
    ASSERT_EQ(chain.mIndexNum, bannerModel::kRows);
    for (u32 r = 0; r < bannerModel::kRows; ++r) EXPECT_EQ(chain.getIndexList()[r], bannerModel::columnJoint(c, r));
    ASSERT_EQ(chain.mConstraintNum, bannerModel::kRows);
    const rCloth::Constraint* list = chain.getConstraintList();
    EXPECT_EQ(list[0].mIndex, 0u);
    EXPECT_EQ(list[0].mType, 0u);
    for (u32 r = 1; r < bannerModel::kRows; ++r) {
      EXPECT_EQ(list[r].mIndex, r);
      EXPECT_EQ(list[r].mType, 1u);
      EXPECT_EQ(list[r].mTargetJnt, r - 1);
      for (u32 a = 0; a < 3; ++a) {
        EXPECT_EQ(list[r].mMin[a], -bannerModel::kLimitDegrees);
        EXPECT_EQ(list[r].mMax[a], bannerModel::kLimitDegrees);
      }
    }
  }
  const f32 rod[3] = {10, 300, 50};
  rMotionList sway;
  ASSERT_TRUE(loadBytes(sway, bannerModel::swayMotionList(rod)));
  const rMotionList::Motion* motion = sway.getMotion(0);
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->mFrameNum, bannerModel::kSwayFrames);
  EXPECT_EQ(motion->mLoopFrame, 0);
  EXPECT_NEAR(bannerModel::swayAt(bannerModel::kSwayFrames / 4.0f), bannerModel::kSwayAcross, 1e-4f);
  EXPECT_NEAR(bannerModel::swayAt(0), 0.0f, 1e-6f);
}

// The lamp's beam juts out of its wall along -z from its root, and the
// lamp hangs below its own origin (the point it is hung from).
TEST_F(WrittenModels, TheBeamJutsOutAndTheLampHangsBelowItsPoint) {
  writeTexture(heldModels::kSwatchTexture);
  rModel beam, lamp;
  ASSERT_TRUE(loadBytes(beam, modelWriter::build(heldModels::lampBeam())));
  ASSERT_TRUE(loadBytes(lamp, modelWriter::build(heldModels::hangingLamp())));
  EXPECT_EQ(beam.mJointNum, 0u);
  EXPECT_NEAR(beam.mBoxMin[2], -heldModels::kBeamLength, 0.01f);
  EXPECT_NEAR(beam.mBoxMax[2], 0.0f, 0.01f);
  EXPECT_LT(beam.mBoxMax[1], heldModels::kBeamHalf + 1.0f);
  EXPECT_EQ(lamp.mJointNum, 0u);
  EXPECT_NEAR(lamp.mBoxMax[1], 0.0f, 0.01f) << "the chain starts at the hanging point";
  EXPECT_NEAR(lamp.mBoxMin[1], -heldModels::kLampDrop, 0.5f);
  EXPECT_LT(lamp.mBoxMax[0], heldModels::kLampShadeRadius + 0.5f) << "nothing sticks out past the shade";
}

TEST_F(WrittenModels, WeaponsCarryMuzzleGripAndSightWhereTheirShapesAre) {
  writeTexture(heldModels::kSwatchTexture);
  for (const heldModels::Weapon w : {heldModels::kHandgun, heldModels::kRifle, heldModels::kShotgun}) {
    SCOPED_TRACE(heldModels::weaponName(w));
    const modelWriter::Model built = heldModels::weapon(w);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(built)));
    ASSERT_EQ(model.mJointNum, heldModels::kHeldJointNum);
    // Each joint's bind as the engine poses it at rest: the rotation of its
    // local matrix, its record's offset, then its parent's.
    std::vector<ZeMatrix> bind(model.mJointNum);
    for (u32 j = 0; j < model.mJointNum; ++j) {
      const rModel::Joint& joint = model.mJoint[j];
      ZeMatrix local = model.mJointLocal[j];
      local[3] = ZeVector4(joint.mOffset[0], joint.mOffset[1], joint.mOffset[2], 1.0f);
      ASSERT_TRUE(joint.mParent == 255 || joint.mParent < j);
      bind[j] = joint.mParent == 255 ? local : local * bind[joint.mParent];
      // The inverse bind undoes it, so the vertices stay where they were laid.
      const ZeMatrix back = model.mJointBase[j] * bind[j];
      for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(back[r][c], r == c ? 1.0f : 0.0f, 1e-4f) << "joint " << j;
    }
    const auto frame = [&](u8 number) -> const ZeMatrix& {
      const u32 j = model.mJointMap[number];
      EXPECT_LT(j, model.mJointNum) << u32(number);
      return bind[j < model.mJointNum ? j : 0];
    };
    const auto place = [&](u8 number) {
      const ZeVector4& at = frame(number)[3];
      return ZeVector3(at.x, at.y, at.z);
    };
    const ZeVector3 muzzle = place(heldModels::kMuzzleJoint), sight = place(heldModels::kSightJoint),
                    grip = place(heldModels::kGripJoint), barrel = place(heldModels::kBarrelJoint);
    // The weapon code shoots and lasers down the muzzle's -x (and its z
    // sideways for the other laser directions): -x runs from the barrel
    // joint out through the muzzle, and +y is the gun's top.
    const ZeMatrix& m = frame(heldModels::kMuzzleJoint);
    const ZeVector3 out = (muzzle - barrel) * (1.0f / (muzzle - barrel).length());
    EXPECT_GT(-m[0].x * out.x - m[0].y * out.y - m[0].z * out.z, 0.999f) << "the muzzle's -x is not the barrel";
    EXPECT_GT(m[1].y, 0.999f) << "the muzzle's +y is not the top";
    // The muzzle at the front of the barrel, the sight on top, the grip below.
    EXPECT_NEAR(muzzle.z, model.mBoxMax[2], 1.0f);
    EXPECT_GT(sight.y, muzzle.y);
    EXPECT_NEAR(sight.y, model.mBoxMax[1], 2.0f);
    EXPECT_LT(grip.y, 0.0f);
    // Longer guns are longer.
    if (w != heldModels::kHandgun) {
      EXPECT_GT(model.mBoxMax[2] - model.mBoxMin[2], 50.0f);
    }
  }
  for (u32 p = 0; p < heldModels::kPickupNum; ++p) {
    SCOPED_TRACE(heldModels::pickupName(heldModels::Pickup(p)));
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(heldModels::pickup(heldModels::Pickup(p)))));
    EXPECT_EQ(model.mJointNum, 0u);
    // Standing on the ground, big enough to see.
    EXPECT_NEAR(model.mBoxMin[1], 0.0f, 1.0f);
    EXPECT_GT(model.mBoxMax[1], 8.0f);
  }
}

}  // namespace
