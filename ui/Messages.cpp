/*
 * Turns error values, findings, counts and paths into the Japanese sentences that the program's
 * boxes, tooltips, list and command line show. Data runs one way, from plain values to a returned
 * text; the state kept between calls is two tables built on first use, in ListCellWords and
 * BoxHelpText. Small helpers such as FileErrorReasonText, ActionRowLabel, SizeText and
 * NoticeValueText are built into many larger sentences, so a change of their wording spreads
 * widely. Several refusals say that nothing was written or changed; the functions cannot check
 * that, so the caller must have stopped before its first write or change. Many sentences fill
 * their markers in one arg() call with several texts, because a chain would search an inserted
 * text for markers: a value holding "%2" would be filled by the next call.
 */
#include "Messages.h"

#include <QHash>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Errors.h"
#include "Profile.h"
#include "ReadWithin.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "FileIo.h"

namespace {

// fromStdString decodes UTF-8, so the std::string values passed here must be UTF-8 whatever
// encoding the settings file or the scripts use. Bytes that are no valid UTF-8 come out as U+FFFD
// instead of failing.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// How a text inside double quotes takes a double quote of its own, for the two checks that
// find one that ends the text early.
QString QuoteAdvice() {
    // Covers both ways a text can break its quotes: a bare double quote closes the string early,
    // and a backslash at the very end turns the closing quote into a character of the text, so the
    // string runs on.
    return QStringLiteral("文字としての「\"」は「\\\"」と書いてください。最後の「\\」は閉じる「\"」を打ち消します。");
}

// text on one line, its line breaks (CR LF, CR, LF, U+2028 and the like) shown as "⏎", cut to
// chars characters, "…" after a cut; a surrogate pair is never split.
QString CutText(const QString& text, qsizetype chars) {
    // A line break of the script's would start a line of the box that looks like the box's own.
    QString value = text;
    // CR LF goes first, as one mark. If the single characters were replaced first, a Windows line
    // break would show as two marks.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    // These are the characters beyond CR LF that a text box may show as a new line: CR, LF,
    // vertical tab, form feed, next line (U+0085), and the line and paragraph separators.
    for (const QChar c :
         {QChar(u'\r'), QChar(u'\n'), QChar(u'\v'), QChar(u'\f'), QChar(0x85), QChar(0x2028), QChar(0x2029)}) {
        value.replace(c, QStringLiteral("⏎"));
    }
    // The length is measured after the replacement, so a CR LF counts as one character. A text of
    // exactly chars characters stays whole and gets no "…".
    if (value.size() <= chars) return value;
    // chars must be at least 1, since the character before the cut is looked at. With chars 160
    // and a high surrogate at index 159, its other half would fall behind the cut, so the cut
    // moves to 159. The "…" comes on top, so the result can be chars + 1 long.
    qsizetype cut = chars;
    if (value.at(cut - 1).isHighSurrogate()) --cut;
    return value.left(cut) + QStringLiteral("…");
}

// The engine's message stands on a line of its own: it may take two lines of the box.
constexpr qsizetype kEngineMessageChars = 160;

// The last line of every refusal of the output.
QString NothingWritten() { return QStringLiteral("どのファイルも書き込んでいません。"); }

// How a child process that runs the scripts ended early, for the import's reader and the
// output's page run alike.
enum class Stop { TimedOut, OutOfMemory, Crashed };

// The words for a Stop, which ImportReaderText and PageRunRefusalText set in brackets inside their
// own sentences. Crashed leaves the switch and takes the return below it, as would a value outside
// the enum, so the brackets never stay empty.
QString StopReason(Stop stop) {
    switch (stop) {
        case Stop::TimedOut: return QStringLiteral("時間切れ");
        case Stop::OutOfMemory: return QStringLiteral("メモリー不足");
        case Stop::Crashed: break;
    }
    return QStringLiteral("異常終了");
}

// A notice's lines after its heading, at most kNoticeLines of them, then the count of the rest,
// so that a box never grows past the screen.
// limit: the lines this list may take, when the box holds more than one list.
template <typename Item, typename LineOf>
std::size_t AppendNoticeLines(QString& text, const std::vector<Item>& items, LineOf lineOf,
                              std::size_t limit = kNoticeLines) {
    // limit may be 0, when an earlier list has used up the box: then no item is shown and just the
    // count of the rest follows the heading.
    const std::size_t shown = std::min(items.size(), limit);
    for (std::size_t i = 0; i < shown; ++i) text += QStringLiteral("\n") + lineOf(items[i]);
    // The count line is not part of limit. With 12 items and a limit of 10 the text gains 10 lines
    // and then "ほか 2 件", 11 in all.
    if (items.size() > shown) text += QStringLiteral("\nほか %1 件").arg(items.size() - shown);
    // Returns the item lines without the count line. This is never more than limit, so a caller
    // can subtract it from an unsigned remainder without wrapping around.
    return shown;
}

// A value as the notice shows it: at most kNoticeValueChars characters, cut ones ending in "…".
QString Shown(const std::string& text) { return NoticeValueText(QString::fromStdString(text)); }

// There are two names to choose from: a script that is not Const is named as the action script.
QString ScriptName(ScriptFile script) {
    return QString::fromUtf8(script == ScriptFile::Const ? kConstScriptName : kActionScriptName);
}

// Says what stands in the file's place when it is not a regular file. Other leaves the switch for
// the general sentence at the end, which names folders and pipes merely as examples.
QString NotRegularText(FileError::Form form) {
    switch (form) {
        case FileError::Form::Folder: return QStringLiteral("ファイルではなくフォルダーです。");
        case FileError::Form::Fifo: return QStringLiteral("通常のファイルではなく名前付きパイプ（FIFO）です。");
        case FileError::Form::Device: return QStringLiteral("通常のファイルではなくデバイスです。");
        case FileError::Form::Socket: return QStringLiteral("通常のファイルではなくソケットです。");
        case FileError::Form::SystemFile:
            return QStringLiteral("システムが情報を見せるための特殊なファイル（/proc や /sys のもの）です。");
        case FileError::Form::Other: break;
    }
    return QStringLiteral("通常のファイルではありません（フォルダーや名前付きパイプなど）。");
}

}  // namespace

// ---- Shared by several screens ----

QString SizeText(std::uint64_t bytes) {
    // The exact count has its digits grouped in the Japanese way whatever the user's locale, as in
    // "1,572,864 バイト". It stands alone below 1 MiB and in brackets behind the rounded size from
    // there on.
    const QString exact = QStringLiteral("%1 バイト")
                              .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qulonglong>(bytes)));
    // Binary units, 1 MiB being 1,048,576 bytes and 1 GiB 1,073,741,824.
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    // The larger unit is tested first, since a size of 1 GiB passes the MiB test too. 1,572,864
    // bytes give "1.5 MiB（1,572,864 バイト）"; one byte less than 1 GiB still counts in MiB and rounds
    // to "1024.0 MiB", with the exact count beside it.
    if (bytes >= kGiB) return QStringLiteral("%1 GiB（%2）").arg(double(bytes) / double(kGiB), 0, 'f', 1).arg(exact);
    if (bytes >= kMiB) return QStringLiteral("%1 MiB（%2）").arg(double(bytes) / double(kMiB), 0, 'f', 1).arg(exact);
    return exact;
}

// Gives the reason alone, as a full sentence without the file's name or the step that failed; the
// callers put those around it. Kinds the user can act on get their own wording, and some say what
// to do next. System, and a value outside the enum, fall through to the system's own text at the
// end.
QString FileErrorReasonText(const FileError& error) {
    const QString system = QString::fromStdString(error.Reason());
    const QString folder = QString::fromStdString(error.Folder());
    const bool reading = error.GetAction() == FileError::Action::Read;
    switch (error.GetKind()) {
        case FileError::Kind::NoPermission:
            // A folder in the error means that the folder refused: it could not be opened for a
            // read, or no file could be made in it for a write. Without one, the sentence speaks
            // of the file itself.
            if (!folder.isEmpty()) {
                return reading ? QStringLiteral("フォルダー「%1」を開く権限がありません。").arg(folder)
                               : QStringLiteral(
                                     "フォルダー「%1」にファイルを作る権限がありません。"
                                     "書き込めるフォルダーを指定して起動し直してください。")
                                     .arg(folder);
            }
            return reading ? QStringLiteral("このファイルを読む権限がありません。")
                           : QStringLiteral("このファイルに書き込む権限がありません（ほかのユーザーのファイルです）。");
        case FileError::Kind::ReadOnlyFileSystem:
            return QStringLiteral(
                       "フォルダー「%1」は読み取り専用のドライブ（ファイルシステム）にあり、書き込めません。")
                .arg(folder);
        case FileError::Kind::DiskFull:
            return QStringLiteral(
                       "フォルダー「%1」のあるディスクに空きがありません。空きを作ってからやり直してください。")
                .arg(folder);
        case FileError::Kind::QuotaExceeded:
            return QStringLiteral(
                       "フォルダー「%1」のあるディスクで、このユーザーが使える容量（クォータ）を使い切っています。")
                .arg(folder);
        case FileError::Kind::FolderMissing:
            return QStringLiteral("フォルダー「%1」がありません（移動または削除されたか、フォルダーではありません）。")
                .arg(folder);
        case FileError::Kind::InUse:
            return QStringLiteral(
                "ほかのプログラムがこのファイルを使っています。そのプログラムを閉じてからやり直してください。");
        case FileError::Kind::ReadOnly:
            return QStringLiteral("読み取り専用のファイルです。書き込むには読み取り専用を解除してください。");
        case FileError::Kind::NotRegularFile: return NotRegularText(error.GetForm());
        case FileError::Kind::TooLarge:
            // A size of 0 stands for one that is not known, since a file of 0 bytes cannot be too
            // large. The sentence then gives just the limit, as ImportTooLargeText does too.
            if (error.Size() == 0) {
                return QStringLiteral("ファイルが大きすぎるため読み込みません（読み込むのは %1 までです）。")
                    .arg(SizeText(error.Limit()));
            }
            return QStringLiteral("ファイルが大きすぎるため読み込みません（%1。読み込むのは %2 までです）。")
                .arg(SizeText(error.Size()), SizeText(error.Limit()));
        case FileError::Kind::LinkLeavesFolder:
            return QStringLiteral("フォルダーの外のファイル「%1」を指すシンボリックリンクです。")
                .arg(FromUtf8(error.LinkTarget()));
        case FileError::Kind::LinkLoop:
            return QStringLiteral("シンボリックリンクが循環していて、ファイルにたどり着けません。");
        case FileError::Kind::NoAnswer:
            // The deadline is divided by 1000 to be shown in seconds, so a count of 10000 reads
            // "10 秒".
            return QStringLiteral(
                       "%1 秒待ってもファイルを読み終えられませんでした（ネットワーク上のフォルダーなどが応答していません）。")
                .arg(kStartReadDeadline.count() / 1000);
        case FileError::Kind::OwnerNotKept:
            return QStringLiteral(
                "ファイルの所有者またはグループを保ったまま置き換えられません。"
                "ファイルの所有者が自分で、グループが自分の属するグループであれば書き込めます。");
        case FileError::Kind::AttributesNotKept:
            return QStringLiteral(
                       "ファイルのアクセス制御リスト（ACL）または拡張属性を引き継げないため、置き換えません（%1）。")
                .arg(system);
        case FileError::Kind::System: break;
    }
    // Nothing the user can be told in their words: the system's own text, as it stands.
    if (!folder.isEmpty())
        return QStringLiteral("フォルダー「%1」でシステムのエラーが起きました（%2）。").arg(folder, system);
    return QStringLiteral("システムのエラーです（%1）。").arg(system);
}

