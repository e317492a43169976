// The main window as built and filled: every control, the tab order, the keys, the filling.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QItemSelectionModel>

#include <algorithm>
#include <memory>

#include "ActionListView.h"
#include "ActiveWindow.h"
#include "ChoiceLists.h"
#include "MessageBox.h"
#include "Startup.h"
#include "basMain.h"
#include "frmMain.h"
#include "ChildQtestMain.h"

namespace {

// Only Off is told apart by the checks: control() asks that a text box accept an input method
// unless its row says Off. On and Leave therefore pass on the same condition, and Leave also fills
// the rows of controls that take no text.
enum class Ime { Leave, On, Off };

// One control as the window's design gives it. Labels size themselves: w and h are 0.
struct ExpectedControl {
    // The Qt object name. The tests find the control by it with findChild, and it also names the
    // control's row in the test report.
    const char* name;
    // Compared with the exact class name from the meta object, so a subclass with its own Q_OBJECT
    // would not pass for its base class.
    const char* kind;
    // Object name of the direct parent widget. x and y count from that parent's corner, so moving
    // a control into another frame changes all three.
    const char* parent;
    // A width of 0 switches the size check off. Position is checked for every row.
    int x, y, w, h;
    const char* caption;  // text of a label, button or group box
    // Read for text boxes alone; the other rows hold 0 here without meaning a limit.
    int maxLength;        // text boxes: the most characters the user can type
    // Horizontal part only. Rows that are not text boxes leave it empty, and it is not read for
    // them.
    Qt::Alignment alignment;
    Ime ime;
};

// The limit a QLineEdit has when none is set. control() types at most 40 characters, so for these
// rows it shows that 40 fit, not that 32767 do.
constexpr int kNoLimit = 32767;
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment R = Qt::AlignRight;

// The frames have "frames" as parent while the two foot buttons sit directly on "frmMain". That is
// why the frames can scroll on a small screen and the buttons stay in place.
// screenReadersHearEachControlByItsLabel() walks this table too, so a new row also needs a fitting
// accessible name: either its caption or an entry in kAccessibleNames.
const ExpectedControl kControls[] = {
    {"Frame1", "QGroupBox", "frames", 8, 8, 625, 305, "基本設定", 0, {}, Ime::Leave},
    {"Frame2", "QGroupBox", "frames", 8, 320, 625, 209, "アクション設定", 0, {}, Ime::Leave},
    {"cmdCreateScript", "QPushButton", "frmMain", 424, 536, 105, 41, "スクリプト出力(&P)", 0, {}, Ime::Leave},
    {"cmdEnd", "QPushButton", "frmMain", 536, 536, 97, 41, "終了(&X)", 0, {}, Ime::Leave},

    {"Label1", "QLabel", "Frame1", 8, 24, 0, 0, "名前", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Name", "QLineEdit", "Frame1", 88, 16, 97, 18, "", kNoLimit, L, Ime::On},
    {"Label2", "QLabel", "Frame1", 8, 48, 0, 0, "初期表示位置", 0, {}, Ime::Leave},
    {"Label3", "QLabel", "Frame1", 56, 72, 0, 0, "Top", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Top", "QLineEdit", "Frame1", 88, 64, 97, 18, "", 4, R, Ime::Off},
    {"Label4", "QLabel", "Frame1", 56, 96, 0, 0, "Left", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Left", "QLineEdit", "Frame1", 88, 88, 97, 18, "", 4, R, Ime::Off},
    {"Label5", "QLabel", "Frame1", 8, 120, 0, 0, "クッキー", 0, {}, Ime::Leave},
    {"Label12", "QLabel", "Frame1", 24, 144, 0, 0, "名前", 0, {}, Ime::Leave},
    {"txtZAV_Cookie_Name", "QLineEdit", "Frame1", 88, 136, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label6", "QLabel", "Frame1", 24, 168, 0, 0, "使用", 0, {}, Ime::Leave},
    {"cboZAV_Pet_Use_Cookie", "QComboBox", "Frame1", 88, 160, 97, 20, "", 0, {}, Ime::Leave},
    {"Label7", "QLabel", "Frame1", 24, 192, 0, 0, "有効日数", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Cookie_Date", "QLineEdit", "Frame1", 88, 184, 97, 18, "", 3, R, Ime::Off},
    {"Label8", "QLabel", "Frame1", 8, 216, 0, 0, "デフォルト時", 0, {}, Ime::Leave},
    {"Label9", "QLabel", "Frame1", 24, 240, 0, 0, "画像", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Default_Image", "QLineEdit", "Frame1", 88, 232, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label10", "QLabel", "Frame1", 24, 264, 0, 0, "表示時間", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Default_Time", "QLineEdit", "Frame1", 88, 256, 97, 18, "", 6, R, Ime::Off},
    {"Label11", "QLabel", "Frame1", 8, 288, 0, 0, "D&D時画像", 0, {}, Ime::Leave},
    {"txtZAV_Pet_DD_Image", "QLineEdit", "Frame1", 88, 280, 97, 18, "", kNoLimit, L, Ime::Off},

    {"Label13", "QLabel", "Frame1", 192, 24, 0, 0, "メッセージ枠", 0, {}, Ime::Leave},
    {"Label14", "QLabel", "Frame1", 216, 48, 0, 0, "Top", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Message_Top", "QLineEdit", "Frame1", 296, 40, 97, 18, "", 4, R, Ime::Off},
    {"Label15", "QLabel", "Frame1", 216, 72, 0, 0, "Left", 0, {}, Ime::Leave},
    {"txtZAV_Pet_Message_Left", "QLineEdit", "Frame1", 296, 64, 97, 18, "", 4, R, Ime::Off},
    {"Label16", "QLabel", "Frame1", 216, 96, 0, 0, "border", 0, {}, Ime::Leave},
    {"txtZAV_Msg_Border", "QLineEdit", "Frame1", 296, 88, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label17", "QLabel", "Frame1", 216, 120, 0, 0, "背景色", 0, {}, Ime::Leave},
    {"txtZAV_Msg_BackgroundColor", "QLineEdit", "Frame1", 296, 112, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label18", "QLabel", "Frame1", 216, 144, 0, 0, "フォントサイズ", 0, {}, Ime::Leave},
    {"txtZAV_Msg_FontSize", "QLineEdit", "Frame1", 296, 136, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label19", "QLabel", "Frame1", 216, 168, 0, 0, "横幅", 0, {}, Ime::Leave},
    {"txtZAV_Msg_Width", "QLineEdit", "Frame1", 296, 160, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label20", "QLabel", "Frame1", 216, 192, 0, 0, "縦幅", 0, {}, Ime::Leave},
    {"txtZAV_Msg_Height", "QLineEdit", "Frame1", 296, 184, 97, 18, "", kNoLimit, L, Ime::Off},

    {"Label21", "QLabel", "Frame1", 400, 24, 0, 0, "アクション時表示時間", 0, {}, Ime::Leave},
    {"txtZAV_Act_S_time", "QLineEdit", "Frame1", 520, 16, 97, 18, "", 6, R, Ime::Off},
    {"Label22", "QLabel", "Frame1", 400, 48, 0, 0, "移動速度", 0, {}, Ime::Leave},
    {"txtZAV_Move_Spd", "QLineEdit", "Frame1", 520, 40, 97, 18, "", 6, R, Ime::Off},
    {"Label23", "QLabel", "Frame1", 400, 72, 0, 0, "デフォルト値", 0, {}, Ime::Leave},
    {"txtZAV_NextAct_Pst", "QLineEdit", "Frame1", 520, 64, 97, 18, "", 3, R, Ime::Off},
    {"Label24", "QLabel", "Frame1", 400, 96, 0, 0, "メッセージ", 0, {}, Ime::Leave},
    {"Label25", "QLabel", "Frame1", 424, 120, 0, 0, "クッキー使用時", 0, {}, Ime::Leave},
    {"txtZAV_Cookie_Count_Msg", "QLineEdit", "Frame1", 520, 112, 97, 18, "", kNoLimit, L, Ime::Leave},
    {"Label26", "QLabel", "Frame1", 424, 144, 0, 0, "アンカーの後ろ", 0, {}, Ime::Leave},
    {"txtZAV_AnchorMsg_Msg", "QLineEdit", "Frame1", 520, 136, 97, 18, "", kNoLimit, L, Ime::Leave},
    {"Label27", "QLabel", "Frame1", 424, 168, 0, 0, "アンカーの前", 0, {}, Ime::Leave},
    {"txtZAV_AnchorMsgAft_Msg", "QLineEdit", "Frame1", 520, 160, 97, 18, "", kNoLimit, L, Ime::Leave},

    {"Label28", "QLabel", "Frame2", 200, 24, 0, 0, "アクションリスト", 0, {}, Ime::Leave},
    {"cmdActSyusei", "QPushButton", "Frame2", 288, 16, 65, 25, "修正(&R)", 0, {}, Ime::Leave},
    {"cmdActDelete", "QPushButton", "Frame2", 360, 16, 65, 25, "削除(&D)", 0, {}, Ime::Leave},
    {"lsvAction", "ActionListView", "Frame2", 200, 40, 417, 161, "", 0, {}, Ime::Leave},
    {"Frame3", "QGroupBox", "Frame2", 8, 48, 185, 145, "アクション", 0, {}, Ime::Leave},

    {"Label29", "QLabel", "Frame3", 8, 24, 0, 0, "画像", 0, {}, Ime::Leave},
    {"txtAct_Image", "QLineEdit", "Frame3", 80, 16, 97, 18, "", kNoLimit, L, Ime::Off},
    {"Label30", "QLabel", "Frame3", 8, 48, 0, 0, "メッセージ", 0, {}, Ime::Leave},
    {"txtAct_Message", "QLineEdit", "Frame3", 80, 40, 97, 18, "", kNoLimit, L, Ime::Leave},
    {"Label31", "QLabel", "Frame3", 8, 72, 0, 0, "移動", 0, {}, Ime::Leave},
    {"cboAct_Move", "QComboBox", "Frame3", 80, 64, 97, 20, "", 0, {}, Ime::Leave},
    {"Label32", "QLabel", "Frame3", 8, 96, 0, 0, "表示時間", 0, {}, Ime::Leave},
    {"txtAct_Time", "QLineEdit", "Frame3", 80, 88, 97, 18, "", 6, L, Ime::Off},
    {"cmdActSet", "QPushButton", "Frame3", 112, 112, 65, 25, "セット(&S)", 0, {}, Ime::Leave},
};

// Differs from the order on the screen: the two drop-down lists come after all the text boxes.
// Entry 0 must be the control that has the focus when the window opens, because the tab test
// starts counting there.
const char* const kTabOrder[] = {
    "txtZAV_Pet_Name",
    "txtZAV_Pet_Top",
    "txtZAV_Pet_Left",
    "txtZAV_Cookie_Name",
    "txtZAV_Pet_Cookie_Date",
    "txtZAV_Pet_Default_Image",
    "txtZAV_Pet_Default_Time",
    "txtZAV_Pet_DD_Image",
    "txtZAV_Pet_Message_Top",
    "txtZAV_Pet_Message_Left",
    "txtZAV_Msg_Border",
    "txtZAV_Msg_BackgroundColor",
    "txtZAV_Msg_FontSize",
    "txtZAV_Msg_Width",
    "txtZAV_Msg_Height",
    "txtZAV_Act_S_time",
    "txtZAV_Move_Spd",
    "txtZAV_NextAct_Pst",
    "txtZAV_Cookie_Count_Msg",
    "txtZAV_AnchorMsg_Msg",
    "txtZAV_AnchorMsgAft_Msg",
    "lsvAction",
    "txtAct_Image",
    "txtAct_Message",
    "txtAct_Time",
    "cboZAV_Pet_Use_Cookie",
    "cboAct_Move",
    "cmdActSet",
    "cmdActSyusei",
    "cmdActDelete",
    "cmdCreateScript",
    "cmdEnd",
};

// What a screen reader hears for each input and the list; every other control of the layout
// is heard by its caption, access-key marks left out.
const std::pair<const char*, const char*> kAccessibleNames[] = {
    {"txtZAV_Pet_Name", "名前"},
    {"txtZAV_Pet_Top", "初期表示位置 Top"},
    {"txtZAV_Pet_Left", "初期表示位置 Left"},
    {"txtZAV_Cookie_Name", "クッキー 名前"},
    {"cboZAV_Pet_Use_Cookie", "クッキー 使用"},
    {"txtZAV_Pet_Cookie_Date", "クッキー 有効日数"},
    {"txtZAV_Pet_Default_Image", "デフォルト時 画像"},
    {"txtZAV_Pet_Default_Time", "デフォルト時 表示時間"},
    {"txtZAV_Pet_DD_Image", "D&D時画像"},
    {"txtZAV_Pet_Message_Top", "メッセージ枠 Top"},
    {"txtZAV_Pet_Message_Left", "メッセージ枠 Left"},
    {"txtZAV_Msg_Border", "メッセージ枠 border"},
    {"txtZAV_Msg_BackgroundColor", "メッセージ枠 背景色"},
    {"txtZAV_Msg_FontSize", "メッセージ枠 フォントサイズ"},
    {"txtZAV_Msg_Width", "メッセージ枠 横幅"},
    {"txtZAV_Msg_Height", "メッセージ枠 縦幅"},
    {"txtZAV_Act_S_time", "アクション時表示時間"},
    {"txtZAV_Move_Spd", "移動速度"},
    {"txtZAV_NextAct_Pst", "デフォルト値"},
    {"txtZAV_Cookie_Count_Msg", "メッセージ クッキー使用時"},
    {"txtZAV_AnchorMsg_Msg", "メッセージ アンカーの後ろ"},
    {"txtZAV_AnchorMsgAft_Msg", "メッセージ アンカーの前"},
    {"lsvAction", "アクションリスト"},
    {"txtAct_Image", "画像"},
    {"txtAct_Message", "メッセージ"},
    {"cboAct_Move", "移動"},
    {"txtAct_Time", "表示時間"},
};

// Keeps the access-key mark, so a button gives "終了(&X)" as the table has it. A control of another
// kind gives an empty string, which matches the "" in its row.
QString CaptionOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    return {};
}

// Reads through the model's display data, so it returns what the user sees. A stored move value of
// "1" comes back as the word 移動する.
QStringList RowTexts(const ActionListView* list, int row) {
    QStringList words;
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        words.append(list->model()->index(row, column).data().toString());
    }
    return words;
}

}  // namespace

// Qt Test calls the private slots. Around each test, and around each data row of a test, it runs
// init() and cleanup(), so every case starts from a fresh record without a window. A test first
// changes m_record and then calls Fill() or ShowActive(); changes made after that are not part of
// the filling under test.
class frmMainTest : public QObject {
    Q_OBJECT

private:
    // Declared before m_window, so at destruction it outlives the window built from it.
    SettingsRecord m_record;
    std::unique_ptr<frmMain> m_window;

    // A window filled from m_record as the test has set it.
    frmMain& Fill() {
        // The new window is built before the old one is deleted, so a second call in one test has
        // two windows alive for a moment. References from the earlier call dangle afterwards.
        m_window = std::make_unique<frmMain>(m_record);
        return *m_window;
    }

    // For tests that need the keyboard focus or real screen geometry; the others work on the
    // unshown window from Fill(). The helper inside is called with its namespace because this
    // method hides the plain name.
    frmMain& ShowActive() {
        frmMain& window = Fill();
        window_test::ShowActive(window);
        return window;
    }

private slots:
    // Runs before every data row as well, so a field set for one row does not reach the next. The
    // _data functions run earlier than this and cannot count on m_record.
    void init() {
        m_record = TemplateRecord();
        MessageBoxTesting::Reset();
    }

    // Runs also when a check has failed and left the test early, so the window goes away then too.
    // It is destroyed before the message box state is reset, while that state is still as the test
    // left it.
    void cleanup() {
        m_window.reset();
        MessageBoxTesting::Reset();
    }

    void control_data();
    void control();
    void noControlCrossesAFrameLine_data();
    void noControlCrossesAFrameLine();
    void noLabelIsHiddenOrLeavesItsBox();
    void windowFrame();
    void iconIsTheChick();
    void screenReadersHearEachControlByItsLabel();
    void actionList();
    void fieldControlsFollowTheFilling();
    void tabCyclesThroughTheWindow();
    void enterPressesNoButton();
    void accessKeysPressTheirButtons();
    void escapeRunsTheExitCommand();
    void fillingShowsEachFieldInItsBox();
    void cookieChoice_data();
    void cookieChoice();
    void numbersShowAsPlainDecimal_data();
    void numbersShowAsPlainDecimal();
    void longerFilledTextStaysWholeButCannotGrow();
    void textsShowUnchanged();
    void actionRows_data();
    void actionRows();
    void moveColumnShowsTheChoiceWord();
    void editorStartsEmpty();
    void screenshotForTheGuide();
    void wholeWindowFitsTheScreen();
    void textFitsItsBox();
};

void frmMainTest::control_data() {
    QTest::addColumn<int>("row");
    // The column carries the index, since ExpectedControl is not a type Qt Test can store. The
    // control's name as row name lets one control be run alone, for example control:txtAct_Time.
    for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) QTest::newRow(kControls[i].name) << i;
}

void frmMainTest::control() {
    QFETCH(int, row);
    const ExpectedControl& expected = kControls[row];
    frmMain& window = Fill();

    // The search goes through all levels, so the parent has to be checked separately below. A
    // missing control gives null, and the QVERIFY ends the test before it is used.
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(expected.name));

    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), expected.kind);
    QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
    QCOMPARE(widget->pos(), QPoint(expected.x, expected.y));
    // Labels have a width of 0 in the table because their size follows the font.
    if (expected.w > 0) QCOMPARE(widget->size(), QSize(expected.w, expected.h));
    QCOMPARE(CaptionOf(widget), QString::fromUtf8(expected.caption));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The filling may have left text in the box, which would use up part of the limit and make
        // the count below wrong.
        edit->clear();
        // Types two more than the limit, at most 40. A limit of 4 gets six digits and must keep
        // four; kNoLimit gets 40 and must keep all 40. Key events are used because setMaxLength is
        // meant for the user here, and the filled text has its own tests.
        QTest::keyClicks(edit, QString(std::min(expected.maxLength + 2, 40), u'7'));
        QCOMPARE(edit->text().size(), std::min(expected.maxLength, 40));
        // The mask drops the vertical bits, which a QLineEdit sets as well and which would make a
        // plain comparison fail.
        QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, expected.alignment);
        QCOMPARE(edit->testAttribute(Qt::WA_InputMethodEnabled), expected.ime != Ime::Off);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) QVERIFY(!combo->isEditable());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // An auto-default button can take the Enter key in a dialog. Both properties have to be
        // off for enterPressesNoButton() to hold.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
    // Tab must pass over these, or the order in kTabOrder would gain extra stops.
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }
    // A font set in pixels would report -1 here, so this also asks that the size be given in
    // points.
    QCOMPARE(widget->font().pointSize(), 9);
}

// One row for each style this Qt build offers, so the number of rows differs between platforms.
void frmMainTest::noControlCrossesAFrameLine_data() {
    QTest::addColumn<QString>("style");
    for (const QString& style : QStyleFactory::keys()) QTest::newRow(qPrintable(style)) << style;
}

// Each group box drawn alone, its controls hidden: whatever differs from the background is
// its frame or its caption, and no control may draw over it. The top line must run through
// the caption, which stands in a gap of the line.
void frmMainTest::noControlCrossesAFrameLine() {
    QFETCH(QString, style);
    QStyle* kept = QApplication::style();
    // The name is copied before the switch because QApplication owns its style and deletes the old
    // one when a new one is set. After the next call the pointer in kept must not be used.
    const QString keptName = kept->name();
    QApplication::setStyle(QStyleFactory::create(style));
    frmMain& window = Fill();

    // The search also finds Frame3 inside Frame2. Frame3 is checked as a frame of its own and also
    // counts as a control within Frame2.
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        QList<QWidget*> controls;
        for (QObject* child : frame->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // isHidden() tells whether a control was itself hidden. isVisible() would be false for
            // all of them, as the window is not shown in this test, and the list would stay empty.
            if (control && !control->isHidden()) controls.append(control);
        }
        // grab() paints the children as well, so they are hidden for the picture and shown again
        // at once for their own pictures below.
        for (QWidget* control : controls) control->hide();
        const QImage image = frame->grab().toImage();
        for (QWidget* control : controls) control->show();
        // With the controls hidden the middle of the box is bare; for Frame1 that is pixel
        // 312,152. The pixel tests here treat widget coordinates and image pixels as one, which
        // holds at a device pixel ratio of 1.
        const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
        auto drawn = [&](int x, int y) { return image.pixel(x, y) != background; };

        // Where a control draws anything (a label its text, a box its border and inside) the
        // frame must draw nothing.
        for (QWidget* control : controls) {
            // The control drawn alone. Pixels in the frame's background colour do not count as
            // ink, so a label may overlap the line with its empty margin but not with its text.
            const QImage ink = control->grab().toImage();
            for (int y = 0; y < ink.height(); ++y) {
                for (int x = 0; x < ink.width(); ++x) {
                    // From the control's coordinates to the frame's: pixel 3,2 of a label at 8,24
                    // is pixel 11,26 of the frame's picture.
                    const QPoint at = control->pos() + QPoint(x, y);
                    // The bounds check must come before drawn() is called, because a control
                    // reaching outside the frame would ask for a pixel the picture does not have.
                    if (ink.pixel(x, y) == background || !image.rect().contains(at)) continue;
                    QVERIFY2(!drawn(at.x(), at.y()), qPrintable(QStringLiteral("%1 crosses the frame of %2 at %3,%4")
                                                                    .arg(control->objectName(), frame->objectName())
                                                                    .arg(at.x())
                                                                    .arg(at.y())));
                }
            }
        }
        // The top line: the first row drawn across the box's middle.
        int line = -1;
        // A row counts when it is drawn at two places, in Frame1 at x 312 and x 605. One probe
        // alone could hit a caption and take a row of its letters for the line.
        for (int y = 0; y < 16 && line < 0; ++y) {
            if (drawn(image.width() / 2, y) && drawn(image.width() - 20, y)) line = y;
        }
        // Row 0 is refused along with "not found": the caption is to stand partly above the line,
        // which needs at least one row there.
        QVERIFY2(line > 0, qPrintable(frame->objectName() + " has no top line above its first row"));
        // The line starts at the left edge, breaks before the caption and goes on after it.
        const int captionWidth = frame->fontMetrics().horizontalAdvance(frame->title());
        // Walks right along the line from x 2 until the first bare pixel, where the caption's gap
        // begins.
        int gapStart = 2;
        while (gapStart < 16 && drawn(gapStart, line)) ++gapStart;
        // A value still at 2 means the line does not reach the left edge. A value of 16 means no
        // gap was met in the first 16 pixels.
        QVERIFY2(gapStart > 2 && gapStart < 16, qPrintable(frame->objectName() + ": the caption is not indented"));
        // Jumps over the caption and allows 12 more pixels for the style's spacing. With a gap at
        // 9 and a caption 48 wide the search runs from 57 to 69.
        int resumed = gapStart + captionWidth;
        while (resumed < gapStart + captionWidth + 12 && !drawn(resumed, line)) ++resumed;
        // The loop above ends either on a drawn pixel or at its limit, so the pixel is tested once
        // more to tell the two apart.
        QVERIFY2(drawn(resumed, line), qPrintable(frame->objectName() + ": the line does not go on after the caption"));
        // Count the caption's pixels on either side of the line, within the gap alone.
        int above = 0, below = 0;
        for (int x = gapStart; x < resumed; ++x) {
            for (int y = 0; y < line; ++y) above += drawn(x, y);
            // Starting two rows down leaves out the row right under the line, so a line two pixels
            // thick is not counted as part of the caption.
            for (int y = line + 2; y < 16; ++y) below += drawn(x, y);
        }
        // A caption lying wholly under the line would leave above at 0, and one sitting on top of
        // it would leave below at 0.
        QVERIFY2(above > 0 && below > 0,
                 qPrintable(frame->objectName() + ": the line does not run through the caption"));
    }
    // The window is destroyed before the style changes back, so no living control has to be
    // restyled.
    m_window.reset();
    QApplication::setStyle(QStyleFactory::create(keptName));
}

void frmMainTest::noLabelIsHiddenOrLeavesItsBox() {
    frmMain& window = Fill();

    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QRect text = label->geometry();
        // A label narrower than its size hint would cut off its text.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // geometry() and the parent's rect() both count from the parent's corner, so they can be
        // compared directly.
        QVERIFY2(label->parentWidget()->rect().contains(text), qPrintable(label->objectName()));
        for (QObject* child : label->parentWidget()->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == label) continue;
            // Touching edges do not intersect; one shared pixel does. Label1 starts at x 8 and its
            // box at x 88, and their rows overlap, so the label may be at most 80 pixels wide. A
            // longer caption or a wider font fails here first.
            QVERIFY2(!sibling->geometry().intersects(text),
                     qPrintable(label->objectName() + " under " + sibling->objectName()));
        }
    }
}

