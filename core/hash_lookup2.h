#pragma once

#include <cstdint>

// Bob Jenkins' lookup2 hash (1996). Bytes are read least significant first
// and as unsigned values; no byte past length is read. data may be null when
// length is 0.
uint32_t HashLookup2(const void* data, uint32_t initval, uint32_t length);
