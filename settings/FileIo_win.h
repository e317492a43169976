// What the Windows files of the settings layer share: UTF-8 in and out of the wide functions.
// Included only by Windows files (and Windows-only tests).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8 to UTF-16 and back, as they stand (an invalid sequence becomes U+FFFD).
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The UTF-16 form of a UTF-8 path for the wide functions, a long one in its \\?\ form.
std::wstring WidePath(const std::string& utf8);

// The system's own text for a GetLastError() code, in the user's language.
std::string SystemReason(DWORD code);
