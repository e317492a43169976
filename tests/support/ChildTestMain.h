// What the test programs' main (ChildTestMain.cpp) can be started as, besides the scripts' child.
#pragma once

#include <string_view>

// The option that makes the test program a child that takes memory and touches it, 2 GiB in
// steps of 16 MiB, then writes "all taken": what a limit on the child must stop first.
inline constexpr std::string_view kAllocatingChild = "--zav-test-allocate";

// The option that makes the test program a child that runs RunWithStack(kScriptStack) as the
// scripts' child does, goes 40 MiB deep into that stack and writes "deep".
inline constexpr std::string_view kDeepStackChild = "--zav-test-deep-stack";
