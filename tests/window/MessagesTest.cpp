// The wording of the messages: the output's refusals where the window has no name for the
// text (the sentences stand without an empty 「」, and every refusal keeps what it is about),
// an action's one place, and the glossary's spellings in every message the unit words.
#include <QRegularExpression>
#include <QTest>

#include "Errors.h"
#include "Messages.h"

namespace {

// Builds sample refusals, findings and problems, has the message functions word them, and checks
// the strings, either against a full expected text or for phrases that must or must not occur. The
// three helpers make a value of one kind with the rest at its defaults, so a test sets just the
// fields its sentence needs; Refusal also fills in script, line and reason for a syntax error,
// which the expected texts repeat. The wordings are made while the _data slots run, and the test
// slots receive finished strings, apart from refusalText, which words its own. No window is
// opened.
OutputRefusal Refusal(OutputRefusal::Kind kind, std::string text) {
    OutputRefusal refusal{.kind = kind, .text = std::move(text)};
    if (kind == OutputRefusal::Kind::ScriptSyntax) {
        refusal.script = "zav_action.js";
        refusal.line = 21;
        refusal.reason = "SyntaxError: unterminated string";
    }
    return refusal;
}

ImportFinding ImportFindingOf(ImportFinding::Kind kind, ScriptFile script) {
    // The empty braces give every member a defined start value, so a test may leave out what its
    // case does not use.
    ImportFinding finding{};
    finding.kind = kind;
    finding.script = script;
    return finding;
}

PageRunProblem Problem(PageRunProblem::Kind kind) {
    PageRunProblem problem{};
    problem.kind = kind;
    return problem;
}

}  // namespace

// Two kinds of check stand side by side: exact comparisons pin a few sentences character for
// character, while the broad table at the end runs nearly all wordings through one pattern. A new
// message belongs at least in that table, as the pattern sees nothing that has no row there.
class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void refusalText_data() {
        using Kind = OutputRefusal::Kind;
        // The kind travels as an int and is cast back in the test. An empty label stands for a
        // place the window has no name for.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        // Shared end of both unencodable rows. It starts with the line end, so the sentence before
        // it needs none.
        const QString notEncodable = QStringLiteral("\nShift_JIS（CP932）で表せる文字だけを使ってください。");
        // Shared end of the three syntax rows. It can stand alone, as the last row shows, where
        // neither a label nor a text goes before it.
        const QString syntax = QStringLiteral(
            "zav_action.js の 21 行目が JavaScript として読めなくなります。\n"
            "文字としての「\"」は「\\\"」と書いてください。"
            "最後の「\\」は閉じる「\"」を打ち消します。\n"
            "理由: SyntaxError: unterminated string\nどのファイルも書き込んでいません。");
        QTest::newRow("unencodable, named") << int(Kind::Unencodable) << QStringLiteral("😀") << QStringLiteral("名前")
                                            << QStringLiteral("「名前」の「😀」は保存できない文字です。") + notEncodable;
        QTest::newRow("unencodable, unnamed") << int(Kind::Unencodable) << QStringLiteral("😀") << QString()
                                              << QStringLiteral("「😀」は保存できない文字です。") + notEncodable;
        // The refused text is a line end, and the sentence does not quote it: between 「 and 」 it
        // would only break the line.
        QTest::newRow("line break, named") << int(Kind::LineBreak) << QStringLiteral("\n") << QStringLiteral("横幅")
                                           << QStringLiteral("「横幅」に改行があります。改行は保存できません。");
        QTest::newRow("line break, unnamed") << int(Kind::LineBreak) << QStringLiteral("\n") << QString()
                                             << QStringLiteral("改行があります。改行は保存できません。");
        QTest::newRow("syntax, named with its text")
            << int(Kind::ScriptSyntax) << QStringLiteral("c:\\") << QStringLiteral("アクション 3 行目の画像")
            << QStringLiteral("「アクション 3 行目の画像」の「c:\\」では、") + syntax;
        // A label without a text: the part that quotes the text has to go as a whole, so that no
        // empty 「」 is left.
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

