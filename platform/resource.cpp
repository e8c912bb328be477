/*
 * Walks a null-terminated table from front to back, so the first match wins, and returns pointers
 * into that table; a table set for tests replaces the built-in one entirely while it is set.
 */
#include "platform/resource.h"

#include <strings.h>

namespace {
const PlatformResource* g_testResources = nullptr;
}

void PlatformSetResourcesForTest(const PlatformResource* table) { g_testResources = table; }

bool PlatformFindResource(const char* type, const char* name, const uint8_t** data, uint32_t* size) {
  if (!type || !name) return false;
  const PlatformResource* table = g_testResources ? g_testResources : g_builtinResources;
  for (const PlatformResource* r = table; r->type; ++r) {
    if (strcasecmp(r->type, type) != 0 || strcasecmp(r->name, name) != 0) continue;
    if (data) *data = r->data;
    if (size) *size = r->size;
    return true;
  }
  return false;
}
