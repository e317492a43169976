/*
 * Builds the action script as one byte string: cached opening lines, one generated line per
 * action, cached closing lines. A single template lays out an action line and takes the text
 * conversion from its caller, so the CP932 line and the UTF-8 line share one layout. The tests
 * that choose between a code and a text also decide what IsWrittenAsText answers, so a changed
 * rule reaches both.
 */
#include "ActionScript.h"

#include <array>

#include "Cp932.h"
#include "Errors.h"
#include "FileIo.h"
#include "Numbers.h"
#include "ScriptText.h"

namespace {

constexpr std::array<std::string_view, 18> kOpeningLines = {{
    "//アクションコレクションクラス",
    kWriterNote,
    "function BeActions()",
    "{",
    "    //ここにペットのアクションを書きます。",
    "    //this.ActionXX  → XXの部分は1からの連番でお願いします。",
    "    //BeAction の引数説明",
    "    //第一引数 : アクション時の画像 IMGタグのSRCで使用します。",
    "    //第二引数 : アクション時のメッセージ",
    "    //              ZAV_Type_AnchorMsg    : アンカータグの後にメッセージ",
    "    //              ZAV_Type_AnchorMsgAft : アンカータグの前にメッセージ",
    "    //              メッセージの設定",
    "    //第三引数 : アクション時の移動",
    "    //              ZAV_Type_NoMove : 移動しない",
    "    //              ZAV_Type_Move   : マウスポインタへ近づく",
    "    //第四引数 : 次のアクションへの間隔(msec)",
    "    //this.Action1 = new BeAction(第一引数, 第二引数, 第三引数, 第四引数);",
    "    //this.Action2 = new BeAction(\"http://example.com/hogehoge.gif\", \"サンプル\", ZAV_Type_Move, "
    "ZAV_Act_S_time);",
}};

static_assert(kOpeningLines.size() + 1 == kFirstActionLine);

constexpr std::array<std::string_view, 13> kClosingLines = {{
    "    ",
    "    return this;",
    "}",
    "//アクションクラス",
    "function BeAction(_image, _message, _move, _time)",
    "{",
    "    this.Image      = _image;",
    "    this.Message    = _message;",
    "    this.Move       = _move;",
    "    this.Time       = _time;",
    "    ",
    "    return this;",
    "}",
}};

// Encoded on the first call and kept until the process ends; later calls return the same string,
// so BuildActionScript copies it before appending.
const std::string& OpeningBytes() {
    static const std::string bytes = EncodeFixedLines(kOpeningLines);
    return bytes;
}

const std::string& ClosingBytes() {
    static const std::string bytes = EncodeFixedLines(kClosingLines);
    return bytes;
}

// Builds action line n from its pieces. text(value, field) gives a field's text as it goes
// into the line: CP932 for the file, or UTF-8 as it stands.
template <typename Text>
void AppendActionPieces(std::string& out, const ActionEntry& entry, int n, Text text) {
    out += "   this.Action";
    out += IntegerToText(n);
    out += " = new BeAction(\"";
    out += text(entry.Image, ActionField::Image);
    out += "\", ";
    if (IsMessageSelector(entry.Message)) {
        constexpr std::string_view kSelectors[] = {"ZAV_Type_NoMessage, ", "ZAV_Type_AnchorMsg, ",
                                                   "ZAV_Type_AnchorMsgAft, "};
        // Only "0", "1" or "2" gets here, so the subtraction gives an index from 0 to 2: "2" picks
        // ZAV_Type_AnchorMsgAft.
        out += kSelectors[static_cast<std::size_t>(entry.Message[0] - '0')];
    } else {
        out += '"';
        out += text(entry.Message, ActionField::Message);
        out += "\", ";
    }
    // Only the exact text "0" means no move; an empty text or "00" becomes ZAV_Type_Move.
    out += entry.Move == "0" ? "ZAV_Type_NoMove, " : "ZAV_Type_Move, ";
    if (IsDefaultTime(entry.Time)) {
        out += "ZAV_Act_S_time);";
    } else {
        // Written without quotes, unlike the image and message: a time of 500 ends the line with
        // 500);
        out += text(entry.Time, ActionField::Time);
        out += ");";
    }
}

void AppendActionLine(std::string& out, const ActionEntry& entry, int n) {
    AppendActionPieces(out, entry, n, [n](const std::string& value, ActionField field) {
        return EncodeCp932Line(value, FieldPlace::Action(n, field));
    });
    out += kLineEnd;
}

}  // namespace

bool IsMessageSelector(std::string_view message) { return message == "0" || message == "1" || message == "2"; }

bool IsDefaultTime(std::string_view time) { return time.empty(); }

bool IsWrittenAsText(ActionField field, std::string_view text) {
    switch (field) {
        case ActionField::Image: return true;
        case ActionField::Message: return !IsMessageSelector(text);
        case ActionField::Move: return false;
        case ActionField::Time: return !IsDefaultTime(text);
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return false;
}

std::string BuildActionLine(const ActionEntry& entry, int n) {
    std::string line;
    AppendActionLine(line, entry, n);
    return line;
}

std::string ActionScriptPath() { return JoinPath(ProgramFolder(), kActionScriptName); }

std::string BuildActionScript(const SettingsRecord& record) {
    const int count = record.ZAV_Pet_Action_Count;
    // The table has no slot behind the last one; reading on would read beyond the record.
    CheckActionCount(record);
    std::string bytes = OpeningBytes();
    // 128 bytes per action only saves regrowth; longer lines still fit. The clamp is for a
    // negative count, which would turn into a huge size when cast.
    bytes.reserve(OpeningBytes().size() + ClosingBytes().size() +
                  static_cast<std::size_t>(count > 0 ? count : 0) * 128);
    for (int n = 1; n <= count; ++n) {
        AppendActionLine(bytes, record.ActionTable[static_cast<std::size_t>(n - 1)], n);
    }
    bytes += ClosingBytes();
    return bytes;
}

void WriteActionScript(const SettingsRecord& record) {
    ReplaceFileAtomically(ActionScriptPath(), BuildActionScript(record));
}

std::string ActionLineText(const ActionEntry& entry, int n) {
    std::string line;
    // The return type is spelled out because a lambda without it would return a copy of each text.
    AppendActionPieces(line, entry, n,
                       [](const std::string& value, ActionField) -> const std::string& { return value; });
    return line;
}