void frmMainTest::windowFrame() {
    frmMain& window = ShowActive();

    QCOMPARE(window.windowTitle(), QStringLiteral("ZAV_Setting"));
    // Equal minimum and maximum are what keep the user from resizing the window. The size is that
    // of the contents, without the title bar.
    QCOMPARE(window.minimumSize(), QSize(640, 582));
    QCOMPARE(window.maximumSize(), QSize(640, 582));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    // The title stays, but the system menu and the three title bar buttons must all be absent. The
    // window is left through cmdEnd or the Escape key.
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint}) {
        QVERIFY(!(flags & hint));
    }
    // Measured with the title bar included and against the part of the screen that a taskbar
    // leaves free.
    const QPoint offset =
        window.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // The distance is the sum of both directions, so 25 across and 10 down passes while 25 and 20
    // does not. The slack is for window managers that place a window a little off.
    QVERIFY2(offset.manhattanLength() <= 40, "the window is centred on the screen");
    // The tab test relies on this starting point.
    QCOMPARE(QApplication::focusWidget(), window.txtZAV_Pet_Name);
}

void frmMainTest::iconIsTheChick() {
    frmMain& window = Fill();

    // An icon without a large enough picture returns a smaller pixmap rather than a stretched one,
    // and the size check below catches that.
    const QImage image = window.windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);

    QCOMPARE(image.size(), QSize(32, 32));
    // Transparent corners show that the icon has a real outline and not a filled square around it.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    QSet<QRgb> colours;
    int yellow = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            colours.insert(image.pixel(x, y));
            // Counts opaque, strongly coloured pixels. Greys have a hue of -1 in Qt and drop out
            // by themselves.
            if (c.alpha() == 255 && c.hue() >= 40 && c.hue() <= 60 && c.saturation() > 150) ++yellow;
        }
    }
    QVERIFY(colours.size() <= 256);
    // The picture has 1024 pixels, so the bound asks for about a tenth of them.
    QVERIFY2(yellow > 100, "mostly a yellow chick");
}

