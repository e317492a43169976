// The system's only window: every basic setting, the action list with its editor, and the
// output and exit commands. Controls are public members named as the window's design names
// them; each is also the control's objectName, so that tests find them with findChild.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActionListModel.h"
#include "BulkReplace.h"
#include "BulkTimes.h"
#include "Draft.h"
#include "Errors.h"
#include "FolderLock.h"
#include "Output.h"
#include "Finding.h"
#include "SettingsRecord.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QMenu;
class QScrollArea;
class ScreenFit;
class QShowEvent;
class QStyle;
class QUndoStack;
class QCloseEvent;
class QTimer;
class ActionListView;
class CheckWindow;
class SiteCheckRunner;
class DraftWriter;
class SiteState;
struct EarlierState;
struct EditorState;
struct ListChange;

class frmMain : public QWidget {
    Q_OBJECT

public:
    // Builds every control, then runs the filling (Form_Load) from record. The window keeps a
    // reference to record: the output command writes the window's contents into it.
    explicit frmMain(SettingsRecord& record, QWidget* parent = nullptr);
    ~frmMain() override;

    // One basic-setting input of Frame1, in the order of the filling and of the output command.
    struct FieldControl {
        const SettingKey* key;  // the field it edits
        QWidget* control;       // a QLineEdit, or the QComboBox of the cookie choice
        QString label;          // its name as the window shows it, for messages ("初期表示位置 Top")
    };
    const std::vector<FieldControl>& FieldControls() const { return m_fieldControls; }

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    QLabel *Label11, *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20;
    QLabel *Label21, *Label22, *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30;
    QLabel *Label31, *Label32;

    QLineEdit* txtZAV_Pet_Name;
    QLineEdit* txtZAV_Pet_Top;
    QLineEdit* txtZAV_Pet_Left;
    QLineEdit* txtZAV_Cookie_Name;
    QComboBox* cboZAV_Pet_Use_Cookie;
    QLineEdit* txtZAV_Pet_Cookie_Date;
    QLineEdit* txtZAV_Pet_Default_Image;
    QLineEdit* txtZAV_Pet_Default_Time;
    QLineEdit* txtZAV_Pet_DD_Image;
    QLineEdit* txtZAV_Pet_Message_Top;
    QLineEdit* txtZAV_Pet_Message_Left;
    QLineEdit* txtZAV_Msg_Border;
    QLineEdit* txtZAV_Msg_BackgroundColor;
    QLineEdit* txtZAV_Msg_FontSize;
    QLineEdit* txtZAV_Msg_Width;
    QLineEdit* txtZAV_Msg_Height;
    QLineEdit* txtZAV_Act_S_time;
    QLineEdit* txtZAV_Move_Spd;
    QLineEdit* txtZAV_NextAct_Pst;
    QLineEdit* txtZAV_Cookie_Count_Msg;
    QLineEdit* txtZAV_AnchorMsg_Msg;
    QLineEdit* txtZAV_AnchorMsgAft_Msg;

    // The list view: a report view of four columns (image, message, move word, time).
    ActionListView* lsvAction;
    QLineEdit* txtAct_Image;
    QLineEdit* txtAct_Message;
    QComboBox* cboAct_Move;
    QLineEdit* txtAct_Time;

    QPushButton* cmdActSet;
    QPushButton* cmdActSyusei;
    QPushButton* cmdActDelete;
    QPushButton* cmdCreateScript;
    QPushButton* cmdEnd;

    // The start-up could not read the settings file and opened with the template's values: the
    // output then refuses to write, so that those values never replace the user's.
    void SetLoadFailure(const FileError& failure) { m_loadFailure = failure; }

    // The lock of the folder the window works on, held until the window goes or an output to
    // another folder takes that folder's lock in its place.
    void HoldFolderLock(FolderLock lock) { m_folderLock = std::move(lock); }
    // How the output's failure asks for another folder (the system's folder dialog; tests
    // answer in its place): the folder chosen, or an empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    static void SetFolderChooser(FolderChooser chooser);

    // 「以前の状態に戻す…」 (the list's menu, スクリプト出力's menu, Ctrl+Shift+R): the earlier
    // states of the folder, newest first, each with what it would change; the one chosen
    // fills the window as one step of the history.
    void RestoreEarlierState();
    // How it asks (a list in a dialog; tests answer in its place): the line chosen, -1 for none.
    using EarlierStateChooser = std::function<int(QWidget* parent, const QStringList& lines)>;
    static void SetEarlierStateChooser(EarlierStateChooser chooser);

