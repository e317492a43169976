// The per-user state folder: drafts of the window and the files earlier outputs replaced, kept
// per site folder and never in it. Everything here throws FileError where the system refuses.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Draft.h"
#include "FileError.h"

// The per-user state folder: on Linux $XDG_STATE_HOME/<app id> (~/.local/state/<app id> when
// that is not an absolute path), on Windows %LOCALAPPDATA%\ZAV Setting. Empty when the system
// names no such place (no home). SetStateFolder replaces it (tests point it elsewhere).
const std::string& StateFolder();
void SetStateFolder(std::string folder);

// The platform's own answer, without SetStateFolder.
std::string DefaultStateFolder();

// What stays kept: at most this many generations of replaced files and as many kept drafts,
// and all of them together no larger than kKeptBytes (the newest one always stays).
inline constexpr std::size_t kKeptGenerations = 20;
inline constexpr std::uintmax_t kKeptBytes = 50u << 20;

using StateClock = std::chrono::system_clock;

// One earlier state of a site: a generation of replaced files or a kept draft.
struct EarlierState {
    enum class Kind { Output, Draft };
    Kind kind;
    std::int64_t time = 0;  // milliseconds since 1970-01-01 UTC, when it was kept
    std::string folder;     // its folder, with the files as they were (Output) or the draft
};

// The draft file's state at start.
struct DraftRead {
    std::optional<Draft> draft;           // the draft, when there is one and it reads
    std::optional<DraftProblem> problem;  // why one that is there was not taken
    std::optional<FileError> failure;     // it could not be read at all
};

// The state of one site folder: base/<folder's name>-<hash of its canonical path>/ holds
// "draft", one folder per earlier state named by its time, and "folder.txt" naming the site.
class SiteState {
public:
    // siteFolder: the folder the window works on; base: the per-user state folder. Touches no file.
    explicit SiteState(const std::string& siteFolder, const std::string& base = StateFolder());

    const std::string& Folder() const { return m_folder; }
    const std::string& SiteFolder() const { return m_site; }
    std::string DraftPath() const;

    // Replaces the draft atomically with bytes, making the folders first.
    void WriteDraft(std::string_view bytes);
    // The draft as it stands; never throws. A file over kDraftLimit is not read whole.
    DraftRead ReadDraft() const;
    // Removes the draft; none there is no problem.
    void RemoveDraft();
    // Moves the draft among the earlier states (kept at now); none there is no problem.
    void KeepDraft(StateClock::time_point now);
    // Moves an unreadable draft out of the way, as "draft-set-aside-<time>", and gives that path.
    std::string SetDraftAside(StateClock::time_point now);

    // A generation being kept: its files are written before an output replaces them; it
    // counts only once committed.
    struct Pending {
        std::string folder;
        std::string final;
    };
    struct KeptFile {
        std::string name;
        std::string bytes;
    };
    // Writes files (each atomically) into a new generation's folder, which lists only once
    // CommitGeneration has run; throws FileError and leaves nothing when one cannot be written.
    Pending BeginGeneration(const std::vector<KeptFile>& files, StateClock::time_point now);
    void CommitGeneration(const Pending& pending);
    // The output failed: the generation goes, as if never begun. Never throws.
    void DropGeneration(const Pending& pending) noexcept;

    // Every earlier state, newest first.
    std::vector<EarlierState> EarlierStates() const;
    // Removes the oldest earlier states beyond kKeptGenerations of each kind and kKeptBytes in all.
    void Prune();

private:
    std::string NewStateFolder(StateClock::time_point now) const;
    void CreateFolder() const;

    std::string m_site;
    std::string m_folder;
};

// The name an earlier state's folder gets: its time in UTC, "2027-01-03T03-47-29.123Z", so
// that names sort as times do; and the time back from such a name.
std::string StateFolderName(StateClock::time_point time);
std::optional<std::int64_t> TimeOfStateFolderName(std::string_view name);
std::int64_t MillisecondsOf(StateClock::time_point time);