// These captions do more than name columns on the screen. ActionRowLabel builds them into messages
// and ListCellWords passes them on as header words, so a new caption changes those headers as
// well.
QString ActionColumnCaption(ActionField field) {
    switch (field) {
        case ActionField::Image: return QStringLiteral("画像");
        case ActionField::Message: return QStringLiteral("メッセージ");
        case ActionField::Move: return QStringLiteral("移動");
        case ActionField::Time: return QStringLiteral("表示時間");
    }
    return {};
}

// row is shown as it comes, with nothing added, so the caller passes the number the user counts
// by, starting at 1. Several functions here take an action number of 0 as "no action".
QString ActionRowLabel(int row) { return QStringLiteral("アクション %1 行目").arg(row); }

// Row and column together: row 3 with Image gives "アクション 3 行目の画像".
QString ActionRowLabel(int row, ActionField field) {
    return ActionRowLabel(row) + QStringLiteral("の") + ActionColumnCaption(field);
}

// The one place that sets the length of a value in a notice. Shown does the same for a
// std::string, so both kinds of value are cut alike.
QString NoticeValueText(const QString& value) { return CutText(value, kNoticeValueChars); }

// ---- The command line (lines for standard output and standard error) ----

QString UsageText(const QString& defaultFolderLines) {
    // The marker stands at the start of a line with no line break after it, so defaultFolderLines
    // must bring its own indent and end in a line break, as ExecutableFolderLines and
    // UserDataFolderLines do. The words after "種類" name what CheckLineText prints in its second
    // column and have to agree with KindWord, and the three exit codes are a promise to the
    // scripts that call --check.
    return QStringLiteral(
               "使い方: zav_setting [オプション] [フォルダー]\n"
               "ページのペットスクリプトの設定を編集し、zav_setting.ini に保存して、\n"
               "ページが読み込む zav_const.js と zav_action.js を書き出します。\n"
               "\n"
               "引数:\n"
               "  フォルダー      三つのファイルを置くフォルダー（相対パスは今のフォルダーから）。\n"
               "%1"
               "\n"
               "オプション:\n"
               "  -h, --help      この使い方を表示して終了します。\n"
               "  -v, --version   バージョンを表示して終了します。\n"
               "  --check         ウィンドウを開かずに、サイトで困ること（ない画像、大文字と小文字の違い、\n"
               "                  「\\」の入ったパス、ブラウザーが無視する CSS の値など）を点検して、\n"
               "                  一件を一行「場所<TAB>種類<TAB>値<TAB>説明」で表示します。フォルダーを\n"
               "                  省略すると今のフォルダー。zav_setting.ini を起動時と同じように読み、\n"
               "                  ないときは zav_const.js と zav_action.js から読みます。何も書き込みません。\n"
               "                  終了コードは、見つからなければ 0、見つかれば 1、読めなければ 2。\n"
               "  --page PAGE     サイトの HTML ページ PAGE も点検します（--check と一緒に。スクリプトの\n"
               "                  読み込みの有無・順・charset）。画像のパスは PAGE のフォルダーから見ます。\n"
               "\n"
               "種類: missing, case, backslash, local-path, insecure, placeholder, css, not-image,\n"
               "page-no-script, page-order, page-charset\n")
        .arg(defaultFolderLines);
}

// One of two texts for UsageText's marker: here a missing folder argument means the folder of the
// executable. The leading spaces line it up with the option descriptions.
QString ExecutableFolderLines() {
    return QStringLiteral("                  省略すると、実行ファイル zav_setting.exe のあるフォルダー。\n");
}

// The other text for UsageText's marker, for a program that may be installed where the user cannot
// write. appId stands in two paths, and a single arg() fills both, since it replaces each
// occurrence of the same marker.
QString UserDataFolderLines(const QString& appId) {
    return QStringLiteral(
               "                  省略すると、書き込めるときは実行ファイルのフォルダー、\n"
               "                  書き込めないときやインストールしたプログラムでは\n"
               "                  $XDG_DATA_HOME/%1\n"
               "                  （未設定なら ~/.local/share/%1）。\n")
        .arg(appId);
}

QString VersionText(const QString& version) { return QStringLiteral("zav_setting %1\n").arg(version); }

// what is a message without a line break, as UnknownOptionText, TooManyFoldersText or
// EmptyFolderText return it. The program's name goes before it, and the hint to --help follows on
// a second line.
QString CommandLineErrorText(const QString& what) {
    return QStringLiteral("zav_setting: %1\n詳しくは zav_setting --help で表示できます。\n").arg(what);
}

// name comes without its dashes. One character is shown as a short option and anything else as a
// long one: "x" gives "-x" and "foo" gives "--foo".
QString UnknownOptionText(const QString& name) {
    return QStringLiteral("不明なオプションです: %1%2").arg(name.size() == 1 ? "-" : "--", name);
}

QString TooManyFoldersText(const QStringList& folders) {
    return QStringLiteral("フォルダーは一つだけ指定できます: %1").arg(folders.join(QStringLiteral(" ")));
}

QString EmptyFolderText() { return QStringLiteral("フォルダーが空の文字列です。"); }

QString FolderMissingReason(const std::string& path) {
    return QStringLiteral("フォルダーがありません: %1").arg(FromUtf8(path));
}

QString NotAFolderReason(const std::string& path) {
    return QStringLiteral("フォルダーではありません: %1").arg(FromUtf8(path));
}

// Puts one message into the form of a line for the terminal, with the program's name in front and
// the line break at the end. The failure texts of --check further down go through it.
QString ProgramLineText(const QString& reason) { return QStringLiteral("zav_setting: %1\n").arg(reason); }

QString FolderNoticeText(const std::string& folder) {
    return QStringLiteral("zav_setting: ファイルのフォルダー: %1\n").arg(FromUtf8(folder));
}

// ---- The start: the folder ----

QString FolderIntroText(const std::string& folder) {
    return QStringLiteral(
               "設定ファイル zav_setting.ini と、スクリプト出力で書き出す zav_const.js・zav_action.js は、"
               "次のフォルダーに置きます。\n") +
           FromUtf8(folder);
}

QString FolderInUseText(const std::string& folder) {
    return QStringLiteral("フォルダー「%1」の設定は、すでに別の ZAV Setting で開かれています。").arg(FromUtf8(folder));
}

QString FolderPreparationText(const FileError& error, bool locked) {
    QString text = QStringLiteral("フォルダーを使う準備ができませんでした。\n") + FromUtf8(error.Path()) +
                   QStringLiteral("\n") + FileErrorReasonText(error);
    // Added when the lock is not held: another ZAV Setting may then have the same folder open
    // without either noticing. If the lock was taken and something else failed, the warning would
    // be wrong and is left out.
    if (!locked) text += QStringLiteral("\n\n同じフォルダーを別の ZAV Setting が開いていても気付けません。");
    return text;
}

// ---- The start: the settings file ----

QString SettingsFileProblemText(const FileError& error) {
    return QStringLiteral("設定ファイルを用意できませんでした。\n") + FromUtf8(error.Path()) + QStringLiteral("\n") +
           FileErrorReasonText(error) + QStringLiteral("\n\n初期設定の値で開きます。");
}

QString ReadAsUtf8QuestionText(const std::string& folder) {
    return QStringLiteral(
               "フォルダー「%1」の設定ファイル zav_setting.ini は、UTF-8 で保存されている可能性があります。\n"
               "UTF-8 として読み込みますか？")
        .arg(FromUtf8(folder));
}

// Refers to the "はい" of ReadAsUtf8QuestionText, which is asked at a start. If that question
// changes its buttons or its moment, this hint has to follow.
QString ReadAsUtf8HintText() {
    return QStringLiteral(
        "UTF-8 として読み込むには、起動し直して、UTF-8 として読み込むかの問いに「はい」と答えてください。");
}

namespace {

// The file encoding in words, for the notice of a load. The three Unicode forms with a byte order
// mark are told apart from UTF-8 without one, because saving keeps the encoding that was read.
QString EncodingName(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Cp932: return QStringLiteral("CP932");
        case FileEncoding::Utf8: return QStringLiteral("BOM なしの UTF-8");
        case FileEncoding::Utf8WithMark: return QStringLiteral("BOM 付きの UTF-8");
        case FileEncoding::Utf16Le: return QStringLiteral("BOM 付きの UTF-16 LE");
        case FileEncoding::Utf16Be: return QStringLiteral("BOM 付きの UTF-16 BE");
    }
    return {};
}

// The key as the file has it: "ZAV_Pet_Top", "Act3_Image".
QString KeyName(const FieldPlace& place) {
    // A basic setting comes first and is named by its key alone.
    if (place.key) return FromUtf8(std::string(place.key->name));
    // An action's value is named by its place in the list with the file's key in brackets: action
    // 3 with Image gives "アクション 3 行目の画像（Act3_Image）". A place with neither a key nor an action and
    // field gives an empty name.
    if (place.action > 0 && place.field) {
        return ActionRowLabel(place.action, *place.field) +
               QStringLiteral("（%1）").arg(FromUtf8(ActionKeyName(place.action, KeyOf(*place.field))));
    }
    return {};
}

