#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <array>

#include "ChoiceLists.h"

#ifdef _WIN32
#include <QEvent>
#define NOMINMAX  // keeps std::min and std::max usable
#include <windows.h>
#include <imm.h>
#endif

namespace {

enum class Ime { Leave, On, Off };

struct Rect {
    int x, y, w, h;
};

// One input of Frame1 with the label to its left. Rows stand in the order of the filling and
// of the output command; heading is the text of the heading label above the row, if any.
struct FieldRow {
    const char* name;  // the control's name: "txt" or "cbo" and the key it edits
    QLineEdit* frmMain::*edit;
    QComboBox* frmMain::*combo;
    QLabel* frmMain::*label;
    const char* labelName;
    const char* caption;
    const char* heading;
    int labelX, labelY, inputX, inputY;
    int maxLength;  // 0: no limit
    Qt::Alignment alignment;
    Ime ime;
};

constexpr int kBoxWidth = 97;
constexpr int kTextHeight = 18;
constexpr int kComboHeight = 20;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

using F = frmMain;

const std::array<FieldRow, 22> kFieldRows = {{
    {"txtZAV_Pet_Name", &F::txtZAV_Pet_Name, nullptr, &F::Label1, "Label1", "名前", nullptr, 8, 24, 88, 16, 0, kLeft, Ime::On},
    {"txtZAV_Pet_Top", &F::txtZAV_Pet_Top, nullptr, &F::Label3, "Label3", "Top", "初期表示位置", 56, 72, 88, 64, 4, kRight, Ime::Off},
    {"txtZAV_Pet_Left", &F::txtZAV_Pet_Left, nullptr, &F::Label4, "Label4", "Left", "初期表示位置", 56, 96, 88, 88, 4, kRight, Ime::Off},
    {"txtZAV_Cookie_Name", &F::txtZAV_Cookie_Name, nullptr, &F::Label12, "Label12", "名前", "クッキー", 24, 144, 88, 136, 0, kLeft, Ime::Off},
    {"cboZAV_Pet_Use_Cookie", nullptr, &F::cboZAV_Pet_Use_Cookie, &F::Label6, "Label6", "使用", "クッキー", 24, 168, 88, 160, 0, kLeft, Ime::Leave},
    {"txtZAV_Pet_Cookie_Date", &F::txtZAV_Pet_Cookie_Date, nullptr, &F::Label7, "Label7", "有効日数", "クッキー", 24, 192, 88, 184, 3, kRight, Ime::Off},
    {"txtZAV_Pet_Default_Image", &F::txtZAV_Pet_Default_Image, nullptr, &F::Label9, "Label9", "画像", "デフォルト時", 24, 240, 88, 232, 0, kLeft, Ime::Off},
    {"txtZAV_Pet_Default_Time", &F::txtZAV_Pet_Default_Time, nullptr, &F::Label10, "Label10", "表示時間", "デフォルト時", 24, 264, 88, 256, 6, kRight, Ime::Off},
    {"txtZAV_Pet_DD_Image", &F::txtZAV_Pet_DD_Image, nullptr, &F::Label11, "Label11", "D&D時画像", nullptr, 8, 288, 88, 280, 0, kLeft, Ime::Off},
    {"txtZAV_Pet_Message_Top", &F::txtZAV_Pet_Message_Top, nullptr, &F::Label14, "Label14", "Top", "メッセージ枠", 216, 48, 296, 40, 4, kRight, Ime::Off},
    {"txtZAV_Pet_Message_Left", &F::txtZAV_Pet_Message_Left, nullptr, &F::Label15, "Label15", "Left", "メッセージ枠", 216, 72, 296, 64, 4, kRight, Ime::Off},
    {"txtZAV_Msg_Border", &F::txtZAV_Msg_Border, nullptr, &F::Label16, "Label16", "border", "メッセージ枠", 216, 96, 296, 88, 0, kLeft, Ime::Off},
    {"txtZAV_Msg_BackgroundColor", &F::txtZAV_Msg_BackgroundColor, nullptr, &F::Label17, "Label17", "背景色", "メッセージ枠", 216, 120, 296, 112, 0, kLeft, Ime::Off},
    {"txtZAV_Msg_FontSize", &F::txtZAV_Msg_FontSize, nullptr, &F::Label18, "Label18", "フォントサイズ", "メッセージ枠", 216, 144, 296, 136, 0, kLeft, Ime::Off},
    {"txtZAV_Msg_Width", &F::txtZAV_Msg_Width, nullptr, &F::Label19, "Label19", "横幅", "メッセージ枠", 216, 168, 296, 160, 0, kLeft, Ime::Off},
    {"txtZAV_Msg_Height", &F::txtZAV_Msg_Height, nullptr, &F::Label20, "Label20", "縦幅", "メッセージ枠", 216, 192, 296, 184, 0, kLeft, Ime::Off},
    {"txtZAV_Act_S_time", &F::txtZAV_Act_S_time, nullptr, &F::Label21, "Label21", "アクション時表示時間", nullptr, 400, 24, 520, 16, 6, kRight, Ime::Off},
    {"txtZAV_Move_Spd", &F::txtZAV_Move_Spd, nullptr, &F::Label22, "Label22", "移動速度", nullptr, 400, 48, 520, 40, 6, kRight, Ime::Off},
    {"txtZAV_NextAct_Pst", &F::txtZAV_NextAct_Pst, nullptr, &F::Label23, "Label23", "デフォルト値", nullptr, 400, 72, 520, 64, 3, kRight, Ime::Off},
    {"txtZAV_Cookie_Count_Msg", &F::txtZAV_Cookie_Count_Msg, nullptr, &F::Label25, "Label25", "クッキー使用時", "メッセージ", 424, 120, 520, 112, 0, kLeft, Ime::Leave},
    {"txtZAV_AnchorMsg_Msg", &F::txtZAV_AnchorMsg_Msg, nullptr, &F::Label26, "Label26", "アンカーの後ろ", "メッセージ", 424, 144, 520, 136, 0, kLeft, Ime::Leave},
    {"txtZAV_AnchorMsgAft_Msg", &F::txtZAV_AnchorMsgAft_Msg, nullptr, &F::Label27, "Label27", "アンカーの前", "メッセージ", 424, 168, 520, 160, 0, kLeft, Ime::Leave},
}};

// Draws a group box's top line through the middle of its caption, as the layout expects: the
// first row of a box stands 16 pixels below the box's top, above where some styles draw the
// line (below the whole caption). A style sheet would do the same at a cost in start-up time.
class CaptionOnLineStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_GroupBox_TextLabelVerticalAlignment) return Qt::AlignVCenter;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

