// The mesh vertex program's state: its constant registers and the program the device would run.
// The program's code and its keys are inline in the header, so that the draw cache
// (engine/mesh_draw_cache.cpp) runs them inlined.
#include "engine/vertex_program.h"

#include <cstring>

#include "engine/model_parts.h"

alignas(32) f32 g_constants[kConstantCount][4];
// The program the device would run: set by a mesh draw unless the shader mark says it is set.
MeshShaderOptions g_currentProgram = {0, 0, 0, 0, 0};
bool g_programValid = false;

const f32* GetVertexShaderConstant(u32 reg) { return g_constants[reg < kConstantCount ? reg : 0]; }
void SetVertexShaderConstant(u32 reg, const f32* v, u32 count) {
  for (u32 k = 0; k < count && reg + k < kConstantCount; ++k) std::memcpy(g_constants[reg + k], v + 4 * k, 16);
}