// "key: found → used", with what was wrong where the found text does not say it.
QString NoticeLine(const LoadNotice& notice, FileEncoding encoding) {
    // All three texts are made ready once, and each kind picks what it needs. Missing and Empty
    // have no found text to show and use a word in brackets instead.
    const QString key = KeyName(notice.place);
    const QString found = FromUtf8(notice.found);
    const QString used = FromUtf8(notice.used);
    switch (notice.kind) {
        case LoadNotice::Kind::Missing: return QStringLiteral("%1: （なし） → %2").arg(key, used);
        case LoadNotice::Kind::Empty: return QStringLiteral("%1: （空） → %2").arg(key, used);
        case LoadNotice::Kind::NotNumber:
            return QStringLiteral("%1: %2 → %3（数値ではありません）").arg(key, found, used);
        case LoadNotice::Kind::OutOfRange:
            return QStringLiteral("%1: %2 → %3（範囲外の数値です）").arg(key, found, used);
        case LoadNotice::Kind::UnreadableBytes:
            return QStringLiteral("%1: %2 として読めないバイト → %3").arg(key, EncodingName(encoding), used);
        // The value used is also the limit here, so its marker stands twice and the sentence needs
        // no separate number.
        case LoadNotice::Kind::TooManyActions:
            return QStringLiteral("%1: %2 → %3（アクションは %3 件までです）").arg(key, found, used);
        case LoadNotice::Kind::NegativeCount:
            return QStringLiteral("%1: %2 → %3（負の数はアクションなしと同じです）").arg(key, found, used);
        // The value from the file is filled in by the last arg() of the chain. A "%1" inside it is
        // therefore shown as it stands and not taken for a marker.
        case LoadNotice::Kind::Cut:
            return QStringLiteral("%1: %2 バイトを超える分は読めず、途中までの「%3」になりました")
                .arg(key)
                .arg(kMaxValueBytes)
                .arg(NoticeValueText(used));
    }
    return key;
}

}  // namespace

QString LoadNoticeText(const SettingsLoad& load) {
    QString text =
        QStringLiteral("設定ファイル zav_setting.ini を %1 で読み込みました。保存も同じ文字コードで行います。")
            .arg(EncodingName(load.encoding));
    // With no notices the box says just which encoding was read and will be written again.
    if (load.notices.empty()) return text;
    text += QStringLiteral("\n読み込めない値がありました。次の値に置き換えて開きます。\n");
    // The lambda hands the file's encoding to each line, since a notice about unreadable bytes
    // names the encoding they could not be read in.
    AppendNoticeLines(text, load.notices,
                      [&load](const LoadNotice& notice) { return NoticeLine(notice, load.encoding); });
    return text;
}

// ---- The start: reading the settings back from the two scripts ----

namespace {

// Where the finding is: the variable, the action and its field, or the script.
QString Place(const ImportFinding& f) {
    // The most exact place wins: an action's field, then the action, then a basic setting, then
    // the whole script. A finding about the action list as a whole may carry an action number too;
    // it skips the row label so that one row is not blamed for the list.
    if (f.place.action > 0 && f.place.field) return ActionRowLabel(f.place.action, *f.place.field);
    if (f.place.action > 0 && !f.actionList) return ActionRowLabel(f.place.action);
    if (f.place.key) return QString::fromUtf8(f.place.key->name);
    return ScriptName(f.script);
}

// The left side of "found → used". Four kinds need a remark because the found text alone does not
// show what was wrong with it, or because there is none; the others show the text as it is, cut to
// the notice's length.
QString Found(const ImportFinding& f) {
    switch (f.kind) {
        case ImportFinding::Kind::Missing: return QStringLiteral("（なし）");
        case ImportFinding::Kind::WrongKind: return Shown(f.found) + QStringLiteral("（値の種類が違います）");
        case ImportFinding::Kind::NotInteger: return Shown(f.found) + QStringLiteral("（整数ではありません）");
        case ImportFinding::Kind::OutOfRange: return Shown(f.found) + QStringLiteral("（範囲外です）");
        default: return Shown(f.found);
    }
}

// The right side of "found → used". An action that was replaced as a whole has no single value to
// show, so words stand for it; an empty value is spelled out, because nothing after the arrow
// would look like a broken line.
QString Used(const ImportFinding& f) {
    if (f.place.action > 0 && !f.place.field && !f.actionList) return QStringLiteral("初期設定のアクション");
    return f.used.empty() ? QStringLiteral("（空）") : Shown(f.used);
}

// One finding as one line, used by the import's notice and by --check. Kinds with a sentence of
// their own return from the switch; the rest leave it for the general form "place: found → used"
// at the end.
QString Line(const ImportFinding& f) {
    using Kind = ImportFinding::Kind;
    const QString script = ScriptName(f.script);
    // Put together before the kind is known, but used just for findings about the whole action
    // list, where f.used holds the number of default actions that took its place.
    const QString actions = QStringLiteral("アクションは初期設定の %1 件です。").arg(Shown(f.used));
    const bool list = f.actionList;
    // A failure in the code of one action, as opposed to the list, a single field or the script as
    // a whole.
    const bool oneAction = f.place.action > 0 && !list && !f.place.field;
    // These four kinds normally speak of the whole script. For one action that would be wrong, as
    // the other actions were read, so the line names the row: a thrown error in action 3 gives
    // "アクション 3 行目: (the engine's text) → 初期設定のアクション".
    if (oneAction &&
        (f.kind == Kind::Syntax || f.kind == Kind::Thrown || f.kind == Kind::Timeout || f.kind == Kind::OutOfMemory)) {
        return Place(f) + QStringLiteral(": ") + Found(f) + QStringLiteral(" → ") + Used(f);
    }
    switch (f.kind) {
        case Kind::AsWritten: return ImportAsWrittenText(f);
        case Kind::TooLarge: return ImportTooLargeText(f);
        case Kind::Unreadable:
            // An unreadable script may come without a file error; the reason is then that the file
            // is not there, and f.file must not be dereferenced.
            return QStringLiteral("%1 を読み込めませんでした: %2")
                .arg(script, f.file ? FileErrorReasonText(*f.file) : QStringLiteral("ファイルがありません"));
        case Kind::BadBytes:
            return QStringLiteral("%1: CP932 として読めないバイトがありました（\uFFFD として読み込みました）")
                .arg(script);
        case Kind::Syntax:
            return QStringLiteral("%1 の文法に誤りがあります: %2").arg(script, Shown(f.found)) +
                   (list ? QStringLiteral(" ") + actions : QString());
        case Kind::Thrown:
            return QStringLiteral("%1 の実行中にエラーが起きました: %2").arg(script, Shown(f.found)) +
                   (list ? QStringLiteral(" ") + actions : QString());
        case Kind::Timeout:
            return QStringLiteral("%1 の実行が終わらないため止めました。").arg(script) + (list ? actions : QString());
        case Kind::OutOfMemory:
            return QStringLiteral("%1 の実行にメモリーが足りませんでした。").arg(script) + (list ? actions : QString());
        case Kind::Gap:
            // The action's number goes in first and the two cut texts together in one call, so
            // neither text can be taken for a marker of the other. With action 4 missing, the line
            // says how many actions behind it were left out and how many were read.
            return QStringLiteral(
                       "zav_action.js に Action%1 がないため、その後ろの %2 件のアクションは読み込みませんでした"
                       "（%3 件を読み込みました）")
                .arg(f.place.action)
                .arg(Shown(f.found), Shown(f.used));
        case Kind::TooMany:
            return QStringLiteral("アクションが %1 件あります。最初の %2 件を読み込みました")
                .arg(Shown(f.found), Shown(f.used));
        case Kind::CountDiffers:
            return QStringLiteral("%1: %2 → %3（zav_action.js のアクションの数）")
                .arg(Place(f), Shown(f.found), Shown(f.used));
        // A missing action list means that all the default actions are used and gets its own
        // sentence. A single missing value breaks out to the general form, where Found gives
        // "（なし）".
        case Kind::Missing:
            if (list) return QStringLiteral("%1 を読み込めませんでした。").arg(script) + actions;
            break;
        case Kind::BadText:
        case Kind::TooLong: return Place(f) + QStringLiteral(": ") + ImportTextProblemText(f);
        case Kind::ReaderTimedOut:
        case Kind::ReaderOutOfMemory:
        case Kind::ReaderCrashed: return ImportReaderText(f.kind);
        // WrongKind, NotInteger and OutOfRange end up here: Found adds the remark on what is
        // wrong, so the general line says enough.
        default: break;
    }
    return Place(f) + QStringLiteral(": ") + Found(f) + QStringLiteral(" → ") + Used(f);
}

}  // namespace

namespace {

// What いいえ to the import does, for both of its questions.
QString DeclinedImportText() {
    // Both questions of the import need the same promise, that declining leaves the scripts
    // untouched until an output, so they share one text.
    return QStringLiteral(
        "「いいえ」では初期設定（テンプレート）から始めます。スクリプトは出力するまでそのまま残ります。");
}

}  // namespace

// The two questions differ in what is said of zav_setting.ini: with TemplateOnly it exists but
// still holds the initial values, otherwise there is none. The folder's name goes in together with
// the closing text in one arg() call, so a "%2" in a path does no harm.
QString ImportQuestionText(ImportOffer offer, const std::string& folder) {
    const QString where = QStringLiteral("フォルダー「%1」").arg(FromUtf8(folder));
    if (offer == ImportOffer::TemplateOnly) {
        return QStringLiteral(
                   "%1の設定ファイル zav_setting.ini はまだ保存されていません（初期設定のままです）。\n"
                   "同じフォルダーの zav_const.js と zav_action.js から設定を読み込みますか？\n%2")
            .arg(where, DeclinedImportText());
    }
    return QStringLiteral(
               "%1に設定ファイル zav_setting.ini がありません。\n"
               "同じフォルダーの zav_const.js と zav_action.js から設定を読み込みますか？\n%2")
        .arg(where, DeclinedImportText());
}

namespace {

// A finding where the value was read but had to be changed to fit, rather than not read.
bool IsCorrection(const ImportFinding& finding) {
    using Kind = ImportFinding::Kind;
    // Decides which heading a finding stands under in ImportNoticeText. The second heading says
    // that initial values were used, so a kind whose value was kept in some form must be listed
    // here. A new kind counts as not read until it is added.
    switch (finding.kind) {
        case Kind::CountDiffers:
        case Kind::TooMany:
        case Kind::TooLong:
        case Kind::AsWritten: return true;
        default: return false;
    }
}

}  // namespace

