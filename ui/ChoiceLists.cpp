/*
 * Holds the word pairs for the settings' flags and translates both ways; each pair is built at its
 * first use and handed out by reference afterwards.
 */
#include "ChoiceLists.h"

const ChoiceList& CookieChoice() {
    static const ChoiceList list{QStringLiteral("使用する"), QStringLiteral("使用しない")};
    return list;
}

const ChoiceList& MoveChoice() {
    static const ChoiceList list{QStringLiteral("移動する"), QStringLiteral("移動しない")};
    return list;
}

QString ChoiceWord(const ChoiceList& list, const std::string& stored) {
    return stored == "0" ? list.second : list.first;
}

std::string ChoiceStored(const ChoiceList& list, const QString& word) { return word == list.second ? "0" : "1"; }
