/*
 * Runs the site check on a one-thread pool and hands its findings back to the window's thread. A
 * change restarts a settle timer, whose timeout starts a check from copies of the record and
 * folder; the result returns as a queued call, which stores it and emits checked. A start asked
 * for during a check only sets a flag, and the finished result is then dropped for a fresh check.
 */
#include "SiteCheckRunner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <map>
#include <mutex>
#include <optional>

#include "PageRun.h"
#include "SiteCheck.h"

namespace {

// Long enough to take a burst of typing as one change, short enough to feel at once.
constexpr int kSettleMs = 250;

}  // namespace

// What the page reads for each text asked so far; shared with the checks under way.
struct SiteCheckRunner::Readings {
    std::mutex mutex;
    std::map<std::string, std::optional<std::string>> known;

    // Asks the page only about texts not yet in known, without holding the mutex while it waits.
    // If that fails, nothing is stored, so a later check asks again. With "a" known, {"a", "b"}
    // asks for "b" alone and returns both readings in the order given.
    std::optional<std::vector<std::optional<std::string>>> Read(const std::vector<std::string>& texts) {
        std::vector<std::string> unknown;
        {
            const std::lock_guard lock(mutex);
            for (const std::string& text : texts) {
                if (!known.contains(text)) unknown.push_back(text);
            }
        }
        if (!unknown.empty()) {
            const auto read = ReadTextsAsPage(unknown);
            if (!read) return std::nullopt;
            const std::lock_guard lock(mutex);
            for (std::size_t i = 0; i < unknown.size(); ++i) known[unknown[i]] = (*read)[i];
        }
        std::vector<std::optional<std::string>> readings;
        const std::lock_guard lock(mutex);
        for (const std::string& text : texts) readings.push_back(known[text]);
        return readings;
    }
};

SiteCheckRunner::SiteCheckRunner(std::function<SettingsRecord()> record, QObject* parent)
    : QObject(parent), m_record(std::move(record)), m_readings(std::make_shared<Readings>()) {
    m_pool.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSettleMs);
    connect(&m_timer, &QTimer::timeout, this, &SiteCheckRunner::Start);
}

SiteCheckRunner::~SiteCheckRunner() = default;

void SiteCheckRunner::SetFolder(std::string folder) {
    m_folder = std::move(folder);
    Schedule();
}

// Starting a running timer restarts it: calls at 0 and 100 ms give one timeout at about 350 ms.
void SiteCheckRunner::Schedule() { m_timer.start(); }

void SiteCheckRunner::CheckNow() {
    m_timer.stop();
    Start();
}

void SiteCheckRunner::Start() {
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    const unsigned generation = ++m_generation;
    QPointer<SiteCheckRunner> self(this);
    std::shared_ptr<Readings> readings = m_readings;
    // m_record() is called here, before the task is queued, so the worker gets a record of its own
    // and never calls back into the window.
    m_pool.start(
        [self, generation, readings, record = m_record(), folder = m_folder]() mutable {
            std::vector<Finding> findings = CheckRecord(
                record, folder, [&readings](const std::vector<std::string>& texts) { return readings->Read(texts); });
            // Back on the window's thread, where self is looked at.
            QCoreApplication* application = QCoreApplication::instance();
            if (!application) return;
            // Posted to the application, not to self, which may be destroyed by now.
            QMetaObject::invokeMethod(
                application,
                [self, generation, findings = std::move(findings)]() mutable {
                    if (self) self->Finish(generation, std::move(findings));
                },
                Qt::QueuedConnection);
        });
}

void SiteCheckRunner::Finish(unsigned generation, std::vector<Finding> findings) {
    m_running = false;
    if (generation != m_generation) return;
    if (m_again) {
        Start();
        return;
    }
    m_findings = std::move(findings);
    emit checked();
}
