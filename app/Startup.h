// Start-up of the program: the folder's lock, the settings record and the main window.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

#include "Errors.h"
#include "FolderLock.h"
#include "SettingsRecord.h"

class frmMain;
class SiteState;

// Names the program to the desktop: the desktop entry (also the Wayland app id) and the X
// window class "zav_setting", whatever name the executable was started by, which the entry's
// StartupWMClass gives. Call right after QApplication is made, before any window.
void SetDesktopIdentity();

// A reason the program cannot start, in an error box when the window system shows windows
// (not on Qt's offscreen or minimal platforms, where nobody could close it). Needs QApplication.
void ShowStartProblem(const QString& text);

// The program's QApplication: an exception that escapes the handling of an event (std::bad_alloc
// among them) ends the program with status 1 after ShowUnexpectedEnd, never through
// std::terminate.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The last handler's words: why the program ends, on standard error and in an error box when a
// QApplication is there to show one (ShowStartProblem). Call it from a catch block with
// std::current_exception(); it throws nothing.
void ShowUnexpectedEnd(std::exception_ptr error) noexcept;

// The program's folder as the start found it.
struct FolderStart {
    bool inUse = false;              // another instance holds the folder
    std::optional<FolderLock> lock;  // none when the folder could not be locked (problem says why)
    QString problem;                 // why it could not be locked or cleaned up; empty when it could
};

// Takes the lock on the program's folder and, under it, removes the temporary files that an
// interrupted output left there.
FolderStart TakeProgramFolder();

// What the start read, for the window and its first box.
struct SettingsStart {
    QStringList notices;               // what the box tells about the settings, in order
    bool informationOnly = false;      // the notice tells what was read and nothing that was wrong
    std::optional<FileError> failure;  // the file could not be created or read; the notice says so
    bool imported = false;             // the record was read from the two scripts
};

// Fills record from zav_setting.ini, made from the template when it is missing, or from the two
// scripts when the file is missing, both are there and the user says Yes to reading them. A
// file without a byte-order mark that is valid UTF-8 is read as UTF-8 when the user says so (the
// default answer keeps CP932). On a failure record holds the template's values.
SettingsStart ReadSettingsAtStart(SettingsRecord& record);

// The draft that site holds from an earlier run: one that differs from what window shows (what
// the files hold) is offered, and はい fills window with it; いいえ keeps it among the earlier
// states. One that cannot be read is set aside. Gives the lines the start's notice adds.
QStringList OfferDraft(frmMain& window, SiteState& site);

// TakeProgramFolder (one box and nullptr, for the caller to end, when the folder is in use) and
// ReadSettingsAtStart, then shows the main window without waiting for it. The window holds the
// lock until it is destroyed and refuses to output over a file it could not read; once it is up,
// one box tells what the start found. tellFolder: the folder was chosen for the user, so the
// start that creates the settings file names it. record must outlive the window.
std::unique_ptr<frmMain> Main(SettingsRecord& record, bool tellFolder = false);
