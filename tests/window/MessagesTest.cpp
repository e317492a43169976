// The wording of the output's refusals where the window has no name for the text: the
// sentences stand without an empty 「」, and every refusal keeps what it is about.
#include <QTest>

#include "Messages.h"

namespace {

// The script, line and reason are filled for ScriptSyntax alone; the other kinds leave them empty.
// The values set here reappear in the expected sentences of refusalText_data, so both must change
// together.
OutputRefusal Refusal(OutputRefusal::Kind kind, std::string text) {
    OutputRefusal refusal{kind, {}, std::move(text), {}, 0, 0, {}, {}};
    if (kind == OutputRefusal::Kind::ScriptSyntax) {
        refusal.script = "zav_action.js";
        refusal.line = 21;
        refusal.reason = "SyntaxError: unterminated string";
    }
    return refusal;
}

}  // namespace

// Compares whole message strings, so a change of a single character in the wording fails here.
// Each data row gives a kind, the offending text, the label the window has for its place and the
// full sentence expected; refusalText builds the refusal from the first two and passes the label
// separately. An empty QString as label stands for a place without a name.
class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    // The kind travels as an int and is cast back to the enum in refusalText.
    void refusalText_data() {
        using Kind = OutputRefusal::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        const QString notEncodable = QStringLiteral("\nShift_JIS（CP932）で表せる文字だけを使ってください。");
        // The ending shared by the three syntax rows; only what stands before it depends on label
        // and text.
        const QString syntax = QStringLiteral(
            "zav_action.js の 21 行目が JavaScript として読めなくなります。\n"
            "文字としての「\"」は「\\\"」と書いてください。"
            "最後の「\\」は閉じる「\"」を打ち消します。\n"
            "理由: SyntaxError: unterminated string\nどのファイルも書き込んでいません。");
        QTest::newRow("unencodable, named") << int(Kind::Unencodable) << QStringLiteral("😀") << QStringLiteral("名前")
                                            << QStringLiteral("「名前」の「😀」は保存できない文字です。") + notEncodable;
        QTest::newRow("unencodable, unnamed") << int(Kind::Unencodable) << QStringLiteral("😀") << QString()
                                              << QStringLiteral("「😀」は保存できない文字です。") + notEncodable;
        // The text is a bare newline, and the expected sentence does not quote it: it names the
        // label or nothing.
        QTest::newRow("line break, named") << int(Kind::LineBreak) << QStringLiteral("\n") << QStringLiteral("横幅")
                                           << QStringLiteral("「横幅」に改行があります。改行は保存できません。");
        QTest::newRow("line break, unnamed") << int(Kind::LineBreak) << QStringLiteral("\n") << QString()
                                             << QStringLiteral("改行があります。改行は保存できません。");
        QTest::newRow("syntax, named with its text")
            << int(Kind::ScriptSyntax) << QStringLiteral("c:\\") << QStringLiteral("アクション 3 行目の 画像")
            << QStringLiteral("「アクション 3 行目の 画像」の「c:\\」では、") + syntax;
        // With a label but no text, the label alone is quoted, without an empty pair of brackets
        // after it.
        QTest::newRow("syntax, a whole action")
            << int(Kind::ScriptSyntax) << QString() << QStringLiteral("アクション 3 行目")
            << QStringLiteral("「アクション 3 行目」では、") + syntax;
        QTest::newRow("syntax, unnamed") << int(Kind::ScriptSyntax) << QString() << QString() << syntax;
    }

    void refusalText() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, expected);

        const QString shown = OutputRefusalText(Refusal(OutputRefusal::Kind(kind), text.toStdString()), label);

        QCOMPARE(shown, expected);
    }

    void actionRowLabelNamesTheColumnWhenThereIsOne() {
        QCOMPARE(ActionRowLabel(7, QStringLiteral("メッセージ")), QStringLiteral("アクション 7 行目の メッセージ"));
        QCOMPARE(ActionRowLabel(7), QStringLiteral("アクション 7 行目"));
    }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(MessagesTest)
#include "MessagesTest.moc"
