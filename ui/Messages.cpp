#include "Messages.h"

#include "Errors.h"

QString FileErrorReasonText(const FileError& error) {
    const QString system = QString::fromStdString(error.Reason());
    switch (error.GetKind()) {
        case FileError::Kind::ReadOnly:
            return QStringLiteral("読み取り専用のファイルです。書き込むには読み取り専用を解除してください。");
        case FileError::Kind::NotRegularFile:
            return QStringLiteral("通常のファイルではありません（フォルダーや名前付きパイプなど）。");
        case FileError::Kind::LinkLoop:
            return QStringLiteral("シンボリックリンクが循環していて、ファイルにたどり着けません。");
        case FileError::Kind::OwnerNotKept:
            return QStringLiteral("ファイルの所有者またはグループを保ったまま置き換えられません。"
                                  "ファイルの所有者が自分で、グループが自分の属するグループであれば書き込めます。");
        case FileError::Kind::AttributesNotKept:
            return QStringLiteral("ファイルのアクセス制御リスト（ACL）または拡張属性を引き継げないため、置き換えません（%1）。")
                .arg(system);
        case FileError::Kind::System: break;
    }
    return system;
}

namespace {

// More lines than this would push the box off the screen.
constexpr std::size_t kNoticeLines = 20;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString ScriptName(ScriptFile script) {
    return script == ScriptFile::Const ? QStringLiteral("zav_const.js") : QStringLiteral("zav_action.js");
}

// Where the finding is: the variable, the action and its field, or the script.
QString Place(const ImportFinding& f) {
    if (f.action > 0 && !f.field.empty()) return QStringLiteral("Action%1 の %2").arg(f.action).arg(Utf8(f.field));
    if (f.action > 0 && f.name != "BeActions") return QStringLiteral("Action%1").arg(f.action);
    if (!f.name.empty()) return Utf8(f.name);
    return ScriptName(f.script);
}

QString Found(const ImportFinding& f) {
    switch (f.kind) {
        case ImportFinding::Kind::Missing: return QStringLiteral("（なし）");
        case ImportFinding::Kind::WrongKind: return Utf8(f.found) + QStringLiteral("（値の種類が違います）");
        case ImportFinding::Kind::NotInteger: return Utf8(f.found) + QStringLiteral("（整数ではありません）");
        case ImportFinding::Kind::OutOfRange: return Utf8(f.found) + QStringLiteral("（範囲外です）");
        default: return Utf8(f.found);
    }
}

QString Used(const ImportFinding& f) {
    if (f.action > 0 && f.field.empty()) return QStringLiteral("初期設定のアクション");
    return f.used.empty() ? QStringLiteral("（空）") : Utf8(f.used);
}

QString Line(const ImportFinding& f) {
    using Kind = ImportFinding::Kind;
    const QString script = ScriptName(f.script);
    const QString actions = QStringLiteral("アクションは初期設定の %1 個です。").arg(Utf8(f.used));
    const bool list = f.name == "BeActions";
    switch (f.kind) {
        case Kind::Unreadable:
            return QStringLiteral("%1 を読み込めませんでした: %2").arg(script, f.found.empty() ? QStringLiteral("ファイルがありません") : Utf8(f.found));
        case Kind::BadBytes:
            return QStringLiteral("%1: CP932 として読めないバイトがありました（\uFFFD として読み込みました）").arg(script);
        case Kind::Syntax:
            return QStringLiteral("%1 の文法に誤りがあります: %2").arg(script, Utf8(f.found)) + (list ? QStringLiteral(" ") + actions : QString());
        case Kind::Thrown:
            return QStringLiteral("%1 の実行中にエラーが起きました: %2").arg(script, Utf8(f.found)) + (list ? QStringLiteral(" ") + actions : QString());
        case Kind::Timeout:
            return QStringLiteral("%1 の実行が終わらないため止めました。").arg(script) + (list ? actions : QString());
        case Kind::OutOfMemory:
            return QStringLiteral("%1 の実行にメモリが足りませんでした。").arg(script) + (list ? actions : QString());
        case Kind::Gap:
            return QStringLiteral("Action%1 がないため、その後ろの %2 個のアクションは読み込みませんでした（%3 個を読み込みました）")
                .arg(f.action).arg(Utf8(f.found), Utf8(f.used));
        case Kind::TooMany:
            return QStringLiteral("アクションが %1 個あります。最初の %2 個を読み込みました").arg(Utf8(f.found), Utf8(f.used));
        case Kind::CountDiffers:
            return QStringLiteral("%1: %2 → %3（zav_action.js のアクションの数）").arg(Place(f), Utf8(f.found), Utf8(f.used));
        case Kind::Missing:
            if (list) return QStringLiteral("%1 を読み込めませんでした。").arg(script) + actions;
            break;
        default: break;
    }
    return Place(f) + QStringLiteral(": ") + Found(f) + QStringLiteral(" → ") + Used(f);
}

}  // namespace

QString ImportQuestionText(ImportOffer offer) {
    if (offer == ImportOffer::TemplateOnly) {
        return QStringLiteral("設定ファイルはまだ保存されていません（初期設定のままです）。"
                              "zav_const.js と zav_action.js から設定を読み込みますか？");
    }
    return QStringLiteral("設定ファイルがありません。zav_const.js と zav_action.js から設定を読み込みますか？");
}

QString ImportNoticeText(const std::vector<ImportFinding>& findings) {
    QString text = QStringLiteral("zav_const.js と zav_action.js から設定を読み込みました。\n"
                                  "読み込めなかったものは初期設定の値にしてあります。\n");
    for (std::size_t i = 0; i < findings.size() && i < kNoticeLines; ++i) text += QStringLiteral("\n") + Line(findings[i]);
    if (findings.size() > kNoticeLines) text += QStringLiteral("\nほか %1 件").arg(findings.size() - kNoticeLines);
    return text;
}
