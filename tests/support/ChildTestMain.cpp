// The main of a GoogleTest program whose tests start the scripts' child: this same program,
// which answers the child's request before GoogleTest starts.
#include <gtest/gtest.h>

#include "ScriptChildEntry.h"

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
