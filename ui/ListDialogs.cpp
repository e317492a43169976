/*
 * Asks the user for the details of work on the list: new times, a text replacement, a CSV import
 * choice and a CSV file. The two dialogs change no list themselves; their getters read the
 * widgets' current state, and ReplaceDialog shows a live count from the function handed to it. The
 * two Ask functions record what they were called with, then return a queued answer if there is
 * one, and open a real box only when the queue is empty. ListDialogTesting fills, exposes and
 * clears these process-wide lists.
 */
#include "ListDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Messages.h"

namespace {

// Returned by reference, so that queueing, taking and clearing all work on the same list; answers
// leave it in the order they were queued.
QList<CsvImportChoice>& QueuedChoices() {
    static QList<CsvImportChoice> choices;
    return choices;
}

QStringList& QueuedFiles() {
    static QStringList files;
    return files;
}

// Only the button box's signals end the dialog. Both dialogs use the same two object names, so a
// button has to be looked up inside its own dialog.
QDialogButtonBox* OkCancel(QDialog* dialog, const QString& ok) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdDialogOk"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdDialogCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Plain text keeps a "<" or "&lt;" in the shown text from being read as markup.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TimesDialog::TimesDialog(QWidget* parent, const QString& selection, std::optional<std::int64_t> defaultTime)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgTimes"));
    setWindowTitle(TimesDialogTitle());
    auto* layout = new QVBoxLayout(this);
    QLabel* summary = PlainLabel(selection, this);
    summary->setObjectName(QStringLiteral("lblTimesSelection"));
    layout->addWidget(summary);
    m_operations = new QButtonGroup(this);
    // Each row's enumerator becomes its button's id in the group, which lets Operation() cast the
    // checked id straight back. No enumerator may be -1, since Qt then picks an id of its own.
    const struct {
        const char* name;
        const char* caption;
        TimeOperation operation;
    } kinds[] = {
        {"optTimesSet", "指定の時間にする（ミリ秒）(&S)", TimeOperation::Set},
        {"optTimesMultiply", "倍率をかける（比率を保つ）(&M)", TimeOperation::Multiply},
        {"optTimesTotal", "合計がこの時間になるよう配分する（ミリ秒）(&T)", TimeOperation::Total},
        {"optTimesClear", "空欄にする（アクション時表示時間を使う）(&C)", TimeOperation::Clear},
    };
    for (const auto& kind : kinds) {
        auto* option = new QRadioButton(QString::fromUtf8(kind.caption), this);
        option->setObjectName(QString::fromLatin1(kind.name));
        m_operations->addButton(option, static_cast<int>(kind.operation));
        layout->addWidget(option);
    }
    // One button has to be checked from the start, or checkedId() would give -1, which is no
    // operation. The handler below is not connected yet; the fields' initial enabled state already
    // suits Set.
    m_operations->button(static_cast<int>(TimeOperation::Set))->setChecked(true);
    auto* form = new QFormLayout;
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("txtTimesValue"));
    form->addRow(QStringLiteral("値(&V):"), m_value);
    layout->addLayout(form);
    m_includeEmpty = new QCheckBox(TimesIncludeEmptyText(defaultTime), this);
    m_includeEmpty->setObjectName(QStringLiteral("chkTimesIncludeEmpty"));
    layout->addWidget(m_includeEmpty);
    layout->addWidget(OkCancel(this, QStringLiteral("変更")));
    // Changing the choice toggles two buttons, so this runs twice; it asks the group for the
    // checked button instead of relying on the signal's arguments.
    connect(m_operations, &QButtonGroup::idToggled, this, [this] {
        m_value->setEnabled(Operation() != TimeOperation::Clear);
        m_includeEmpty->setEnabled(Operation() != TimeOperation::Clear);
    });
    m_value->setFocus();
}

TimeOperation TimesDialog::Operation() const { return static_cast<TimeOperation>(m_operations->checkedId()); }
// The text as typed, neither parsed nor checked here. It is kept, and still returned, while Clear
// has the box disabled.
QString TimesDialog::Value() const { return m_value->text(); }
bool TimesDialog::IncludeEmpty() const { return m_includeEmpty->isChecked(); }

