// The test character loads through the engine's own loaders and holds what
// the animation tests rely on: skeleton, mirror partners, palettes, parts,
// detail levels, the per-frame normal data, and motions over every key
// encoding with root motion and foot-contact events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "resource/cMotion.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/SceneVertex.h"

namespace {

struct CharJointWorld {
  f32 v[3];
};

std::vector<CharJointWorld> charWorldPositions(const rModel& model) {
  std::vector<CharJointWorld> world(model.mJointNum);
  for (u32 j = 0; j < model.mJointNum; ++j) {
    const rModel::Joint& joint = model.mJoint[j];
    for (int a = 0; a < 3; ++a)
      world[j].v[a] = joint.mOffset[a] + (joint.mParent == 255 ? 0.0f : world[joint.mParent].v[a]);
  }
  return world;
}

const rModel::Palette* paletteHolding(const rModel& model, u32 joint) {
  for (const rModel::Palette& p : model.mPalette)
    for (u32 i = 0; i < p.mNum; ++i)
      if (p.mJoint[i] == joint) return &p;
  return nullptr;
}

}  // namespace

class CharacterLoad : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    // The texture files the character and the prop name.
    for (const char* path :
         {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal", "obj/crate/wood"})
      writeTexture(path);
  }
};

TEST_F(CharacterLoad, BipedSkeletonAndMirrorPartners) {
  for (u32 jointNum : {30u, 31u, 60u, 120u}) {
    SCOPED_TRACE(jointNum);
    const auto built = charBuild::biped(jointNum);
    ASSERT_TRUE(built);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(*built)));
    ASSERT_EQ(model.mJointNum, jointNum);
    const std::vector<CharJointWorld> world = charWorldPositions(model);
    u32 roots = 0;
    for (u32 j = 0; j < jointNum; ++j) {
      const rModel::Joint& joint = model.mJoint[j];
      EXPECT_EQ(model.mJointMap[joint.mNo], j);
      if (joint.mParent == 255) {
        ++roots;
      } else {
        EXPECT_LT(joint.mParent, j) << "parents come before children";
      }
      // The local matrix moves by the offset, the inverse bind matrix back
      // from the joint's world position.
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(model.mJointLocal[j][3][a], joint.mOffset[a]);
        EXPECT_NEAR(model.mJointBase[j][3][a], -world[j].v[a], 1e-6f);
      }
      if (joint.mSymmetry == 255) {
        EXPECT_EQ(j, u32(charBuild::kWeapon)) << "only the weapon joint has no partner";
        continue;
      }
      ASSERT_LT(joint.mSymmetry, jointNum);
      const u32 mirror = joint.mSymmetry;
      EXPECT_EQ(model.mJoint[mirror].mSymmetry, j);
      // Partners sit mirrored across x = 0 in the bind pose; centre joints on it.
      EXPECT_NEAR(world[mirror].v[0], -world[j].v[0], 1e-6f) << j;
      EXPECT_NEAR(world[mirror].v[1], world[j].v[1], 1e-6f) << j;
      EXPECT_NEAR(world[mirror].v[2], world[j].v[2], 1e-6f) << j;
      if (mirror == j) {
        EXPECT_EQ(world[j].v[0], 0.0f) << j;
      }
    }
    EXPECT_EQ(roots, 1u);
    // Legs run from the hip down -y: hip, knee, ankle, foot.
    const u32 legs[2][4] = {{charBuild::kThighL, charBuild::kKneeL, charBuild::kAnkleL, charBuild::kFootL},
                            {charBuild::kThighR, charBuild::kKneeR, charBuild::kAnkleR, charBuild::kFootR}};
    for (const auto& leg : legs)
      for (u32 k = 1; k < 4; ++k) {
        EXPECT_EQ(model.mJoint[leg[k]].mParent, leg[k - 1]);
        EXPECT_LT(model.mJoint[leg[k]].mOffset[1], 0.0f);
        EXPECT_EQ(model.mJoint[leg[k]].mOffset[0], 0.0f);
        EXPECT_EQ(model.mJoint[leg[k]].mOffset[2], 0.0f);
      }
    EXPECT_EQ(model.mJoint[charBuild::kThighL].mSymmetry, charBuild::kThighR);
    EXPECT_EQ(model.mJoint[charBuild::kHandR].mSymmetry, charBuild::kHandL);
  }
}

