// The main of a GoogleTest program whose tests start the scripts' child: where the build has no
// helper program, this same program, which answers the child's request before GoogleTest starts. Started with kAllocatingChild,
// it is instead a child that takes memory without end, and with kDeepStackChild one that goes
// deep into the engine's stack, for the tests of the child's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ChildTestMain.h"
#include "LimitedChild.h"
#include "ScriptChild.h"
#include "ScriptChildEntry.h"
#include "StackThread.h"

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

// Goes depth frames of 64 KiB down the stack, touching each.
int Descend(int depth) {
    volatile char frame[64 * 1024];
    frame[0] = static_cast<char>(depth);
    frame[sizeof frame - 1] = frame[0];
    return depth == 0 ? frame[0] : Descend(depth - 1) + frame[sizeof frame - 1];
}

[[noreturn]] void GoDeep() {
    RunWithStack(kScriptStack, [] {
        if (Descend(640) >= 0) WriteStandardOutput("deep");
    });
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    if (StartedWithOption(kAllocatingChild)) Allocate();
    if (StartedWithOption(kDeepStackChild)) GoDeep();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