// Says first that the settings live just in the window until an output, then lists what was
// changed and what could not be read. Without findings, the first part is the whole text.
QString ImportNoticeText(const std::vector<ImportFinding>& findings) {
    QString text = QStringLiteral(
        "zav_const.js と zav_action.js から設定を読み込みました。\n"
        "読み込んだ設定は、まだこのウィンドウの中にしかありません。"
        "「スクリプト出力」で zav_setting.ini に保存されます。");
    // Sorted into two lists so that each can stand under its own heading; within a list the
    // findings keep their order.
    std::vector<ImportFinding> corrections;
    std::vector<ImportFinding> unread;
    for (const ImportFinding& finding : findings) (IsCorrection(finding) ? corrections : unread).push_back(finding);
    // Both lists together take at most kNoticeLines lines, the corrections first.
    std::size_t room = kNoticeLines;
    if (!corrections.empty()) {
        text += QStringLiteral("\n\n次のものは直して読み込みました。");
        // What the first list shows is taken from the room for the second. With a limit of 10, 7
        // corrections leave 3 lines for the values not read, and 10 or more leave none, so that
        // list shrinks to its heading and a count. The room cannot fall below 0, as
        // AppendNoticeLines shows no more than it was allowed.
        room -= AppendNoticeLines(text, corrections, Line);
    }
    if (!unread.empty()) {
        text += QStringLiteral("\n\n次のものは読み込めなかったため、初期設定の値にしてあります。");
        AppendNoticeLines(text, unread, Line, room);
    }
    return text;
}

// The text for the child process that reads the scripts, when it ended before giving its result.
// Meant for the three Reader kinds; any other kind would read as a crash.
QString ImportReaderText(ImportFinding::Kind kind) {
    const QString reason = StopReason(kind == ImportFinding::Kind::ReaderTimedOut      ? Stop::TimedOut
                                      : kind == ImportFinding::Kind::ReaderOutOfMemory ? Stop::OutOfMemory
                                                                                       : Stop::Crashed);
    return QStringLiteral("スクリプトを読み取れませんでした（%1）。読み取れなかった設定は初期設定の値です。")
        .arg(reason);
}

QString ImportTextProblemText(const ImportFinding& f) {
    // The two kinds differ in what was kept: a text that is too long is cut and used, while one
    // that cannot be read or cannot be written in CP932 is replaced. Line puts the place in front
    // of either.
    if (f.kind == ImportFinding::Kind::TooLong) {
        return QStringLiteral("長すぎるため %1 バイトまでにしました → %2").arg(kMaxValueBytes).arg(Used(f));
    }
    return Found(f) + QStringLiteral("（文字として読めないか、CP932 で書けない文字があります） → ") + Used(f);
}

// For a row whose code fails when run but whose values could still be taken from the line as
// written. It counts as a correction in ImportNoticeText, because the user's values are kept. The
// finding must carry the action's number.
QString ImportAsWrittenText(const ImportFinding& f) {
    return QStringLiteral("%1はページで実行するとエラーになります（%2）。行に書かれたままの値を読み込みました")
        .arg(ActionRowLabel(f.place.action), Shown(f.found));
}

QString ImportTooLargeText(const ImportFinding& finding) {
    // The file error is optional, and without one the size counts as unknown. A size of 0
    // therefore leads to the shorter sentence with just the limit.
    const std::uint64_t size = finding.file ? finding.file->Size() : 0;
    const QString limit = SizeText(kMaxScriptBytes);
    if (size == 0) {
        return QStringLiteral("%1 は大きすぎるため読み込みませんでした（%2 まで）")
            .arg(ScriptName(finding.script), limit);
    }
    return QStringLiteral("%1 は大きすぎるため読み込みませんでした（%2。%3 まで）")
        .arg(ScriptName(finding.script), SizeText(size), limit);
}

// ---- The window: its number boxes ----

QString NumberProblemText(const QString& label, const QString& text, NumberProblem problem, std::int64_t least,
                          std::int64_t most) {
    // The first line says what is wrong with the box, the second which range it takes. Both ends
    // of the range belong to it.
    QString what;
    switch (problem) {
        case NumberProblem::Empty: what = QStringLiteral("「%1」が入力されていません。").arg(label); break;
        case NumberProblem::NotNumber:
            what = QStringLiteral("「%1」の「%2」は数値ではありません。").arg(label, text);
            break;
        case NumberProblem::OutOfRange: what = QStringLiteral("「%1」の「%2」は範囲外です。").arg(label, text); break;
    }
    // arg() binds before the plus, so the numbers are filled into the second line alone and the
    // user's own text in what is never searched for markers.
    return what + QStringLiteral("\n%1 ～ %2 の整数を半角数字で入力してください。").arg(least).arg(most);
}

// ---- The window: the action list ----

QString ActionListFullText() { return QStringLiteral("アクションは最大 %1 件まで設定できます。").arg(kActionSlots); }

QString DefaultTimeHint(const QString& time) { return QStringLiteral("(%1)").arg(time); }

// Explains the three message codes beside the list's cell. The whole text has to match: "1" gets a
// hint, while "01" or "1 " is an ordinary message and gets an empty one.
QString MessageCodeHint(const std::string& message) {
    if (message == "0") return QStringLiteral("(メッセージなし)");
    if (message == "1") return QStringLiteral("(アンカーの後ろのメッセージ)");
    if (message == "2") return QStringLiteral("(アンカーの前のメッセージ)");
    return {};
}

QString EmptyCellName() { return QStringLiteral("空欄"); }

// Announces a moved row by its new number followed by its cells, joined with the Japanese comma.
QString MovedRowText(int row, const QStringList& texts) {
    return ActionRowLabel(row) + QStringLiteral("に移動しました: ") + texts.join(QStringLiteral("、"));
}

QString EditedRowDescription() { return QStringLiteral("編集中"); }

// The words of the list's commands. With no default in the switch, a compiler's switch warning can
// point to a command added without a caption; at run time such a command would have an empty one.
QString ListCommandCaption(ListCommand command) {
    switch (command) {
        case ListCommand::MoveUp: return QStringLiteral("上へ移動");
        case ListCommand::MoveDown: return QStringLiteral("下へ移動");
        case ListCommand::InsertBefore: return QStringLiteral("この前に挿入");
        case ListCommand::Copy: return QStringLiteral("複製");
        case ListCommand::Edit: return QStringLiteral("修正");
        case ListCommand::Delete: return QStringLiteral("削除");
        case ListCommand::SelectAll: return QStringLiteral("すべて選択");
        case ListCommand::Undo: return QStringLiteral("元に戻す");
        case ListCommand::Redo: return QStringLiteral("やり直し");
        case ListCommand::About: return QStringLiteral("ZAV Setting について");
        case ListCommand::CutCells: return QStringLiteral("切り取り");
        case ListCommand::CopyCells: return QStringLiteral("コピー");
        case ListCommand::PasteCells: return QStringLiteral("貼り付け");
        case ListCommand::Times: return QStringLiteral("表示時間をまとめて変更…");
        case ListCommand::Replace: return QStringLiteral("検索と置換…");
        case ListCommand::ExportCsv: return QStringLiteral("CSV に書き出す…");
        case ListCommand::ImportCsv: return QStringLiteral("CSV から読み込む…");
    }
    return {};
}

// ---- The window: the action list on many rows ----

const CellWords& ListCellWords() {
    // Built once, on the first call, and returned by reference, which stays valid for the rest of
    // the program. The words are UTF-8, as toStdString gives it.
    static const CellWords words = [] {
        CellWords made{.move = "移動する", .stay = "移動しない"};
        for (const ActionField field :
             {ActionField::Image, ActionField::Message, ActionField::Move, ActionField::Time}) {
            // The enum's value is the index, so the values of ActionField must stay within the
            // array's size. Each header is the caption shown on the screen, so both read the same.
            made.headers[static_cast<std::size_t>(field)] = ActionColumnCaption(field).toStdString();
        }
        return made;
    }();
    return words;
}

// The reason alone, without place or full stop, so that PasteRefusedText can set it after a colon
// and ReplaceRefusedText in brackets.
QString CellProblemText(CellProblem problem) {
    switch (problem) {
        case CellProblem::LineBreak: return QStringLiteral("改行があります");
        case CellProblem::NotCp932: return QStringLiteral("Shift_JIS（CP932）で表せない文字があります");
        case CellProblem::TooLong: return QStringLiteral("CP932 で %1 バイトを超えています").arg(kMaxValueBytes);
        // Repeats ListCellWords' words for moving and staying by hand. If those change, this line
        // has to change with them, or it asks for words that are not the ones in use.
        case CellProblem::BadMove: return QStringLiteral("「移動する」「移動しない」「1」「0」か空欄にしてください");
        case CellProblem::ColumnCount: return QStringLiteral("列は 3 つ（表示時間なし）か 4 つにしてください");
    }
    return {};
}

QString CellPlaceText(const CellRefusal& refusal) {
    if (!refusal.field) return QStringLiteral("%1 行目（%2 列）").arg(refusal.line).arg(refusal.cells);
    return QStringLiteral("%1 行目の").arg(refusal.line) + ActionColumnCaption(*refusal.field);
}

// Speaks for all the refused cells at once, up to the notice's number of lines. The heading says
// that nothing was changed, so the cells have to be checked before the first one is applied.
QString PasteRefusedText(const std::vector<CellRefusal>& refusals) {
    QString text = QStringLiteral("設定ファイルに保存できないセルがあるため、何も変更していません。");
    AppendNoticeLines(text, refusals, [](const CellRefusal& refusal) {
        return CellPlaceText(refusal) + QStringLiteral(": ") + CellProblemText(refusal.problem);
    });
    return text;
}

QString PasteEmptyText() { return QStringLiteral("クリップボードに貼り付けられる行がありません。"); }

