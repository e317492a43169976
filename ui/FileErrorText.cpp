/*
 * Maps the kind of a file error to one fixed Japanese sentence, with the system's own reason as
 * the fallback.
 */
#include "FileErrorText.h"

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
            // The one sentence that also carries the system's reason, in its brackets.
            return QStringLiteral("ファイルのアクセス制御リスト（ACL）または拡張属性を引き継げないため、置き換えません（%1）。")
                .arg(system);
        // Leaves the switch, as a kind without a case does, and returns the bare reason.
        case FileError::Kind::System: break;
    }
    return system;
}
