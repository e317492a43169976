// The command line and the choice of the folder that holds the three files.
#include <QTest>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "ChildProcess.h"
#endif

#include <filesystem>
#include <fstream>

#include "CommandLine.h"
#include "Console.h"
#include "FileIo.h"
#include "Messages.h"
#include "ScopedProgramFolder.h"
#include "TempFolder.h"
#include "basINI.h"

namespace fs = std::filesystem;

// Lets the enum travel through a QVariant, which is how a test table stores its cells; the help
// test further down has a column of this type.
Q_DECLARE_METATYPE(DefaultFolderRule)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Started with a standard descriptor closed (zav_setting 2>&-): the null device takes its
    // number, and the next file the program opens gets a number of its own.
    void closedStandardDescriptorBecomesTheNullDevice_data() {
        QTest::addColumn<int>("closed");
        QTest::newRow("standard input") << 0;
        QTest::newRow("standard output") << 1;
        QTest::newRow("standard error") << 2;
    }

    // Runs in a child process, because closing descriptor 0, 1 or 2 here would take the stream
    // away from the test program itself. The QTest macros report to the parent's run, so the child
    // answers by exit code instead: 1 when a stat call fails, 2 when the descriptor is not the
    // null device, 3 when the next file gets a wrong number.
    void closedStandardDescriptorBecomesTheNullDevice() {
#ifdef _WIN32
        QSKIP("a window program's runtime keeps descriptors 0 to 2 open (without a handle)");
#else
        QFETCH(int, closed);
        TempFolder folder;
        const std::string file = folder.File("zav_setting.ini");
        std::ofstream(file) << "x";

        const std::optional<int> result = RunInChild([closed, &file] {
            close(closed);
            OpenClosedStandardDescriptors();
            struct stat nullDevice {}, standard {};
            if (stat("/dev/null", &nullDevice) != 0 || fstat(closed, &standard) != 0) return 1;
            // The device number tells which device stands behind the descriptor, whatever path
            // opened it. It has a meaning only for device files, hence the second condition.
            if (standard.st_rdev != nullDevice.st_rdev || !S_ISCHR(standard.st_mode)) return 2;
            const int next = open(file.c_str(), O_RDONLY);
            // POSIX open returns the lowest free number, so a standard descriptor left closed
            // would show up here as 0, 1 or 2. A failed open gives -1 and ends in 3 as well.
            return next > 2 ? 0 : 3;
        });

        QCOMPARE(result, std::optional<int>(0));
#endif
    }

    // Each row gives the arguments without the program name. An empty outputStart means no output
    // at all, not "any output", and the folder stays empty in the rows that exit.
    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toError");
        QTest::addColumn<QString>("outputStart");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no argument") << QStringList{} << false << 0 << false << ""
                                     << "";
        QTest::newRow("a folder") << QStringList{"site"} << false << 0 << false << ""
                                  << "site";
        // After "--" a leading dash no longer marks an option, so a folder called "-site" can be
        // named.
        QTest::newRow("a folder after --") << QStringList{"--", "-site"} << false << 0 << false << ""
                                           << "-site";
        QTest::newRow("--help") << QStringList{"--help"} << true << 0 << false << "使い方: zav_setting"
                                << "";
        // The folder given beside -h is not reported: the request for help ends the parse with
        // status 0.
        QTest::newRow("-h") << QStringList{"-h", "site"} << true << 0 << false << "使い方: zav_setting"
                            << "";
        QTest::newRow("--version") << QStringList{"--version"} << true << 0 << false << "zav_setting 1.00\n"
                                   << "";
        QTest::newRow("-v") << QStringList{"-v"} << true << 0 << false << "zav_setting 1.00\n"
                            << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << true
                                        << "zav_setting: 不明なオプションです: --bogus\n"
                                        << "";
        QTest::newRow("two folders") << QStringList{"a", "b"} << true << 2 << true
                                     << "zav_setting: フォルダーは一つだけ指定できます: a b\n"
                                     << "";
        // One argument that is empty, as a shell passes for a quoted variable without a value. It
        // must be refused and not be taken for the row without arguments, which starts normally.
        QTest::newRow("empty folder") << QStringList{""} << true << 2 << true
                                      << "zav_setting: フォルダーが空の文字列です。"
                                      << "";
        QTest::newRow("--page without --check") << QStringList{"--page", "index.html"} << true << 2 << true
                                                << "zav_setting: --page は --check と一緒に指定します。"
                                                << "";
        // Only the program's prefix is compared here, so the rest of this message may change
        // without breaking the row.
        QTest::newRow("--page without its page") << QStringList{"--check", "--page"} << true << 2 << true
                                                 << "zav_setting: "
                                                 << "";
        QTest::newRow("--check on a folder") << QStringList{"--check", "site"} << false << 0 << false << ""
                                             << "site";
    }

    // The folder stands before the options here, while the table has it after --check, so both
    // orders are covered. The last line holds the default: without the option, check is false.
    void checkTakesItsPage() {
        const CommandLine line = ParseCommandLine({"zav_setting", "site", "--check", "--page", "site/index.html"});

        QVERIFY(!line.exit);
        QVERIFY(line.check);
        QCOMPARE(line.page, QStringLiteral("site/index.html"));
        QCOMPARE(line.folder, QStringLiteral("site"));
        QVERIFY(!ParseCommandLine({"zav_setting", "site"}).check);
    }

    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exits);
        QFETCH(int, status);
        QFETCH(bool, toError);
        QFETCH(QString, outputStart);
        QFETCH(QString, folder);
        // ParseCommandLine expects the program's name first, as in argv, and the rows leave it
        // out.
        arguments.prepend(QStringLiteral("zav_setting"));

        const CommandLine line = ParseCommandLine(arguments);

        QCOMPARE(line.exit, exits);
        QCOMPARE(line.status, status);
        QCOMPARE(line.toError, toError);
        // Every string starts with the empty string, so a row that expects silence needs a check
        // of its own; startsWith would pass whatever was printed.
        if (outputStart.isEmpty())
            QVERIFY(line.output.isEmpty());
        else
            QVERIFY2(line.output.startsWith(outputStart), qPrintable(line.output));
        QCOMPARE(line.folder, folder);
        // Holds for every row, "--bogus" included: an option that nobody knows must not be
        // reported as one of Qt's.
        QVERIFY(!line.qtOption);
    }

    // The table compares only how the output starts; this compares all of it, so nothing may
    // follow the version line.
    void versionIsTheWholeLine() {
        QCOMPARE(ParseCommandLine({"zav_setting", "--version"}).output, QStringLiteral("zav_setting 1.00\n"));
    }

    // Looks for parts and not for the whole text, so the help can be reworded as long as each
    // option, the output format and the folder rule are still named.
    void helpNamesTheOptionsAndTheFolder() {
        const QString help = ParseCommandLine({"zav_setting", "--help"}).output;

        for (const char* part : {"-h, --help", "-v, --version", "フォルダー", "--check", "--page PAGE",
                                 "場所<TAB>種類<TAB>値<TAB>説明", "page-charset"}) {
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        }
        // The folder rule of the system the program runs on, and not the other's.
#ifdef _WIN32
        QVERIFY(help.contains(QStringLiteral("実行ファイル zav_setting.exe のあるフォルダー")));
        QVERIFY(!help.contains(QStringLiteral("XDG_DATA_HOME")));
#else
        QVERIFY(help.contains(QStringLiteral("~/.local/share/" ZAV_APP_ID)));
        QVERIFY(!help.contains(QStringLiteral("zav_setting.exe")));
#endif
    }

    // Each folder rule in its own words, on whichever system the test runs.
    void helpWordsEachFolderRule_data() {
        QTest::addColumn<DefaultFolderRule>("rule");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QString>("other");
        QTest::newRow("executable folder") << DefaultFolderRule::ExecutableFolder
                                           << QStringList{QStringLiteral("実行ファイル zav_setting.exe のあるフォルダー")}
                                           << QStringLiteral("XDG_DATA_HOME");
        QTest::newRow("writable, else per-user")
            << DefaultFolderRule::WritableExecutableFolderElseUserData
            << QStringList{QStringLiteral("書き込めるときは実行ファイルのフォルダー"),
                           QStringLiteral("$XDG_DATA_HOME/some.app\n"), QStringLiteral("~/.local/share/some.app")}
            << QStringLiteral("zav_setting.exe");
    }

    // HelpText takes the application id and the rule as parameters, which lets one system check
    // both wordings. The made-up id "some.app" shows that the text uses the id it is given. Each
    // rule must also leave out a phrase that belongs to the other.
    void helpWordsEachFolderRule() {
        QFETCH(DefaultFolderRule, rule);
        QFETCH(QStringList, own);
        QFETCH(QString, other);
        const QString help = HelpText(QStringLiteral("some.app"), rule);
        for (const QString& part : own) QVERIFY2(help.contains(part), qPrintable(part));
        QVERIFY2(!help.contains(other), qPrintable(help));
    }

    // QApplication takes its options out of argv by moving the pointers that stay; the texts
    // of those that stay are the ones read before, not argv decoded again.
    void argumentsLeftKeepTheirTexts() {
        // The question marks stand for an argument whose characters were lost in the narrow
        // encoding. Decoding them again could not give the Japanese name, so the expected result
        // can come only from texts.
        char name[] = "zav_setting", style[] = "-style", fusion[] = "fusion", folder[] = "?????";
        const std::vector<char*> given = {name, style, fusion, folder};
        const QStringList texts = {"zav_setting", "-style", "fusion", "ペット😀"};

        // The entries are matched by pointer: folder is the fourth in given, so the fourth text is
        // returned. given and texts must therefore have the same length and order. The next two
        // lines cover nothing taken out and everything but the name taken out.
        QCOMPARE(ArgumentsLeft(texts, given, {name, folder}), QStringList({"zav_setting", "ペット😀"}));
        QCOMPARE(ArgumentsLeft(texts, given, given), texts);
        QCOMPARE(ArgumentsLeft(texts, given, {name}), QStringList({"zav_setting"}));
    }

    // QApplication takes its own options out of the arguments; they are parsed again after it.
    void qtOptionsAreLeftToQApplication() {
        // The first parse stops at "-style" but marks it with qtOption, so the caller can tell an
        // option left for Qt from a real mistake. Once an unknown option of another kind is
        // present, as in mixed, the mark is off and the error with status 2 stands.
        const CommandLine style = ParseCommandLine({"zav_setting", "-style", "fusion", "site"});
        const CommandLine mixed = ParseCommandLine({"zav_setting", "-style", "fusion", "--bogus"});

        QVERIFY(style.exit);
        QVERIFY(style.qtOption);
        QVERIFY(mixed.exit);
        QVERIFY(!mixed.qtOption);
        QCOMPARE(mixed.status, 2);
    }

    // The problem column holds the enum as an int, so it needs no metatype declaration. In rows
    // with a problem only that column is compared, and expected is not read.
    void folderArgument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");  // relative to the temporary folder, "/" for the root
        QTest::addColumn<int>("problem");
        QTest::newRow("relative") << "site"
                                  << "site" << int(FolderProblem::None);
        QTest::newRow("trailing separator") << "site/"
                                            << "site" << int(FolderProblem::None);
        QTest::newRow("dots") << "./site/../site"
                              << "site" << int(FolderProblem::None);
        // An empty expected text stands for the temporary folder itself, which plays the current
        // folder.
        QTest::newRow("current folder") << "."
                                        << "" << int(FolderProblem::None);
