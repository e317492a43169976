// The embedded JavaScript engine (Duktape), used only to check and to read back the scripts
// this tool writes. A heap has the engine's own built-ins and no host function: a script can
// reach no file, no process and no output. Texts in and out are UTF-8 (a lone surrogate comes
// out in the three-byte form that valid UTF-8 never holds). This unit alone sees the engine's
// own header.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct duk_hthread;
typedef struct duk_hthread duk_context;

// Why a piece of script did not compile or run.
struct JsFailure {
    enum class Kind { Syntax, Thrown, Timeout, OutOfMemory };
    Kind kind;
    std::string message;  // the engine's own message ("SyntaxError: unterminated string (line 1)")

    bool operator==(const JsFailure&) const = default;
};

// One element of a list a script gave, as read from the engine.
struct JsValue {
    enum class Type { Undefined, Null, Boolean, Number, String, Symbol, Object, Function };
    Type type = Type::Undefined;
    // Boolean: "true" or "false"; Number: the engine's text of it ("1e+30", "NaN"); String: the
    // string's text.
    std::string text;
    // Object and Function: the index of the first of the list's leading `identities` elements
    // that is this very object, or -1.
    int same = -1;

    bool operator==(const JsValue&) const = default;
};

using JsList = std::variant<std::vector<JsValue>, JsFailure>;

// hook is called before every compile and run of any heap, from the thread that starts it
// (nullptr: none). The scripts' child sends the parts of its answer there, as a run may not end.
void SetBeforeEngineRuns(void (*hook)());

class JsHeap {
public:
    using Clock = std::chrono::steady_clock;

    // A script of the tool's own needs a few megabytes; a loop that only grows a string must
    // not take the machine's memory.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(64) << 20;

    // deadline: when every run of this heap is stopped with Kind::Timeout; the runs share it.
    // memoryLimit: how many bytes the heap may hold; an allocation beyond it fails, which the
    // script sees as an error (Kind::OutOfMemory) and the heap survives.
    explicit JsHeap(Clock::time_point deadline, std::size_t memoryLimit = kDefaultMemoryLimit);
    // The same with a deadline of budget from now.
    explicit JsHeap(std::chrono::milliseconds budget = std::chrono::milliseconds(2000),
                    std::size_t memoryLimit = kDefaultMemoryLimit);
    ~JsHeap();
    JsHeap(const JsHeap&) = delete;
    JsHeap& operator=(const JsHeap&) = delete;

    // Compiles source as a program without running any of it. nullopt when it compiles.
    std::optional<JsFailure> Compile(std::string_view source, std::string_view fileName = "script");

    // Compiles and runs source as a program in the heap's global scope. nullopt when it ran to
    // its end.
    std::optional<JsFailure> Evaluate(std::string_view source, std::string_view fileName = "script");

    // Runs source, whose completion value (the value of its last expression statement) is an
    // array, and reads its elements 0 .. length-1. The reading runs in the same protected call
    // under the same deadline, since an accessor or a prototype's element runs script code; a
    // completion value that is no array gives an empty list. A string element longer than
    // maxText bytes is cut to at most maxText on a UTF-8 character before it is copied, so that
    // one huge string listed many times costs no more than a short one.
    static constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);
    JsList EvaluateList(std::string_view source, std::size_t identities = 0, std::string_view fileName = "script",
                        std::size_t maxText = kWholeText);

    // Moves the deadline of the runs to come.
    void SetDeadline(Clock::time_point deadline) { m_end = deadline; }

    // Whether a run has passed the deadline; called by the engine.
    bool PastDeadline() const;

private:
    enum class RunMode { CompileOnly, Execute, ExecuteList };
    std::optional<JsFailure> Run(std::string_view source, std::string_view fileName, RunMode mode);
    static int ReadList(duk_context* ctx, void* udata);

    static void* Allocate(void* heap, std::size_t size);
    static void* Reallocate(void* heap, void* block, std::size_t size);
    static void Free(void* heap, void* block);

    duk_context* m_ctx = nullptr;
    std::size_t m_memoryLimit;
    std::size_t m_memoryUsed = 0;
    Clock::time_point m_end;
    // The end of the run under way; outside a run it has passed, so that script code the engine
    // starts by itself (a finalizer, the toString of a thrown value) stops at once.
    Clock::time_point m_deadline = Clock::time_point::min();
    // For ReadList: how many leading elements objects are compared with, and the list read.
    std::size_t m_identities = 0;
    std::size_t m_maxText = kWholeText;
    std::vector<JsValue> m_list;
};