namespace {

// Milliseconds as seconds with one decimal, the half to the even tenth: 48.0, 1.5.
QString SecondsText(std::int64_t ms) {
    // Rounded once, to tenths, before it is split into its digits; rounding the parts apart could
    // carry wrongly. A half goes to the even tenth: 1450 ms give 1.4 and 1550 ms give 1.6.
    const std::int64_t tenths = DivideHalfEven(ms, 100);
    const std::int64_t whole = tenths / 10;
    // The remainder takes the sign of tenths, and a digit after the point must have none.
    const std::int64_t tenth = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    // Division drops the sign when the whole part is 0, so it is set by hand there: -5 tenths give
    // "-0.5", while -15 give "-1.5" with the sign that comes from the whole part.
    return QStringLiteral("%1%2.%3")
        .arg(tenths < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(tenth);
}

}  // namespace

// Describes the selection for the dialog: 3 rows, 4500 ms, one of them empty, with a default of
// 1500 give "選択 3 件・合計 4.5 秒（空欄は 1500 ミリ秒として）". total must have been added up with the same
// defaultTime, because the text merely says how the empty rows were counted.
QString SelectionTimeText(const TimeTotal& total, std::optional<std::int64_t> defaultTime) {
    QString text = QStringLiteral("選択 %1 件・合計 %2 秒").arg(total.rows).arg(SecondsText(total.total));
    if (total.empty > 0) {
        text += defaultTime ? QStringLiteral("（空欄は %1 ミリ秒として）").arg(*defaultTime)
                            : QStringLiteral("（空欄 %1 件は含めず）").arg(total.empty);
    }
    // Times that are no number, such as an expression, cannot be added up. The user is told how
    // many were left out, so the total is not mistaken for that of all selected rows.
    if (total.other > 0) text += QStringLiteral("（数値でない %1 件は含めず）").arg(total.other);
    return text;
}

QString TimesDialogTitle() { return QStringLiteral("表示時間をまとめて変更"); }

QString TimesIncludeEmptyText(std::optional<std::int64_t> defaultTime) {
    // Without a default the label itself says why empty rows have no time to work with.
    // TimeDefaultProblemText is the matching refusal.
    if (!defaultTime) return QStringLiteral("空欄の行も含める（アクション時表示時間が数値ではありません）");
    return QStringLiteral("空欄の行も含める（アクション時表示時間 %1 ミリ秒として）").arg(*defaultTime);
}

QString TimeValueProblemText() {
    return QStringLiteral("表示時間は 0 ～ %1 の整数（ミリ秒）で入力してください。").arg(kMostTime);
}

QString TimeFactorProblemText() { return QStringLiteral("倍率は 0 以上の数（小数は 9 桁まで）で入力してください。"); }

QString TimeDefaultProblemText() {
    return QStringLiteral("アクション時表示時間が数値ではないため、空欄の行は含められません。");
}

QString TimeRefusedText(TimeProblem problem, int row) {
    switch (problem) {
        case TimeProblem::OutOfRange:
            // A row above 0 is named, since its own result left the range; otherwise no single row
            // is to blame and the general sentence is used.
            if (row > 0) {
                return QStringLiteral("%1が 0 ～ %2 の範囲を超えるため、何も変更していません。")
                    .arg(ActionRowLabel(row, ActionField::Time))
                    .arg(kMostTime);
            }
            return QStringLiteral("表示時間が 0 ～ %1 の範囲を超えるため、何も変更していません。").arg(kMostTime);
        // Sharing out a new total keeps each row's part of the old one, which does not exist when
        // the old total is 0.
        case TimeProblem::NoRatio:
            return QStringLiteral("選択した行の表示時間の合計が 0 のため、比率を保って配分できません。");
        case TimeProblem::NothingToChange: return QStringLiteral("変更する表示時間がありません。");
    }
    return {};
}

// Says which rows a change left alone: 2 empty and 1 other give "表示時間が空欄 2 件・数値でない 1
// 件の行はそのままにしました。" If no row was left out, the result is empty and there is nothing to report.
QString TimesLeftText(int empty, int other) {
    QStringList parts;
    if (empty > 0) parts.append(QStringLiteral("空欄 %1 件").arg(empty));
    if (other > 0) parts.append(QStringLiteral("数値でない %1 件").arg(other));
    if (parts.isEmpty()) return {};
    return QStringLiteral("表示時間が%1の行はそのままにしました。").arg(parts.join(QStringLiteral("・")));
}

QString ReplaceDialogTitle() { return QStringLiteral("検索と置換"); }

// Cells and places are counted apart, because one cell can hold the searched text several times:
// "aa" holds "a" in 1 cell and 2 places.
QString ReplaceCountText(int cells, int places) {
    return QStringLiteral("一致: %1 セル・%2 か所").arg(cells).arg(places);
}

QString ReplaceNotFoundText() { return QStringLiteral("検索する文字列は見つかりませんでした。"); }

// Names the row and column whose text would break a rule of the settings file after the
// replacement. As it says that nothing was changed, all the results have to be checked before any
// is applied.
QString ReplaceRefusedText(CellProblem problem, int row, ActionField field) {
    return QStringLiteral("置換すると%1が設定ファイルに保存できなくなる（%2）ため、何も変更していません。")
        .arg(ActionRowLabel(row, field), CellProblemText(problem));
}

QString ReplaceDoneText(int cells, int places) {
    return QStringLiteral("%1 セルの %2 か所を置換しました。").arg(cells).arg(places);
}

// Two filters in Qt's form: ";;" parts them, and the patterns stand in the brackets. The second
// lets the user pick a file with another ending.
QString CsvFileFilter() { return QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"); }
QString CsvExportTitle() { return QStringLiteral("CSV に書き出す"); }
QString CsvImportTitle() { return QStringLiteral("CSV から読み込む"); }

// The path goes in last, so a "%" in a folder's name is not taken for a marker.
QString CsvExportDoneText(int rows, const QString& path) {
    return QStringLiteral("%1 件を書き出しました: %2").arg(rows).arg(path);
}

// One text for both directions, as the error's reason already tells reading from writing.
QString CsvFileFailureText(const FileError& failure) {
    return QStringLiteral("「%1」を読み書きできませんでした（%2）。")
        .arg(FromUtf8(failure.Path()), FileErrorReasonText(failure));
}

QString CsvEncodingQuestionText() {
    return QStringLiteral(
        "この CSV ファイルは UTF-8 で保存されている可能性があります。UTF-8 として読み込みますか？"
        "（「いいえ」で CP932 として読み込みます）");
}

QString CsvImportSummaryText(const QString& path, int rows, bool header, int listRows) {
    QString text = QStringLiteral("「%1」から %2 件を読み込みます").arg(path).arg(rows);
    text += header ? QStringLiteral("（1 行目は見出しとして読み飛ばします）。") : QStringLiteral("。");
    text += QStringLiteral("\n今の一覧（%1 件）を置き換えますか、末尾に追加しますか？").arg(listRows);
    // Adds the two numbers as if the rows were appended, the larger of the two outcomes. It
    // informs and does not refuse: a longer list may exist in the window, and TooManyActionsText
    // stops it at the output.
    if (rows + listRows > kActionSlots) text += QStringLiteral("\n出力できるのは %1 件までです。").arg(kActionSlots);
    return text;
}

QString CsvMissingText(const QString& path) { return QStringLiteral("「%1」がありません。").arg(path); }

QString ListTooLongText(int most) { return QStringLiteral("一覧は %1 件までです。何も変更していません。").arg(most); }

// The letter after "&" is the button's Alt key, R here and A for appending. The two must differ,
// as they stand in the same box.
QString CsvImportReplaceText() { return QStringLiteral("置き換える(&R)"); }
QString CsvImportAppendText() { return QStringLiteral("末尾に追加(&A)"); }

// ---- The output (スクリプト出力) ----

namespace {

QString FileName(const std::string& path) {
    // Takes what follows the last separator of either kind, so "/home/a/zav_const.js" gives
    // "zav_const.js". A path without a separator is returned whole.
    const std::size_t cut = path.find_last_of("/\\");
    return FromUtf8(cut == std::string::npos ? path : path.substr(cut + 1));
}

QString LoadFailedText(const FileError& failure) {
    // The window holds initial values after a failed load, and an output would put them over the
    // settings still in the file. The text therefore explains the refusal and sends the user to
    // mend the file and start again.
    return QStringLiteral(
               "起動時に設定ファイルを読み込めなかったため、出力できません。\n%1\n理由: %2\n\n"
               "今出力すると、ファイルにある設定が初期設定の値で上書きされます。\n"
               "ファイルを読めるように直してから起動し直すと、その設定が読み込まれます。\n")
               .arg(FromUtf8(failure.Path()), FileErrorReasonText(failure)) +
           NothingWritten();
}

QString ScriptSyntaxText(const OutputRefusal& refusal, const QString& label) {
    QString what;
    // Without a label no box can be blamed and the sentence begins with the script and its line.
    // With a label but an empty text, the label stands alone, so that no empty pair of brackets
    // appears.
    if (!label.isEmpty()) {
        what = refusal.text.empty() ? QStringLiteral("「%1」では、").arg(label)
                                    : QStringLiteral("「%1」の「%2」では、").arg(label, FromUtf8(refusal.text));
    }
    // what is joined on outside the arg() calls, so the user's text in it is not searched for
    // markers. The engine's reason goes in with the last call for the same reason.
    return what +
           QStringLiteral("%1 の %2 行目が JavaScript として読めなくなります。\n%3\n理由: %4\n")
               .arg(FromUtf8(refusal.script))
               .arg(refusal.line)
               .arg(QuoteAdvice(), FromUtf8(refusal.reason)) +
           NothingWritten();
}

QString UnencodableText(const QString& label, const std::string& character) {
    // Names the very character, because one that cannot be stored is hard to find in a long text
    // by eye.
    const QString what = label.isEmpty()
                             ? QStringLiteral("「%1」は保存できない文字です。").arg(FromUtf8(character))
                             : QStringLiteral("「%1」の「%2」は保存できない文字です。").arg(label, FromUtf8(character));
    // U+FFFD stands where a file that was read held bytes of no character: nobody typed it.
    if (character == "\xEF\xBF\xBD") {
        return what + QStringLiteral(
                          "\n「\uFFFD」は、読み込んだファイルの文字コードで読めなかったバイトの印で、"
                          "入力された文字ではありません。\n元の文字に直すか、消してください。");
    }
    return what + QStringLiteral("\nShift_JIS（CP932）で表せる文字だけを使ってください。");
}

QString LineBreakText(const QString& label) {
    return label.isEmpty() ? QStringLiteral("改行があります。改行は保存できません。")
                           : QStringLiteral("「%1」に改行があります。改行は保存できません。").arg(label);
}

QString TooLongText(const QString& label, int bytes) {
    // bytes counts the text as the file stores it, not its characters: 100 full-width characters
    // are 200 bytes. The limit's marker stands twice, once for the rule and once for the advice,
    // and one arg() fills both.
    return QStringLiteral(
               "「%1」は %2 バイトあります（Shift_JIS で数えて）。設定ファイルから読み戻せるのは %3 バイトまでで、"
               "長い分は次に起動したときに切れてしまいます。\n%3 バイト以内に短くしてください"
               "（全角文字は 1 文字 2 バイトです）。\n")
               .arg(label.isEmpty() ? QStringLiteral("文字列") : label)
               .arg(bytes)
               .arg(kMaxValueBytes) +
           NothingWritten();
}

}  // namespace

// Also the text for OutputRefusalText's TooManyActions. The limit is named as what can be saved
// and again as the number to delete down to.
QString TooManyActionsText(int rows) {
    return QStringLiteral(
               "アクションが %1 件あります。保存できるのは %2 件までです。\n%3 件以下になるまで削除してください。")
        .arg(rows)
        .arg(kActionSlots)
        .arg(kActionSlots);
}

// Sends each kind of refusal to its own text. label names the box or cell the text came from and
// may be empty where none is known.
QString OutputRefusalText(const OutputRefusal& refusal, const QString& label) {
    using Kind = OutputRefusal::Kind;
    switch (refusal.kind) {
        // LoadFailed and Unreadable read refusal.file without a test, so whoever makes such a
        // refusal must set it.
        case Kind::LoadFailed: return LoadFailedText(*refusal.file);
        case Kind::TooManyActions: return TooManyActionsText(refusal.count);
        case Kind::Unreadable:
            return QStringLiteral("%1 を読み込めませんでした。\n理由: %2\n")
                       .arg(FromUtf8(refusal.file->Path()), FileErrorReasonText(*refusal.file)) +
                   NothingWritten();
        case Kind::ScriptSyntax: return ScriptSyntaxText(refusal, label);
        case Kind::LineBreak: return LineBreakText(label);
        case Kind::Unencodable: return UnencodableText(label, refusal.text);
        // count has two meanings, the number of rows with TooManyActions and the number of bytes
        // here.
        case Kind::TooLong: return TooLongText(label, refusal.count);
        case Kind::PageRun: return PageRunRefusalText(refusal.pageRun);
    }
    return {};
}

QString PageThrowsQuestionText(const PageRunProblem& problem, const QString& label) {
    // The value is cut as in a notice, since a long message would push the question and its
    // buttons out of sight.
    const QString text = NoticeValueText(FromUtf8(problem.text));
    QString what = QStringLiteral("スクリプトは、");
    // With a label, the sentence blames that box and its value; without one it speaks of the
    // scripts in general.
    if (!label.isEmpty()) what = QStringLiteral("「%1」の「%2」は、").arg(label, text);
    // A time is written as it stands, as code; every other text goes inside double quotes.
    const QString advice = problem.place.field == ActionField::Time
                               ? QStringLiteral("数値（ミリ秒）か、空欄にしてください。")
                               : QuoteAdvice();
    // A question and not a refusal: the script can be read but throws when run, and the user may
    // still want it written. The engine's reason comes last, on one line and cut short.
    return what + QStringLiteral("ページで実行するとエラーになります。\n") + advice +
           QStringLiteral("\nこのまま出力しますか？\n\n理由: ") +
           CutText(FromUtf8(problem.reason), kEngineMessageChars);
}

// The counterpart of ImportReaderText for the run before an output. Here the output is refused, as
// no result of the run is known.
QString PageRunRefusalText(PageRunProblem::Kind kind) {
    const QString reason = StopReason(kind == PageRunProblem::Kind::TimedOut      ? Stop::TimedOut
                                      : kind == PageRunProblem::Kind::OutOfMemory ? Stop::OutOfMemory
                                                                                  : Stop::Crashed);
    return QStringLiteral(
               "スクリプトをページと同じように実行できませんでした（%1）。"
               "終わらない式などがないか確かめてください。")
               .arg(reason) +
           NothingWritten();
}

// For a failure in the middle of the output, when some files may already be new. It lists them by
// name, so the user knows which files no longer match the rest. report.failure must be set,
// whatever the stage.
QString WriteFailureText(const OutputReport& report) {
    QStringList written;
    for (const std::string& path : report.written) written.append(FileName(path));
    const QString done = written.isEmpty()
                             ? QStringLiteral("書き込み済みのファイルはありません。")
                             : QStringLiteral("書き込み済みのファイル: %1").arg(written.join(QStringLiteral("、")));
    // At this stage the write itself went through, but the system could not confirm that it
    // reached the disk. The text therefore warns of a power cut instead of saying that the write
    // failed.
    if (report.stage == OutputReport::Stage::Sync) {
        return QStringLiteral(
                   "%1 への書き込みをディスクに確定できませんでした。\n理由: %2\n%3\n"
                   "この直後に電源が切れると、前の内容に戻ることがあります。")
            .arg(FromUtf8(report.failure->Path()), FileErrorReasonText(*report.failure), done);
    }
    return QStringLiteral("%1 に書き込めませんでした。\n理由: %2\n%3")
        .arg(FromUtf8(report.failure->Path()), FileErrorReasonText(*report.failure), done);
}

QString OutputDoneText(const std::string& folder) {
    return QStringLiteral(
               "出力しました。\nフォルダー「%1」に zav_setting.ini、zav_const.js、zav_action.js を書き込みました。")
        .arg(FromUtf8(folder));
}

QString OpenFolderCaption() { return QStringLiteral("フォルダーを開く"); }

QString OtherFolderCaption() { return QStringLiteral("別のフォルダーに出力…"); }

// Answers a choice of the same folder that has just failed, after the user asked for another one
// through OtherFolderCaption.
QString SameFolderChosenText(const std::string& folder) {
    return QStringLiteral("フォルダー「%1」は、いま書き込めなかったフォルダーです。\n別のフォルダーを選んでください。")
        .arg(FromUtf8(folder));
}

QString ChooseOutputFolderTitle() { return QStringLiteral("出力するフォルダーを選んでください"); }

// ---- The about box ----

QString AboutText(const std::string& folder) {
#ifdef _WIN32
    // ZAV_PRODUCT_VERSION must be a string literal: the compiler joins it with the literals on
    // both sides. On Windows the file name built here has to match the archive packed beside the
    // program.
    const QString source = QStringLiteral("この zip の zav_setting-" ZAV_PRODUCT_VERSION
                                          "-source.tar.gz（入手先と作り直し方は ソースコード.txt）");
#else
    const QString source = QStringLiteral("配布元から入手できます（/usr/share/doc/zav-setting/copyright）");
#endif
    return QStringLiteral("ZAV Setting " ZAV_PRODUCT_VERSION
                          "\nページのペットスクリプトの設定ツールです。\n\n"
                          "ファイルのフォルダー: %1\n"
                          "ライセンス: MIT License\n"
                          "ソースコード: %2")
        .arg(FromUtf8(folder), source);
}

namespace {

// "zav_const.js → /home/user/.bashrc", one line per link.
QString LeavingLinkLines(const std::vector<LeavingLink>& links) {
    QString lines;
    for (const LeavingLink& link : links) {
        // Each line begins with a line break, so the list can follow a heading directly and an
        // empty list adds nothing. The link is shown by its name and its target by the full path,
        // which is what the user has to judge.
        lines += QStringLiteral("\n%1 → %2").arg(FileName(link.path), FromUtf8(link.target));
    }
    return lines;
}

}  // namespace

QString UnexpectedEndText(bool outOfMemory, const std::string& detail) {
    // Checked before detail, which is then ignored: the user needs no more than the shortage
    // itself.
    if (outOfMemory) return QStringLiteral("メモリーが足りなくなったため、ZAV Setting を終了します。");
    if (detail.empty()) return QStringLiteral("予期しないエラーが起きたため、ZAV Setting を終了します。");
    // detail is an error's own text of unknown length and content, so it is put on one line and
    // cut like a value in a notice.
    return QStringLiteral("予期しないエラーが起きたため、ZAV Setting を終了します（%1）。")
        .arg(NoticeValueText(QString::fromStdString(detail)));
}

// Asked before an output that would write through links to files outside the folder. "いいえ" must
// stop the whole output, not just the linked files, as the text promises.
QString LeavingLinksQuestionText(const std::vector<LeavingLink>& links) {
    return QStringLiteral("次のファイルは、フォルダーの外のファイルを指すシンボリックリンクです。") +
           LeavingLinkLines(links) +
           QStringLiteral(
               "\n\n出力すると、リンクの先にあるフォルダーの外のファイルを書き換えます。"
               "受け取ったフォルダーでは、ほかのファイルを壊すために仕組まれていることがあります。\n"
               "リンクの先に書き込みますか？（「いいえ」ではどのファイルも書き込みません）");
}

// The same list outside an output, without a question. It promises that the output will ask first,
// which is what LeavingLinksQuestionText is for.
QString LeavingLinksNoticeText(const std::vector<LeavingLink>& links) {
    return QStringLiteral("次のファイルは、フォルダーの外のファイルを指すシンボリックリンクです。") +
           LeavingLinkLines(links) +
           QStringLiteral("\nスクリプト出力のときは、リンクの先に書き込むかどうかを確かめてから書き込みます。");
}

// ---- The exit ----

QString ExitQuestionText() {
    return QStringLiteral("Scriptを出力しないと設定は保存されません。\n終了してもよろしいですか？");
}

// ---- The site check: the check window, the tooltips of the boxes and --check ----

namespace {

// Gives the CSS name of a message box setting. Four keys are tested, and any other key is taken as
// the height, so a new CSS setting needs a line of its own here. Without a key the name is empty.
QString CssPropertyName(const FieldPlace& place) {
    if (!place.key) return {};
    const std::string_view name = place.key->name;
    if (name == "ZAV_Msg_Border") return QStringLiteral("border");
    if (name == "ZAV_Msg_BackgroundColor") return QStringLiteral("background-color");
    if (name == "ZAV_Msg_FontSize") return QStringLiteral("font-size");
    if (name == "ZAV_Msg_Width") return QStringLiteral("width");
    return QStringLiteral("height");
}

// Advice on how to write the value, chosen by the property. The sizes share the last text, which
// is also what an unknown property gets.
QString CssHint(const FieldPlace& place) {
    const QString property = CssPropertyName(place);
    if (property == QLatin1String("border"))
        return QStringLiteral("太さ・線の種類・色を「1px solid black」のように空白で区切って書きます。");
    if (property == QLatin1String("background-color"))
        return QStringLiteral("色の名前（white）か #RRGGBB（#ffffff）で書きます。");
    return QStringLiteral("数字に単位を続けて「120px」「9pt」のように書きます（空白を入れません）。");
}

}  // namespace

// The kind in the user's words. CheckLineText prints KindWord's word instead, so this wording can
// change without breaking a script that reads the output of --check.
QString FindingKindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Missing: return QStringLiteral("ファイルがない");
        case Finding::Kind::Case: return QStringLiteral("大文字と小文字");
        case Finding::Kind::Backslash: return QStringLiteral("バックスラッシュ");
        case Finding::Kind::LocalPath: return QStringLiteral("パソコンのパス");
        case Finding::Kind::Insecure: return QStringLiteral("http の画像");
        case Finding::Kind::Placeholder: return QStringLiteral("ひな形のまま");
        case Finding::Kind::Css: return QStringLiteral("CSS の値");
        case Finding::Kind::NotImage: return QStringLiteral("画像でない");
        case Finding::Kind::PageNoScript: return QStringLiteral("読み込みがない");
        case Finding::Kind::PageOrder: return QStringLiteral("読み込みの順");
        case Finding::Kind::PageCharset: return QStringLiteral("文字コード");
    }
    return {};
}

