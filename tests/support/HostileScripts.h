// Lines that an attacker appends to the scripts the tool writes, one family of attack each in
// its smallest form: the import must come back within its deadline with the program alive,
// and what it reads must be fit for the settings file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct HostileScript {
    const char* name;
    bool inConst;      // appended to zav_const.js, else to zav_action.js
    std::string line;  // UTF-8
};

const std::vector<HostileScript>& HostileScripts();

inline void PrintTo(const HostileScript& script, std::ostream* out) { *out << script.name; }

// The bytes of the tool's own scripts for its template with the case's line appended.
struct HostileBytes {
    std::string constBytes;
    std::string actionBytes;
};
HostileBytes HostileScriptBytes(const HostileScript& script);
