// Every sentence the user reads, worded once. The core reports kinds and what they are about;
// this unit turns them into Japanese, so that each message has one wording wherever it is shown.
#pragma once

#include <QString>

#include <vector>

#include "ScriptImport.h"

class FileError;

// Files

// Why it failed, without the file's name: the kind's own sentence, or the system's reason
// when the system refused (Kind::System).
QString FileErrorReasonText(const FileError& error);

// Reading the settings back from the two scripts at start

// "設定ファイルがありません。zav_const.js と zav_action.js から設定を読み込みますか？"
QString ImportQuestionText(ImportOffer offer);

// One line per finding, "where: found → used" as the start-up notice of the settings file has
// it, after a heading that says the template's values are used for these. Long lists end in a
// count of the rest.
QString ImportNoticeText(const std::vector<ImportFinding>& findings);