void frmMainTest::screenReadersHearEachControlByItsLabel() {
    frmMain& window = Fill();
    window.show();
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("ZAV_Setting"));

    QStringList inputNames;
    for (const ExpectedControl& row : kControls) {
        const QString name = QString::fromLatin1(row.name);
        auto* widget = window.findChild<QWidget*>(name);
        QVERIFY2(widget, row.name);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(control, row.name);
        // An entry in kAccessibleNames goes before the caption. Inputs and the list have no
        // caption of their own and need that entry.
        const auto named = std::find_if(std::begin(kAccessibleNames), std::end(kAccessibleNames),
                                        [&](const auto& entry) { return name == QLatin1String(entry.first); });
        QString heard = control->text(QAccessible::Name);
        if (named != std::end(kAccessibleNames)) {
            QCOMPARE(heard, QString::fromUtf8(named->second));
            inputNames << heard;
        } else {
            // Both sides lose the mark, so it does not matter whether the interface has already
            // dropped it. "終了(&X)" is compared as "終了(X)", and the label "D&D時画像" as "DD時画像".
            QCOMPARE(heard.remove(u'&'), QString::fromUtf8(row.caption).remove(u'&'));
        }
    }
    // Catches an entry in kAccessibleNames whose control is not in kControls; the loop would pass
    // over it without a word.
    QCOMPARE(inputNames.size(), static_cast<qsizetype>(std::size(kAccessibleNames)));
    // Two inputs with one name would leave the listener guessing which is which.
    QCOMPARE(QSet<QString>(inputNames.begin(), inputNames.end()).size(), inputNames.size());

    // A drop-down list keeps its name whatever is chosen; the choice is its value.
    QAccessibleInterface* cookie = QAccessible::queryAccessibleInterface(window.cboZAV_Pet_Use_Cookie);
    // Both choices are set in turn, so a name that followed the current text would fail on at
    // least one of them.
    for (int index : {0, 1}) {
        window.cboZAV_Pet_Use_Cookie->setCurrentIndex(index);
        QCOMPARE(cookie->text(QAccessible::Name), QStringLiteral("クッキー 使用"));
        QCOMPARE(cookie->text(QAccessible::Value), window.cboZAV_Pet_Use_Cookie->itemText(index));
    }
    QCOMPARE(cookie->role(), QAccessible::ComboBox);
    // The single child is the list of choices, so a screen reader meets no further unnamed part
    // inside the control.
    QCOMPARE(cookie->childCount(), 1);
    QCOMPARE(cookie->child(0)->object(), window.cboZAV_Pet_Use_Cookie->view());
}

