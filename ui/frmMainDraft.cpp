// The window's draft: its whole state written to the per-user state folder a few seconds after
// a change that no output has written, at once when the session ends, and ended by an output
// or by leaving through the exit question.
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>
#include <QUndoStack>

#include "ActionListView.h"
#include "DraftWriter.h"
#include "MessageBox.h"
#include "Messages.h"
#include "StateFolder.h"

namespace {

// A draft is at most this long behind the last change.
constexpr int kDraftDelayMs = 5000;

std::string Utf8(const QString& text) { return text.toStdString(); }

DraftRow DraftRowOf(const ActionEntry& row) { return {row.Image, row.Message, row.Move, row.Time}; }

ActionEntry ActionEntryOf(const DraftRow& row) { return {row[0], row[1], row[2], row[3]}; }

void SetShownText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    edit->setCursorPosition(0);
}

}  // namespace

frmMain::~frmMain() {
    // The writer's thread ends first, with what it has queued written.
    m_drafts.reset();
}

WindowState frmMain::CurrentState() const {
    WindowState state;
    state.fields.reserve(m_fieldControls.size());
    for (const FieldControl& field : m_fieldControls) {
        const auto* combo = qobject_cast<const QComboBox*>(field.control);
        const QString text = combo ? combo->currentText() : static_cast<const QLineEdit*>(field.control)->text();
        state.fields.emplace_back(std::string(field.key->name), Utf8(text));
    }
    const ActionRows& rows = lsvAction->Rows()->Rows();
    state.rows.reserve(rows.size());
    for (const ActionEntry& row : rows) state.rows.push_back(DraftRowOf(row));
    state.editor = DraftRowOf(EditorTexts());
    state.editIndex = EditIndex();
    return state;
}

void frmMain::ApplyState(const WindowState& state) {
    for (const auto& [name, text] : state.fields) {
        for (const FieldControl& field : m_fieldControls) {
            if (field.key->name != name) continue;
            if (auto* combo = qobject_cast<QComboBox*>(field.control)) {
                // Only the list's own words: a draft from elsewhere cannot add a third.
                const int index = combo->findText(QString::fromStdString(text));
                if (index >= 0) combo->setCurrentIndex(index);
            } else {
                SetShownText(static_cast<QLineEdit*>(field.control), text);
            }
        }
    }
    ActionRows rows;
    rows.reserve(state.rows.size());
    for (const DraftRow& row : state.rows) rows.push_back(ActionEntryOf(row));
    lsvAction->Rows()->SetRows(std::move(rows));
    if (lsvAction->Rows()->Count() > 0) lsvAction->setCurrentIndex(lsvAction->model()->index(0, 0));
    SetEditorTexts(ActionEntryOf(state.editor));
    const int count = lsvAction->Rows()->Count();
    lsvAction->Rows()->SetEditedRow(state.editIndex > 0 && state.editIndex <= count ? state.editIndex - 1 : -1);
}

std::unique_ptr<SiteState> frmMain::SwitchSite(std::unique_ptr<SiteState> site) {
    // The writer works on the site it was made for: it ends with what it has queued first.
    m_drafts.reset();
    std::unique_ptr<SiteState> old = std::move(m_site);
    m_site = std::move(site);
    if (m_actRestore) m_actRestore->setEnabled(true);
    m_drafts = std::make_unique<DraftWriter>(*m_site, [this](const FileError& error) {
        QMetaObject::invokeMethod(
            this, [this, error] { TellDraftFailure(error); }, Qt::QueuedConnection);
    });
    return old;
}

void frmMain::KeepDrafts(std::unique_ptr<SiteState> site) {
    SwitchSite(std::move(site));
    m_draftTimer = new QTimer(this);
    m_draftTimer->setObjectName(QStringLiteral("draftTimer"));
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(kDraftDelayMs);
    connect(m_draftTimer, &QTimer::timeout, this, &frmMain::SaveDraft);

    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &frmMain::NoteChange);
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        connect(combo, &QComboBox::currentIndexChanged, this, &frmMain::NoteChange);
    }
    // Every change of the rows, their order and the edited row goes through the model.
    lsvAction->Rows()->OnRowsChanged(this, &frmMain::NoteChange);
    NoteChange();
}

void frmMain::NoteChange() {
    if (m_draftTimer && !m_draftTimer->isActive()) m_draftTimer->start();
}

std::string frmMain::DraftBytes(const WindowState& state) const {
    Draft draft;
    draft.folder = m_site->SiteFolder();
    draft.savedAt = MillisecondsOf(StateClock::now());
    draft.state = state;
    return EncodeDraft(draft);
}

void frmMain::SaveDraft() {
    if (!m_drafts) return;
    WindowState state = CurrentState();
    if (state == m_writtenState) {
        m_drafts->Remove();
    } else {
        m_drafts->Write(DraftBytes(state));
    }
}

void frmMain::SaveDraftNow() {
    if (!m_drafts) return;
    m_draftTimer->stop();
    m_drafts->Flush();
    const WindowState state = CurrentState();
    try {
        if (state == m_writtenState) {
            m_site->RemoveDraft();
        } else {
            m_site->WriteDraft(DraftBytes(state));
        }
    } catch (const FileError&) {
        // The session is ending: nobody would read a box now.
    }
}

void frmMain::EndDraft(bool keep) {
    if (!m_drafts) return;
    m_draftTimer->stop();
    m_drafts->Flush();
    try {
        const WindowState state = CurrentState();
        if (keep && state != m_writtenState) {
            m_site->WriteDraft(DraftBytes(state));
            m_site->KeepDraft(StateClock::now());
        } else {
            m_site->RemoveDraft();
        }
    } catch (const FileError& error) {
        TellDraftFailure(error);
    }
}

void frmMain::OutputWritten() {
    if (!m_drafts) return;
    m_writtenState = CurrentState();
    m_draftTimer->stop();
    m_drafts->Remove();
}

void frmMain::TellDraftFailure(const FileError& error) {
    if (m_draftFailureTold) return;
    m_draftFailureTold = true;
    ShowMessage(this, MessageKind::Warning, DraftFailureText(error, m_site ? m_site->Folder() : std::string()));
}