// The explanation of a finding, the same for the check window, the tooltips and --check. It gives
// no place or value, since each of them shows those in its own way.
QString FindingText(const Finding& f) {
    switch (f.kind) {
        case Finding::Kind::Missing:
            return QStringLiteral(
                "このファイルはサイトのフォルダーにありません（ページのあるフォルダーから見たパスで書きます）。");
        case Finding::Kind::Case:
            return QStringLiteral(
                       "フォルダーにあるのは「%1」で、大文字と小文字が違います。Windows では表示されても、"
                       "多くのサーバーでは見つかりません。")
                .arg(FromUtf8(f.found));
        case Finding::Kind::Backslash: {
            // Without a reading, the backslash breaks the whole line, as when it cancels the
            // closing quote, so there is no text to show.
            if (!f.reading) return QStringLiteral("この「\\」のために、ページはこの行を読めません。");
            // Shows what JavaScript makes of the path. In "img\bear.gif" the "\b" is a backspace,
            // which would be invisible, so VisibleControlsText turns it into a mark and the user
            // sees "img␈ear.gif".
            QString text = QStringLiteral("「\\」（¥）はスクリプトでは特別な文字で、ページでは「%1」と読まれます。")
                               .arg(VisibleControlsText(FromUtf8(*f.reading)));
            // The advice with slashes is added when there is a corrected path to offer; otherwise
            // the explanation stands alone.
            if (!f.proposal.empty())
                text += QStringLiteral("「/」で区切って「%1」と書いてください。").arg(FromUtf8(f.proposal));
            return text;
        }
        case Finding::Kind::LocalPath:
            return QStringLiteral(
                "このパソコンの中のパスです。サーバーからは読めないので、ページからの相対パス"
                "（img/pet.gif など）か URL にしてください。");
        case Finding::Kind::Insecure:
            return QStringLiteral(
                "http:// の画像は、https のページでは表示されないか警告が出ます。https:// にしてください。");
        case Finding::Kind::Placeholder: return QStringLiteral("初めて起動したときのひな形の例のままです。");
        // The property comes from the finding's place, so a Css finding has to carry the key of
        // its setting.
        case Finding::Kind::Css:
            return QStringLiteral("ブラウザーはこの値を %1 として受け付けず、無視します。")
                       .arg(CssPropertyName(f.place)) +
                   CssHint(f.place);
        case Finding::Kind::NotImage:
            return QStringLiteral(
                "ブラウザーが表示できる画像ではありません（空のファイル、途中で切れたファイル、"
                "または別の種類のファイル）。");
        // For this kind and for PageCharset, f.value holds the name of the script concerned, not a
        // value of the settings.
        case Finding::Kind::PageNoScript:
            return QStringLiteral("ページが %1 を読み込んでいません。").arg(FromUtf8(f.value));
        case Finding::Kind::PageOrder:
            return QStringLiteral(
                "ページが zav_action.js を zav_const.js より前に読み込んでいます。zav_const.js を先にしてください。");
        case Finding::Kind::PageCharset:
            return QStringLiteral(
                       "ページが Shift_JIS ではないので、%1 の script タグに charset=\"Shift_JIS\" が要ります"
                       "（ないとメッセージが文字化けします）。")
                .arg(FromUtf8(f.value));
    }
    return {};
}

