// The scrambled data file: "LSD\0", the payload length, then the payload with every byte
// XORed with a rolling key byte and its two halves swapped. game.sys is kept this way.
#pragma once
#include "engine/types.h"

// Creates or truncates the file and writes it. 1 on success; 0 when the file cannot be opened
// or a write does not go through.
u32 WriteScrambledFile(const char* path, const u8* data, u32 length, ProgressCallback progress);

// 1 after filling buffer with length bytes, when the file has the magic, a stored length equal to
// length and exactly length + 8 bytes; otherwise 0 and the buffer is left as it was.
u32 ReadScrambledFile(const char* path, u8* buffer, u32 length, ProgressCallback progress);

// Total and available physical memory in bytes (either pointer may be null); values above 4 GB
// read as 0xFFFFFFFF.
void GetMemoryStatus(u32* totalBytes, u32* freeBytes);
