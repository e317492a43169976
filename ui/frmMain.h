// The system's only window: every basic setting, the action list with its editor, and the
// output and exit commands. Controls are public members named as the window's design names
// them; each is also the control's objectName, so that tests find them with findChild.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "Errors.h"
#include "SettingsRecord.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyle;
class QTreeWidget;
class QCloseEvent;

class frmMain : public QWidget {
    Q_OBJECT

public:
    // Builds every control, then runs the filling (Form_Load) from record. The window keeps a
    // reference to record: the output command writes the window's contents into it.
    explicit frmMain(SettingsRecord& record, QWidget* parent = nullptr);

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
    QTreeWidget* lsvAction;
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

    // 0: the next set appends a row; k >= 1: the next set overwrites row k (1-based).
    std::int16_t EditIndex = 0;

public slots:
    void cmdActSet_Click();
    void cmdActSyusei_Click();
    void cmdActDelete_Click();
    void cmdCreateScript_Click();
    void cmdEnd_Click();

protected:
    // A close request from the window manager asks the exit question like cmdEnd.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildFieldControls();
    void BuildAccessibleNames();
    void BuildTabOrder();
    void CentreOnScreen();
    void Form_Load();

    SettingsRecord& m_record;
    std::vector<FieldControl> m_fieldControls;
    QStyle* m_frameStyle = nullptr;  // the group boxes' style, owned by the window
    bool m_exitConfirmed = false;
    std::optional<FileError> m_loadFailure;
};