TEST_F(CharacterLoad, BipedPalettesPartsAndDetailLevels) {
  for (u32 jointNum : {30u, 60u}) {
    SCOPED_TRACE(jointNum);
    const auto built = charBuild::biped(jointNum);
    ASSERT_TRUE(built);
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(*built)));
    if (jointNum == 30) {
      EXPECT_EQ(model.mPaletteNum, 2u);
    }
    for (const rModel::Palette& p : model.mPalette) {
      EXPECT_GT(p.mNum, 0u);
      EXPECT_LE(p.mNum, 32u);
      for (u32 i = 0; i < p.mNum; ++i) EXPECT_LT(p.mJoint[i], jointNum);
    }
    for (u32 j = 0; j < jointNum; ++j) EXPECT_NE(paletteHolding(model, j), nullptr) << j;
    EXPECT_EQ(model.mMaterialNum, 3u);
    EXPECT_EQ(model.mPartNum, 3u);

    // Every detail level draws all three parts; materials 0-2 all used.
    std::set<std::pair<u32, u32>> lodParts;
    std::set<u32> materials;
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
      const rModel::Primitive& p = model.mPrimitive[i];
      ASSERT_TRUE(p.mLodMask == 1 || p.mLodMask == 2 || p.mLodMask == 4) << i;
      lodParts.insert({p.mLodMask, p.mPartNo});
      materials.insert(p.mMaterialNo);
      ASSERT_LT(p.mPaletteNo, model.mPaletteNum);
      ASSERT_EQ(p.mBoundNum, 1);
      EXPECT_GT(p.mpBound->mSphere[3], 0.0f);
      EXPECT_LT(p.mpBound->mJoint, jointNum);
      // Skin of every vertex: weights add up to 255, joints inside the palette,
      // and the vertex inside the primitive's bound sphere.
      const rModel::Palette& pal = model.mPalette[p.mPaletteNo];
      for (u32 v = p.mVertexMin; v <= p.mVertexMax; ++v) {
        const u8* rec = built->vertices.data() + v * sceneVertex::kStride;
        u32 sum = 0;
        for (u32 k = 0; k < 4; ++k) {
          sum += rec[sceneVertex::kWeightOffset + k];
          if (rec[sceneVertex::kWeightOffset + k]) {
            EXPECT_LT(rec[sceneVertex::kJointOffset + k], pal.mNum) << v;
          }
        }
        EXPECT_EQ(sum, 255u) << v;
        f32 dist2 = 0;
        for (int a = 0; a < 3; ++a) {
          u16 q;
          std::memcpy(&q, rec + 2 * a, 2);
          const f32 pos = f32(q) / 32767.0f * (model.mBoxMax[a] - model.mBoxMin[a]) + model.mBoxMin[a];
          dist2 += (pos - p.mpBound->mSphere[a]) * (pos - p.mpBound->mSphere[a]);
        }
        EXPECT_LE(std::sqrt(dist2), p.mpBound->mSphere[3] * 1.001f + 1e-4f) << v;
      }
    }
    const u32 parts[3] = {charBuild::kPartLowerBody, charBuild::kPartUpperBody, charBuild::kPartGear};
    for (u32 lod : {1u, 2u, 4u})
      for (u32 part : parts) EXPECT_TRUE(lodParts.count({lod, part})) << lod << ' ' << part;
    EXPECT_EQ(materials, (std::set<u32>{0, 1, 2}));
  }
}

TEST_F(CharacterLoad, LowerBodyCarriesPerFrameNormalData) {
  const auto built = charBuild::biped(30);
  ASSERT_TRUE(built);
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(*built)));
  EXPECT_EQ(model.mNormalPartMask, 1u << charBuild::kPartLowerBody);
  ASSERT_GT(model.mNormalVertexNum, 0u);
  for (u64 t : model.mNormalTriangle)
    for (int k = 0; k < 3; ++k) EXPECT_LT(u32(t >> (21 * k)) & 0x1FFFFFu, model.mNormalVertexNum);
  for (u32 i = 0; i < model.mNormalVertexNum; ++i) {
    const u8* rec = model.mNormalVertex.data() + 16 * i;
    EXPECT_EQ(rec[8] + rec[9] + rec[10] + rec[11], 255) << i;
    for (int k = 0; k < 4; ++k)
      if (rec[8 + k]) {
        EXPECT_LT(rec[12 + k], 30) << i;
      }
  }
  // Each lower-body primitive's vertices map to normal-update vertices at the
  // normal's byte offset; the same position goes into both.
  u32 mapped = 0;
  for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
    const rModel::Primitive& p = model.mPrimitive[i];
    if (p.mPartNo != charBuild::kPartLowerBody) continue;
    for (u32 j = 0; j <= u32(p.mVertexMax - p.mVertexMin); ++j) {
      ASSERT_LT(p.mNormalMapFirst + j, model.mNormalMapNum);
      const u32 m = model.mNormalMap[p.mNormalMapFirst + j];
      ASSERT_LT(m & 0x1FFFFFu, model.mNormalVertexNum);
      EXPECT_EQ((m >> 21) & 0x3FFu, sceneVertex::kNormalOffset);
      EXPECT_EQ(std::memcmp(model.mNormalVertex.data() + 16 * (m & 0x1FFFFF),
                            built->vertices.data() + (p.mVertexMin + j) * sceneVertex::kStride, 6),
                0);
      ++mapped;
    }
  }
  EXPECT_EQ(mapped, model.mNormalMapNum);
}

