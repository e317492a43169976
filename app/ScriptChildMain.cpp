// The helper program that runs the page's scripts for zav_setting (POSIX): the child of the
// import and of the output's run, installed in the helpers' folder beside the program. It
// links no window system and carries its own C++ library, so that a child starts in about a
// millisecond instead of loading the libraries of the whole program.
#include <cstdlib>

#include "ScriptChildEntry.h"

int main() { std::_Exit(AnswerScriptRequest()); }
