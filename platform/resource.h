// The program's built-in resources (texts and the like), in place of the system's resource
// section: a table generated at build time from the files in resources/ (see resources.cmake).
#pragma once
#include <cstdint>

struct PlatformResource {
  const char* type;     // "TXT", ...
  const char* name;     // "TEXT_TALK40", ...
  const uint8_t* data;  // the bytes as the program reads them (texts already in Shift-JIS)
  uint32_t size;        // byte count; a zero byte follows the data but is not counted
};

// Defined by the generated source of library tesk_resources; ends with an entry whose type is null.
extern const PlatformResource g_builtinResources[];

// Finds the resource of that type and name (ASCII, without regard to case). On success *data
// and *size describe its bytes, which live as long as the program; false when there is none.
bool PlatformFindResource(const char* type, const char* name, const uint8_t** data, uint32_t* size);

// Tests: look resources up in this table (ending with a null type) instead of the built-in one;
// null puts the built-in table back.
void PlatformSetResourcesForTest(const PlatformResource* table);