void frmMainTest::actionList() {
    frmMain& window = Fill();
    ActionListView* list = window.lsvAction;

    QCOMPARE(list->model()->columnCount(), 4);
    const QStringList headers{"画像", "メッセージ", "移動", "表示時間"};
    // Together 500 pixels, more than the list's width of 417, so the last column is reached by
    // scrolling sideways.
    const int widths[] = {100, 200, 100, 100};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        QCOMPARE(list->columnWidth(column), widths[column]);
    }
    QCOMPARE(list->header()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Rows have to keep the order of the record: actionRows() expects row i to show slot i of the
    // action table. Headers that cannot be clicked leave no other way to reorder them.
    QVERIFY(!list->isSortingEnabled());
    QVERIFY(!list->header()->sectionsClickable());
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Several rows can be selected at once with Shift or Ctrl.
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// FieldControls() pairs each setting's control with its key and label. The order here is that of
// the layout, with the cookie choice between the cookie's name and its days, unlike kTabOrder. The
// action editor's inputs are not part of it.
void frmMainTest::fieldControlsFollowTheFilling() {
    frmMain& window = Fill();
    const QStringList expected{"txtZAV_Pet_Name",
                               "txtZAV_Pet_Top",
                               "txtZAV_Pet_Left",
                               "txtZAV_Cookie_Name",
                               "cboZAV_Pet_Use_Cookie",
                               "txtZAV_Pet_Cookie_Date",
                               "txtZAV_Pet_Default_Image",
                               "txtZAV_Pet_Default_Time",
                               "txtZAV_Pet_DD_Image",
                               "txtZAV_Pet_Message_Top",
                               "txtZAV_Pet_Message_Left",
                               "txtZAV_Msg_Border",
                               "txtZAV_Msg_BackgroundColor",
                               "txtZAV_Msg_FontSize",
                               "txtZAV_Msg_Width",
                               "txtZAV_Msg_Height",
                               "txtZAV_Act_S_time",
                               "txtZAV_Move_Spd",
                               "txtZAV_NextAct_Pst",
                               "txtZAV_Cookie_Count_Msg",
                               "txtZAV_AnchorMsg_Msg",
                               "txtZAV_AnchorMsgAft_Msg"};

    const std::vector<frmMain::FieldControl>& fields = window.FieldControls();

    // Comes before the loop because the loop indexes fields by the expected count.
    QCOMPARE(static_cast<int>(fields.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(fields[i].control->objectName(), expected[i]);
        QVERIFY(fields[i].key);
        // The key's name is given with its length and not read up to a terminator. Dropping the
        // three letters of "txt" or "cbo" turns "txtZAV_Pet_Top" into the key "ZAV_Pet_Top", so a
        // control's object name must keep that form.
        QCOMPARE(QString::fromLatin1(fields[i].key->name.data(), static_cast<int>(fields[i].key->name.size())),
                 expected[i].mid(3));
    }
    // A sample of the labels: plain ones, and ones that carry their group's heading in front so
    // that two fields called Top can be told apart.
    QCOMPARE(fields[0].label, QStringLiteral("名前"));
    QCOMPARE(fields[1].label, QStringLiteral("初期表示位置 Top"));
    QCOMPARE(fields[3].label, QStringLiteral("クッキー 名前"));
    QCOMPARE(fields[4].label, QStringLiteral("クッキー 使用"));
    QCOMPARE(fields[8].label, QStringLiteral("D&D時画像"));
    QCOMPARE(fields[9].label, QStringLiteral("メッセージ枠 Top"));
    QCOMPARE(fields[16].label, QStringLiteral("アクション時表示時間"));
    QCOMPARE(fields[19].label, QStringLiteral("メッセージ クッキー使用時"));
}

void frmMainTest::tabCyclesThroughTheWindow() {
    frmMain& window = ShowActive();
    const int count = static_cast<int>(std::size(kTabOrder));

    QCOMPARE(QApplication::focusWidget(), window.txtZAV_Pet_Name);
    // Presses Tab once for each of the 32 stops. On the last press 32 % 32 gives 0, so the focus
    // must be back on the first box.
    for (int step = 1; step <= count; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(kTabOrder[step % count]));
    }
    // Starts from the first box, so the first step back must wrap round to cmdEnd, entry 31, and
    // the last one ends on entry 0.
    for (int step = count - 1; step >= 0; --step) {
        // Shift+Tab reaches a Qt widget as Backtab with Shift held.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(kTabOrder[step]));
    }
}

void frmMainTest::enterPressesNoButton() {
    frmMain& window = ShowActive();
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers to be able to
    // grow.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }

    // One box far from the buttons and one in the same frame as cmdActSet, the nearest candidate
    // for a default button.
    for (QLineEdit* edit : {window.txtZAV_Pet_Name, window.txtAct_Time}) {
        edit->setFocus();
        // Return is the main key and Enter the one on the number pad; Qt reports them as different
        // keys.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
    }

    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
}

void frmMainTest::accessKeysPressTheirButtons() {
    frmMain& window = ShowActive();
    // Qt derives these from the letter after & in the caption, so changing a caption can change
    // its key. The five letters must differ, or a key would become ambiguous and click nothing.
    QCOMPARE(window.cmdCreateScript->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
    QCOMPARE(window.cmdEnd->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    QCOMPARE(window.cmdActSet->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QCOMPARE(window.cmdActSyusei->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
    QCOMPARE(window.cmdActDelete->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
    QSignalSpy set(window.cmdActSet, &QPushButton::clicked);

    // Sent to a text box, to show that the key reaches the button while another control has the
    // focus.
    QTest::keyClick(window.txtZAV_Pet_Name, Qt::Key_S, Qt::AltModifier);

    // A button pressed by its access key shows itself pressed for a moment, then clicks.
    QTRY_COMPARE(set.count(), 1);
}

void frmMainTest::escapeRunsTheExitCommand() {
    frmMain& window = ShowActive();
    QShortcut* escape = nullptr;
    // The shortcut is found by its key, since it need not have an object name.
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::Key_Escape)) escape = shortcut;
    }
    QVERIFY(escape);
    // With this context the key works whichever control of the window has the focus.
    QCOMPARE(escape->context(), Qt::WindowShortcut);
    QSignalSpy activated(escape, &QShortcut::activated);
    // The exit question, should it be asked, is answered No so that the window stays.
    MessageBoxTesting::QueueAnswer(MessageAnswer::No);

    // The focus is in a text box on purpose, so the test also shows that the box does not keep the
    // key for itself.
    window.txtAct_Message->setFocus();
    QTest::keyClick(window.txtAct_Message, Qt::Key_Escape);

    // If a second shortcut took Escape as well, Qt would report the key as ambiguous and activated
    // would stay at 0.
    QCOMPARE(activated.count(), 1);
}

void frmMainTest::fillingShowsEachFieldInItsBox() {
    // Every field distinct, so that a box filled from the wrong field shows.
    int number = 1;
    // Walks the same key table that the fields come from, so a new setting gets a distinct value
    // without a change here.
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text) {
            // Puts the key's own name in the text, so a mismatch report shows which field ended up
            // in the box.
            m_record.*key.text = "text of " + std::string(key.name);
        } else if (key.name != "ZAV_Pet_Action_Count") {
            // Integer keys get 101, 102 and so on in table order, three digits that fit the 16-bit
            // fields too. The action count is left alone because it decides how many rows the list
            // shows.
            SetIntegerField(m_record, key, 100 + number++);
        }
    }
    frmMain& window = Fill();

    for (const frmMain::FieldControl& field : window.FieldControls()) {
        const SettingKey* key = FindSettingKey(field.control->objectName().mid(3).toStdString());
        QVERIFY(key);
        // The one field control that is not a QLineEdit. Skipping it is what makes the static_cast
        // below valid; its filling is checked by cookieChoice().
        if (field.control == window.cboZAV_Pet_Use_Cookie) continue;
        QCOMPARE(static_cast<QLineEdit*>(field.control)->text(), QString::fromStdString(FieldText(m_record, *key)));
    }
    // Written out by hand, because the loop above gets its expected text from FieldText() and
    // would not notice a mistake made there. 109 is the ninth integer key. Adding or moving an
    // integer setting shifts these numbers.
    QCOMPARE(window.txtZAV_Pet_Top->text(), QStringLiteral("101"));
    QCOMPARE(window.txtZAV_NextAct_Pst->text(), QStringLiteral("109"));
    QCOMPARE(window.txtZAV_Cookie_Name->text(), QStringLiteral("text of ZAV_Cookie_Name"));
}

// The stored value is compared as text: exactly "0" means not used. "00" equals zero as a number
// and still shows 使用する, as does an empty value.
void frmMainTest::cookieChoice_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 is don't use") << "0"
                                    << "使用しない";
    QTest::newRow("1 is use") << "1"
                              << "使用する";
    QTest::newRow("empty is use") << ""
                                  << "使用する";
    QTest::newRow("00 is use") << "00"
                               << "使用する";
}

