// The engine builds its sine table at start-up; every test of this program runs after that (the
// turned planes of the effect draws read it).
#include <gtest/gtest.h>

#include "engine/random.h"

namespace {
class AngleTablesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { BuildAngleTables(); }
};
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AngleTablesEnvironment);
}  // namespace
