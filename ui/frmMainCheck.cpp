// The window's side of the site check: the check after every change, its findings in 点検 and
// in the tooltips, 背景色's colour dialog, and ページで確認.
#include "frmMain.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QUrl>

#include "ActionListModel.h"
#include "ActionListView.h"
#include "CheckWindow.h"
#include "ChoiceLists.h"
#include "Desktop.h"
#include "FileError.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "PageCheck.h"
#include "SiteCheck.h"
#include "SiteCheckRunner.h"
#include "SiteCheckTips.h"

namespace {

// The per-user settings of the program itself (never the site's folder): QSettings' own
// place for the user, an INI file on every system.
QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zav_setting"),
                     QStringLiteral("zav_setting"));
}

// The key of a site's folder among them: its path, with nothing QSettings reads as a group.
QString PageKey(const std::string& folder) {
    return QStringLiteral("pages/") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(folder)));
}

frmMain::PageChooser& Chooser() {
    static frmMain::PageChooser chooser = [](QWidget* parent, const QString& folder) {
        return QFileDialog::getOpenFileName(parent, ChoosePageTitle(), folder, PageFileFilter());
    };
    return chooser;
}

bool IsImageKey(const SettingKey* key) {
    return key && (key->name == "ZAV_Pet_Default_Image" || key->name == "ZAV_Pet_DD_Image");
}

}  // namespace

void frmMain::SetPageChooser(PageChooser chooser) { Chooser() = std::move(chooser); }

SettingsRecord frmMain::CheckedRecord() const {
    SettingsRecord record = m_record;
    for (const FieldControl& field : m_fieldControls) {
        if (field.key->type != FieldType::Text) continue;
        if (const auto* combo = qobject_cast<const QComboBox*>(field.control)) {
            record.*field.key->text = ChoiceStored(CookieChoice(), combo->currentText());
        } else {
            record.*field.key->text = static_cast<const QLineEdit*>(field.control)->text().toStdString();
        }
    }
    const ActionListModel& list = *lsvAction->Rows();
    const int rows = std::min(list.Count(), kActionSlots);
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(rows);
    for (int r = 0; r < rows; ++r) record.ActionTable[static_cast<std::size_t>(r)] = list.Row(r);
    return record;
}

bool frmMain::HasUnwrittenChanges() const {
    for (const FieldControl& field : m_fieldControls) {
        const std::string stored = FieldText(m_record, *field.key);
        if (const auto* combo = qobject_cast<const QComboBox*>(field.control)) {
            if (combo->currentText() != ChoiceWord(CookieChoice(), stored)) return true;
        } else if (static_cast<const QLineEdit*>(field.control)->text().toStdString() != stored) {
            return true;
        }
    }
    const ActionListModel& list = *lsvAction->Rows();
    if (list.Count() != m_record.ZAV_Pet_Action_Count) return true;
    for (int r = 0; r < list.Count() && r < kActionSlots; ++r) {
        if (!(list.Row(r) == m_record.ActionTable[static_cast<std::size_t>(r)])) return true;
    }
    return false;
}

