// The Japanese wording of why a file could not be read or replaced: one sentence per kind of
// FileError, so that every box that tells of a file problem says it the same way.
#pragma once

#include <QString>

class FileError;

// Why it failed, without the file's name: the kind's own sentence, or the system's reason
// when the system refused (Kind::System).
QString FileErrorReasonText(const FileError& error);
