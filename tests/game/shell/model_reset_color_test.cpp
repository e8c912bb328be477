/*
 * Tints a cube model, calls ModelResetColor and checks that the diffuse colour of every material
 * in every mesh is opaque white again, then checks that a null model is accepted.
 */
#include <gtest/gtest.h>

#include "../../engine/model_test_util.h"
#include "engine/model.h"
#include "engine/model_parts.h"
#include "game/shell/menu_name.h"

namespace {

using ModelColour = ModelTest;

TEST_F(ModelColour, ResetBringsEveryMaterialBackToOpaqueWhite) {
  Model* cube = CreateCubeModel(2.0f, 2.0f, 2.0f, nullptr);
  ASSERT_GT(cube->meshes.GetCount(), 0u);
  cube->SetColor(0.25f, 0.5f, 0.75f, 1.0f, -1);
  ModelResetColor(cube);
  int materials = 0;
  for (EngineObject* m = cube->meshes.GetHead(); m; m = m->next) {
    for (EngineObject* o = static_cast<Mesh*>(m)->materials.GetHead(); o; o = o->next) {
      MaterialProps p;
      static_cast<Material*>(o)->GetMaterial(&p);
      EXPECT_FLOAT_EQ(p.diffuse.r, 1.0f);
      EXPECT_FLOAT_EQ(p.diffuse.g, 1.0f);
      EXPECT_FLOAT_EQ(p.diffuse.b, 1.0f);
      EXPECT_FLOAT_EQ(p.diffuse.a, 1.0f);
      ++materials;
    }
  }
  // Without this count, meshes holding no materials would pass, because the checks inside the loop
  // would never run.
  EXPECT_GT(materials, 0);
  cube->Release();
  ModelResetColor(nullptr);  // nothing to reset
}

}  // namespace
