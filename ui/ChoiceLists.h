// The two choice lists that show a flag text of the settings as a word.
#pragma once

#include <QString>

#include <string>

struct ChoiceList {
    QString first;   // stands for any stored text but "0"
    QString second;  // stands for "0"
};

// Cookie choice of cboZAV_Pet_Use_Cookie: "使用する" / "使用しない".
const ChoiceList& CookieChoice();
// Move choice of cboAct_Move and column 3 of lsvAction: "移動する" / "移動しない".
const ChoiceList& MoveChoice();

// Stored text to word: exactly "0" gives the second item, anything else the first.
QString ChoiceWord(const ChoiceList& list, const std::string& stored);
// Word to stored text: the second item gives "0", anything else "1".
std::string ChoiceStored(const ChoiceList& list, const QString& word);
