/*
 * The default is the executable's folder, whatever the environment holds; no user database is
 * asked.
 */
#include "CommandLine.h"
#include "CommandLine_p.h"

const DefaultFolderRule kDefaultFolderRule = DefaultFolderRule::ExecutableFolder;

std::string UserDatabaseHome() { return {}; }

std::string DefaultFolder(const FolderEnvironment& environment) { return environment.executableFolder; }