#ifdef _WIN32
// Switches the Japanese input method on whenever the watched box receives the focus.
class ImeOnAtFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const auto window = reinterpret_cast<HWND>(static_cast<QWidget*>(watched)->window()->winId());
            if (HIMC context = ImmGetContext(window)) {
                ImmSetOpenStatus(context, TRUE);
                ImmReleaseContext(window, context);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
#endif

// Shown text wider than the room before the next control (right, in the container's
// coordinates; 0 when nothing follows) is set closer, so that nothing is hidden behind it:
// the layout was drawn for a narrower proportional font.
void FitLabel(QLabel* label, int right) {
    const int gap = 1;
    for (qreal spacing = -0.5; right > 0 && label->geometry().right() + gap >= right && spacing >= -3; spacing -= 0.5) {
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        label->setFont(font);
        label->adjustSize();
    }
}

// The most characters the user can type into a box. QLineEdit's own maximum length would cut
// a longer text on setText too, and every text the program sets must show whole; such a text
// can be shortened but not lengthened. A text set by the program always passes: setText
// clears the modified flag before it validates.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(int limit, QLineEdit* edit) : QValidator(edit), m_edit(edit), m_limit(limit), m_allowed(limit) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_allowed = std::max<qsizetype>(m_limit, text.size()); });
    }

    State validate(QString& input, int&) const override {
        return !m_edit->isModified() || input.size() <= m_allowed ? Acceptable : Invalid;
    }

private:
    const QLineEdit* m_edit;
    qsizetype m_limit;
    qsizetype m_allowed;
};

