#include "ReadWithin.h"

#include <future>
#include <memory>
#include <thread>

#include "FileFault.h"
#include "FileIo.h"

std::optional<std::optional<std::string>> ReadWithin(std::function<std::optional<std::string>()> read,
                                                     std::chrono::milliseconds deadline) {
    auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> result = promise->get_future();
    std::thread([promise, read = std::move(read)] {
        try {
            promise->set_value(read());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }).detach();
    if (result.wait_for(deadline) != std::future_status::ready) return std::nullopt;
    return result.get();
}

std::optional<std::optional<std::string>> ReadWholeFileWithin(const std::string& path, std::size_t limit,
                                                              std::chrono::milliseconds deadline) {
    return ReadWithin(
        [path, limit] {
            WaitWhileReadsStalled();
            return ReadWholeFile(path, limit);
        },
        deadline);
}
