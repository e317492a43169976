/*
 * Turns findings into text: a fixed word for the kind, and the name of the settings key that a
 * place refers to.
 */
#include "Finding.h"

std::string_view KindWord(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Missing: return "missing";
        case Finding::Kind::Case: return "case";
        case Finding::Kind::Backslash: return "backslash";
        case Finding::Kind::LocalPath: return "local-path";
        case Finding::Kind::Insecure: return "insecure";
        case Finding::Kind::Placeholder: return "placeholder";
        case Finding::Kind::Css: return "css";
        case Finding::Kind::NotImage: return "not-image";
        case Finding::Kind::PageNoScript: return "page-no-script";
        case Finding::Kind::PageOrder: return "page-order";
        case Finding::Kind::PageCharset: return "page-charset";
    }
    return "";
}

std::string PlaceKeyName(const FieldPlace& place) {
    // The most exact name wins: a key of its own, then the action's key for the field, then the
    // action alone, as "Act7". A place with none of these gives an empty string.
    if (place.key) return std::string(place.key->name);
    if (place.action > 0 && place.field) return ActionKeyName(place.action, KeyOf(*place.field));
    if (place.action > 0) return "Act" + std::to_string(place.action);
    return {};
}
