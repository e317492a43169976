#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QShortcut>
#include <QStyleFactory>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <variant>

#include "ActionListView.h"
#include "DraftWriter.h"
#include "StateFolder.h"
#include "ChoiceLists.h"
#include "Accessibility.h"
#include "Controls.h"
#include "FrameStyle.h"
#include "Messages.h"
#include "ScreenFit.h"

namespace {

using F = frmMain;

// Which member a layout row fills; the member's type is the control's kind.
using Member = std::variant<QGroupBox * F::*, QLabel * F::*, QLineEdit * F::*, QComboBox * F::*, QPushButton * F::*,
                            ActionListView * F::*>;

// One positioned control. parent is the group box that holds it, nullptr for the window.
// limit: the most characters a text box takes from typing (0: none); for a label the x that
// its text must end before (0: none), the input to its right. Labels size themselves: w and
// h are 0.
struct LayoutRow {
    Member member;
    const char* name;
    QGroupBox* F::*parent;
    Rect at;
    const char* caption;
    int limit;
    Qt::Alignment alignment;
    Ime ime;
};

// The control's name is its member's name.
#define CONTROL(member) &F::member, #member

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Ime L = Ime::Leave;

// The window at 96 dots per inch, and the part of it above the foot buttons that holds the
// two frames.
constexpr QSize kWindowSize(640, 582);
constexpr int kFramesHeight = 536;

// Every control in the order it is made: a group box before what it holds, each label right
// before its input.
const LayoutRow kLayout[] = {
    {CONTROL(Frame1), nullptr, {8, 8, 625, 305}, "基本設定", 0, kLeft, L},
    {CONTROL(Frame2), nullptr, {8, 320, 625, 209}, "アクション設定", 0, kLeft, L},
    {CONTROL(cmdCreateScript), nullptr, {424, 536, 105, 41}, "スクリプト出力(&P)", 0, kLeft, L},
    {CONTROL(cmdEnd), nullptr, {536, 536, 97, 41}, "終了(&X)", 0, kLeft, L},

    {CONTROL(Label1), &F::Frame1, {8, 24, 0, 0}, "名前", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Name), &F::Frame1, {88, 16, 97, 18}, "", 0, kLeft, Ime::On},
    {CONTROL(Label2), &F::Frame1, {8, 48, 0, 0}, "初期表示位置", 0, kLeft, L},
    {CONTROL(Label3), &F::Frame1, {56, 72, 0, 0}, "Top", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Top), &F::Frame1, {88, 64, 97, 18}, "", 4, kRight, Ime::Off},
    {CONTROL(Label4), &F::Frame1, {56, 96, 0, 0}, "Left", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Left), &F::Frame1, {88, 88, 97, 18}, "", 4, kRight, Ime::Off},
    {CONTROL(Label5), &F::Frame1, {8, 120, 0, 0}, "クッキー", 0, kLeft, L},
    {CONTROL(Label12), &F::Frame1, {24, 144, 0, 0}, "名前", 88, kLeft, L},
    {CONTROL(txtZAV_Cookie_Name), &F::Frame1, {88, 136, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label6), &F::Frame1, {24, 168, 0, 0}, "使用", 88, kLeft, L},
    {CONTROL(cboZAV_Pet_Use_Cookie), &F::Frame1, {88, 160, 97, 20}, "", 0, kLeft, L},
    {CONTROL(Label7), &F::Frame1, {24, 192, 0, 0}, "有効日数", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Cookie_Date), &F::Frame1, {88, 184, 97, 18}, "", 3, kRight, Ime::Off},
    {CONTROL(Label8), &F::Frame1, {8, 216, 0, 0}, "デフォルト時", 0, kLeft, L},
    {CONTROL(Label9), &F::Frame1, {24, 240, 0, 0}, "画像", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Default_Image), &F::Frame1, {88, 232, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label10), &F::Frame1, {24, 264, 0, 0}, "表示時間", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_Default_Time), &F::Frame1, {88, 256, 97, 18}, "", 6, kRight, Ime::Off},
    {CONTROL(Label11), &F::Frame1, {8, 288, 0, 0}, "D&D時画像", 88, kLeft, L},
    {CONTROL(txtZAV_Pet_DD_Image), &F::Frame1, {88, 280, 97, 18}, "", 0, kLeft, Ime::Off},

    {CONTROL(Label13), &F::Frame1, {192, 24, 0, 0}, "メッセージ枠", 0, kLeft, L},
    {CONTROL(Label14), &F::Frame1, {216, 48, 0, 0}, "Top", 296, kLeft, L},
    {CONTROL(txtZAV_Pet_Message_Top), &F::Frame1, {296, 40, 97, 18}, "", 4, kRight, Ime::Off},
    {CONTROL(Label15), &F::Frame1, {216, 72, 0, 0}, "Left", 296, kLeft, L},
    {CONTROL(txtZAV_Pet_Message_Left), &F::Frame1, {296, 64, 97, 18}, "", 4, kRight, Ime::Off},
    {CONTROL(Label16), &F::Frame1, {216, 96, 0, 0}, "border", 296, kLeft, L},
    {CONTROL(txtZAV_Msg_Border), &F::Frame1, {296, 88, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label17), &F::Frame1, {216, 120, 0, 0}, "背景色", 296, kLeft, L},
    {CONTROL(txtZAV_Msg_BackgroundColor), &F::Frame1, {296, 112, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label18), &F::Frame1, {216, 144, 0, 0}, "フォントサイズ", 296, kLeft, L},
    {CONTROL(txtZAV_Msg_FontSize), &F::Frame1, {296, 136, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label19), &F::Frame1, {216, 168, 0, 0}, "横幅", 296, kLeft, L},
    {CONTROL(txtZAV_Msg_Width), &F::Frame1, {296, 160, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label20), &F::Frame1, {216, 192, 0, 0}, "縦幅", 296, kLeft, L},
    {CONTROL(txtZAV_Msg_Height), &F::Frame1, {296, 184, 97, 18}, "", 0, kLeft, Ime::Off},

    {CONTROL(Label21), &F::Frame1, {400, 24, 0, 0}, "アクション時表示時間", 520, kLeft, L},
    {CONTROL(txtZAV_Act_S_time), &F::Frame1, {520, 16, 97, 18}, "", 6, kRight, Ime::Off},
    {CONTROL(Label22), &F::Frame1, {400, 48, 0, 0}, "移動速度", 520, kLeft, L},
    {CONTROL(txtZAV_Move_Spd), &F::Frame1, {520, 40, 97, 18}, "", 6, kRight, Ime::Off},
    {CONTROL(Label23), &F::Frame1, {400, 72, 0, 0}, "デフォルト値", 520, kLeft, L},
    {CONTROL(txtZAV_NextAct_Pst), &F::Frame1, {520, 64, 97, 18}, "", 3, kRight, Ime::Off},
    {CONTROL(Label24), &F::Frame1, {400, 96, 0, 0}, "メッセージ", 0, kLeft, L},
    {CONTROL(Label25), &F::Frame1, {424, 120, 0, 0}, "クッキー使用時", 520, kLeft, L},
    {CONTROL(txtZAV_Cookie_Count_Msg), &F::Frame1, {520, 112, 97, 18}, "", 0, kLeft, L},
    {CONTROL(Label26), &F::Frame1, {424, 144, 0, 0}, "アンカーの後ろ", 520, kLeft, L},
    {CONTROL(txtZAV_AnchorMsg_Msg), &F::Frame1, {520, 136, 97, 18}, "", 0, kLeft, L},
    {CONTROL(Label27), &F::Frame1, {424, 168, 0, 0}, "アンカーの前", 520, kLeft, L},
    {CONTROL(txtZAV_AnchorMsgAft_Msg), &F::Frame1, {520, 160, 97, 18}, "", 0, kLeft, L},

    {CONTROL(Label28), &F::Frame2, {200, 24, 0, 0}, "アクションリスト", 288, kLeft, L},
    {CONTROL(cmdActSyusei), &F::Frame2, {288, 16, 65, 25}, "修正(&R)", 0, kLeft, L},
    {CONTROL(cmdActDelete), &F::Frame2, {360, 16, 65, 25}, "削除(&D)", 0, kLeft, L},
    {CONTROL(lsvAction), &F::Frame2, {200, 40, 417, 161}, "", 0, kLeft, L},
    {CONTROL(Frame3), &F::Frame2, {8, 48, 185, 145}, "アクション", 0, kLeft, L},

    {CONTROL(Label29), &F::Frame3, {8, 24, 0, 0}, "画像", 80, kLeft, L},
    {CONTROL(txtAct_Image), &F::Frame3, {80, 16, 97, 18}, "", 0, kLeft, Ime::Off},
    {CONTROL(Label30), &F::Frame3, {8, 48, 0, 0}, "メッセージ", 80, kLeft, L},
    {CONTROL(txtAct_Message), &F::Frame3, {80, 40, 97, 18}, "", 0, kLeft, L},
    {CONTROL(Label31), &F::Frame3, {8, 72, 0, 0}, "移動", 80, kLeft, L},
    {CONTROL(cboAct_Move), &F::Frame3, {80, 64, 97, 20}, "", 0, kLeft, L},
    {CONTROL(Label32), &F::Frame3, {8, 96, 0, 0}, "表示時間", 80, kLeft, L},
    {CONTROL(txtAct_Time), &F::Frame3, {80, 88, 97, 18}, "", 6, kLeft, Ime::Off},
    {CONTROL(cmdActSet), &F::Frame3, {112, 112, 65, 25}, "セット(&S)", 0, kLeft, L},
};

