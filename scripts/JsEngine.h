// The embedded JavaScript engine (Duktape), used only to check and to read back the scripts
// this tool writes. A heap has the engine's own built-ins and no host function: a script can
// reach no file, no process and no output. Texts in and out are UTF-8.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct duk_hthread;
typedef struct duk_hthread duk_context;

// Why a piece of script did not compile or run.
struct JsFailure {
    enum class Kind { Syntax, Thrown, Timeout, OutOfMemory };
    Kind kind;
    std::string message;  // the engine's own message ("SyntaxError: unterminated string (line 1)")
};

class JsHeap {
public:
    // A script of the tool's own needs a few megabytes; a loop that only grows a string must
    // not take the machine's memory.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(64) << 20;

    // budget: how long one Evaluate may run before it is stopped with Kind::Timeout.
    // memoryLimit: how many bytes the heap may hold; an allocation beyond it fails, which the
    // script sees as an error (Kind::OutOfMemory) and the heap survives.
    explicit JsHeap(std::chrono::milliseconds budget = std::chrono::milliseconds(2000),
                    std::size_t memoryLimit = kDefaultMemoryLimit);
    ~JsHeap();
    JsHeap(const JsHeap&) = delete;
    JsHeap& operator=(const JsHeap&) = delete;

    // Compiles source as a program without running any of it. nullopt when it compiles.
    std::optional<JsFailure> Compile(std::string_view source, std::string_view fileName = "script");

    // Compiles and runs source as a program in the heap's global scope. Leaves nothing on the
    // value stack. nullopt when it ran to its end.
    std::optional<JsFailure> Evaluate(std::string_view source, std::string_view fileName = "script");

    // As Evaluate, but when it ran to its end the program's completion value (the value of its
    // last expression statement) is left on top of the value stack; the caller pops it. On a
    // failure nothing is left.
    std::optional<JsFailure> EvaluateValue(std::string_view source, std::string_view fileName = "script");

    // The raw context, for reading results; valid as long as the heap.
    duk_context* Context() const { return m_ctx; }

    // Whether the current Evaluate has run past its budget; called by the engine.
    bool PastDeadline() const;

private:
    enum class RunMode { CompileOnly, Execute, ExecuteKeepValue };
    std::optional<JsFailure> Run(std::string_view source, std::string_view fileName, RunMode mode);

    static void* Allocate(void* heap, std::size_t size);
    static void* Reallocate(void* heap, void* block, std::size_t size);
    static void Free(void* heap, void* block);

    duk_context* m_ctx = nullptr;
    std::size_t m_memoryLimit;
    std::size_t m_memoryUsed = 0;
    std::chrono::milliseconds m_budget;
    // The end of the run under way; outside a run it has passed, so that script code the engine
    // starts by itself (a finalizer, the toString of a thrown value) stops at once.
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::min();
};
