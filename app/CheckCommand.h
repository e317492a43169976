// `zav_setting --check [FOLDER] [--page PAGE]`: the site check's findings on standard output,
// one line each, with no window and nothing written.
#pragma once

#include "CommandLine.h"

// Reads the folder's settings file as the start reads it (CP932 unless its byte-order mark
// says otherwise), or with no settings file both scripts as the import reads them, checks
// them (and the page, with --page) and prints CheckLineText for each finding. No FOLDER: the
// current folder. Returns 0 with no finding, 1 with findings, 2 when the folder, the settings,
// the scripts or the page cannot be read (a line on standard error says why).
int RunCheckCommand(const CommandLine& line);