    // The folder's scripts as the start found them, when they are not what the loaded settings
    // would write: the first output asks before it replaces them.
    void SetForeignScripts(std::vector<ForeignScript> scripts) { m_foreignScripts = std::move(scripts); }

    // 0: the next set appends a row; k >= 1: the next set overwrites row k (1-based). The list's
    // model holds the edited row; this is its number.
    int EditIndex() const;

    // The changes of the list (set, delete, move, insert, copy, drop), for undo and redo.
    QUndoStack* ActionListHistory() const { return m_history; }

    // The site check (frmMainCheck.cpp): the window's values as a record (its texts and rows;
    // numbers as loaded), the check that follows every change, and its side window 点検,
    // which is nullptr until it first opens.
    SettingsRecord CheckedRecord() const;
    SiteCheckRunner* SiteCheck() const { return m_siteCheck; }
    CheckWindow* CheckWindowShown() const { return m_checkWindow; }
    // Whether a box or a row differs from what the last output wrote (or the start read).
    bool HasUnwrittenChanges() const;
    // How CheckInPage asks for the page (the system's file dialog; tests answer in its place):
    // the file chosen, or an empty text when the user cancels.
    using PageChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    static void SetPageChooser(PageChooser chooser);
    // Everything a user can change in the window: the basic settings as their controls show
    // them, the rows in their order, the editor's texts and EditIndex.
    WindowState CurrentState() const;
    // Fills the window with state (a draft's): the files change only at the next output.
    void ApplyState(const WindowState& state);

    // From now on the window keeps a draft of what no output has written in site's state
    // folder: at most a few seconds after a change, written on a thread of its own. An output
    // ends the draft; the exit question's Yes keeps it among the earlier states.
    void KeepDrafts(std::unique_ptr<SiteState> site);
    SiteState* Site() const { return m_site.get(); }
    // Writes the draft at once (or removes it when nothing is unwritten): the session ends.
    void SaveDraftNow();

public slots:
    void cmdActSet_Click();
    void cmdActSyusei_Click();
    void cmdActDelete_Click();
    void cmdCreateScript_Click();
    void cmdEnd_Click();

    // The list's own commands (its keys, its context menu and the mouse): each works on the
    // selected rows and keeps the edit on the row being edited.
    void MoveSelectedUp();
    void MoveSelectedDown();
    void InsertBeforeSelected();
    void CopySelected();
    void DeleteSelected();
    void DropSelected(int destination);
    // On many rows at once (frmMainBulk.cpp): the clipboard as spreadsheets speak it, display
    // times (a dialog), search and replace (a dialog), CSV files (a file dialog).
    void CutSelectedCells();
    void CopySelectedCells();
    void PasteCells();
    void ChangeSelectedTimes();
    void ReplaceInList();
    void ExportCsv();
    void ImportCsv();

public:
    // What those commands do once asked, each one step of the history; false when refused
    // (with a message) or when there was nothing to do.
    bool PasteText(const QString& text);
    bool ApplyTimes(const std::vector<int>& rows, const TimeRequest& request);
    bool ApplyReplace(const ReplaceRequest& request, bool selectedOnly);
    bool ImportCsvFrom(const QString& path);
    // 「選択 12 件・合計 48.0 秒（空欄は 6000 ミリ秒として）」 for the selected rows.
    QString SelectionTimeText() const;

    // F7 and the list's context menu: opens 点検 beside the window, or brings it forward.
    void ShowCheckWindow();
    // Ctrl+B: asks for the site's page once (remembered per user and folder), checks it with
    // the rest, and opens it in the default browser.
    void CheckInPage();
    // Shows a finding's place: focuses its box, or selects its action's row.
    void ShowFindingPlace(const FieldPlace& place);

protected:
    // A close request from the window manager asks the exit question like cmdEnd.
    void closeEvent(QCloseEvent* event) override;
    // The window fits its screen once its frame is known, and again on each new screen.
    void showEvent(QShowEvent* event) override;
    // A window manager frames the window only after it shows; the window then fits again.
    void moveEvent(QMoveEvent* event) override;

private:
    void BuildControls();
    void BuildFieldControls();
    void BuildAccessibleNames();
    void BuildTabOrder();
    void Form_Load();

