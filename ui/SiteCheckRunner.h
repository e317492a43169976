// The site check for the window: run away from the window's thread, a moment after the last
// change, so that typing never waits for it. The page's readings of texts with a backslash
// come from the script child once per text and are kept for the window's life.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Finding.h"
#include "SettingsRecord.h"

class SiteCheckRunner : public QObject {
    Q_OBJECT

public:
    // record: gives the window's values as a record when the check starts.
    explicit SiteCheckRunner(std::function<SettingsRecord()> record, QObject* parent = nullptr);
    ~SiteCheckRunner() override;

    // The folder that holds the page, which image paths are resolved against.
    void SetFolder(std::string folder);
    const std::string& Folder() const { return m_folder; }

    // Checks again a moment after the last call; a check under way is forgotten.
    void Schedule();
    // Checks at once (still away from the window's thread).
    void CheckNow();

    // The findings of the last check that ended, and whether one is still to come.
    const std::vector<Finding>& Findings() const { return m_findings; }
    bool Pending() const { return m_timer.isActive() || m_running; }

signals:
    void checked();

private:
    struct Readings;
    void Start();
    void Finish(unsigned generation, std::vector<Finding> findings);

    std::function<SettingsRecord()> m_record;
    std::string m_folder;
    QTimer m_timer;
    unsigned m_generation = 0;
    bool m_running = false;
    bool m_again = false;  // a change came while a check ran
    std::vector<Finding> m_findings;
    std::shared_ptr<Readings> m_readings;
    // The runner's own thread: its end waits for a check under way, so that none outlives the
    // window (a check takes at most the child's deadline).
    QThreadPool m_pool;
};
