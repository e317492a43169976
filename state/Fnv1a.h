// FNV-1a over bytes, 64 bits: a quick hash to tell texts apart or notice a garbled file; not
// meant against tampering.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}