void frmMainTest::cookieChoice() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    m_record.ZAV_Pet_Use_Cookie = stored.toStdString();

    frmMain& window = Fill();

    QCOMPARE(window.cboZAV_Pet_Use_Cookie->count(), 2);
    // The list runs opposite to the stored digits: index 0 is "use", stored as 1, and index 1 is
    // "don't use", stored as 0. An index must not be written to the record as it is.
    QCOMPARE(window.cboZAV_Pet_Use_Cookie->itemText(0), QStringLiteral("使用する"));
    QCOMPARE(window.cboZAV_Pet_Use_Cookie->itemText(1), QStringLiteral("使用しない"));
    QCOMPARE(window.cboZAV_Pet_Use_Cookie->currentText(), shown);
}

void frmMainTest::numbersShowAsPlainDecimal_data() {
    QTest::addColumn<int>("messageTop");
    QTest::addColumn<int>("defaultTime");
    QTest::addColumn<QString>("messageTopShown");
    QTest::addColumn<QString>("defaultTimeShown");
    QTest::newRow("negative") << -60 << 10000 << "-60"
                              << "10000";
    QTest::newRow("zero") << 0 << 0 << "0"
                          << "0";
    // Five digits in a box limited to 4 and seven in one limited to 6: the limit applies to
    // typing, and a filled value must show whole.
    QTest::newRow("longer than typing allows") << 32767 << 1234567 << "32767"
                                               << "1234567";
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    QTest::newRow("smallest") << -32768 << -2147483647 - 1 << "-32768"
                              << "-2147483648";
}