#ifndef _WIN32
        QTest::newRow("root") << "/"
                              << "/" << int(FolderProblem::None);
        QTest::newRow("root twice") << "//"
                                    << "/" << int(FolderProblem::None);
#endif
        QTest::newRow("missing") << "nothing"
                                 << "nothing" << int(FolderProblem::Missing);
        // An empty argument counts as missing and must not fall back to the current folder.
        QTest::newRow("empty") << ""
                               << "" << int(FolderProblem::Missing);
        QTest::newRow("a file") << "file.txt"
                                << "file.txt" << int(FolderProblem::NotFolder);
    }

    void folderArgument() {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QFETCH(int, problem);
        const TempFolder temp;
        fs::create_directory(PathOf(temp.File("site")));
        std::ofstream(PathOf(temp.File("file.txt"))) << "x";
        FolderEnvironment environment;
        // Paths are compared as text below, so links in the temporary folder's own path are
        // resolved first. Otherwise two spellings of the same folder could differ.
        environment.currentFolder = Utf8Of(fs::canonical(PathOf(temp.Path())));

        const FolderChoice choice = FolderFromArgument(argument.toStdString(), environment);

        QCOMPARE(int(choice.problem), problem);
        if (problem != int(FolderProblem::None)) return;
        const std::string want = expected == "/"      ? std::string("/")
                                 : expected.isEmpty() ? environment.currentFolder
                                                      : JoinPath(environment.currentFolder, expected.toStdString());
        QCOMPARE(choice.path, want);
    }

    // Follows the root from the argument to the finished file path. IniFilePath() reads the
    // program folder, so the scoped guard must live until the comparison; it then puts the earlier
    // folder back for the tests that follow. A plain join would give "//zav_setting.ini".
    void rootFolderGetsOneSeparator() {
#ifdef _WIN32
        QSKIP("a POSIX root; drive roots are joined in the settings tests");
#endif
        const FolderChoice root = FolderFromArgument("/", FolderEnvironment{});
        const ScopedProgramFolder atRoot(root.path);

        QCOMPARE(IniFilePath(), std::string("/zav_setting.ini"));
    }

    void writableExecutableFolderIsUsed() {
        const TempFolder temp;
        FolderEnvironment environment;
        environment.executableFolder = temp.Path();
        // The home folder is named but not created, so its presence afterwards would show that the
        // per-user folder was made although it was not needed.
        environment.home = temp.File("home");

        QCOMPARE(DefaultFolder(environment), temp.Path());
        QVERIFY(!fs::exists(PathOf(temp.File("home"))));
    }

    // Programs installed into a system folder or the configured prefix keep the files of each
    // user in the per-user folder even where they could write (as root); a folder that only
    // looks like one is the executable's own.
    void installFolderIsNeverUsed_data() {
        QTest::addColumn<QString>("executableFolder");  // "@/" stands for the temporary folder
        QTest::addColumn<bool>("perUser");
        QTest::newRow("/usr/bin") << "/usr/bin" << true;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
        QTest::newRow("/bin") << "/bin" << true;
        QTest::newRow("/opt") << "/opt" << true;
        QTest::newRow("under /opt") << "/opt/zav/bin" << true;
        QTest::newRow("configured prefix") << "@/prefix/bin" << true;
        QTest::newRow("configured prefix, trailing separator") << "@/prefix/bin/" << true;
        // Ends like a system folder but lies under the temporary one, so a match on the end of the
        // path would be wrong.
        QTest::newRow("a copy elsewhere") << "@/usr/bin" << false;
        // "prefix/binary" begins with the text "prefix/bin", so the comparison must respect whole
        // path components and not just leading characters.
        QTest::newRow("beside the configured prefix") << "@/prefix/binary" << false;
    }

    void installFolderIsNeverUsed() {
#ifdef _WIN32
        QSKIP("Windows always uses the executable's folder");
#else
        QFETCH(QString, executableFolder);
        QFETCH(bool, perUser);
        const TempFolder temp;
        // The folders really exist and can be written. So the per-user rows under the prefix are
        // decided by the install rule and not by a failed write, and the other two rows have a
        // folder that can be used.
        fs::create_directories(temp.File("prefix/bin"));
        fs::create_directories(temp.File("usr/bin"));
        fs::create_directories(temp.File("prefix/binary"));
        FolderEnvironment environment;
        // File("") ends in a separator, so "@/usr/bin" becomes the usr/bin made above, while rows
        // that start with "/usr" or "/opt" pass through unchanged.
        environment.executableFolder =
            executableFolder.replace(QStringLiteral("@/"), QString::fromStdString(temp.File(""))).toStdString();
        environment.installFolder = temp.File("prefix/bin");
        environment.home = temp.File("home");

        const std::string expected =
            perUser ? temp.File("home/.local/share/" ZAV_APP_ID) : environment.executableFolder;
        QCOMPARE(DefaultFolder(environment), expected);
#endif
    }

    // A folder that cannot be written stands in for /usr/bin: the per-user folder is made.
    void perUserFolder_data() {
        QTest::addColumn<QString>("dataHome");  // relative to the temporary folder; "" for unset
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_DATA_HOME") << "data" << true << "data/" ZAV_APP_ID;
        QTest::newRow("unset") << "" << true << "home/.local/share/" ZAV_APP_ID;
        QTest::newRow("relative XDG_DATA_HOME is ignored") << "data" << false << "home/.local/share/" ZAV_APP_ID;
    }

    // Checks the path chosen and also that DefaultFolder has created the folder, with its missing
    // parents: neither "home" nor "data" exists beforehand.
    void perUserFolder() {
#ifdef _WIN32
        QSKIP("Windows always uses the executable's folder");
#else
        QFETCH(QString, dataHome);
        QFETCH(bool, absolute);
        QFETCH(QString, expected);
        const TempFolder temp;
        fs::create_directory(temp.File("readonly"));
        chmod(temp.File("readonly").c_str(), 0555);
        FolderEnvironment environment;
        // Root may write whatever the permission bits say, so a read-only folder would not force
        // the fallback there; a folder that does not exist does.
        environment.executableFolder = geteuid() == 0 ? temp.File("missing") : temp.File("readonly");
        environment.home = temp.File("home");
        // The relative case hands over the bare name "data", which must lead to the folder under
        // home. An unset variable leaves the field at its default.
        if (!dataHome.isEmpty())
            environment.dataHome = absolute ? temp.File(dataHome.toStdString()) : dataHome.toStdString();

        const std::string folder = DefaultFolder(environment);

        QCOMPARE(folder, temp.File(expected.toStdString()));
        struct stat st {};
        QCOMPARE(stat(folder.c_str(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask drops the file type bits from st_mode. What remains must be access for the
        // owner alone, since the folder holds one user's files.
        QCOMPARE(st.st_mode & 0777, 0700u);
        chmod(temp.File("readonly").c_str(), 0755);
#endif
    }

    void noticeNamesTheFolder() {
        QCOMPARE(FolderNoticeText("/home/u/site"), QStringLiteral("zav_setting: ファイルのフォルダー: /home/u/site\n"));
    }
};

// Runs the tests under QCoreApplication, so they need no display. No QApplication takes part,
// which is why the tests above pass argument lists to the functions directly.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