TEST_F(CharacterLoad, RigidPropAndRefusedJointCounts) {
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(charBuild::prop())));
  EXPECT_EQ(model.mJointNum, 0u);
  EXPECT_EQ(model.mPrimitiveNum, 3u);
  EXPECT_EQ(model.mMaterialNum, 1u);
  for (u32 bad : {0u, 29u, 121u}) {
    EXPECT_FALSE(charBuild::biped(bad)) << bad;
    EXPECT_FALSE(charBuild::bipedMotions(bad)) << bad;
  }
}

// What the engine reads of every written model: each primitive's stride is
// the vertex size of both declarations its vertex type selects (nothing is
// refused), only stream 0 is read, every vertex its indices reach lies in the
// vertex data, and the materials write depth; skinned models (with joints)
// use the skinned vertex and "Skin" digit, rigid ones the rigid vertex.
TEST_F(CharacterLoad, EveryPrimitiveFitsTheDeclarationsTheEngineDrawsItWith) {
  struct Written {
    const char* what;
    modelWriter::Model model;
  } written[] = {{"biped 30", *charBuild::biped(30)},
                 {"biped 60", *charBuild::biped(60)},
                 {"prop", charBuild::prop()},
                 {"boxes", charBuild::boxModel({{{0, 1, 0}, {1, 1, 1}, 0}, {{3, 1, 0}, {1, 2, 1}, 1}}, {5, 6})}};
  for (const Written& w : written) {
    SCOPED_TRACE(w.what);
    ImageErrorCapture errors;
    rModel model;
    ASSERT_TRUE(loadBytes(model, modelWriter::build(w.model)));
    EXPECT_TRUE(errors.lines().empty()) << errors.lines()[0];
    EXPECT_EQ(model.mVertexDataSize, model.mVertexNum * sceneVertex::kStride);
    EXPECT_EQ(model.mpVertexBuffer2, nullptr);
    const bool skinned = model.mJointNum > 0;
    for (const rModel::Material& m : model.mMaterial) {
      EXPECT_EQ((m.mFlags >> 27) & 7, skinned ? sceneVertex::kSkinnedVertexType : sceneVertex::kRigidVertexType);
      EXPECT_EQ(m.mSwitches & 15, skinned ? sceneVertex::kSkinnedSkin : sceneVertex::kRigidSkin);
      EXPECT_TRUE(m.mFlags & charBuild::kMaterialDepthWrite);
    }
    const u16* indices = w.model.indices.data();
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
      const rModel::Primitive& p = model.mPrimitive[i];
      SCOPED_TRACE(i);
      EXPECT_FALSE(p.mbRefused);
      EXPECT_EQ(p.mStateANo, skinned ? 5 : 6);
      EXPECT_EQ(p.mStateBNo, skinned ? 0 : 8);
      for (u32 slot : {u32(p.mStateANo), u32(p.mStateBNo)}) {
        EXPECT_EQ(rModel::declVertexBytes(slot, 0), sceneVertex::kStride) << slot;
        EXPECT_EQ(rModel::declVertexBytes(slot, 1), 0u) << slot;
      }
      EXPECT_EQ(p.mFlags & 0xFFFF, sceneVertex::kStride);
      ASSERT_LE(p.mIndexFirst + p.mIndexNum, model.mIndexNum);
      for (u32 k = p.mIndexFirst; k < p.mIndexFirst + p.mIndexNum; ++k) {
        const u64 end = p.mVertexOfs[0] + (u64(p.mBaseVertex) + indices[k] + 1) * sceneVertex::kStride;
        ASSERT_LE(end, model.mVertexDataSize) << k;
        // Every vertex a primitive draws is its own (its marks bound them).
        EXPECT_GE(indices[k], p.mVertexMin);
        EXPECT_LE(indices[k], p.mVertexMax);
      }
    }
  }
}

