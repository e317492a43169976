// Helpers of the script tests.
#pragma once

// A root folder and a folder below it, as the platform writes them.
#ifdef _WIN32
constexpr const char* kRoot = "C:\\";
constexpr const char* kFolder = "C:\\zav";
constexpr char kSeparator = '\\';
#else
constexpr const char* kRoot = "/";
constexpr const char* kFolder = "/opt/zav";
constexpr char kSeparator = '/';
#endif

#include <string>
#include <vector>

// The script's lines as UTF-8, each without its CR LF. Fails the test when the bytes do not
// end with CR LF or hold a line feed without its carriage return.
std::vector<std::string> ScriptLines(const std::string& cp932);