#undef CONTROL

// One input of Frame1, in the order of the filling and of the output command: the control,
// the label to its left and the heading label above the row (nullptr for none). The key is
// the control's name without its kind prefix ("txt", "cbo"), found when compiling.
struct FieldRow {
    std::variant<QLineEdit * F::*, QComboBox * F::*> control;
    const SettingKey* key;
    QLabel* F::*label;
    QLabel* F::*heading;
};

consteval const SettingKey* KeyOf(std::string_view control) {
    if (!control.starts_with("txt") && !control.starts_with("cbo")) throw "a field control is txt or cbo";
    return &SettingKeyNamed(control.substr(3));
}

#define FIELD(member) &F::member, KeyOf(#member)

constexpr FieldRow kFields[] = {
    {FIELD(txtZAV_Pet_Name), &F::Label1, nullptr},
    {FIELD(txtZAV_Pet_Top), &F::Label3, &F::Label2},
    {FIELD(txtZAV_Pet_Left), &F::Label4, &F::Label2},
    {FIELD(txtZAV_Cookie_Name), &F::Label12, &F::Label5},
    {FIELD(cboZAV_Pet_Use_Cookie), &F::Label6, &F::Label5},
    {FIELD(txtZAV_Pet_Cookie_Date), &F::Label7, &F::Label5},
    {FIELD(txtZAV_Pet_Default_Image), &F::Label9, &F::Label8},
    {FIELD(txtZAV_Pet_Default_Time), &F::Label10, &F::Label8},
    {FIELD(txtZAV_Pet_DD_Image), &F::Label11, nullptr},
    {FIELD(txtZAV_Pet_Message_Top), &F::Label14, &F::Label13},
    {FIELD(txtZAV_Pet_Message_Left), &F::Label15, &F::Label13},
    {FIELD(txtZAV_Msg_Border), &F::Label16, &F::Label13},
    {FIELD(txtZAV_Msg_BackgroundColor), &F::Label17, &F::Label13},
    {FIELD(txtZAV_Msg_FontSize), &F::Label18, &F::Label13},
    {FIELD(txtZAV_Msg_Width), &F::Label19, &F::Label13},
    {FIELD(txtZAV_Msg_Height), &F::Label20, &F::Label13},
    {FIELD(txtZAV_Act_S_time), &F::Label21, nullptr},
    {FIELD(txtZAV_Move_Spd), &F::Label22, nullptr},
    {FIELD(txtZAV_NextAct_Pst), &F::Label23, nullptr},
    {FIELD(txtZAV_Cookie_Count_Msg), &F::Label25, &F::Label24},
    {FIELD(txtZAV_AnchorMsg_Msg), &F::Label26, &F::Label24},
    {FIELD(txtZAV_AnchorMsgAft_Msg), &F::Label27, &F::Label24},
};

