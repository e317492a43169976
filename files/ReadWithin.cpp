#include "ReadWithin.h"

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "FileFault.h"
#include "FileIo.h"

namespace {

// A thread that reads for ReadWithin. One that has ended its read waits for the next, so that a
// read costs no thread's start; one whose read has not ended stays with it, and the next read
// goes to another.
struct Reader {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<std::function<void()>()> read;  // reads, and gives what hands the result over
};

// The reader waiting for work, if any. Never destroyed: a reader may still hand itself back
// while the process ends.
struct Idle {
    std::mutex mutex;
    std::shared_ptr<Reader> reader;
};
Idle& IdleReader() {
    static Idle* idle = new Idle;
    return *idle;
}

void Serve(const std::shared_ptr<Reader>& self) {
    for (;;) {
        std::function<std::function<void()>()> read;
        {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->wake.wait(lock, [&self] { return static_cast<bool>(self->read); });
            read.swap(self->read);
        }
        const std::function<void()> handOver = read();
        // Waiting again before the result goes out, so that the caller's next read finds it.
        bool kept = false;
        {
            Idle& idle = IdleReader();
            const std::lock_guard<std::mutex> lock(idle.mutex);
            if (!idle.reader) {
                idle.reader = self;
                kept = true;
            }
        }
        handOver();
        if (!kept) return;  // one waiting reader is enough
    }
}

// Runs read on a reader of its own; read gives back what hands its result over.
void Start(std::function<std::function<void()>()> read) {
    std::shared_ptr<Reader> reader;
    {
        Idle& idle = IdleReader();
        const std::lock_guard<std::mutex> lock(idle.mutex);
        reader.swap(idle.reader);
    }
    if (!reader) {
        reader = std::make_shared<Reader>();
        std::thread([reader] { Serve(reader); }).detach();
    }
    {
        const std::lock_guard<std::mutex> lock(reader->mutex);
        reader->read = std::move(read);
    }
    reader->wake.notify_one();
}

}  // namespace

std::optional<std::optional<std::string>> ReadWithin(std::function<std::optional<std::string>()> read,
                                                     std::chrono::milliseconds deadline) {
    auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> result = promise->get_future();
    Start([promise, read = std::move(read)]() -> std::function<void()> {
        try {
            return [promise, bytes = read()]() mutable { promise->set_value(std::move(bytes)); };
        } catch (...) {
            return [promise, error = std::current_exception()] { promise->set_exception(error); };
        }
    });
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