// One vertex of each layout against bytes written out by hand from the
// built-in declarations its vertex type selects.
TEST(SceneVertex, BytesWhereTheirDeclarationsReadThem) {
  sceneVertex::Vertex v;
  const f32 position[3] = {0.5f, 1.0f, 0.0f};
  const u8 joints[4] = {3, 1, 0, 0}, weights[4] = {191, 64, 0, 0};
  const f32 normal[3] = {0, 0, -1}, tangent[3] = {1, 0, 0};
  std::memcpy(v.position, position, sizeof position);
  std::memcpy(v.joints, joints, 4);
  std::memcpy(v.weights, weights, 4);
  std::memcpy(v.normal, normal, sizeof normal);
  std::memcpy(v.tangent, tangent, sizeof tangent);
  v.uv[0] = 0.5f, v.uv[1] = 1.0f;
  // Skinned, over the unit box: position words and a pad at 0, joint bytes at
  // 8, weights at 12, normal and tangent bytes at 16 and 20 (w 0), two
  // half-float pairs at 24 and 28 (the second 0).
  const f32 lo[3] = {0, 0, 0}, size[3] = {1, 1, 1};
  std::vector<u8> skinned;
  sceneVertex::putSkinned(&skinned, v, lo, size);
  const std::vector<u8> skinnedByHand = {0x00, 0x40, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00,  // 16384, 32767, 0, pad
                                         3,    1,    0,    0,    191,  64,   0,    0,     // joints, weights
                                         128,  128,  0,    0,    255,  128,  128,  0,     // normal, tangent
                                         0x00, 0x38, 0x00, 0x3C, 0,    0,    0,    0};    // 0.5, 1.0 as halves
  EXPECT_EQ(skinned, skinnedByHand);
  // Rigid: three floats, normal and tangent bytes at 12 and 16, the pairs at
  // 20 and 24, a white colour at 28.
  std::vector<u8> rigid;
  sceneVertex::putRigid(&rigid, v);
  const std::vector<u8> rigidByHand = {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F,  // 0.5, 1.0
                                       0x00, 0x00, 0x00, 0x00, 128,  128,  0,    0,     // 0.0, normal
                                       255,  128,  128,  0,    0x00, 0x38, 0x00, 0x3C,  // tangent, pair 1
                                       0,    0,    0,    0,    255,  255,  255,  255};  // pair 2, colour
  EXPECT_EQ(rigid, rigidByHand);

  // The declarations' elements sit where the writers put them.
  struct Layout {
    u32 slot;
    std::vector<u32> offsets;
  } layouts[] = {
      {0, {0, sceneVertex::kJointOffset, sceneVertex::kWeightOffset, sceneVertex::kNormalOffset,
           sceneVertex::kTangentOffset, sceneVertex::kUvOffset, sceneVertex::kUvOffset + 4}},
      {6, {0, sceneVertex::kRigidNormalOffset, sceneVertex::kRigidTangentOffset, sceneVertex::kRigidUvOffset,
           sceneVertex::kRigidUvOffset + 4, sceneVertex::kRigidColourOffset}},
      {8, {0, sceneVertex::kRigidNormalOffset, sceneVertex::kRigidTangentOffset, sceneVertex::kRigidUvOffset,
           sceneVertex::kRigidUvOffset + 4, sceneVertex::kRigidColourOffset}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.slot);
    EXPECT_EQ(rModel::declVertexBytes(l.slot, 0), sceneVertex::kStride);
    const u32* words = sShader::getSysVertexDeclWords(l.slot);
    for (u32 i = 0; i < l.offsets.size(); ++i) EXPECT_EQ((words[i] >> 2) & 0xFF, l.offsets[i]) << i;
  }
}