#undef FIELD

// The icon ZAV_ICON: its pixels are compiled in, so that no image decoder is loaded at start.
QIcon ZavIcon() {
    static const std::uint32_t pixels[] = {
#include "zav_icon_pixels.inc"
    };
    static_assert(std::size(pixels) == 32 * 32);
    const QImage image(reinterpret_cast<const uchar*>(pixels), 32, 32, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}

QWidget* ControlOf(frmMain& window, const LayoutRow& row) {
    return std::visit([&window](auto member) -> QWidget* { return window.*member; }, row.member);
}

// Makes the row's control and sets the window's member to it. A frame of the window goes into
// frames, the part that may scroll; the other controls of the window stay on it.
void BuildControl(frmMain& window, const LayoutRow& row, QStyle* frameStyle, QWidget* frames) {
    QWidget* parent = row.parent ? static_cast<QWidget*>(window.*row.parent) : &window;
    if (!row.parent && std::holds_alternative<QGroupBox * F::*>(row.member)) parent = frames;
    const QString caption = QString::fromUtf8(row.caption);
    const Rect at = row.at;
    std::visit(
        [&](auto member) {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(window.*member)>>;
            if constexpr (std::is_same_v<Control, QGroupBox>) {
                window.*member = MakeFrame(parent, row.name, caption, at, frameStyle);
            } else if constexpr (std::is_same_v<Control, QLabel>) {
                window.*member = MakeLabel(parent, row.name, caption, at.x, at.y, row.limit);
            } else if constexpr (std::is_same_v<Control, QLineEdit>) {
                window.*member = MakeEdit(parent, row.name, at, row.limit, row.alignment, row.ime);
            } else if constexpr (std::is_same_v<Control, QComboBox>) {
                window.*member = MakeCombo(parent, row.name, at);
            } else if constexpr (std::is_same_v<Control, QPushButton>) {
                window.*member = MakeButton(parent, row.name, caption, at);
            } else {
                window.*member =
                    MakeReportList(parent, row.name, at,
                                   {ActionColumnCaption(ActionField::Image), ActionColumnCaption(ActionField::Message),
                                    ActionColumnCaption(ActionField::Move), ActionColumnCaption(ActionField::Time)},
                                   {100, 200, 100, 100});
            }
        },
        row.member);
}

}  // namespace

