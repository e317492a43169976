// Runs part of a test in a child process: under another user, or where a fault could make
// the call wait for ever (the test then fails instead of hanging).
#pragma once

#include <chrono>
#include <functional>
#include <optional>

// Runs body in a forked child and gives its result (0 to 255), or nullopt when the child did
// not end within limit (it is then killed) or ended by a signal.
std::optional<int> RunInChild(const std::function<int()>& body,
                              std::chrono::milliseconds limit = std::chrono::seconds(10));

// In the child: drops root to the user "nobody" and the group "nogroup", no other groups.
// False when that is impossible (not root, no such user).
bool BecomeNobody();

// The ids of "nobody" and "nogroup", or nullopt when the system has no such user.
struct UserIds {
    unsigned uid;
    unsigned gid;
};
std::optional<UserIds> NobodyIds();
