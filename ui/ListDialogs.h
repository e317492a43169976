// The dialogs of the action list's bulk commands. Each asks for its request and shows what it
// will touch; the window checks the request, applies it and reports. Their controls carry
// object names, so that tests fill them as a user would.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "BulkReplace.h"
#include "BulkTimes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Ctrl+T: the operation (optTimesSet, optTimesMultiply, optTimesTotal, optTimesClear), its
// value (txtTimesValue), whether empty times take part (chkTimesIncludeEmpty), and the
// selection's count and total (lblTimesSelection).
class TimesDialog : public QDialog {
    Q_OBJECT

public:
    TimesDialog(QWidget* parent, const QString& selection, std::optional<std::int64_t> defaultTime);

    TimeOperation Operation() const;
    QString Value() const;
    bool IncludeEmpty() const;

private:
    QButtonGroup* m_operations;
    QLineEdit* m_value;
    QCheckBox* m_includeEmpty;
};

// Ctrl+H: what to find (txtFind) and what it becomes (txtReplaceWith), whole cell
// (chkWholeCell), letter case (chkMatchCase), the columns (cboReplaceColumns), selected rows or
// all (chkReplaceSelectedOnly), and the count of what the request finds now
// (lblReplaceCount), asked of count on every change.
class ReplaceDialog : public QDialog {
    Q_OBJECT

public:
    using Count = std::function<ReplaceResult(const ReplaceRequest& request, bool selectedOnly)>;
    ReplaceDialog(QWidget* parent, Count count, bool severalSelected);

    ReplaceRequest Request() const;
    bool SelectedOnly() const;

private:
    void UpdateCount();

    Count m_count;
    QLineEdit* m_find;
    QLineEdit* m_with;
    QCheckBox* m_wholeCell;
    QCheckBox* m_matchCase;
    QComboBox* m_columns;
    QCheckBox* m_selectedOnly;
    QLabel* m_counted;
};

enum class CsvImportChoice { Replace, Append, Cancel };

// The summary before a CSV import, with its three buttons.
CsvImportChoice AskCsvImport(QWidget* parent, const QString& summary);

// A CSV file to write (save) or read, starting in folder; empty when cancelled.
QString AskCsvFile(QWidget* parent, bool save, const QString& folder);

namespace ListDialogTesting {
// While answers are queued, AskCsvImport and AskCsvFile show nothing and return the next one.
void QueueCsvChoice(CsvImportChoice choice);
void QueueFile(const QString& path);
// The summaries AskCsvImport was asked to show, and the folders AskCsvFile started in.
QStringList& ShownSummaries();
QStringList& StartFolders();
void Reset();
}  // namespace ListDialogTesting