void frmMainTest::numbersShowAsPlainDecimal() {
    QFETCH(int, messageTop);
    QFETCH(int, defaultTime);
    QFETCH(QString, messageTopShown);
    QFETCH(QString, defaultTimeShown);
    // The field has 16 bits; every row of the data stays between -32768 and 32767, so the cast
    // loses nothing.
    m_record.ZAV_Pet_Message_Top = static_cast<std::int16_t>(messageTop);
    m_record.ZAV_Pet_Default_Time = defaultTime;

    frmMain& window = Fill();

    QCOMPARE(window.txtZAV_Pet_Message_Top->text(), messageTopShown);
    QCOMPARE(window.txtZAV_Pet_Default_Time->text(), defaultTimeShown);
}

// The box takes six characters but is filled with seven. Plain use of a QLineEdit's maximum length
// would cut the filled text, so this pins down both halves: the text stays whole, and typing adds
// nothing until it is below the limit.
void frmMainTest::longerFilledTextStaysWholeButCannotGrow() {
    m_record.ZAV_Pet_Default_Time = 1234567;
    frmMain& window = Fill();
    QLineEdit* box = window.txtZAV_Pet_Default_Time;
    // Puts the cursor behind the last digit, so that Backspace removes the 7.
    box->setCursorPosition(7);

    QTest::keyClick(box, Qt::Key_8);
    QCOMPARE(box->text(), QStringLiteral("1234567"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("123456"));
    // Six characters are exactly the limit, so the key is still refused. After one more Backspace
    // there are five, and the 9 is taken.
    QTest::keyClick(box, Qt::Key_8);
    QCOMPARE(box->text(), QStringLiteral("123456"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_9);
    QCOMPARE(box->text(), QStringLiteral("123459"));
}

// Outer spaces, quotes and tags must come through as they are stored. The label in the move column
// is the one text here that is translated.
void frmMainTest::textsShowUnchanged() {
    m_record.ZAV_Pet_Name = "  ぴよ \"ちゃん\"  ";
    m_record.ZAV_Cookie_Count_Msg = "回目の<br>訪問 ";
    m_record.ZAV_Msg_Border = "'1px' solid";
    m_record.ZAV_Pet_Action_Count = 1;
    // The members go image, message, move, time, the same order as the list's columns.
    m_record.ActionTable[0] = {" a.gif ", "\"やあ\"<br>", "1", " 500 "};

    frmMain& window = Fill();

    QCOMPARE(window.txtZAV_Pet_Name->text(), QStringLiteral("  ぴよ \"ちゃん\"  "));
    QCOMPARE(window.txtZAV_Cookie_Count_Msg->text(), QStringLiteral("回目の<br>訪問 "));
    QCOMPARE(window.txtZAV_Msg_Border->text(), QStringLiteral("'1px' solid"));
    QCOMPARE(RowTexts(window.lsvAction, 0), QStringList({" a.gif ", "\"やあ\"<br>", "移動する", " 500 "}));
}

// The row count is the stored count held between 0 and the 501 slots: -1 gives 0 and 600 gives
// 501. The literals have to follow kActionSlots if that changes.
void frmMainTest::actionRows_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("three of five") << 3 << 3;
    QTest::newRow("every slot") << 501 << 501;
    QTest::newRow("more than the slots") << 600 << 501;
}

void frmMainTest::actionRows() {
    QFETCH(int, count);
    QFETCH(int, rows);
    // Fills every slot whatever the count is, so a list that went by filled slots and not by the
    // count would show too many rows. Slot 0 becomes img1.gif, msg1, 1, 100.
    for (int i = 0; i < kActionSlots; ++i) {
        const std::string n = std::to_string(i + 1);
        m_record.ActionTable[i] = {"img" + n + ".gif", "msg" + n, "1", n + "00"};
    }
    // The count field has 16 bits, and all the counts in the data fit.
    m_record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);

    frmMain& window = Fill();

    QCOMPARE(window.lsvAction->Rows()->Count(), rows);
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i + 1);
        QCOMPARE(RowTexts(window.lsvAction, i), QStringList({"img" + n + ".gif", "msg" + n, "移動する", n + "00"}));
    }
}

