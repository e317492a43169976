// The Japanese texts of reading the settings back from the two scripts at start: the question,
// and the notice of what could not be read.
#pragma once

#include <QString>

#include <vector>

#include "ScriptImport.h"

// "設定ファイルがありません。zav_const.js と zav_action.js から設定を読み込みますか？"
QString ImportQuestionText(ImportOffer offer);

// One line per finding, "where: found → used" as the start-up notice of the settings file has
// it, after a heading that says the template's values are used for these. Long lists end in a
// count of the rest.
QString ImportNoticeText(const std::vector<ImportFinding>& findings);
