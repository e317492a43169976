#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "Errors.h"
#include "FileIo.h"
#include "FolderLock.h"
#include "FolderWindow.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Output.h"
#include "ScriptImport.h"
#include "SessionEnd.h"
#include "StateFolder.h"
#include "UserLocale.h"
#include "basINI.h"
#include "frmMain.h"

namespace {

// The start tells the encoding when the file chose it by its byte-order mark (the user chose
// the others, or they are the usual CP932), and always beside repaired values.
bool ShouldTell(const SettingsLoad& load) {
    return !load.notices.empty() || (load.encoding != FileEncoding::Cp932 && load.encoding != FileEncoding::Utf8);
}

// Valid UTF-8 without a mark may as well be CP932 (Windows reads it so); the answer decides
// how the file is read now and saved later, and no answer changes the file by itself.
bool AskReadAsUtf8() {
    return ShowMessage(nullptr, MessageKind::Question, ReadAsUtf8QuestionText(ProgramFolder()), MessageAnswer::No) ==
           MessageAnswer::Yes;
}

}  // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowUnexpectedEnd(std::current_exception());
        // The handler was cut short, and the window may hold half a change: the files stay as
        // the last output left them.
        std::_Exit(1);
    }
}

void ShowUnexpectedEnd(std::exception_ptr error) noexcept {
    try {
        bool outOfMemory = false;
        std::string detail;
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (const std::exception& e) {
            detail = e.what();
        } catch (...) {}
        const QString text = UnexpectedEndText(outOfMemory, detail);
        std::fputs(ProgramLineText(text).toLocal8Bit().constData(), stderr);
        if (QCoreApplication::instance()) ShowStartProblem(text);
    } catch (...) {
        std::fputs("zav_setting: ended by an unexpected error\n", stderr);
    }
}

QStringList OfferDraft(frmMain& window, SiteState& site) {
    const DraftRead read = site.ReadDraft();
    try {
        if (read.failure) return {DraftUnreadableText(*read.failure)};
        if (read.problem) return {DraftSetAsideText(*read.problem, site.SetDraftAside(StateClock::now()))};
        // Another folder's draft under the same name would be a hash's accident: not this one's.
        // (The site's canonical text is for comparing; on Windows it is lower-cased, so the offer
        // names the folder as the other messages do.)
        if (!read.draft || read.draft->folder != site.SiteFolder()) return {};
        if (read.draft->state == window.CurrentState()) {
            site.RemoveDraft();
            return {};
        }
        if (ShowMessage(nullptr, MessageKind::Question, DraftOfferText(ProgramFolder(), read.draft->savedAt)) ==
            MessageAnswer::Yes) {
            window.ApplyState(read.draft->state);
        } else {
            site.KeepDraft(StateClock::now());
        }
    } catch (const FileError& error) {
        return {DraftFailureText(error, site.Folder())};
    }
    return {};
}

void SetDesktopIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("zav_setting"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAV_APP_ID));
}

void ShowStartProblem(const QString& text) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    ShowMessage(nullptr, MessageKind::Critical, text);
}

FolderStart TakeProgramFolder() {
    FolderStart start;
    try {
        start.lock = FolderLock::TryLock(ProgramFolder());
        if (!start.lock) {
            start.inUse = true;
            return start;
        }
        // Only under the lock: another instance's temporary files would still be in use.
        RemoveStaleTemporaryFiles(ProgramFolder());
    } catch (const FileError& error) {
        start.problem = FolderPreparationText(error, start.lock.has_value());
    }
    return start;
}