// A finding with neither a key nor an action belongs to the HTML page. A basic setting is named by
// the label its caller looked up, and the rest by their row in the list, with the column if one is
// known.
QString FindingPlaceText(const Finding& f, const QString& boxLabel, const QString& pageName) {
    if (!f.place.key && f.place.action == 0) return pageName;
    if (f.place.key) return boxLabel;
    return f.place.field ? ActionRowLabel(f.place.action, *f.place.field) : ActionRowLabel(f.place.action);
}

// Makes control characters visible, so that a value can be shown on one line and its hidden
// characters noticed. Other characters pass unchanged.
QString VisibleControlsText(const QString& text) {
    QString visible;
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            // Unicode keeps a picture for each control character in the same order from U+2400 on:
            // a tab, 0x09, becomes U+2409 and a line feed, 0x0A, becomes U+240A.
            visible += QChar(char16_t(0x2400 + c.unicode()));
        } else if (c.unicode() == 0x7F) {
            // Delete stands apart from the other control characters, so its picture at U+2421 has
            // to be named by itself.
            visible += QChar(char16_t(0x2421));
        } else {
            visible += c;
        }
    }
    return visible;
}

// One line for each finding of a box. No findings give an empty text, with which Qt shows no
// tooltip, so the result can be set without a test.
QString FindingsTooltipText(const std::vector<Finding>& findings) {
    QStringList lines;
    for (const Finding& finding : findings) lines << QStringLiteral("⚠ ") + FindingText(finding);
    return lines.join(QLatin1Char('\n'));
}

// Writes place, kind, value and explanation, parted by tabs and ended by a line feed. The place,
// value and explanation go through VisibleControlsText first: a tab or line break inside a value
// would otherwise make a column or a finding of its own for whoever splits the output.
QString CheckLineText(const QString& place, const Finding& f) {
    return VisibleControlsText(place) + QLatin1Char('\t') + QString::fromLatin1(KindWord(f.kind)) + QLatin1Char('\t') +
           VisibleControlsText(FromUtf8(f.value)) + QLatin1Char('\t') + VisibleControlsText(FindingText(f)) +
           QLatin1Char('\n');
}

QString CheckReadFailureText(const FileError& error) {
    return ProgramLineText(
        QStringLiteral("読み込めません: %1 %2").arg(FromUtf8(error.Path()), FileErrorReasonText(error)));
}

QString CheckNothingToReadText(const std::string& folder) {
    return ProgramLineText(
        QStringLiteral("zav_setting.ini も zav_const.js と zav_action.js もないので、点検するものがありません: %1")
            .arg(FromUtf8(folder)));
}

// Uses the same wording as the import's notice, so one failure reads alike in a box and on the
// command line.
QString CheckImportFailureText(const ImportFinding& finding) { return ProgramLineText(Line(finding)); }

QString CheckPageMissingText(const std::string& page) {
    return ProgramLineText(QStringLiteral("ページのファイルがありません: %1").arg(FromUtf8(page)));
}

QString EmptyPageText() { return QStringLiteral("--page のページが空の文字列です。"); }

QString PageWithoutCheckText() { return QStringLiteral("--page は --check と一緒に指定します。"); }

QString CheckWindowTitle() { return QStringLiteral("点検"); }

// The same four columns in the same order as CheckLineText prints them, and as the usage text
// describes them.
QStringList CheckWindowColumns() {
    return {QStringLiteral("場所"), QStringLiteral("種類"), QStringLiteral("値"), QStringLiteral("説明")};
}

QString CheckNothingFoundText() { return QStringLiteral("サイトで困ることは見つかりませんでした。"); }

QString CheckCommandCaption() { return QStringLiteral("点検…"); }

// The help for a box, found by the control's object name. The table is built on the first call and
// kept.
QString BoxHelpText(const QString& objectName) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("txtZAV_Pet_Name"), QStringLiteral("ペットの名前。")},
        {QStringLiteral("txtZAV_Pet_Top"),
         QStringLiteral("ペットを最初に表示する位置。ページの上端からの距離（ピクセル）。")},
        {QStringLiteral("txtZAV_Pet_Left"),
         QStringLiteral("ペットを最初に表示する位置。ページの左端からの距離（ピクセル）。")},
        {QStringLiteral("txtZAV_Cookie_Name"),
         QStringLiteral("訪問の回数を覚えておくクッキーの名前。サイトごとに違う名前にします。")},
        {QStringLiteral("cboZAV_Pet_Use_Cookie"),
         QStringLiteral("クッキーで訪問の回数を数えて、メッセージで知らせるかどうか。")},
        {QStringLiteral("txtZAV_Pet_Cookie_Date"), QStringLiteral("クッキーを残しておく日数。")},
        {QStringLiteral("txtZAV_Pet_Default_Image"),
         QStringLiteral("アクションの合間に表示する画像。ページのあるフォルダーからの相対パス（img/pet.gif）か URL。")},
        {QStringLiteral("txtZAV_Pet_Default_Time"),
         QStringLiteral("デフォルト時の画像を表示しておく時間（ミリ秒。1000 で 1 秒）。")},
        {QStringLiteral("txtZAV_Pet_DD_Image"), QStringLiteral("ペットをドラッグしている間に表示する画像。")},
        {QStringLiteral("txtZAV_Pet_Message_Top"),
         QStringLiteral("メッセージ枠を表示する位置。ペットの画像の上端からの距離（ピクセル。負の数で上へ）。")},
        {QStringLiteral("txtZAV_Pet_Message_Left"),
         QStringLiteral("メッセージ枠を表示する位置。ペットの画像の左端からの距離（ピクセル）。")},
        {QStringLiteral("txtZAV_Msg_Border"),
         QStringLiteral("メッセージ枠の線。CSS の border の値（例: 1px solid black）。")},
        {QStringLiteral("txtZAV_Msg_BackgroundColor"),
         QStringLiteral("メッセージ枠の背景色。色の名前か #RRGGBB（例: white、#FFFFCC）。右クリックで色を選べます。")},
        {QStringLiteral("txtZAV_Msg_FontSize"),
         QStringLiteral("メッセージの文字の大きさ。単位を付けて書きます（例: 9pt、12px）。")},
        {QStringLiteral("txtZAV_Msg_Width"), QStringLiteral("メッセージ枠の横幅。単位を付けて書きます（例: 120px）。")},
        {QStringLiteral("txtZAV_Msg_Height"), QStringLiteral("メッセージ枠の縦幅。単位を付けて書きます（例: 30px）。")},
        {QStringLiteral("txtZAV_Act_S_time"),
         QStringLiteral("表示時間を空けたアクションの表示時間（ミリ秒。次のアクションまでの間隔）。")},
        {QStringLiteral("txtZAV_Move_Spd"),
         QStringLiteral("マウスポインターへ移動する速さ。小さいほど速く、大きいほどゆっくり動きます。")},
        {QStringLiteral("txtZAV_NextAct_Pst"),
         QStringLiteral("アクションの合間にデフォルト時の画像へ戻る割合。100 でアクションとデフォルト時の画像が"
                        "交互になります。")},
        {QStringLiteral("txtZAV_Cookie_Count_Msg"),
         QStringLiteral("クッキーを使うとき、訪問の回数の後ろに表示するメッセージ（<br> で改行）。")},
        {QStringLiteral("txtZAV_AnchorMsg_Msg"),
         QStringLiteral("メッセージの種類 1 のとき、ページのリンクの文字の後ろに付けるメッセージ。")},
        {QStringLiteral("txtZAV_AnchorMsgAft_Msg"),
         QStringLiteral("メッセージの種類 2 のとき、ページのリンクの文字の前に付けるメッセージ。")},
        {QStringLiteral("txtAct_Image"), QStringLiteral("このアクションで表示する画像（相対パスか URL）。")},
        {QStringLiteral("txtAct_Message"),
         QStringLiteral("このアクションのメッセージ。0 はメッセージなし、1 はリンクの文字とその後ろのメッセージ、"
                        "2 はその前のメッセージとリンクの文字。ほかの文字はそのまま表示します。")},
        {QStringLiteral("cboAct_Move"),
         QStringLiteral("「移動する」で、このアクションの間ペットがマウスポインターの方へ歩きます。")},
        {QStringLiteral("txtAct_Time"),
         QStringLiteral("このアクションの表示時間（ミリ秒）。空けておくと基本設定の表示時間になります。")},
    };
    // A name that is not in the table gives an empty text and no error. Renaming a control
    // therefore silently loses its help unless the key here is renamed too.
    return texts.value(objectName);
}

