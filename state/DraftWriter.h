// Writes a site's draft on a thread of its own, so that a slow disk never holds up typing.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "FileError.h"
#include "StateFolder.h"

class DraftWriter {
public:
    // Called on the writer's thread when the draft could not be written or removed.
    using FailureHandler = std::function<void(const FileError&)>;

    // site must outlive the writer.
    DraftWriter(SiteState& site, FailureHandler onFailure);
    // Finishes what is queued, then ends the thread.
    ~DraftWriter();
    DraftWriter(const DraftWriter&) = delete;
    DraftWriter& operator=(const DraftWriter&) = delete;

    // Queues writing bytes as the draft; a write queued before and not yet begun is dropped
    // for this newer one.
    void Write(std::string bytes);
    // Queues removing the draft, after whatever is queued before.
    void Remove();
    // Waits until everything queued is done, so that the caller may touch the draft itself.
    void Flush();

private:
    void Run();

    SiteState& m_site;
    FailureHandler m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<std::string> m_pending;  // bytes to write, or an empty optional with m_remove
    bool m_remove = false;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};
