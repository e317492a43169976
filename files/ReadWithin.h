// A read on the start's path that may not wait without bound (a file on a share or a file
// system of a program of its own can take any time to answer).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// How long the start waits for one read before it takes the file as unreadable.
inline constexpr std::chrono::milliseconds kStartReadDeadline{2000};

// ReadWholeFile(path, limit), waiting at most deadline: its result, or its FileError thrown
// here; nullopt when the read has not ended by then. The read then goes on by itself on a thread
// of its own, which holds nothing of the caller's, and its result is dropped when it ends.
std::optional<std::optional<std::string>> ReadWholeFileWithin(const std::string& path, std::size_t limit,
                                                              std::chrono::milliseconds deadline = kStartReadDeadline);

// The same for any read: its result or its exception, or nullopt when it has not ended within
// deadline.
std::optional<std::optional<std::string>> ReadWithin(std::function<std::optional<std::string>()> read,
                                                     std::chrono::milliseconds deadline);
