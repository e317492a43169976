// The main of a GoogleTest program whose tests start the scripts' child: this same program,
// which answers the child's request before GoogleTest starts. Started with kAllocatingChild,
// it is instead a child that takes memory without end, for the tests of the child's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ChildTestMain.h"
#include "LimitedChild.h"
#include "ScriptChildEntry.h"

namespace {

// Takes and touches memory 16 MiB at a time, up to 2 GiB, then says so on standard output.
[[noreturn]] void Allocate() {
    std::vector<char*> blocks;
    for (int i = 0; i < 128; ++i) {
        char* block = static_cast<char*>(std::malloc(std::size_t(16) << 20));
        if (!block) std::_Exit(4);
        std::memset(block, 1, std::size_t(16) << 20);
        blocks.push_back(block);
    }
    WriteStandardOutput("all taken");
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    if (StartedWithOption(kAllocatingChild)) Allocate();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