// As with the cookie choice, exactly "0" reads 移動しない and everything else 移動する, also an empty value
// and "00". The messages "2" and "0" in the last rows would expose a list that takes the word from
// the wrong column.
void frmMainTest::moveColumnShowsTheChoiceWord() {
    m_record.ZAV_Pet_Action_Count = 4;
    m_record.ActionTable[0] = {"", "a", "0", ""};
    m_record.ActionTable[1] = {"b.gif", "", "1", "1"};
    m_record.ActionTable[2] = {"c.gif", "2", "", ""};
    m_record.ActionTable[3] = {"d.gif", "0", "00", "x"};

    frmMain& window = Fill();

    QCOMPARE(RowTexts(window.lsvAction, 0), QStringList({"", "a", "移動しない", ""}));
    QCOMPARE(RowTexts(window.lsvAction, 1), QStringList({"b.gif", "", "移動する", "1"}));
    QCOMPARE(RowTexts(window.lsvAction, 2), QStringList({"c.gif", "2", "移動する", ""}));
    QCOMPARE(RowTexts(window.lsvAction, 3), QStringList({"d.gif", "0", "移動する", "x"}));
}

void frmMainTest::editorStartsEmpty() {
    m_record.ZAV_Pet_Action_Count = 2;
    // Both actions store "0", so an editor filled from a row would show 移動しない, and the check for
    // 移動する below would fail.
    m_record.ActionTable[0] = {"a.gif", "a", "0", "10"};
    m_record.ActionTable[1] = {"b.gif", "b", "0", "20"};

    frmMain& window = Fill();

    QCOMPARE(window.cboAct_Move->count(), 2);
    QCOMPARE(window.cboAct_Move->itemText(0), QStringLiteral("移動する"));
    QCOMPARE(window.cboAct_Move->itemText(1), QStringLiteral("移動しない"));
    QCOMPARE(window.cboAct_Move->currentText(), QStringLiteral("移動する"));
    QVERIFY(window.txtAct_Image->text().isEmpty());
    QVERIFY(window.txtAct_Message->text().isEmpty());
    QVERIFY(window.txtAct_Time->text().isEmpty());
    QCOMPARE(window.EditIndex(), 0);
    // The edit and delete commands need a selected row; the first one is.
    QCOMPARE(window.lsvAction->currentIndex().row(), 0);
    // The current row and the selected rows are separate things in Qt; a row can be current
    // without being selected, so both are checked.
    QVERIFY(window.lsvAction->selectionModel()->isRowSelected(0));
}

