// The window's widget kit: typing and pasting into limited boxes, Enter on a button, where
// a window stands on the screen, and the message box's room for its title.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ActiveWindow.h"
#include "Controls.h"
#include "Desktop.h"
#include "MessageBox.h"
#include "ScreenFit.h"

// Builds the kit's own widgets, feeds them keys, pastes and focus changes, and compares what they
// then hold; the placing and fitting functions are called with bare numbers and need no window. A
// slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once for
// each row, where QFETCH reads the columns by name and type. The parent widgets stand on the stack
// and own the controls made in them, so no control outlives its row. Checks that depend on focus
// or on a shown window wait for that state first.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the reset
    // comes ahead of any box a test shows.
    void init() { MessageBoxTesting::Reset(); }

    // The room for a paste is the limit less the characters that stay. "12" in a box of 4 leaves
    // 2, so "abc" at cursor 1 goes in as "ab" and gives "1ab2". Selected characters are replaced
    // and count as free: over a selected "1234" all 4 places are open, and "98765" gives "9876". A
    // full box without a selection takes nothing. Limit 0 stands for no limit, which the 300
    // characters show.
    void pasteKeepsWhatFits_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("longer than the limit into an empty box") << 4 << "" << 0 << false << "123456"
                                                                 << "1234";
        QTest::newRow("behind a text") << 4 << "12" << 2 << false << "3456"
                                       << "1234";
        QTest::newRow("into the middle") << 4 << "12" << 1 << false << "abc"
                                         << "1ab2";
        QTest::newRow("over a selection") << 4 << "1234" << 0 << true << "98765"
                                          << "9876";
        QTest::newRow("into a full box") << 4 << "1234" << 4 << false << "5"
                                         << "1234";
        QTest::newRow("within the limit") << 6 << "1" << 1 << false << "23"
                                          << "123";
        QTest::newRow("no limit") << 0 << "" << 0 << false << QString(300, u'x') << QString(300, u'x');
    }

    void pasteKeepsWhatFits() {
        QFETCH(int, limit);
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(bool, selectAll);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QWidget parent;
        QLineEdit* edit = MakeEdit(&parent, "box", {0, 0, 97, 18}, limit, Qt::AlignLeft, Ime::Off);
        QTest::keyClicks(edit, start);
        // The cursor is set before the selection, because setCursorPosition drops a selection that
        // is already there.
        edit->setCursorPosition(cursor);
        if (selectAll) edit->selectAll();
        // Under Wine another program of the prefix may hold the clipboard for a while.
        QTRY_VERIFY_WITH_TIMEOUT(PutOnClipboard(pasted), 60000);

        edit->paste();

        QCOMPARE(edit->text(), result);
    }

    // The counterpart of the paste test for single keys: the first three go in, the later ones are
    // dropped, and nothing already typed is pushed out.
    void typingStopsAtTheLimit() {
        QWidget parent;
        QLineEdit* edit = MakeEdit(&parent, "box", {0, 0, 97, 18}, 3, Qt::AlignRight, Ime::Off);

        QTest::keyClicks(edit, QStringLiteral("12345"));

        QCOMPARE(edit->text(), QStringLiteral("123"));
    }

    // A number box as the user sees it: full-width input becomes half-width as it comes in, and
    // leaving the box shows the integer the output will write.
    void numberBoxShowsWhatWillBeWritten_data() {
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -12.5 gives -12. Text that
        // is no number, or lies outside 16 bits as 40000 does (the most is 32767), stays as typed.
        // The limit counts the characters after conversion too: five full-width digits in a box of
        // 4 leave "1234". The row with blanks has no limit, as its five characters would not fit
        // into 4.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("half rounds to even, down") << 4 << "2.5"
                                                   << "2.5"
                                                   << "2";
        QTest::newRow("half rounds to even, up") << 4 << "3.5"
                                                 << "3.5"
                                                 << "4";
        QTest::newRow("blanks and a plus sign") << 0 << " +12 "
                                                << " +12 "
                                                << "12";
        QTest::newRow("full-width digits at once") << 6 << "６０００"
                                                   << "6000"
                                                   << "6000";
        QTest::newRow("full-width minus and point") << 6 << "－１２．５"
                                                    << "-12.5"
                                                    << "-12";
        QTest::newRow("full-width within the limit") << 4 << "１２３４５"
                                                     << "1234"
                                                     << "1234";
        QTest::newRow("no number stays as typed") << 4 << "abc"
                                                  << "abc"
                                                  << "abc";
        QTest::newRow("out of range stays as typed") << 0 << "40000"
                                                     << "40000"
                                                     << "40000";
        QTest::newRow("a whole number stays") << 4 << "-60"
                                              << "-60"
                                              << "-60";
    }

    void numberBoxShowsWhatWillBeWritten() {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, whileTyping);
        QFETCH(QString, afterLeaving);
        QWidget parent;
        QLineEdit* edit = MakeEdit(&parent, "box", {0, 0, 97, 18}, limit, Qt::AlignRight, Ime::Off);
        // The second box is there to take the focus, since the number is rewritten when the first
        // one loses it.
        QLineEdit* next = MakeEdit(&parent, "next", {0, 20, 97, 18}, 0, Qt::AlignLeft, Ime::Off);
        MakeNumberBox(edit, IntWidth::Int16);
        // The box must hold the focus, for leaving it to be a focus change (Wine activates late).
        QVERIFY(window_test::ShowActive(parent));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Key events carry Latin-1 alone; the rest comes as the input method commits it.
        for (QChar c : typed) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(c));
            } else {
                // One commit event for each character, as an input method sends them, so the
                // conversion to half-width has to work on a text that grows step by step.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit, &commit);
            }
        }
        // Read while the focus is still in the box: the width is already converted, the rounding
        // not yet done. "－１２．５" stands here as "-12.5" and becomes "-12" only after leaving.
        QCOMPARE(edit->text(), whileTyping);

        next->setFocus();
        // Once the second box has the focus, the first has lost it, so the text below is the one
        // after leaving.
        QTRY_VERIFY(next->hasFocus());

        QCOMPARE(edit->text(), afterLeaving);
    }

    void boxRangeIsWhatTheTypingLimitLetsIn_data() {
        // The minus sign takes one of the characters: a box of 4 reaches from -999 to 9999, one of
        // 6 from -99999 to 999999. The integer's width caps this, so a limit of 8 on 16 bits still
        // ends at -32768 and 32767, the same as no limit.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("least");
        QTest::addColumn<qint64>("most");
        QTest::newRow("4 characters, 16 bits") << 4 << int(IntWidth::Int16) << qint64(-999) << qint64(9999);
        QTest::newRow("3 characters") << 3 << int(IntWidth::Int16) << qint64(-99) << qint64(999);
        QTest::newRow("6 characters, 32 bits") << 6 << int(IntWidth::Int32) << qint64(-99999) << qint64(999999);
        QTest::newRow("no limit, 16 bits") << 0 << int(IntWidth::Int16) << qint64(-32768) << qint64(32767);
        QTest::newRow("limit wider than the field") << 8 << int(IntWidth::Int16) << qint64(-32768) << qint64(32767);
        QTest::newRow("no limit, 32 bits") << 0 << int(IntWidth::Int32) << qint64(-2147483648LL) << qint64(2147483647);
    }

    void boxRangeIsWhatTheTypingLimitLetsIn() {
        QFETCH(int, limit);
        QFETCH(int, width);
        QFETCH(qint64, least);
        QFETCH(qint64, most);
        QWidget parent;
        QLineEdit* edit = MakeEdit(&parent, "box", {0, 0, 97, 18}, limit, Qt::AlignRight, Ime::Off);

        // The width goes through the table as a plain int and is cast back to IntWidth here.
        const NumberRange range = BoxRange(edit, IntWidth(width));

        QCOMPARE(qint64(range.least), least);
        QCOMPARE(qint64(range.most), most);
    }

    void enterPressesTheFocusedButton_data() {
        // The keypad's Enter is a key of its own and arrives with the keypad modifier, which must
        // not count as a modifier like Ctrl: Ctrl+Return gives no click.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }

    void enterPressesTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QWidget window;
        QPushButton* button = MakeButton(&window, "button", QStringLiteral("セット(&S)"), {0, 0, 65, 25});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->setFocus();
        // The spy has to be connected before the key is sent, as it records only the signals
        // emitted after that.
        QSignalSpy clicked(button, &QPushButton::clicked);

        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(clicked.count(), clicks);
        // A plain QPushButton answers Enter when it is the default or an auto-default button. Both
        // are off here, so the click has to come from the kit's own handling of the key.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }

    void windowPlace_data() {
        // Each direction stands alone: half of what is left over goes before the window, counted
        // from the area's own corner. Below the panel, y is 32 + (736 - 610) / 2 = 95; on the
        // second screen, x is 1920 + (1280 - 640) / 2 = 2240. A leftover of 27 gives 14. Where the
        // window is larger than the area, it starts at the area's edge, so 610 high in 485 gives y
        // = 27.
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("fits: centred") << QRect(0, 0, 1024, 768) << QSize(640, 610) << QPoint(192, 79);
        QTest::newRow("fits below a top panel") << QRect(0, 32, 1024, 736) << QSize(640, 610) << QPoint(192, 95);
        QTest::newRow("scale 2 on 1280 x 1024: title bar at the top")
            << QRect(0, 0, 640, 512) << QSize(642, 610) << QPoint(0, 0);
        QTest::newRow("scale 1.5 on 1024 x 768 below a panel")
            << QRect(0, 27, 682, 485) << QSize(642, 610) << QPoint(20, 27);
        QTest::newRow("scale 2 on 1366 x 768 above a taskbar: exactly as tall as the area")
            << QRect(0, 0, 683, 369) << QSize(656, 369) << QPoint(14, 0);
        QTest::newRow("an odd area and an odd window") << QRect(0, 0, 1365, 767) << QSize(641, 583) << QPoint(362, 92);
        QTest::newRow("a second screen to the right")
            << QRect(1920, 0, 1280, 1024) << QSize(640, 610) << QPoint(2240, 207);
    }

    void windowPlace() {
        QFETCH(QRect, area);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);

        QCOMPARE(CentredInside(area, size), place);
    }

    // Frame excluded: 1366 x 768 at 150 % leaves 910 x 512 less the taskbar, 1920 x 1080 at 200 %
    // 960 x 540.
    void fittedWindowSize_data() {
        // A side that is too long is cut to the room, and the bar this calls for adds 16 to the
        // other side, as far as the room goes. With 480 of 582 in height the width becomes 640 +
        // 16 = 656; in a room 645 wide it stops at 645. With a width of 600 the height becomes 582
        // + 16 = 598, or 590 where the room ends there.
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("size");
        QTest::newRow("fits") << QSize(1024, 740) << QSize(640, 582);
        QTest::newRow("fits exactly") << QSize(640, 582) << QSize(640, 582);
        QTest::newRow("150 % on 1366 x 768: too short, wider by the bar") << QSize(910, 480) << QSize(656, 480);
        QTest::newRow("200 % on 1920 x 1080") << QSize(960, 510) << QSize(656, 510);
        QTest::newRow("too short, no room for the bar: both bars") << QSize(645, 400) << QSize(645, 400);
        QTest::newRow("too narrow, taller by the bar") << QSize(600, 700) << QSize(600, 598);
        QTest::newRow("too narrow, the bar makes it too short") << QSize(600, 590) << QSize(600, 590);
        QTest::newRow("too small both ways") << QSize(400, 300) << QSize(400, 300);
    }

    void fittedWindowSize() {
        QFETCH(QSize, room);
        QFETCH(QSize, size);

        QCOMPARE(FittedWindowSize(QSize(640, 582), room, 16), size);
    }

    void messageBoxHasRoomForItsTitle() {
        int width = 0;
        QString title;
        // Set up before ShowMessage, which comes back only when the box is answered: the timer
        // fires in the box's own event loop, measures it and accepts it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            width = box->width();
            title = box->windowTitle();
            box->accept();
        });

        ShowMessage(nullptr, MessageKind::Information, QStringLiteral("出力しました。"));

        QCOMPARE(title, QStringLiteral("ZAV Setting"));
        // The title is measured in bold, the wider case, with 100 pixels on top. If the timer
        // found no box, width and title would keep their start values and fail the checks.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 100, qPrintable(QString::number(width)));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
