#include "ReadWithin.h"

#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "FileFault.h"
#include "FileIo.h"
#include "WakeFlag.h"

namespace {

using Bytes = std::optional<std::string>;

// How long a reader or a caller looks for the other before it sleeps. A read of a local file
// ends within microseconds (under Wine within a fifth of a millisecond), and the start reads up
// to four files one after the other.
constexpr std::chrono::microseconds kLookFor{1000};

// Where a read's result goes. The reader writes it, then raises ended; the caller reads it once
// it finds ended raised.
struct Result {
    WakeFlag ended;
    Bytes bytes;
    std::exception_ptr error;
};

// One read and where its result goes.
struct Job {
    std::function<Bytes()> read;
    std::shared_ptr<Result> result;
};

// A thread that reads for ReadWithin. One that has ended its read waits for the next, so that a
// read costs no thread's start; one whose read has not ended stays with it, and the next read
// goes to another. Whoever holds a waiting reader gives it its job, then raises wake.
struct Reader {
    WakeFlag wake;
    Job job;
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
        self->wake.Take(kLookFor);
        Job job = std::move(self->job);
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
        job.result->bytes = std::move(bytes);
        job.result->error = std::move(error);
        job.result->ended.Raise();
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
    reader->job = std::move(job);
    reader->wake.Raise();
}

}  // namespace

std::optional<Bytes> ReadWithin(std::function<Bytes()> read, std::chrono::milliseconds deadline) {
    auto result = std::make_shared<Result>();
    Start({std::move(read), result});
    if (!result->ended.WaitUntil(std::chrono::steady_clock::now() + deadline, kLookFor)) return std::nullopt;
    // Done: the reader writes nothing of the result after that.
    if (result->error) std::rethrow_exception(result->error);
    return std::move(result->bytes);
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