    void BuildListCommands();
    void UpdateListCommands();
    void ShowListMenu(const QPoint& at);
    void ShowAbout();
    void AnnounceMovedRow(int row);
    ActionEntry EditorTexts() const;
    EditorState Editor() const;
    // Whether the editor holds texts that no set has put into the list: others than its row's,
    // or, with no row edited, anything but its empty start.
    bool EditorHoldsUnsetTexts() const;
    void SetEditorTexts(const ActionEntry& texts);
    void PushListChange(ListChange change, const EditorState& after);
    // Pushes change, which adds rows, as one step: the edited row keeps its entry, the added rows
    // are selected.
    void PushAddedRows(ListChange change);
    void MoveSelected(const std::vector<int>& order, const std::vector<int>& rows);
    void DeleteRows(const std::vector<int>& rows);
    void BuildBulkCommands();
    void UpdateBulkCommands(int count, bool anySelected);
    std::optional<std::int64_t> CommonActionTime() const;
    bool InsertRowsAt(int position, const ActionRows& rows);
    void PushRowsOverwrite(const std::vector<std::pair<int, ActionEntry>>& rows);
    ReplaceResult FindInList(const ReplaceRequest& request, bool selectedOnly) const;
    void BuildSiteCheck();
    void ShowFindings();
    QString FindingPlaceLabel(const Finding& finding) const;

    // The output command's work; true when the three files were written.
    bool RunOutput();
    // After an output the folder refused: the same output into a folder the user chooses, and
    // the window then works on that folder. Cancel, or a failure there, leaves all as it was.
    void OutputToAnotherFolder();
    // The state folder of site takes the place of the window's; gives the one it had.
    std::unique_ptr<SiteState> SwitchSite(std::unique_ptr<SiteState> site);

    void BuildEarlierStates();
    // The window's state that record would give, with the editor as it is now.
    WindowState StateOfRecord(const SettingsRecord& record) const;
    // An earlier state as the window would show it; nullopt when it cannot be read.
    std::optional<WindowState> EarlierWindowState(const EarlierState& earlier) const;

    void NoteChange();
    void SaveDraft();
    std::string DraftBytes(const WindowState& state) const;
    // After a successful output: the window's state is what the files hold.
    void OutputWritten();
    // The window closes after the exit question: keep: the unwritten state among the earlier ones.
    void EndDraft(bool keep);
    void TellDraftFailure(const FileError& error);

    SettingsRecord& m_record;
    std::vector<FieldControl> m_fieldControls;
    QStyle* m_frameStyle = nullptr;  // the group boxes' style, owned by the window
    // The two frames sit in a scroll area, which scrolls only when the scaled window would not
    // fit the screen; the foot buttons stay on the window, at its bottom right.
    QScrollArea* m_framesArea = nullptr;
    QWidget* m_frames = nullptr;
    ScreenFit* m_screenFit = nullptr;  // owned by the window
    bool m_exitConfirmed = false;
    std::optional<FileError> m_loadFailure;
    std::vector<ForeignScript> m_foreignScripts;
    std::optional<FolderLock> m_folderLock;

    std::unique_ptr<SiteState> m_site;
    std::unique_ptr<DraftWriter> m_drafts;
    QTimer* m_draftTimer = nullptr;
    WindowState m_writtenState;
    bool m_draftFailureTold = false;

    QUndoStack* m_history = nullptr;
    QMenu* m_listMenu = nullptr;
    // The list's commands, named as their objectName (actMoveUp, ...), in the menu's order.
    QAction *m_actMoveUp = nullptr, *m_actMoveDown = nullptr, *m_actInsert = nullptr, *m_actCopy = nullptr;
    QAction *m_actEdit = nullptr, *m_actDelete = nullptr, *m_actSelectAll = nullptr;
    QAction *m_actUndo = nullptr, *m_actRedo = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actRestore = nullptr;  // the about box, by F1 anywhere in the window
    QAction *m_actCutCells = nullptr, *m_actCopyCells = nullptr, *m_actPasteCells = nullptr;
    QAction *m_actTimes = nullptr, *m_actReplace = nullptr, *m_actExportCsv = nullptr, *m_actImportCsv = nullptr;

    SiteCheckRunner* m_siteCheck = nullptr;
    CheckWindow* m_checkWindow = nullptr;
    QAction *m_actCheck = nullptr, *m_actCheckPage = nullptr;
    QString m_pageName;  // the page ページで確認 checked, by its file name; empty before
    std::vector<Finding> m_pageFindings;
};
