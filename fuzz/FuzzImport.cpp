// Any bytes as what the import reads: the first byte chooses. As an answer of the script child
// (any bytes, garbled or cut short), the parent's check must give a record whose every text
// CP932 holds within the settings file's 1,024 bytes, and an answer written again from that
// record must read back as the same record and findings. As the two scripts (split at the
// first NUL), the reading itself, in this process with a short deadline, must neither crash nor
// trip a sanitizer, and its answer must always read to its end. The requests of both kinds of
// child run and the page run's answer must read or be refused, never crash; and the framing of
// all of them must give back, written again, the very records it read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Cp932.h"
#include "ChildMessage.h"
#include "ImportAnswer.h"
#include "PageRun.h"
#include "Profile.h"
#include "ChildImport.h"
#include "basINI.h"
#include "basMain.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_import: %s\n", what);
    std::abort();
}

void RequireKeepable(const std::string& text) {
    const std::optional<std::string> bytes = TryEncodeCp932(text);
    Require(bytes.has_value(), "a text CP932 cannot hold reached the record");
    Require(bytes->size() <= kMaxValueBytes, "a text longer than the settings file keeps reached the record");
}

// What the parent makes of an answer, checked.
ImportResult Checked(const ChildOutcome& outcome) {
    ImportResult read = ReadAnswer(outcome);
    const SettingsRecord& record = read.record;
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text) RequireKeepable(record.*key.text);
    }
    Require(record.ZAV_Pet_Action_Count >= 0 && record.ZAV_Pet_Action_Count <= kActionSlots, "count out of range");
    for (int n = 0; n < record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n)];
        for (const ActionKey& key : kActionKeys) RequireKeepable(entry.*key.member);
        Require(entry.Move == "0" || entry.Move == "1", "a move that is no code");
    }
    for (const ImportFinding& f : read.findings) {
        Require(!f.place.key || (f.place.key >= kSettingKeys.data() && f.place.key < kSettingKeys.data() + kSettingKeys.size()),
                "no key");
        Require(SanitizeUtf8(f.found) == f.found && SanitizeUtf8(f.used) == f.used, "a finding's text is no UTF-8");
    }
    EncodeSettingsFrom(DefaultIniBytes(), record);  // throws EncodeError, ending the run, on a text it cannot write
    return read;
}

// The records of any bytes as a message, written again, read back the same.
void CheckFraming(std::string_view bytes) {
    const std::size_t kindEnd = bytes.find('\n');
    const std::string_view kind = bytes.substr(0, kindEnd);
    MessageReader in(bytes, kind);
    MessageWriter out(kind);
    std::vector<MessageRecord> records;
    while (std::optional<MessageRecord> r = in.Next()) {
        out.Begin(r->tag);
        for (const std::string& field : r->fields) out.Text(field);
        out.Put();
        records.push_back(std::move(*r));
    }
    out.End();
    MessageReader again(out.Message(), kind);
    for (const MessageRecord& record : records) {
        const std::optional<MessageRecord> r = again.Next();
        Require(r && r->tag == record.tag && r->fields == record.fields, "a record does not come back the same");
    }
    Require(!again.Next() && again.Complete(), "a message written again does not end where it should");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadRequest(bytes);
    ReadPageRunRequest(bytes);
    ReadPageRunAnswer({ChildOutcome::End::Exited, 0, std::string(bytes)}, data[0]);
    CheckFraming(bytes);
    if (data[0] % 2 == 0) {
        const ChildOutcome outcome{data[0] % 4 == 0 ? ChildOutcome::End::Exited : ChildOutcome::End::TimedOut, 0,
                                   std::string(bytes)};
        const ImportResult first = Checked(outcome);
        const ImportResult again = Checked({ChildOutcome::End::Exited, 0, WriteAnswer(first)});
        Require(again.record == first.record, "a checked record does not come back the same");
        Require(again.findings == first.findings, "checked findings do not come back the same");
        return 0;
    }
    const std::size_t split = bytes.find('\0');
    const std::string_view constBytes = bytes.substr(0, split);
    const std::string_view actionBytes = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    const ImportResult result = ImportInProcess(constBytes, actionBytes,
                                                     ReadTimesOf(JsHeap::Clock::now(), std::chrono::milliseconds(200)));
    const ImportResult read = Checked({ChildOutcome::End::Exited, 0, WriteAnswer(result)});
    for (const ImportFinding& f : read.findings) {
        Require(f.kind != ImportFinding::Kind::ReaderCrashed, "the child's own answer does not read");
    }
    return 0;
}
