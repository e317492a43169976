/*
 * Runs draft jobs on one background thread through a single slot that the mutex guards: bytes to
 * write or a removal, whichever came last. Run empties the slot, does the file work with the mutex
 * released, so Write and Remove never wait for the disk, and passes a FileError to the handler.
 * Flush waits until the slot is empty and no job is running.
 */
#include "DraftWriter.h"

DraftWriter::DraftWriter(SiteState& site, FailureHandler onFailure)
    : m_site(site), m_onFailure(std::move(onFailure)), m_thread([this] { Run(); }) {}

DraftWriter::~DraftWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DraftWriter::Write(std::string bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(bytes);
        m_remove = false;
    }
    m_wake.notify_all();
}

void DraftWriter::Remove() {
    {
        std::lock_guard lock(m_mutex);
        m_pending.reset();
        m_remove = true;
    }
    m_wake.notify_all();
}

void DraftWriter::Flush() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_pending && !m_remove; });
}

void DraftWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pending || m_remove; });
        if (!m_pending && !m_remove) return;  // stopping with nothing left
        std::optional<std::string> bytes = std::move(m_pending);
        // A moved-from optional still counts as holding a value; without the reset the loop would
        // run again with a moved-from string.
        m_pending.reset();
        m_remove = false;
        // Set before the mutex is released, or Flush could see the empty slot and return in the
        // middle of a write.
        m_busy = true;
        lock.unlock();
        try {
            if (bytes) {
                m_site.WriteDraft(*bytes);
            } else {
                m_site.RemoveDraft();
            }
        } catch (const FileError& error) {
            if (m_onFailure) m_onFailure(error);
        }
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}