void frmMain::BuildSiteCheck() {
    m_siteCheck = new SiteCheckRunner([this] { return CheckedRecord(); }, this);
    m_siteCheck->SetFolder(ProgramFolder());  // schedules the first check
    connect(m_siteCheck, &SiteCheckRunner::checked, this, &frmMain::ShowFindings);
    for (const FieldControl& field : m_fieldControls) {
        if (auto* edit = qobject_cast<QLineEdit*>(field.control)) {
            connect(edit, &QLineEdit::textChanged, m_siteCheck, &SiteCheckRunner::Schedule);
        }
    }
    lsvAction->Rows()->OnRowsChanged(m_siteCheck, &SiteCheckRunner::Schedule);

    // Commands of the window, apart from the list's own.
    m_actCheck = new QAction(CheckCommandCaption(), this);
    m_actCheck->setObjectName(QStringLiteral("actCheck"));
    m_actCheck->setShortcut(QKeySequence(Qt::Key_F7));
    m_actCheck->setShortcutContext(Qt::WindowShortcut);
    m_actCheck->setShortcutVisibleInContextMenu(true);
    addAction(m_actCheck);
    connect(m_actCheck, &QAction::triggered, this, &frmMain::ShowCheckWindow);
    m_actCheckPage = new QAction(CheckPageCommandCaption(), this);
    m_actCheckPage->setObjectName(QStringLiteral("actCheckPage"));
    m_actCheckPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_actCheckPage->setShortcutContext(Qt::WindowShortcut);
    m_actCheckPage->setShortcutVisibleInContextMenu(true);
    addAction(m_actCheckPage);
    connect(m_actCheckPage, &QAction::triggered, this, &frmMain::CheckInPage);
    if (m_listMenu) {
        m_listMenu->addSeparator();
        m_listMenu->addActions({m_actCheck, m_actCheckPage});
    }

    // 背景色: its own menu, with the colour dialog.
    txtZAV_Msg_BackgroundColor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtZAV_Msg_BackgroundColor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = txtZAV_Msg_BackgroundColor->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        QAction* choose = menu->addAction(ChooseColourCaption());
        choose->setObjectName(QStringLiteral("actChooseColour"));
        connect(choose, &QAction::triggered, this, [this] {
            const QColor now = QColor::fromString(txtZAV_Msg_BackgroundColor->text().trimmed());
            const QColor chosen =
                QColorDialog::getColor(now.isValid() ? now : QColor(Qt::white), this, ChooseColourTitle());
            if (chosen.isValid()) txtZAV_Msg_BackgroundColor->setText(chosen.name(QColor::HexRgb).toUpper());
        });
        menu->popup(txtZAV_Msg_BackgroundColor->mapToGlobal(at));
    });

    // The tooltips: each box's help, also while 点検 has the focus, its findings, its picture or colour; the list's cells.
    auto* tips = new SiteCheckTips(
        [this](QWidget* widget, const QPoint& at) -> std::optional<TipContent> {
            TipContent content;
            const std::vector<Finding>& findings = m_siteCheck->Findings();
            if (widget == lsvAction->viewport()) {
                const QModelIndex index = lsvAction->indexAt(at);
                if (!index.isValid()) return std::nullopt;
                const ActionField field = ActionListModel::FieldOfColumn(index.column());
                const FieldPlace place = FieldPlace::Action(index.row() + 1, field);
                content.findings = FindingsAt(findings, place);
                if (field == ActionField::Image) content.image = lsvAction->Rows()->Row(index.row()).Image;
                if (content.findings.empty() && !content.image) return std::nullopt;
                return content;
            }
            content.help = BoxHelpText(widget->objectName());
            for (const FieldControl& field : m_fieldControls) {
                if (field.control != widget) continue;
                content.findings = FindingsAt(findings, FieldPlace::Setting(*field.key));
                const auto* edit = qobject_cast<const QLineEdit*>(widget);
                if (edit && IsImageKey(field.key)) content.image = edit->text().toStdString();
                if (edit && field.key->name == "ZAV_Msg_BackgroundColor") content.colour = edit->text();
            }
            if (widget == txtAct_Image) content.image = txtAct_Image->text().toStdString();
            return content;
        },
        [this] { return m_siteCheck->Folder(); }, this);
    for (const FieldControl& field : m_fieldControls) field.control->installEventFilter(tips);
    for (QWidget* editor : {static_cast<QWidget*>(txtAct_Image), static_cast<QWidget*>(txtAct_Message),
                            static_cast<QWidget*>(cboAct_Move), static_cast<QWidget*>(txtAct_Time)}) {
        editor->installEventFilter(tips);
    }
    lsvAction->viewport()->installEventFilter(tips);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The first check a moment after the start, which it never delays.
    m_siteCheck->Schedule();
}

QString frmMain::FindingPlaceLabel(const Finding& finding) const {
    QString label;
    for (const FieldControl& field : m_fieldControls) {
        if (field.key == finding.place.key) label = field.label;
    }
    return FindingPlaceText(finding, label, m_pageName);
}

void frmMain::ShowFindings() {
    if (!m_checkWindow) return;
    std::vector<Finding> findings = m_siteCheck->Findings();
    findings.insert(findings.end(), m_pageFindings.begin(), m_pageFindings.end());
    m_checkWindow->SetFindings(findings);
}

void frmMain::ShowCheckWindow() {
    if (!m_checkWindow) {
        m_checkWindow = new CheckWindow([this](const Finding& finding) { return FindingPlaceLabel(finding); }, this);
        connect(m_checkWindow, &CheckWindow::findingActivated, this, &frmMain::ShowFindingPlace);
        ShowFindings();
        m_checkWindow->PlaceBeside(this);
    }
    m_checkWindow->show();
    m_checkWindow->raise();
    m_checkWindow->activateWindow();
    m_siteCheck->CheckNow();
}

void frmMain::ShowFindingPlace(const FieldPlace& place) {
    if (place.key) {
        for (const FieldControl& field : m_fieldControls) {
            if (field.key != place.key) continue;
            activateWindow();
            field.control->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(field.control)) edit->selectAll();
        }
        return;
    }
    if (place.action < 1 || place.action > lsvAction->Rows()->Count()) return;
    activateWindow();
    const QModelIndex index =
        lsvAction->Rows()->index(place.action - 1, ActionListModel::ColumnOf(place.field.value_or(ActionField::Image)));
    lsvAction->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lsvAction->scrollTo(index);
    lsvAction->setFocus(Qt::OtherFocusReason);
}

void frmMain::CheckInPage() {
    const std::string folder = ProgramFolder();
    QSettings settings = UserSettings();
    QString page = settings.value(PageKey(folder)).toString();
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        page = Chooser()(this, QString::fromStdString(folder));
        if (page.isEmpty()) return;
        settings.setValue(PageKey(folder), page);
    }
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(page.toStdString(), kPageReadLimit);
    } catch (const FileError& error) {
        ShowMessage(this, MessageKind::Warning, PageUnreadableText(page, FileErrorReasonText(error)));
        return;
    }
    if (!bytes) {
        settings.remove(PageKey(folder));
        ShowMessage(this, MessageKind::Warning, PageUnreadableText(page, QString()));
        return;
    }
    m_pageName = QFileInfo(page).fileName();
    m_pageFindings = CheckPage(*bytes);
    m_siteCheck->SetFolder(FolderOf(page.toStdString()));
    ShowCheckWindow();
    if (HasUnwrittenChanges()) ShowMessage(this, MessageKind::Information, UnwrittenChangesBeforeBrowserText());
    if (!OpenInDesktop(page.toStdString())) {
        ShowMessage(this, MessageKind::Warning, BrowserNotOpenedText(page));
    }
}