SettingsStart ReadSettingsAtStart(SettingsRecord& record) {
    SettingsStart start;
    try {
        // Asked before the template is written, which would make the question moot.
        const ImportOffer offer = OfferedImport();
        const bool fromScripts =
            offer != ImportOffer::None && ShowMessage(nullptr, MessageKind::Question,
                                                      ImportQuestionText(offer, ProgramFolder())) == MessageAnswer::Yes;
        CreateDefaultIni();
        if (fromScripts) {
            // The reading runs in a child process for up to kScriptDeadline.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ImportResult imported = ImportScriptFiles();
            QApplication::restoreOverrideCursor();
            record = std::move(imported.record);
            start.imported = true;
            // Told even when all was read: the settings are only in the window until the output.
            start.notices << ImportNoticeText(imported.findings);
            start.informationOnly = imported.findings.empty();
        } else {
            SettingsLoad load = LoadSettings(record, DecimalSeparator());
            const bool declinedUtf8 = load.mayBeUtf8 && !AskReadAsUtf8();
            if (load.mayBeUtf8 && !declinedUtf8) load = LoadSettings(record, DecimalSeparator(), FileEncoding::Utf8);
            if (ShouldTell(load) || declinedUtf8) {
                start.notices << LoadNoticeText(load) +
                                     (declinedUtf8 ? QStringLiteral("\n") + ReadAsUtf8HintText() : QString());
                start.informationOnly = load.notices.empty();
            }
        }
    } catch (const FileError& error) {
        record = TemplateRecord();
        start.notices = QStringList{SettingsFileProblemText(error)};
        start.informationOnly = false;
        start.failure = error;
    }
    return start;
}

std::unique_ptr<frmMain> Main(SettingsRecord& record, bool tellFolder) {
    FolderStart folder = TakeProgramFolder();
    if (folder.inUse) {
        ShowMessage(nullptr, MessageKind::Warning, FolderInUseText(ProgramFolder()));
        // Where the system allows, the user is left at the window that has the folder open.
        RaiseFolderWindow(ProgramFolder());
        return nullptr;
    }
    const bool firstStart = !FileExists(IniFilePath());
    const SettingsStart settings = ReadSettingsAtStart(record);
    QStringList problems;
    // Values that were never loaded are never written back, so after a failed settings file
    // the folder's state no longer matters: the one problem worth telling is the file.
    if (!folder.problem.isEmpty() && !settings.failure) problems << folder.problem;
    problems << settings.notices;
    if (const std::vector<LeavingLink> links = LinksLeavingFolder(); !links.empty()) {
        problems << LeavingLinksNoticeText(links);
    }
    const bool informationOnly = settings.informationOnly && problems.size() == 1;
    MessageKind kind = informationOnly || problems.isEmpty() ? MessageKind::Information : MessageKind::Warning;
    if (tellFolder && firstStart) problems.prepend(FolderIntroText(ProgramFolder()));

    auto window = std::make_unique<frmMain>(record);
    if (!StateFolder().empty()) {
        auto site = std::make_unique<SiteState>(ProgramFolder());
        const QStringList draftNotices = OfferDraft(*window, *site);
        if (!draftNotices.isEmpty() && kind == MessageKind::Information) kind = MessageKind::Warning;
        problems << draftNotices;
        window->KeepDrafts(std::move(site));
        frmMain* saving = window.get();
        WatchSessionEnd(saving, [saving] { saving->SaveDraftNow(); });
    }
    const QString problem = problems.join(QStringLiteral("\n\n"));
    if (folder.lock) window->HoldFolderLock(*std::move(folder.lock));
    // A file that is there but could not be read still holds the user's values.
    if (settings.failure && settings.failure->GetAction() == FileError::Action::Read) {
        window->SetLoadFailure(*settings.failure);
    }
    // Scripts the user chose to read from are the user's settings now; any others are told
    // before the first output replaces them.
    if (!settings.failure && !settings.imported) window->SetForeignScripts(ForeignScripts(record));
    QApplication::setWindowIcon(window->windowIcon());
    window->show();
    MarkFolderWindow(*window, ProgramFolder());
    if (!problem.isEmpty()) {
        frmMain* shown = window.get();
        QTimer::singleShot(0, shown, [shown, kind, problem] { ShowMessage(shown, kind, problem); });
    }
    return window;
}
