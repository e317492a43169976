#include "ConstScript.h"

#include <array>
#include <vector>

#include "Cp932.h"
#include "FileIo.h"
#include "ScriptText.h"

namespace {

enum class LineKind {
    Comment,  // the whole line as given
    Empty,    // CR LF alone
    Setting,  // a declaration whose value is the basic setting of that name
    Fixed     // a declaration with a fixed value
};

constexpr int kNoComment = -1;

struct ConstLine {
    LineKind kind;
    std::string_view name;        // the variable (and setting) name, or a comment line's whole text
    std::string_view value = {};  // a fixed declaration's value
    int spaces = kNoComment;      // spaces between ";" and the comment
    std::string_view comment = {};
    const SettingKey* key = nullptr;  // a setting's key
};

constexpr ConstLine Comment(std::string_view text) { return {LineKind::Comment, text}; }
constexpr ConstLine Empty() { return {LineKind::Empty, {}}; }
// The key is found when compiling: a name that is no setting does not compile.
consteval ConstLine Setting(std::string_view name, int spaces, std::string_view comment) {
    return {.kind = LineKind::Setting, .name = name, .spaces = spaces, .comment = comment, .key = &SettingKeyNamed(name)};
}
constexpr ConstLine Fixed(std::string_view name, std::string_view value, int spaces = kNoComment,
                          std::string_view comment = {}) {
    return {LineKind::Fixed, name, value, spaces, comment};
}

// The page-side script reads these names, codes and comments as they stand.
constexpr std::array<ConstLine, 43> kConstLines = {{
    Comment("//基本設定ファイル"),
    Comment(kWriterNote),
    Setting("ZAV_Pet_Name", 27, "//ペット名"),
    Setting("ZAV_Pet_Top", 27, "//ペット初期表示位置 Top"),
    Setting("ZAV_Pet_Left", 27, "//ペット初期表示位置 Left"),
    Setting("ZAV_Pet_Action_Count", 27, "//アクションの数"),
    Setting("ZAV_Pet_Use_Cookie", 28, "//クッキーの使用:1  不使用:0"),
    Setting("ZAV_Pet_Cookie_Date", 27, "//クッキーの有効期限(日数)"),
    Setting("ZAV_Pet_Default_Time", 24, "//デフォルト時の次のアクションへの間隔"),
    Setting("ZAV_Pet_Default_Image", 2, "//デフォルト時の画像"),
    Setting("ZAV_Pet_DD_Image", 2, "//D&D時の画像"),
    Setting("ZAV_Pet_Message_Left", 27, "//メッセージ枠の表示位置 Left"),
    Setting("ZAV_Pet_Message_Top", 26, "//メッセージ枠の表示位置 Top"),
    Empty(),
    Setting("ZAV_Cookie_Count_Msg", 3, "//クッキー使用時のメッセージ"),
    Setting("ZAV_AnchorMsg_Msg", 11, "//アンカーの後ろのメッセージ"),
    Setting("ZAV_AnchorMsgAft_Msg", 5, "//アンカーの前のメッセージ"),
    Empty(),
    Setting("ZAV_Act_S_time", 25, "//次のアクションへの間隔"),
    Setting("ZAV_Move_Spd", 26, "//ペット移動時のスピード 値が小さいと早くなり、大きいと遅くなります"),
    Setting("ZAV_NextAct_Pst", 27, "//100にするとデフォルトと交互になります。"),
    Empty(),
    Setting("ZAV_Msg_Border", 12, "//メッセージ枠のborder設定"),
    Setting("ZAV_Msg_BackgroundColor", 22, "//メッセージ枠の背景色"),
    Setting("ZAV_Msg_FontSize", 24, "//メッセージ枠のフォントサイズ"),
    Setting("ZAV_Msg_Width", 22, "//メッセージ枠の横幅"),
    Setting("ZAV_Msg_Height", 23, "//メッセージ枠の縦幅"),
    Empty(),
    Fixed("ZAV_Cookie_Exp", "1000*60*60*24", 16, "//クッキーの有効期限用定数"),
    Setting("ZAV_Cookie_Name", 7, "//クッキー名"),
    Fixed("ZAV_Cookie_Digits", "4", 28, "//４桁用"),
    Empty(),
    Comment("//以下定数のため編集しないようにしてください。"),
    Fixed("ZAV_Type_NoMove", "0"),
    Fixed("ZAV_Type_Move", "1"),
    Empty(),
    Fixed("ZAV_Type_NoMessage", "0"),
    Fixed("ZAV_Type_AnchorMsg", "1"),
    Fixed("ZAV_Type_AnchorMsgAft", "2"),
    Empty(),
    Fixed("ZAV_Img_Tag_ID", "\"rupImgTagId\""),
    Fixed("ZAV_Span_Tag_ID", "\"rupSpanTagId\""),
    Fixed("ZAV_Msg_Tag_ID", "\"rupMsgTagId\""),
}};

// Names are padded to this width, so that "=" stands in column 29 and the value begins in 31.
constexpr std::size_t kNameWidth = 24;

// One line as CP932 bytes around its value: a setting's value goes between head and tail;
// every other line is whole in head.
struct EncodedLine {
    const SettingKey* key = nullptr;
    std::string head;
    std::string tail;
};

std::string EncodeOneLine(std::string_view text) { return EncodeFixedLines(std::span(&text, 1)); }

// A declaration's text before its value: "var ", the padded name, "= ".
std::string DeclarationHead(const ConstLine& line) {
    std::string head = "var ";
    head += line.name;
    head.append(kNameWidth - line.name.size(), ' ');
    head += "= ";
    return head;
}

// A declaration's text after its value: ";", then the spaces and the comment, if any.
std::string DeclarationTail(const ConstLine& line) {
    std::string tail = ";";
    if (line.spaces != kNoComment) {
        tail.append(static_cast<std::size_t>(line.spaces), ' ');
        tail += line.comment;
    }
    return tail;
}

EncodedLine EncodeLine(const ConstLine& line) {
    if (line.kind == LineKind::Comment) return {nullptr, EncodeOneLine(line.name), {}};
    if (line.kind == LineKind::Empty) return {nullptr, EncodeOneLine({}), {}};

    const std::string head = DeclarationHead(line);
    const std::string tail = DeclarationTail(line);
    if (line.kind == LineKind::Fixed) return {nullptr, EncodeOneLine(head + std::string(line.value) + tail), {}};
    return {line.key, head, EncodeOneLine(tail)};
}

// The fixed parts are the same on every call; encoding them once keeps the writer cheap.
const std::vector<EncodedLine>& EncodedLines() {
    static const std::vector<EncodedLine> lines = [] {
        std::vector<EncodedLine> encoded;
        for (const ConstLine& line : kConstLines) encoded.push_back(EncodeLine(line));
        return encoded;
    }();
    return lines;
}

}  // namespace

std::string ConstScriptPath() { return JoinPath(ProgramFolder(), kConstScriptName); }

std::string BuildConstScript(const SettingsRecord& record) {
    std::string bytes;
    bytes.reserve(4096);
    for (const EncodedLine& line : EncodedLines()) {
        bytes += line.head;
        if (!line.key) continue;
        bytes +=
            EncodeCp932Line(StoredValue(FieldText(record, *line.key), line.key->form), FieldPlace::Setting(*line.key));
        bytes += line.tail;
    }
    return bytes;
}

const SettingKey* ConstLineKey(int line) {
    if (line < 1 || line > static_cast<int>(kConstLines.size())) return nullptr;
    return EncodedLines()[static_cast<std::size_t>(line - 1)].key;
}

std::string ConstLineText(const SettingKey& key, std::string_view text) {
    for (const ConstLine& line : kConstLines) {
        if (line.kind == LineKind::Setting && line.name == key.name) {
            return DeclarationHead(line) + StoredValue(text, key.form) + DeclarationTail(line);
        }
    }
    return {};
}

void WriteConstScript(const SettingsRecord& record) {
    ReplaceFileAtomically(ConstScriptPath(), BuildConstScript(record));
}