// A label's top lies 8 pixels below its input's top and the next row's input 24 below that:
// 16 pixels are free, more than the 12 of the text, less than some fonts' line height.
constexpr int kLabelRoom = 16;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int right = 0) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->move(x, y);
    label->adjustSize();
    FitLabel(label, right);
    label->resize(label->width(), std::min(label->height(), kLabelRoom));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, Rect at, int maxLength, Qt::Alignment alignment, Ime ime) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(at.x, at.y, at.w, at.h);
    if (maxLength > 0) edit->setValidator(new TypedLengthLimit(maxLength, edit));
    edit->setAlignment(alignment);
    if (ime == Ime::Off) {
        // Without the attribute Qt gives the box no input context, so conversion cannot start.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhLatinOnly);
    }
#ifdef _WIN32
    if (ime == Ime::On) edit->installEventFilter(new ImeOnAtFocus(edit));
#endif
    return edit;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, Rect at) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setGeometry(at.x, at.y, at.w, at.h);
    return combo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, Rect at) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(at.x, at.y, at.w, at.h);
    return button;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, Rect at, QStyle* style) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(at.x, at.y, at.w, at.h);
    frame->setStyle(style);
    return frame;
}

QTreeWidget* MakeActionList(QWidget* parent, Rect at) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lsvAction"));
    list->setGeometry(at.x, at.y, at.w, at.h);
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("画像"), QStringLiteral("メッセージ"), QStringLiteral("移動"),
                           QStringLiteral("表示時間")});
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    // Row n is action n: the order must never change.
    list->setSortingEnabled(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = list->header();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    const std::array<int, 4> widths{100, 200, 100, 100};
    for (int column = 0; column < 4; ++column) list->setColumnWidth(column, widths[column]);
    return list;
}

}  // namespace

frmMain::frmMain(SettingsRecord& record, QWidget* parent) : QWidget(parent), m_record(record) {
    BuildControls();
    Form_Load();
}

void frmMain::BuildControls() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("ZAV_Setting"));
    // A caption alone: no minimize, maximize or close box and no system menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font = QApplication::font();
    font.setPointSize(9);
    setFont(font);
    setFixedSize(640, 582);

    // Owned by the window: QWidget::setStyle does not take ownership.
    m_frameStyle = new CaptionOnLineStyle(QStyleFactory::create(QApplication::style()->name()));
    m_frameStyle->setParent(this);
    Frame1 = MakeFrame(this, "Frame1", QStringLiteral("基本設定"), {8, 8, 625, 305}, m_frameStyle);
    Frame2 = MakeFrame(this, "Frame2", QStringLiteral("アクション設定"), {8, 320, 625, 209}, m_frameStyle);
    cmdCreateScript = MakeButton(this, "cmdCreateScript", QStringLiteral("スクリプト出力(&P)"), {424, 536, 105, 41});
    cmdEnd = MakeButton(this, "cmdEnd", QStringLiteral("終了(&X)"), {536, 536, 97, 41});

    BuildFieldControls();
    BuildActionControls();
    BuildTabOrder();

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
    CentreOnScreen();
}

void frmMain::BuildFieldControls() {
    Label2 = MakeLabel(Frame1, "Label2", QStringLiteral("初期表示位置"), 8, 48);
    Label5 = MakeLabel(Frame1, "Label5", QStringLiteral("クッキー"), 8, 120);
    Label8 = MakeLabel(Frame1, "Label8", QStringLiteral("デフォルト時"), 8, 216);
    Label13 = MakeLabel(Frame1, "Label13", QStringLiteral("メッセージ枠"), 192, 24);
    Label24 = MakeLabel(Frame1, "Label24", QStringLiteral("メッセージ"), 400, 96);

    m_fieldControls.clear();
    for (const FieldRow& row : kFieldRows) {
        const QString caption = QString::fromUtf8(row.caption);
        this->*row.label = MakeLabel(Frame1, row.labelName, caption, row.labelX, row.labelY, row.inputX);
        QWidget* control = nullptr;
        if (row.edit) {
            this->*row.edit = MakeEdit(Frame1, row.name, {row.inputX, row.inputY, kBoxWidth, kTextHeight},
                                       row.maxLength, row.alignment, row.ime);
            control = this->*row.edit;
        } else {
            this->*row.combo = MakeCombo(Frame1, row.name, {row.inputX, row.inputY, kBoxWidth, kComboHeight});
            control = this->*row.combo;
        }
        const QString label = row.heading ? QString::fromUtf8(row.heading) + u' ' + caption : caption;
        // The control's name is its kind prefix and the key it edits.
        m_fieldControls.push_back({FindSettingKey(row.name + 3), control, label});
    }
}