TEST(CharacterMotions, EveryEncodingLoopsAndRootMotion) {
  for (u32 jointNum : {30u, 60u}) {
    SCOPED_TRACE(jointNum);
    const auto motions = charBuild::bipedMotions(jointNum);
    ASSERT_TRUE(motions);
    rMotionList list;
    ASSERT_TRUE(loadBytes(list, motionWriter::buildLmt(*motions)));
    ASSERT_EQ(list.getMotionNum(), u32(charBuild::kMotionNum));
    std::set<u8> encodings;
    for (u32 i = 0; i < list.getMotionNum(); ++i) {
      const rMotionList::Motion* m = list.getMotion(i);
      ASSERT_NE(m, nullptr);
      for (u32 t = 0; t < m->mTrackNum; ++t) encodings.insert(m->mpTrack[t].mFormat);
    }
    EXPECT_EQ(encodings, (std::set<u8>{1, 2, 3, 4, 6, 7, 9}));

    struct Expect {
      u32 motion;
      u32 frames;
      s32 loop;
      bool rootTracks;
    };
    const Expect expects[] = {{charBuild::kMotionWalk, charBuild::kWalkFrames, 0, true},
                              {charBuild::kMotionIdle, 60, 0, true},
                              {charBuild::kMotionPose, 1, -1, true},
                              {charBuild::kMotionWave, 40, 0, false}};
    for (const Expect& e : expects) {
      const rMotionList::Motion* m = list.getMotion(e.motion);
      EXPECT_EQ(m->mFrameNum, e.frames) << e.motion;
      EXPECT_EQ(m->mLoopFrame, e.loop) << e.motion;
      u32 rootKinds = 0;
      for (u32 t = 0; t < m->mTrackNum; ++t)
        if (m->mpTrack[t].mKind == 3 || m->mpTrack[t].mKind == 4) rootKinds |= 1u << m->mpTrack[t].mKind;
      EXPECT_EQ(rootKinds, e.rootTracks ? 0x18u : 0u) << e.motion;
    }

    // The walk: a stride per loop along +z, linear in the frame, and the feet
    // down in turn over the whole loop.
    const rMotionList::Motion* walk = list.getMotion(charBuild::kMotionWalk);
    EXPECT_EQ(walk->mBaseTranslation.z, charBuild::kWalkStride);
    const f32 end = f32(walk->mFrameNum);
    for (u32 t = 0; t < walk->mTrackNum; ++t) {
      const cMotion::Track& track = walk->mpTrack[t];
      cMotion::TrackCursor cursor;
      cMotion::initCursor(&cursor, &track);
      if (track.mKind == 4) {
        for (f32 frame : {0.0f, 8.0f, 20.5f, 31.0f}) {
          ZeVector3 out;
          cMotion::evalVectorTrack(&out, &cursor, frame, end, ZeVector3());
          EXPECT_NEAR(out.z, charBuild::kWalkStride * frame / end, 1e-5f) << frame;
        }
      }
      if (track.mKind == 0 && track.mJointNo == charBuild::kThighL) {
        ZeQuaternion out;
        cMotion::evalQuatTrack(&out, &cursor, 8.0f, end, ZeQuaternion());
        EXPECT_NEAR(out.x, std::sin(0.25f), 1e-5f);  // half of 0.5 rad at the swing's peak
        EXPECT_NEAR(out.w, std::cos(0.25f), 1e-5f);
      }
    }
    const rMotionList::Sequence& contact = walk->mSequence[0];
    ASSERT_EQ(contact.mNum, 2);
    EXPECT_EQ(contact.mpEvent[0], charBuild::kLeftFootContact);
    EXPECT_EQ(contact.mpEvent[2], charBuild::kRightFootContact);
    EXPECT_EQ(contact.mpEvent[1] + contact.mpEvent[3], walk->mFrameNum);

    // The wave moves the right arm only, with weights below one on some tracks.
    const rMotionList::Motion* wave = list.getMotion(charBuild::kMotionWave);
    const auto model = charBuild::biped(jointNum);
    bool partial = false;
    for (u32 t = 0; t < wave->mTrackNum; ++t) {
      const cMotion::Track& track = wave->mpTrack[t];
      partial |= track.mWeight > 0.0f && track.mWeight < 1.0f;
      u32 j = 255;
      for (u32 k = 0; k < jointNum; ++k)
        if (model->joints[k].number == track.mJointNo) j = k;
      ASSERT_LT(j, jointNum);
      bool onRightArm = false;
      for (u32 a = j; a != 255; a = model->joints[a].parent) onRightArm |= a == charBuild::kClavicleR;
      EXPECT_TRUE(onRightArm) << u32(track.mJointNo);
    }
    EXPECT_TRUE(partial);

    // The pose turns every joint but the root.
    const rMotionList::Motion* pose = list.getMotion(charBuild::kMotionPose);
    std::set<u32> turned;
    for (u32 t = 0; t < pose->mTrackNum; ++t)
      if (pose->mpTrack[t].mKind == 0) turned.insert(pose->mpTrack[t].mJointNo);
    EXPECT_EQ(turned.size(), jointNum - 1);
  }
}
