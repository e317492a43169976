// What the shared rules of the CP932 converter (Cp932.cpp) and the system's table in the
// platform files tell each other; not for callers of Cp932.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Cp932.h"

namespace cp932 {

// Encodes valid UTF-8 without characters of our own rule through the system's table; on failure
// *bad (when given) names the character, its offset counted from base. The platform's.
bool SystemEncode(std::string_view utf8, std::size_t base, std::string& out, UnencodableChar* bad);

// Decodes CP932 bytes through the system's table as far as it can, appending UTF-8 to out.
// False at the first byte that is one of our own (IsOwnByte) or that starts no character the
// table holds, with *consumed the bytes before it. The platform's.
bool SystemDecode(std::string_view bytes, std::string& out, std::size_t* consumed);

// The single bytes our own rule reads (0x80, 0xA0, 0xFD, 0xFE, 0xFF). Cp932.cpp's.
bool IsOwnByte(unsigned char b);

}  // namespace cp932