QString ImagePixelSizeText(int width, int height) { return QStringLiteral("%1 × %2 ピクセル").arg(width).arg(height); }

QString ImageUnreadableText() { return QStringLiteral("この画像は読めませんでした。"); }

QString ChooseColourCaption() { return QStringLiteral("色を選ぶ…"); }

QString ChooseColourTitle() { return QStringLiteral("メッセージ枠の背景色"); }

QString CheckPageCommandCaption() { return QStringLiteral("ページで確認…"); }

QString ChoosePageTitle() { return QStringLiteral("ペットを置く HTML ページを選んでください"); }

// The first filter takes the usual endings of HTML pages, including those that a server fills in
// itself; the second lets any file be chosen.
QString PageFileFilter() { return QStringLiteral("HTML ページ (*.html *.htm *.shtml *.xhtml);;すべてのファイル (*)"); }

QString PageUnreadableText(const QString& path, const QString& reason) {
    return QStringLiteral("ページを読めませんでした。\n%1\n%2").arg(path, reason);
}

// The browser loads the scripts from the folder, not from the window, so changes that were not
// written cannot show there. The text says this before the page opens, or the user would take the
// old behaviour for the new.
QString UnwrittenChangesBeforeBrowserText() {
    return QStringLiteral(
        "まだスクリプト出力していない変更があります。ブラウザーには、前に出力したスクリプトで"
        "表示されます。");
}

QString BrowserNotOpenedText(const QString& path) {
    return QStringLiteral("ブラウザーでページを開けませんでした。\n%1").arg(path);
}

// ---- Drafts and earlier states in the per-user state folder ----

QString StateTimeText(std::int64_t milliseconds) {
    // Milliseconds since 1970 in UTC, shown in the computer's local time, so the same state reads
    // differently after a change of time zone. The text is for display; the number itself is what
    // to sort or compare by.
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// Offers the unfinished work of an earlier run. The text makes two promises the caller has to
// keep: "はい" changes the window but no file, and "いいえ" moves the draft to the earlier states
// instead of deleting it.
QString DraftOfferText(const std::string& siteFolder, std::int64_t savedAt) {
    return QStringLiteral(
               "フォルダー「%1」で前回編集していた、まだ出力していない内容が残っています（%2 の時点）。\n"
               "その内容で続けますか？\n\n"
               "「はい」: その内容をウィンドウに戻します。ファイルは次のスクリプト出力まで変わりません。\n"
               "「いいえ」: ファイルの内容で始めます。残っていた内容は「以前の状態」に保管されます。")
        .arg(FromUtf8(siteFolder), StateTimeText(savedAt));
}

QString DraftSetAsideText(DraftProblem problem, const std::string& path) {
    // The lambda is called on the spot, so that a switch can fill a const text. The pieces have no
    // full stop, because they go into the middle of the sentence below.
    const QString why = [problem] {
        switch (problem) {
            case DraftProblem::Truncated: return QStringLiteral("途中で切れています");
            case DraftProblem::Garbled: return QStringLiteral("壊れています");
            case DraftProblem::TooLarge: return QStringLiteral("大きすぎます");
            case DraftProblem::Newer: return QStringLiteral("新しい版のプログラムが書いたものです");
        }
        return QString();
    }();
    // path is the name the draft was kept under after it was set aside, not the one it was read
    // from.
    return QStringLiteral("前回編集していた内容の下書きは%1。使わずに「%2」として残しました。")
        .arg(why, FromUtf8(path));
}

QString DraftUnreadableText(const FileError& error) {
    return QStringLiteral("前回編集していた内容の下書き「%1」を読めません。使わずに始めます。\n%2")
        .arg(FromUtf8(error.Path()), FileErrorReasonText(error));
}

// Says that it appears just once, so the caller has to remember that it was shown; a draft is
// saved again and again, and each try could fail.
QString DraftFailureText(const FileError& error, const std::string& stateFolder) {
    return QStringLiteral(
               "編集中の内容の下書きを「%1」に保存できません。\n%2\n"
               "編集はこのまま続けられますが、スクリプト出力をするまで内容はどこにも保存されません。"
               "（このお知らせはこの一度だけです）")
        .arg(FromUtf8(stateFolder), FileErrorReasonText(error));
}

QString ForeignScriptsQuestionText(const std::vector<ForeignScript>& scripts, const std::string& stateFolder) {
    QStringList files;
    for (const ForeignScript& script : scripts) {
        // The number of actions is given when there are any, so the user can judge how much would
        // be lost. A script without actions is shown by its name alone.
        files << (script.actions > 0
                      ? QStringLiteral("%1（アクション %2 件）").arg(FileName(script.path)).arg(script.actions)
                      : FileName(script.path));
    }
    // The promise that the old files can be brought back is made when there is a state folder to
    // keep them in; otherwise the sentence is left out. It ends in its own line break, so leaving
    // it out leaves no empty line.
    const QString kept =
        stateFolder.empty()
            ? QString()
            : QStringLiteral(
                  "置き換える前のファイルは「%1」の中に日時の名前のフォルダーで残り、あとから取り戻せます。\n")
                  .arg(FromUtf8(stateFolder));
    return QStringLiteral(
               "フォルダーの %1 は、いまの設定から書き出したものではありません"
               "（読み込みを断った、手やサーバーで書き換えた、ほかのサイトのもの、など）。\n"
               "出力すると、いまの設定の内容に置き換わります。\n%2"
               "置き換えますか？（「いいえ」では何も書き込みません）")
        .arg(files.join(QStringLiteral("、")), kept);
}

QString RestoreCommandCaption() { return QStringLiteral("以前の状態に戻す…"); }

QString EarlierStatesTitle() { return QStringLiteral("以前の状態に戻す"); }

QString RestoreButtonCaption() { return QStringLiteral("戻す"); }

QString CancelCaption() { return QStringLiteral("キャンセル"); }

QString EarlierStateLine(bool draft, std::int64_t time, const QStringList& labels, int added, int removed,
                         int changed) {
    // Gathers just the parts that apply: the changed settings first, then the actions added,
    // removed and changed. A count of 0 is not mentioned.
    QStringList parts;
    if (!labels.isEmpty()) {
        // Names at most three settings to keep the list's line short: with five labels the first
        // three are shown, followed by " ほか 2 件".
        const qsizetype shown = std::min<qsizetype>(labels.size(), 3);
        QString settings = labels.mid(0, shown).join(QStringLiteral("、"));
        if (labels.size() > shown) settings += QStringLiteral(" ほか %1 件").arg(labels.size() - shown);
        parts << settings;
    }
    if (added > 0) parts << QStringLiteral("アクション %1 件追加").arg(added);
    if (removed > 0) parts << QStringLiteral("アクション %1 件削除").arg(removed);
    if (changed > 0) parts << QStringLiteral("アクション %1 件変更").arg(changed);
    // With no part at all, the state equals the window, and saying so tells the user that going
    // back to it would change nothing.
    const QString what = parts.isEmpty() ? QStringLiteral("いまのウィンドウと同じ") : parts.join(QStringLiteral("、"));
    // draft tells unfinished work from the window apart from files that an output replaced. The
    // joined labels go in by the same arg() call as the time, so they are not searched for
    // markers.
    return QStringLiteral("%1  %2: %3")
        .arg(StateTimeText(time), draft ? QStringLiteral("編集中の内容") : QStringLiteral("出力前のファイル"), what);
}

// Shown in place of an empty list. It names the folder and what is collected there, so the user
// learns when there will be something to go back to.
QString NoEarlierStatesText(const std::string& stateFolder) {
    return QStringLiteral(
               "戻せる以前の状態はまだありません（出力で置き換えたファイルと、残した編集中の内容が"
               "「%1」に保管されます）。")
        .arg(FromUtf8(stateFolder));
}

QString KeepFailedQuestionText(const FileError& error) {
    // Asked before the output writes: without the copy, the files about to be replaced cannot be
    // brought back, so going on has to be the user's choice. The folder named is taken from the
    // path the error carries.
    return QStringLiteral(
               "出力で置き換えるファイルを、前もって「%1」に保管できません。\n%2\n"
               "保管せずに出力すると、いまのファイルは元に戻せません。それでも出力しますか？")
        .arg(FromUtf8(FolderOf(error.Path())), FileErrorReasonText(error));
}