        // The text goes in as UTF-8, the form in which the refusal keeps it.
        const QString shown = OutputRefusalText(Refusal(OutputRefusal::Kind(kind), text.toStdString()), label);

        QCOMPARE(shown, expected);
    }

    // With a field, の and the column's caption follow the row. Without one the label ends at 行目,
    // with no の left hanging.
    void actionRowLabelNamesTheColumnWhenThereIsOne() {
        QCOMPARE(ActionRowLabel(7, ActionField::Message), QStringLiteral("アクション 7 行目のメッセージ"));
        QCOMPARE(ActionRowLabel(7, ActionField::Time), QStringLiteral("アクション 7 行目の表示時間"));
        QCOMPARE(ActionRowLabel(7), QStringLiteral("アクション 7 行目"));
    }

    // Every place that names an action says it as the list does, whichever part found it.
    void everyMessageNamesAnActionAsTheListDoes_data() {
        // Four sources, one place: action 2, its image. The import notice and the settings file
        // notice make the wording from the place in their data; the page run and the output are
        // handed a finished ActionRowLabel. Both ways have to end in the same words.
        QTest::addColumn<QString>("text");
        ImportFinding missing = ImportFindingOf(ImportFinding::Kind::Missing, ScriptFile::Action);
        missing.place.action = 2;
        missing.place.field = ActionField::Image;
        missing.used = "a.gif";
        QTest::newRow("import") << ImportNoticeText({missing});
        PageRunProblem thrown = Problem(PageRunProblem::Kind::Throws);
        thrown.place.action = 2;
        thrown.place.field = ActionField::Image;
        thrown.text = "x";
        QTest::newRow("page run") << PageThrowsQuestionText(thrown, ActionRowLabel(2, ActionField::Image));
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::LineBreak, "\n");
        QTest::newRow("output") << OutputRefusalText(refusal, ActionRowLabel(2, ActionField::Image));
        SettingsLoad load;
        // UnreadableBytes is noted without a found or a used value, so both strings are empty.
        load.notices.push_back({FieldPlace::Action(2, ActionField::Image), LoadNotice::Kind::UnreadableBytes, "", ""});
        QTest::newRow("settings file") << LoadNoticeText(load);
    }

    void everyMessageNamesAnActionAsTheListDoes() {
        QFETCH(QString, text);

        // Looks for the place alone, as the sentences around it differ from source to source.
        QVERIFY2(text.contains(QStringLiteral("アクション 2 行目の画像")), qPrintable(text));
    }

    // The page's throw says where as the list does, what to type, and the engine's words last.
    void pageThrowSaysWhatToTypeAndEndsInTheEnginesWords() {
        // The field decides what the user is told to type: for a time that is a number of
        // milliseconds or nothing. The comparison covers the whole text, so the engine's reason
        // has to come last, after an empty line.
        PageRunProblem problem = Problem(PageRunProblem::Kind::Throws);
        problem.place.action = 2;
        problem.place.field = ActionField::Time;
        problem.text = "abc";
        problem.reason = "ReferenceError: abc undefined";

        const QString text = PageThrowsQuestionText(problem, ActionRowLabel(2, ActionField::Time));

        QCOMPARE(text,
                 QStringLiteral("「アクション 2 行目の表示時間」の「abc」は、ページで実行するとエラーになります。\n"
                                "数値（ミリ秒）か、空欄にしてください。\nこのまま出力しますか？\n\n"
                                "理由: ReferenceError: abc undefined"));
    }

    void aReplacementCharacterIsExplainedAsTheFilesNotTyping() {
        // The three bytes are U+FFFD in UTF-8, the character a decoder puts in place of bytes it
        // cannot read. The user cannot have typed it, so the message has to speak of the file's
        // encoding and say that these are not typed characters.
        const QString text =
            OutputRefusalText(Refusal(OutputRefusal::Kind::Unencodable, "\xEF\xBF\xBD"), QStringLiteral("名前"));

        QVERIFY2(text.contains(QStringLiteral("文字コード")) &&
                     text.contains(QStringLiteral("入力された文字ではありません")),
                 qPrintable(text));
    }

    // The glossary at the top of Messages.h, over every message the unit words: one spelling
    // for フォルダー and メモリー, 件 as the counter, an action's place in the one wording.
    void everyMessageSpellsTheGlossarysWords_data() {
        // One column of finished messages. Where a function chooses its words by an enum or by
        // whether a value is there, the rows go through those cases, since a wrong spelling may
        // sit in a single branch.
        QTest::addColumn<QString>("text");
        const std::string folder = "/home/u/site";
        // One error for all the messages below that merely carry a file error along.
        const FileError folderError("/home/u/site/zav_setting.ini", "Permission denied", FileError::Action::Write,
                                    FileError::Kind::NoPermission, folder);
        using FK = FileError::Kind;
        // 14 kinds, read and write, with and without a folder: 56 rows. The row's name holds the
        // three numbers, the last being 1 where the folder is empty, so a failing row can be
        // traced back to its case.
        for (FK kind : {FK::System, FK::ReadOnly, FK::NotRegularFile, FK::LinkLoop, FK::OwnerNotKept,
                        FK::AttributesNotKept, FK::NoPermission, FK::ReadOnlyFileSystem, FK::DiskFull,
                        FK::QuotaExceeded, FK::FolderMissing, FK::InUse, FK::TooLarge, FK::LinkLeavesFolder}) {
            for (FileError::Action action : {FileError::Action::Read, FileError::Action::Write}) {
                for (const std::string& where : {std::string(), folder}) {
                    QTest::addRow("file error %d/%d/%d", int(kind), int(action), int(where.empty()))
                        << FileErrorReasonText(FileError("/home/u/site/zav_setting.ini", "why", action, kind, where));
                }
            }
        }
        // Counts through the enum by its numbers, which holds as long as SystemFile is the last
        // value and none is skipped. The other loops that run up to a last enum value rest on the
        // same rule, so a value added behind the last one needs the loop's end moved.
        for (int form = 0; form <= int(FileError::Form::SystemFile); ++form) {
            QTest::addRow("not a regular file %d", form) << FileErrorReasonText(FileError::NotRegular(
                "/home/u/site/zav_const.js", "why", FileError::Action::Read, FileError::Form(form)));
        }
        // 64 shifted by 30 is 2^36 and does not fit into 32 bits, hence the cast before the shift.
        // 16 << 20 is 16777216 and fits.
        QTest::newRow("too large") << FileErrorReasonText(FileError::TooLarge("/home/u/site/zav_const.js",
                                                                              std::uint64_t(64) << 30, 16 << 20));
        // The same limit with a size of 0: the wording for a file whose size gives no useful
        // number.
        QTest::newRow("grew too large") << FileErrorReasonText(FileError::TooLarge("/home/u/site/zav_const.js", 0, 16 << 20));
        QTest::newRow("link leaves the folder")
            << FileErrorReasonText(FileError::LinkLeaves("/home/u/site/zav_const.js", "/home/u/.bashrc"));
        const std::vector<LeavingLink> links{{"/home/u/site/zav_const.js", "/home/u/.bashrc"},
                                             {"/home/u/site/zav_setting.ini", "/etc/passwd"}};
        QTest::newRow("leaving links question") << LeavingLinksQuestionText(links);
        QTest::newRow("leaving links notice") << LeavingLinksNoticeText(links);
        // Out of memory, another error with a detail, and one without: three wordings of the same
        // end.
        QTest::newRow("unexpected end, memory") << UnexpectedEndText(true, "");
        QTest::newRow("unexpected end") << UnexpectedEndText(false, "vector::_M_realloc_insert");
        QTest::newRow("unexpected end, no detail") << UnexpectedEndText(false, "");
        QTest::newRow("help, executable folder")
            << UsageText(ExecutableFolderLines());
        QTest::newRow("help, data folder")
            << UsageText(UserDataFolderLines(QStringLiteral("app.id")));
        QTest::newRow("version") << VersionText(QStringLiteral("1.00"));
        QTest::newRow("unknown option") << CommandLineErrorText(UnknownOptionText(QStringLiteral("x")));
        QTest::newRow("two folders") << CommandLineErrorText(
            TooManyFoldersText({QStringLiteral("a"), QStringLiteral("b")}));
        QTest::newRow("empty folder") << CommandLineErrorText(EmptyFolderText());
        QTest::newRow("no such folder") << ProgramLineText(FolderMissingReason("a"));
        QTest::newRow("not a folder") << ProgramLineText(NotAFolderReason("a"));
        QTest::newRow("folder notice") << FolderNoticeText(folder);
        QTest::newRow("folder intro") << FolderIntroText(folder);
        QTest::newRow("folder in use") << FolderInUseText(folder);
        // The flag picks between the two failures named in the rows, with the same error behind
        // both.
        QTest::newRow("folder not locked") << FolderPreparationText(folderError, false);
        QTest::newRow("folder not cleaned") << FolderPreparationText(folderError, true);
        QTest::newRow("settings file problem") << SettingsFileProblemText(folderError);
        QTest::newRow("utf-8 question") << ReadAsUtf8QuestionText(folder);
        QTest::newRow("utf-8 hint") << ReadAsUtf8HintText();
        SettingsLoad load;
        load.encoding = FileEncoding::Utf16Le;
        using LK = LoadNotice::Kind;
        // Every kind in the list is noted twice, once for a setting and once for an action, as the
        // two places are worded differently.
        for (LK kind : {LK::Missing, LK::Empty, LK::NotNumber, LK::OutOfRange, LK::UnreadableBytes, LK::TooManyActions,
                        LK::NegativeCount}) {
            load.notices.push_back({FieldPlace::Setting(kSettingKeys[0]), kind, "x", "y"});
            load.notices.push_back({FieldPlace::Action(3, ActionField::Message), kind, "x", "y"});
        }
        QTest::newRow("load notice") << LoadNoticeText(load);
        QTest::newRow("import question") << ImportQuestionText(ImportOffer::NoSettingsFile, folder);
        QTest::newRow("import question, template") << ImportQuestionText(ImportOffer::TemplateOnly, folder);
        std::vector<ImportFinding> findings;
        using IK = ImportFinding::Kind;
        // Each kind of finding is paired with four shapes of place: 0 has none, 1 an action, 2 a
        // setting's key, 3 an action with its field. The odd shapes belong to the action script,
        // the even ones to the constants. Some pairs may not come up in an import; they are here
        // for their wording.
        for (int k = 0; k <= int(IK::ReaderCrashed); ++k) {
            for (int shape = 0; shape < 4; ++shape) {
                ImportFinding f = ImportFindingOf(IK(k), shape % 2 ? ScriptFile::Action : ScriptFile::Const);
                f.found = "12";
                f.used = "3";
                if (shape == 1) f.place.action = 4;
                // The place holds a pointer to the entry in the key table, not a copy, so it must
                // point at something that lives as long as the finding.
                if (shape == 2) f.place.key = &kSettingKeys[1];
                if (shape == 3) {
                    f.place.action = 4;
                    f.place.field = ActionField::Time;
                }
                // True for shape 1 with an odd kind: k = 3 sets it, k = 2 does not. Findings about
                // an action as a whole thus come both with and without the flag.
                f.actionList = shape == 1 && k % 2;
                findings.push_back(f);
            }
        }
        // A notice shows a limited number of lines, so one notice with all the findings would
        // leave the later ones unread by the check. They are handed over in portions of
        // kNoticeLines, and std::min ends the last portion at the list's end.
        for (std::size_t from = 0; from < findings.size(); from += kNoticeLines) {
            const auto to = std::min(findings.size(), from + kNoticeLines);
            QTest::addRow("import notice %zu", from)
                << ImportNoticeText(std::vector<ImportFinding>(findings.begin() + from, findings.begin() + to));
        }
        // With no findings at all the notice must still say something, as the test refuses an
        // empty text.
        QTest::newRow("import notice, all read") << ImportNoticeText({});
        // Worded twice: first without a file error, so that no size is known, then with one that
        // gives size and limit. The row keeps the finished string, so filling in the file
        // afterwards does not change the first.
        ImportFinding tooLarge = ImportFindingOf(IK::TooLarge, ScriptFile::Action);
        QTest::newRow("import too large, size unknown") << ImportTooLargeText(tooLarge);
        tooLarge.file = FileError::TooLarge("/home/u/site/zav_action.js", std::uint64_t(64) << 30, kMaxScriptBytes);
        QTest::newRow("import too large") << ImportTooLargeText(tooLarge);
        using NP = NumberProblem;
        // -999 to 9999 is the range of a box that takes 4 characters.
        for (NP problem : {NP::Empty, NP::NotNumber, NP::OutOfRange}) {
            QTest::addRow("number %d", int(problem))
                << NumberProblemText(QStringLiteral("横幅"), QStringLiteral("x"), problem, -999, 9999);
        }
        QTest::newRow("list full") << ActionListFullText();
        QTest::newRow("edited row") << EditedRowDescription();
        using LC = ListCommand;
        for (LC command : {LC::MoveUp, LC::MoveDown, LC::InsertBefore, LC::Copy, LC::Edit, LC::Delete, LC::SelectAll,
                           LC::Undo, LC::Redo}) {
            QTest::addRow("list command %d", int(command)) << ListCommandCaption(command);
        }
        QTest::newRow("too many actions") << TooManyActionsText(600);
        using OK = OutputRefusal::Kind;
        // The loop fills file and count for every kind, although a sentence may use neither, so
        // that no kind is worded from missing data. The text is U+FFFD, which takes the
        // unencodable kind through its special wording.
        for (OK kind :
             {OK::LoadFailed, OK::TooManyActions, OK::Unencodable, OK::LineBreak, OK::ScriptSyntax, OK::Unreadable}) {
            OutputRefusal refusal = Refusal(kind, "\xEF\xBF\xBD");
            refusal.file = folderError;
            refusal.count = 600;
            QTest::addRow("refusal %d", int(kind)) << OutputRefusalText(refusal, ActionRowLabel(3, ActionField::Image));
        }
        using PK = PageRunProblem::Kind;
        // Throws is left out of this list because it is worded as a question; the two rows below
        // cover it, one with a setting's place and one with neither place nor label.
        for (PK kind : {PK::TimedOut, PK::OutOfMemory, PK::Crashed}) {
            QTest::addRow("page run %d", int(kind)) << PageRunRefusalText(kind);
        }
        PageRunProblem thrown = Problem(PK::Throws);
        thrown.place.key = &kSettingKeys[2];
        thrown.text = "\" + x + \"";
        QTest::newRow("page throw, setting") << PageThrowsQuestionText(thrown, QStringLiteral("名前"));
        QTest::newRow("page throw, script") << PageThrowsQuestionText(Problem(PK::Throws), QString());
        using Stage = OutputReport::Stage;
        for (Stage stage : {Stage::Check, Stage::Replace, Stage::Sync}) {
            OutputReport report{stage, {"/home/u/site/zav_setting.ini"}, folderError};
            QTest::addRow("write failure %d", int(stage)) << WriteFailureText(report);
        }
        // Finding and place are joined into one row, as the window shows them for the same
        // finding.
        for (int k = 0; k <= int(Finding::Kind::PageCharset); ++k) {
            Finding finding{};
            finding.kind = Finding::Kind(k);
            finding.place = FieldPlace::Action(3, ActionField::Image);
            finding.value = "a.gif";
            finding.reading = "a.gif";
            QTest::addRow("finding %d", k) << FindingText(finding) + QStringLiteral("\n") +
                                                  FindingPlaceText(finding, QString(), QStringLiteral("index.html"));
        }
        // Short captions and titles are strung together into one row; when the pattern matches,
        // the failure prints the whole string, which shows the caption it came from.
        QTest::newRow("check window") << CheckWindowTitle() + CheckWindowColumns().join(QString()) +
                                             CheckNothingFoundText() + CheckCommandCaption();
        QTest::newRow("check, nothing to read") << CheckNothingToReadText(folder);
        QTest::newRow("check, no page") << CheckPageMissingText("index.html") + PageWithoutCheckText() +
                                               EmptyPageText();
        QTest::newRow("check, unreadable") << CheckReadFailureText(folderError);
        for (int k = 0; k <= int(ListCommand::ImportCsv); ++k) {
            QTest::addRow("list command %d", k) << ListCommandCaption(ListCommand(k));
        }
        std::vector<CellRefusal> refusals;
        for (int k = 0; k <= int(CellProblem::ColumnCount); ++k) {
            // A wrong number of columns concerns the whole line, so it has no field; the other
            // problems name one. The std::optional has to be written out, since nullopt and a bare
            // ActionField have no common type for the conditional.
            const auto field =
                CellProblem(k) == CellProblem::ColumnCount ? std::nullopt : std::optional(ActionField::Message);
            refusals.push_back({.problem = CellProblem(k), .line = 3, .field = field, .cells = 5});
            QTest::addRow("replace refused %d", k) << ReplaceRefusedText(CellProblem(k), 3, ActionField::Image);
        }
        // All the refusals gathered by the loop go into one message, unlike the replace rows,
        // which are worded one at a time.
        QTest::newRow("paste refused") << PasteRefusedText(refusals);
        QTest::newRow("paste, nothing") << PasteEmptyText() + ListTooLongText(32767);
        const TimeTotal total{.rows = 12, .total = 48000, .empty = 2, .other = 1};
        // The second argument may be missing, so the text is made with a number and with nullopt;
        // the times dialog below does the same.
        QTest::newRow("selection time") << SelectionTimeText(total, 6000) + SelectionTimeText(total, std::nullopt);
        QTest::newRow("times dialog") << TimesDialogTitle() + TimesIncludeEmptyText(6000) +
                                             TimesIncludeEmptyText(std::nullopt) + TimeValueProblemText() +
                                             TimeFactorProblemText() + TimeDefaultProblemText() + TimesLeftText(2, 1);
        for (int k = 0; k <= int(TimeProblem::NothingToChange); ++k) {
            // Each reason is worded with the number 3 and with 0, joined into one row.
            QTest::addRow("times refused %d", k)
                << TimeRefusedText(TimeProblem(k), 3) + TimeRefusedText(TimeProblem(k), 0);
        }
        QTest::newRow("replace dialog") << ReplaceDialogTitle() + ReplaceCountText(3, 4) + ReplaceNotFoundText() +
                                               ReplaceDoneText(3, 4);
        QTest::newRow("csv") << CsvFileFilter() + CsvExportTitle() + CsvImportTitle() +
                                    CsvExportDoneText(501, QStringLiteral("a.csv")) + CsvFileFailureText(folderError) +
                                    CsvEncodingQuestionText() + CsvMissingText(QStringLiteral("a.csv")) +
                                    CsvImportReplaceText() +
                                    CsvImportAppendText();
        QTest::newRow("csv summary") << CsvImportSummaryText(QStringLiteral("a.csv"), 502, true, 3);
        QTest::newRow("output done") << OutputDoneText(folder) + OpenFolderCaption();
        QTest::newRow("exit") << ExitQuestionText();
    }

    // フォルダ and メモリ are refused unless ー follows, so フォルダー passes. 個 is refused anywhere. The older
    // wordings of a place are refused too: "Action 3 の", "Act3_" unless it stands right behind （,
    // の followed by a blank after 行目, and a field's English name after の. "アクション 2 行目の画像" passes,
    // as no blank follows its の. The pattern is static, so it is compiled once for all rows.
    void everyMessageSpellsTheGlossarysWords() {
        QFETCH(QString, text);
        // The spellings that the glossary rules out, and the older wordings of an action's place.
        static const QRegularExpression wrong(QStringLiteral(
            "フォルダ(?!ー)|メモリ(?!ー)|個|Action ?\\d+ の|(?<!（)Act\\d+_|行目の |の(?:Image|Message|Move|Time)\\b"));

        const QRegularExpressionMatch match = wrong.match(text);

        // An empty text would pass the pattern, so a function that has no words for a case has to
        // be caught here.
        QVERIFY2(!text.isEmpty(), "no message");
        // Prints the words that matched before the full text, as some rows are long.
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured() + QStringLiteral(" in: ") + text));
    }
};

// The messages are plain strings, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(MessagesTest)
#include "MessagesTest.moc"
