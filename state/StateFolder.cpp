/*
 * Gives each site folder a folder of its own under the state folder, and keeps there the current
 * draft, kept drafts and generations of replaced files. BeginGeneration writes a generation under
 * an incomplete name, CommitGeneration renames it to its final one, and DropGeneration removes it
 * instead. KeepDraft and CommitGeneration end in Prune, which counts on EarlierStates listing the
 * newest first. The time in a folder's name is its only record of age, so StateFolderName and
 * TimeOfStateFolderName must agree on the format.
 */
#include "StateFolder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "FileIo.h"
#include "Fnv1a.h"

namespace {

constexpr std::string_view kDraftName = "draft";
constexpr std::string_view kSiteNoteName = "folder.txt";
constexpr std::string_view kSetAsidePrefix = "draft-set-aside-";
constexpr std::string_view kIncompletePrefix = ".incomplete-";
// The files of a generation are the site's own; a kept draft's folder holds this one file.
constexpr std::string_view kKeptDraftName = "draft";

// The default is worked out at the first call and kept. SetStateFolder overwrites this same
// string, which reaches a SiteState built later but not one that already has its path.
std::string& StateFolderStorage() {
    static std::string folder = DefaultStateFolder();
    return folder;
}

// The site folder's own name, as far as every file system takes it, so that a user browsing
// the state folder knows which site is which; the hash keeps two folders of one name apart.
std::string SiteFolderName(const std::string& canonical) {
    std::string base = canonical;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    const std::size_t cut = base.find_last_of("/\\");
    if (cut != std::string::npos) base = base.substr(cut + 1);
    std::string name;
    for (const char c : base) {
        const auto u = static_cast<unsigned char>(c);
        const bool forbidden = u < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name += forbidden ? '_' : c;
    }
    // At most 40 bytes, never cut inside a UTF-8 sequence; no dot or blank at the end (Windows).
    if (name.size() > 40) {
        // name[40] is the first byte cut off; while it is a continuation byte, the cut would split
        // a character, so it moves back. Fourteen characters of three bytes (42 bytes) are cut at
        // 39, leaving thirteen whole ones.
        std::size_t end = 40;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        name.resize(end);
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // A root such as "/" leaves an empty name, which becomes "site"; ".config" becomes
    // "site.config", so the folder is not a hidden one.
    if (name.empty() || name.front() == '.') name = "site" + name;
    // Sixteen hex digits, padded with zeros, and the terminator.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(canonical)));
    return name + "-" + hash;
}

bool IsKeptDraft(const std::string& folder) { return FileExists(JoinPath(folder, kKeptDraftName)); }

}  // namespace

const std::string& StateFolder() { return StateFolderStorage(); }

void SetStateFolder(std::string folder) { StateFolderStorage() = std::move(folder); }

std::int64_t MillisecondsOf(StateClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

std::string StateFolderName(StateClock::time_point time) {
    const std::int64_t ms = MillisecondsOf(time);
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[96];
    // Dashes stand between hours, minutes and seconds because Windows allows no colon in a file
    // name.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

std::optional<std::int64_t> TimeOfStateFolderName(std::string_view name) {
    // "2027-01-03T03-47-29.123Z", perhaps with "-2" and so on after it when two fell in one ms.
    if (name.size() < 24 || name[23] != 'Z') return std::nullopt;
    int fields[7] = {};
    const std::size_t starts[7] = {0, 5, 8, 11, 14, 17, 20};
    const std::size_t lengths[7] = {4, 2, 2, 2, 2, 2, 3};
    for (int i = 0; i < 7; ++i) {
        const char* begin = name.data() + starts[i];
        const auto [end, error] = std::from_chars(begin, begin + lengths[i], fields[i]);
        // from_chars is content with fewer characters than it is offered: "1x" as a month would
        // read as 1, and only the comparison of end refuses it.
        if (error != std::errc() || end != begin + lengths[i]) return std::nullopt;
    }
    if (name[4] != '-' || name[7] != '-' || name[10] != 'T' || name[13] != '-' || name[16] != '-' || name[19] != '.') {
        return std::nullopt;
    }
    // Days from the civil date (Howard Hinnant's algorithm), so no time zone takes part.
    const int y = fields[0] - (fields[1] <= 2);
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. For 2027-01-03, y is 2026, era 5, yoe 26, doy 306 + 2 = 308 and
    // doe 9490 + 6 - 0 + 308 = 9804, which gives 730485 + 9804 - 719468 = 20821 days since
    // 1970-01-01.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (fields[1] + (fields[1] > 2 ? -3 : 9)) + 2) / 5 + fields[2] - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return ((days * 24 + fields[3]) * 60 + fields[4]) * 60000 + fields[5] * 1000 + fields[6];
}

// m_folder is built from m_site, so m_site has to stay declared before it in the class.
SiteState::SiteState(const std::string& siteFolder, const std::string& base)
    : m_site(CanonicalFolder(siteFolder)), m_folder(JoinPath(base, SiteFolderName(m_site))) {}

std::string SiteState::DraftPath() const { return JoinPath(m_folder, kDraftName); }

void SiteState::CreateFolder() const {
    CreateFolders(m_folder);
    const std::string note = JoinPath(m_folder, kSiteNoteName);
    // Only for a user who browses the state folder: nothing reads it, so it may fail.
    try {
        if (!FileExists(note)) ReplaceFileAtomically(note, m_site + "\n");
    } catch (const FileError&) {}
}

void SiteState::WriteDraft(std::string_view bytes) {
    CreateFolder();
    ReplaceFileAtomically(DraftPath(), bytes);
}

// All three members stay empty when there is no draft, which is how a caller tells that from a
// draft that was refused or could not be read.
DraftRead SiteState::ReadDraft() const {
    DraftRead read;
    try {
        const std::optional<std::string> bytes = ReadWholeFile(DraftPath(), kDraftLimit);
        if (!bytes) return read;
        auto decoded = DecodeDraft(*bytes);
        if (auto* draft = std::get_if<Draft>(&decoded)) {
            read.draft = std::move(*draft);
        } else {
            read.problem = std::get<DraftProblem>(decoded);
        }
    } catch (const FileError& error) {
        // A file over the limit arrives as an exception but is reported as a problem of the draft,
        // beside the ones DecodeDraft finds; other errors are failures of the system.
        if (error.GetKind() == FileError::Kind::TooLarge) {
            read.problem = DraftProblem::TooLarge;
        } else {
            read.failure = error;
        }
    }
    return read;
}

void SiteState::RemoveDraft() {
    if (FileExists(DraftPath())) RemovePath(DraftPath());
}

std::string SiteState::NewStateFolder(StateClock::time_point now) const {
    const std::string name = StateFolderName(now);
    std::string folder = JoinPath(m_folder, name);
    for (int n = 2; FileExists(folder) || FileExists(JoinPath(m_folder, std::string(kIncompletePrefix) + name)); ++n) {
        folder = JoinPath(m_folder, name + "-" + std::to_string(n));
    }
    return folder;
}

void SiteState::KeepDraft(StateClock::time_point now) {
    if (!FileExists(DraftPath())) return;
    const std::string folder = NewStateFolder(now);
    CreateFolders(folder);
    // The file's name inside the new folder is what IsKeptDraft looks for to tell a kept draft
    // from a generation.
    RenamePath(DraftPath(), JoinPath(folder, kKeptDraftName));
    Prune();
}

std::string SiteState::SetDraftAside(StateClock::time_point now) {
    // The prefix keeps this file out of EarlierStates, where a name has to begin with a year, so
    // Prune never removes it.
    const std::string aside = JoinPath(m_folder, std::string(kSetAsidePrefix) + StateFolderName(now));
    RenamePath(DraftPath(), aside);
    return aside;
}

SiteState::Pending SiteState::BeginGeneration(const std::vector<KeptFile>& files, StateClock::time_point now) {
    CreateFolder();
    Pending pending;
    pending.final = NewStateFolder(now);
    // Takes the name back out of the path, past m_folder and one separator, so that a suffix such
    // as "-2" is carried into the incomplete name too.
    const std::string name = pending.final.substr(m_folder.size() + 1);
    // A name that begins with this prefix has no year in front, so EarlierStates passes over the
    // folder until the commit renames it.
    pending.folder = JoinPath(m_folder, std::string(kIncompletePrefix) + name);
    try {
        CreateFolders(pending.folder);
        for (const KeptFile& file : files) ReplaceFileAtomically(JoinPath(pending.folder, file.name), file.bytes);
        SyncFolder(pending.folder);
    } catch (const FileError&) {
        // Clears away the files already written. DropGeneration swallows its own FileError, so the
        // caller gets the one that stopped the writing.
        DropGeneration(pending);
        throw;
    }
    return pending;
}

void SiteState::CommitGeneration(const Pending& pending) {
    // One rename makes the whole generation appear at once. Prune has to follow it, so that the
    // new generation is counted among the states.
    RenamePath(pending.folder, pending.final);
    SyncFolder(m_folder);
    Prune();
}

void SiteState::DropGeneration(const Pending& pending) noexcept {
    try {
        RemovePath(pending.folder);
    } catch (const FileError&) {
        // Left as it is: the list never shows an incomplete generation.
    }
}

std::vector<EarlierState> SiteState::EarlierStates() const {
    std::vector<EarlierState> states;
    for (const std::string& name : ListFolder(m_folder).value_or(std::vector<std::string>{})) {
        const std::optional<std::int64_t> time = TimeOfStateFolderName(name);
        const std::string folder = JoinPath(m_folder, name);
        if (!time || !IsFolder(folder)) continue;
        states.push_back({IsKeptDraft(folder) ? EarlierState::Kind::Draft : EarlierState::Kind::Output, *time, folder});
    }
    std::sort(states.begin(), states.end(), [](const EarlierState& a, const EarlierState& b) {
        // Equal times fall back on the path: "...Z-2" compares greater than "...Z", so the later
        // of the two comes first.
        return a.time != b.time ? a.time > b.time : a.folder > b.folder;
    });
    return states;
}

void SiteState::Prune() {
    std::vector<EarlierState> states = EarlierStates();
    std::size_t outputs = 0, drafts = 0;
    std::uintmax_t bytes = 0;
    std::vector<std::string> doomed;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The count is kept per kind, while bytes adds up both kinds.
        std::size_t& count = states[i].kind == EarlierState::Kind::Output ? outputs : drafts;
        const std::uintmax_t size = FolderSize(states[i].folder);
        // The newest state stays whatever its size. A state that does not fit is skipped without
        // adding to bytes, so a smaller, older one may still stay: with 30, 15, 10 and 4 MiB, the
        // third would make 55 and goes, and the fourth makes 49 and stays.
        if (i > 0 && (count >= kKeptGenerations || bytes + size > kKeptBytes)) {
            doomed.push_back(states[i].folder);
            continue;
        }
        ++count;
        bytes += size;
    }
    for (const std::string& folder : doomed) RemovePath(folder);
}
