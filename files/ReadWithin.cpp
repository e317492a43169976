#include "ReadWithin.h"

#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "FileFault.h"
#include "FileIo.h"

namespace {

using Bytes = std::optional<std::string>;

// One read and where its result goes.
struct Job {
    std::function<Bytes()> read;
    std::shared_ptr<std::promise<Bytes>> result;
};

// A thread that reads for ReadWithin. One that has ended its read waits for the next, so that a
// read costs no thread's start; one whose read has not ended stays with it, and the next read
// goes to another.
struct Reader {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> job;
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
        Job job;
        {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->wake.wait(lock, [&self] { return self->job.has_value(); });
            job = *std::move(self->job);
            self->job.reset();
        }
        Bytes bytes;
        std::exception_ptr error;
        try {
            bytes = job.read();
        } catch (...) {
            error = std::current_exception();
        }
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
        if (error) {
            job.result->set_exception(error);
        } else {
            job.result->set_value(std::move(bytes));
        }
        if (!kept) return;  // one waiting reader is enough
    }
}

// Runs job on the waiting reader, or on a new one.
void Start(Job job) {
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
        reader->job = std::move(job);
    }
    reader->wake.notify_one();
}

}  // namespace

std::optional<Bytes> ReadWithin(std::function<Bytes()> read, std::chrono::milliseconds deadline) {
    auto promise = std::make_shared<std::promise<Bytes>>();
    std::future<Bytes> result = promise->get_future();
    Start({std::move(read), std::move(promise)});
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