// The picture of the window that the guide shows: the first start's window under the default
// style, in the build folder for the guide to take.
void frmMainTest::screenshotForTheGuide() {
    // Uses the record as init() leaves it, so the picture shows the template's values. Any change
    // to the template or the layout changes the guide's picture.
    frmMain& window = ShowActive();
    const QString path = QStringLiteral(ZAV_SCREENSHOT);

    // save() returns false when the folder does not exist or cannot be written, which fails the
    // test here and not in the step that needs the picture.
    QVERIFY(window.grab().save(path, "PNG"));

    const QImage saved(path);
    QCOMPARE(saved.size() / saved.devicePixelRatio(), QSize(640, 582));
    QSet<QRgb> colours;
    // Every seventh pixel in both directions is enough, about 7,700 samples for a picture of 640
    // by 582.
    for (int y = 0; y < saved.height(); y += 7) {
        for (int x = 0; x < saved.width(); x += 7) colours.insert(saved.pixel(x, y));
    }
    // A blank picture would have a single colour.
    QVERIFY2(colours.size() > 3, "the picture shows the controls");
}

// At any scale (window.frmMainScaled runs this at QT_SCALE_FACTOR=2, where the window would not
// fit) the whole window lies in the screen's available area, both foot buttons show in it, and
// the frames scroll to every control. At the normal scale nothing scrolls and the layout stays.
void frmMainTest::wholeWindowFitsTheScreen() {
    frmMain& window = ShowActive();
    const QRect area = window.screen()->availableGeometry();
    auto* framesArea = window.findChild<QScrollArea*>(QStringLiteral("framesArea"));
    QVERIFY(framesArea);

    // Compares the window with its title bar. The message gives both sizes, since the result
    // depends on the screen the test runs on.
    QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                   .arg(window.frameGeometry().x())
                                                                   .arg(window.frameGeometry().y())
                                                                   .arg(window.frameGeometry().width())
                                                                   .arg(window.frameGeometry().height())
                                                                   .arg(area.width())
                                                                   .arg(area.height())));
    for (QPushButton* button : {window.cmdCreateScript, window.cmdEnd}) {
        // Mapped to the window's coordinates, whatever parent the button has.
        const QRect at(button->mapTo(&window, QPoint()), button->size());
        QVERIFY2(window.rect().contains(at), qPrintable(button->objectName()));
        QVERIFY2(!framesArea->geometry().intersects(at), qPrintable(button->objectName() + " under the frames"));
        QCOMPARE(button->size(), button == window.cmdEnd ? QSize(97, 41) : QSize(105, 41));
    }
    // Qt gives the area in scaled units: a screen of 1920 by 1080 at a factor of 2 counts as 960
    // by 540, and 540 is less than 582.
    const bool scaledOut = area.height() < 582 || area.width() < 640;
    QCOMPARE(framesArea->verticalScrollBar()->isVisible(), scaledOut);
    if (!scaledOut) {
        QCOMPARE(window.size(), QSize(640, 582));
        QCOMPARE(window.cmdEnd->pos(), QPoint(536, 536));
        QVERIFY(!framesArea->horizontalScrollBar()->isVisible());
    }
    // The scroll bars reach every part of the frames, and bring a button there into view whole.
    const QSize hidden = framesArea->widget()->size() - framesArea->viewport()->size();
    QCOMPARE(framesArea->horizontalScrollBar()->maximum(), std::max(0, hidden.width()));
    QCOMPARE(framesArea->verticalScrollBar()->maximum(), std::max(0, hidden.height()));
    for (QPushButton* button : {window.cmdActSet, window.cmdActDelete}) {
        // With margins of 0 the area scrolls just far enough, so a button cut off by a single
        // pixel fails the check that follows.
        framesArea->ensureWidgetVisible(button, 0, 0);
        const QRect shown(button->mapTo(framesArea->viewport(), QPoint()), button->size());
        QVERIFY2(framesArea->viewport()->rect().contains(shown), qPrintable(button->objectName()));
    }
    // Tab from the last foot button to the first box scrolls back to it.
    window.cmdEnd->setFocus(Qt::TabFocusReason);
    // cmdEnd is the last stop in the tab order and lies outside the scroll area, so the focus
    // enters the area from outside here.
    QTest::keyClick(window.cmdEnd, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.txtZAV_Pet_Name);
    // Worked out after the key press, because the box's place in the view depends on how far the
    // area has scrolled.
    const QRect first(window.txtZAV_Pet_Name->mapTo(framesArea->viewport(), QPoint()), window.txtZAV_Pet_Name->size());
    QVERIFY(framesArea->viewport()->rect().contains(first));
}

// A font whose line is taller than the box leaves the box looking empty (a Latin fallback for
// a Japanese name does so). On Windows the font is the system's message font, which on a
// Japanese Windows is Yu Gothic UI.
void frmMainTest::textFitsItsBox() {
    frmMain& window = ShowActive();

#ifdef _WIN32
    // QFontInfo names the font really in use, while the QFont itself would repeat the name that
    // was asked for even if a fallback had replaced it.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Yu Gothic UI"));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("MS UI Gothic")));
#endif
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // Ascent plus descent of one line. The text boxes in the table are 18 high, which bounds
        // the font size the window can use.
        const int line = QFontMetrics(edit->font()).height();
        QVERIFY2(line <= edit->height(), qPrintable(QStringLiteral("%1: a line of %2 pixels in a box of %3")
                                                        .arg(edit->objectName())
                                                        .arg(line)
                                                        .arg(edit->height())));
    }
}

// Supplies the program's main function. The class with Q_OBJECT is defined in a .cpp, so its
// generated moc code has to be included after it, or linking fails.
ZAV_QTEST_MAIN(frmMainTest)
#include "frmMainTest.moc"