frmMain::frmMain(SettingsRecord& record, QWidget* parent) : QWidget(parent), m_record(record) {
    BuildControls();
    Form_Load();
    BuildSiteCheck();
    BuildEarlierStates();
    // What the files hold, as far as the window shows it, until an output writes more.
    m_writtenState = CurrentState();
}

void frmMain::BuildControls() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("ZAV_Setting"));
    // A caption alone: no minimize, maximize or close box and no system menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font = QApplication::font();
    font.setPointSize(9);
    setFont(font);
    setFixedSize(kWindowSize);

    // At the normal scale the area shows the frames whole, without a frame of its own.
    m_framesArea = new QScrollArea(this);
    m_framesArea->setObjectName(QStringLiteral("framesArea"));
    m_framesArea->setFrameShape(QFrame::NoFrame);
    m_framesArea->setFocusPolicy(Qt::NoFocus);
    m_framesArea->setGeometry(0, 0, kWindowSize.width(), kFramesHeight);
    m_frames = new QWidget;
    m_frames->setObjectName(QStringLiteral("frames"));
    m_frames->setFixedSize(kWindowSize.width(), kFramesHeight);
    m_framesArea->setWidget(m_frames);
    // Whatever brings a control of the frames the focus (Tab, an access key, the program) also
    // scrolls it into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !m_frames->isAncestorOf(now)) return;
        // The whole control, not only its text cursor as ensureWidgetVisible would.
        const QRect at(now->mapTo(m_frames, QPoint()), now->size());
        m_framesArea->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 1, at.height() / 2 + 1);
    });

    // Owned by the window: QWidget::setStyle does not take ownership.
    m_frameStyle = MakeFrameStyle(QStyleFactory::create(QApplication::style()->name()));
    m_frameStyle->setParent(this);
    InstallAccessibleRoles();
    for (const LayoutRow& row : kLayout) BuildControl(*this, row, m_frameStyle, m_frames);
    BuildFieldControls();
    for (const FieldControl& field : m_fieldControls) {
        if (field.key->type != FieldType::Text && qobject_cast<QLineEdit*>(field.control)) {
            MakeNumberBox(static_cast<QLineEdit*>(field.control), FieldWidth(*field.key));
        }
    }
    BuildAccessibleNames();
    BuildTabOrder();
    BuildListCommands();
    // An empty 表示時間 in the list shows the time it takes from アクション時表示時間 as it stands.
    connect(txtZAV_Act_S_time, &QLineEdit::textChanged, lsvAction->Rows(), &ActionListModel::SetDefaultTime);

    connect(cmdActSet, &QPushButton::clicked, this, &frmMain::cmdActSet_Click);
    connect(cmdActSyusei, &QPushButton::clicked, this, &frmMain::cmdActSyusei_Click);
    connect(cmdActDelete, &QPushButton::clicked, this, &frmMain::cmdActDelete_Click);
    connect(cmdCreateScript, &QPushButton::clicked, this, &frmMain::cmdCreateScript_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmMain::cmdEnd_Click);
    // cmdEnd is the cancel button: Esc anywhere in the window runs the exit command.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &frmMain::cmdEnd_Click);

    txtZAV_Pet_Name->setFocus(Qt::OtherFocusReason);
    // The buttons of the window itself stand below the frames.
    std::vector<QWidget*> foot;
    for (const LayoutRow& row : kLayout) {
        if (std::holds_alternative<QPushButton * F::*>(row.member) && !row.parent) foot.push_back(ControlOf(*this, row));
    }
    m_screenFit = new ScreenFit(*this, *m_framesArea, kWindowSize, foot);
    m_screenFit->Place();
}