ReplaceDialog::ReplaceDialog(QWidget* parent, Count count, bool severalSelected)
    : QDialog(parent), m_count(std::move(count)) {
    setObjectName(QStringLiteral("dlgReplace"));
    setWindowTitle(ReplaceDialogTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_with = new QLineEdit(this);
    m_with->setObjectName(QStringLiteral("txtReplaceWith"));
    m_columns = new QComboBox(this);
    m_columns->setObjectName(QStringLiteral("cboReplaceColumns"));
    const CellWords& words = ListCellWords();
    // Request() depends on this order: item 0 is both columns, 1 the first header's column, 2 the
    // second's.
    m_columns->addItems(
        {QString::fromStdString(words.headers[0]) + QStringLiteral("と") + QString::fromStdString(words.headers[1]),
         QString::fromStdString(words.headers[0]), QString::fromStdString(words.headers[1])});
    form->addRow(QStringLiteral("検索する文字列(&F):"), m_find);
    form->addRow(QStringLiteral("置換後の文字列(&W):"), m_with);
    form->addRow(QStringLiteral("対象の列(&L):"), m_columns);
    layout->addLayout(form);
    m_wholeCell = new QCheckBox(QStringLiteral("セル全体が一致するものだけ(&E)"), this);
    m_wholeCell->setObjectName(QStringLiteral("chkWholeCell"));
    m_matchCase = new QCheckBox(QStringLiteral("英字の大文字と小文字を区別する(&C)"), this);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_matchCase->setChecked(true);
    m_selectedOnly = new QCheckBox(QStringLiteral("選択した行だけ(&S)"), this);
    m_selectedOnly->setObjectName(QStringLiteral("chkReplaceSelectedOnly"));
    // With several rows selected the replacement starts out limited to them; the user can still
    // untick it.
    m_selectedOnly->setChecked(severalSelected);
    for (QCheckBox* box : {m_wholeCell, m_matchCase, m_selectedOnly}) layout->addWidget(box);
    m_counted = PlainLabel(QString(), this);
    m_counted->setObjectName(QStringLiteral("lblReplaceCount"));
    layout->addWidget(m_counted);
    layout->addWidget(OkCancel(this, QStringLiteral("すべて置換")));
    for (QLineEdit* edit : {m_find, m_with}) connect(edit, &QLineEdit::textChanged, this, &ReplaceDialog::UpdateCount);
    for (QCheckBox* box : {m_wholeCell, m_matchCase, m_selectedOnly}) {
        connect(box, &QCheckBox::toggled, this, &ReplaceDialog::UpdateCount);
    }
    connect(m_columns, &QComboBox::currentIndexChanged, this, &ReplaceDialog::UpdateCount);
    // The boxes were preset before their signals were connected, so the first count has to be
    // asked for by hand.
    UpdateCount();
}

// Each column is ruled out by the other's item: index 0 gives image and message both true, 1 image
// only, 2 message only. At least one is therefore on.
ReplaceRequest ReplaceDialog::Request() const {
    return {.find = m_find->text().toStdString(),
            .with = m_with->text().toStdString(),
            .wholeCell = m_wholeCell->isChecked(),
            .matchCase = m_matchCase->isChecked(),
            .image = m_columns->currentIndex() != 2,
            .message = m_columns->currentIndex() != 1};
}

bool ReplaceDialog::SelectedOnly() const { return m_selectedOnly->isChecked(); }

// Runs inside the signal of every edit, so a slow count function would hold up typing. It passes
// the same request and row limit that the getters give, so the number shown matches the current
// settings.
void ReplaceDialog::UpdateCount() {
    const ReplaceResult found = m_count(Request(), SelectedOnly());
    m_counted->setText(ReplaceCountText(found.cells, found.places));
}

CsvImportChoice AskCsvImport(QWidget* parent, const QString& summary) {
    ListDialogTesting::ShownSummaries().append(summary);
    // Taking the answer removes it: with one queued choice, the first call returns it and a second
    // call opens the box.
    if (!QueuedChoices().isEmpty()) return QueuedChoices().takeFirst();
    QMessageBox box(QMessageBox::Question, CsvImportTitle(), summary, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* replace = box.addButton(CsvImportReplaceText(), QMessageBox::AcceptRole);
    QPushButton* append = box.addButton(CsvImportAppendText(), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // Enter without moving the focus, Escape and closing the box all end in Cancel, so a list is
    // replaced only by a deliberate choice.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Both import buttons have AcceptRole, so the role cannot tell them apart; the clicked button
    // itself is compared.
    if (box.clickedButton() == replace) return CsvImportChoice::Replace;
    if (box.clickedButton() == append) return CsvImportChoice::Append;
    return CsvImportChoice::Cancel;
}

// Gives an empty string when the user cancels the file dialog. The start folder is recorded even
// when a queued path is returned, and one queue serves both saving and opening.
QString AskCsvFile(QWidget* parent, bool save, const QString& folder) {
    ListDialogTesting::StartFolders().append(folder);
    if (!QueuedFiles().isEmpty()) return QueuedFiles().takeFirst();
    if (save) return QFileDialog::getSaveFileName(parent, CsvExportTitle(), folder, CsvFileFilter());
    return QFileDialog::getOpenFileName(parent, CsvImportTitle(), folder, CsvFileFilter());
}

namespace ListDialogTesting {
void QueueCsvChoice(CsvImportChoice choice) { QueuedChoices().append(choice); }
void QueueFile(const QString& path) { QueuedFiles().append(path); }
QStringList& ShownSummaries() {
    static QStringList summaries;
    return summaries;
}
QStringList& StartFolders() {
    static QStringList folders;
    return folders;
}
// The lists outlive every dialog: a queued answer left behind would be returned by the next Ask
// call in place of showing its box.
void Reset() {
    QueuedChoices().clear();
    QueuedFiles().clear();
    ShownSummaries().clear();
    StartFolders().clear();
}
}  // namespace ListDialogTesting
