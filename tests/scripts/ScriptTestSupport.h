// Helpers of the script tests.
#pragma once

#include <string>
#include <vector>

// The script's lines as UTF-8, each without its CR LF. Fails the test when the bytes do not
// end with CR LF or hold a line feed without its carriage return.
std::vector<std::string> ScriptLines(const std::string& cp932);