void frmMain::BuildFieldControls() {
    m_fieldControls.clear();
    for (const FieldRow& row : kFields) {
        QWidget* control = std::visit([this](auto member) -> QWidget* { return this->*member; }, row.control);
        const QString caption = (this->*row.label)->text();
        const QString label = row.heading ? (this->*row.heading)->text() + u' ' + caption : caption;
        m_fieldControls.push_back({row.key, control, label});
    }
}

void frmMain::BuildAccessibleNames() {
    // Each input is named by the label right before it in the layout table...
    const LayoutRow* previous = nullptr;
    for (const LayoutRow& row : kLayout) {
        QWidget* control = ControlOf(*this, row);
        const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
        if (input && previous && previous->parent == row.parent) {
            if (auto* label = qobject_cast<QLabel*>(ControlOf(*this, *previous))) {
                control->setAccessibleName(label->text());
                // The label is the label-for of its box, so that a screen reader ties the two;
                // not for a caption with "&" (D&D時画像), which a buddy would turn into an
                // access key and show without it.
                if (!label->text().contains(u'&')) label->setBuddy(control);
            }
        }
        previous = &row;
    }
    // ...a basic setting by the name its messages give it, which says where a caption stands
    // twice ("初期表示位置 Top", "メッセージ枠 Top")...
    for (const FieldControl& field : m_fieldControls) field.control->setAccessibleName(field.label);
    // ...and the list by the caption above it.
    lsvAction->setAccessibleName(Label28->text());
    Label28->setBuddy(lsvAction);
}

void frmMain::BuildTabOrder() {
    std::vector<QWidget*> order;
    for (const FieldControl& field : m_fieldControls) {
        if (field.control != cboZAV_Pet_Use_Cookie) order.push_back(field.control);
    }
    // The two drop-down lists follow the action editor's text boxes, not their places on screen.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lsvAction, txtAct_Image, txtAct_Message, txtAct_Time, cboZAV_Pet_Use_Cookie,
                                         cboAct_Move, cmdActSet, cmdActSyusei, cmdActDelete, cmdCreateScript, cmdEnd}) {
        order.push_back(widget);
    }
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_screenFit) return;
    m_screenFit->Shown();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_screenFit) m_screenFit->Moved();
}

void frmMain::Form_Load() {
    setWindowIcon(ZavIcon());

    cboZAV_Pet_Use_Cookie->clear();
    cboZAV_Pet_Use_Cookie->addItem(CookieChoice().first);
    cboZAV_Pet_Use_Cookie->addItem(CookieChoice().second);
    cboAct_Move->clear();
    cboAct_Move->addItem(MoveChoice().first);
    cboAct_Move->addItem(MoveChoice().second);

    for (const FieldControl& field : m_fieldControls) {
        const std::string text = FieldText(m_record, *field.key);
        if (auto* combo = qobject_cast<QComboBox*>(field.control)) {
            combo->setCurrentText(ChoiceWord(CookieChoice(), text));
        } else {
            auto* edit = static_cast<QLineEdit*>(field.control);
            edit->setText(QString::fromStdString(text));
            // Show a long text from its beginning, as the user typed it.
            edit->setCursorPosition(0);
        }
    }

    const int count = m_record.ZAV_Pet_Action_Count;
    ActionRows rows;
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 1; n <= count && n <= kActionSlots; ++n) {
        ActionEntry action = m_record.ActionTable[static_cast<std::size_t>(n - 1)];
        // The list knows a move by two codes, as its choice shows it: "0" stays, all else moves.
        action.Move = ChoiceStored(MoveChoice(), ChoiceWord(MoveChoice(), action.Move));
        rows.push_back(std::move(action));
    }
    lsvAction->Rows()->SetRows(std::move(rows));
    // The edit and delete commands work on the selected row; start with the first one.
    if (lsvAction->Rows()->Count() > 0) lsvAction->setCurrentIndex(lsvAction->model()->index(0, 0));

    cboAct_Move->setCurrentText(MoveChoice().first);
}