void frmMain::BuildActionControls() {
    Label28 = MakeLabel(Frame2, "Label28", QStringLiteral("アクションリスト"), 200, 24, 288);
    cmdActSyusei = MakeButton(Frame2, "cmdActSyusei", QStringLiteral("修正(&R)"), {288, 16, 65, 25});
    cmdActDelete = MakeButton(Frame2, "cmdActDelete", QStringLiteral("削除(&D)"), {360, 16, 65, 25});
    lsvAction = MakeActionList(Frame2, {200, 40, 417, 161});
    Frame3 = MakeFrame(Frame2, "Frame3", QStringLiteral("アクション"), {8, 48, 185, 145}, m_frameStyle);

    Label29 = MakeLabel(Frame3, "Label29", QStringLiteral("画像"), 8, 24, 80);
    txtAct_Image = MakeEdit(Frame3, "txtAct_Image", {80, 16, kBoxWidth, kTextHeight}, 0, kLeft, Ime::Off);
    Label30 = MakeLabel(Frame3, "Label30", QStringLiteral("メッセージ"), 8, 48, 80);
    txtAct_Message = MakeEdit(Frame3, "txtAct_Message", {80, 40, kBoxWidth, kTextHeight}, 0, kLeft, Ime::Leave);
    Label31 = MakeLabel(Frame3, "Label31", QStringLiteral("移動"), 8, 72, 80);
    cboAct_Move = MakeCombo(Frame3, "cboAct_Move", {80, 64, kBoxWidth, kComboHeight});
    Label32 = MakeLabel(Frame3, "Label32", QStringLiteral("表示時間"), 8, 96, 80);
    txtAct_Time = MakeEdit(Frame3, "txtAct_Time", {80, 88, kBoxWidth, kTextHeight}, 6, kLeft, Ime::Off);
    cmdActSet = MakeButton(Frame3, "cmdActSet", QStringLiteral("セット(&S)"), {112, 112, 65, 25});
}

void frmMain::BuildTabOrder() {
    std::vector<QWidget*> order;
    for (const FieldControl& field : m_fieldControls) {
        if (field.control != cboZAV_Pet_Use_Cookie) order.push_back(field.control);
    }
    // The two drop-down lists follow the action editor's text boxes, not their places on screen.
    for (QWidget* widget : std::initializer_list<QWidget*>{lsvAction, txtAct_Image, txtAct_Message, txtAct_Time,
                                                           cboZAV_Pet_Use_Cookie, cboAct_Move, cmdActSet,
                                                           cmdActSyusei, cmdActDelete, cmdCreateScript, cmdEnd}) {
        order.push_back(widget);
    }
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmMain::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void frmMain::Form_Load() {
    setWindowIcon(QIcon(QStringLiteral(":/ZAV_ICON")));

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

    lsvAction->clear();
    // Rows are made first and added in one go: 501 single insertions cost start-up time.
    const int count = m_record.ZAV_Pet_Action_Count;
    QList<QTreeWidgetItem*> rows;
    for (int n = 1; n <= count && n <= kActionSlots; ++n) {
        const ActionEntry& action = m_record.ActionTable[static_cast<std::size_t>(n - 1)];
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::fromStdString(action.Image));
        row->setText(1, QString::fromStdString(action.Message));
        row->setText(2, ChoiceWord(MoveChoice(), action.Move));
        row->setText(3, QString::fromStdString(action.Time));
        rows.append(row);
    }
    lsvAction->addTopLevelItems(rows);
    // The edit and delete commands work on the selected row; start with the first one.
    if (lsvAction->topLevelItemCount() > 0) lsvAction->setCurrentItem(lsvAction->topLevelItem(0));

    cboAct_Move->setCurrentText(MoveChoice().first);
}
