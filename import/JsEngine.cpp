/*
 * Runs JavaScript in a Duktape heap under a memory limit and a deadline, and hands failures back
 * as JsFailure values. Compile, Evaluate and EvaluateList all go through Run, which compiles the
 * source, executes it unless only a compile was asked for, and leaves the engine's stack as deep
 * as it found it. For a list, Run also has ReadList copy the script's array into m_list. The
 * engine's memory comes from Reallocate, which counts it against the limit, while
 * ZavJsTimeoutCheck answers from the deadline that Run sets around execution.
 */
#include "JsEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "duktape.h"

extern "C" duk_bool_t ZavJsTimeoutCheck(void* udata) {
    return udata != nullptr && static_cast<const JsHeap*>(udata)->PastDeadline();
}

namespace {

void (*g_beforeRuns)() = nullptr;

// Every call into the engine is a protected one, so a fatal error means the engine itself is
// broken; the heap cannot be used afterwards, and stopping with its message is all that is left.
void FatalHandler(void*, const char* message) {
    std::fprintf(stderr, "zav_setting: JavaScript engine: %s\n", message ? message : "fatal error");
    // Duktape forbids a fatal handler to return, so this must not fall through.
    std::abort();
}

// Each block carries its size in front of it, so that the heap's total is known on free.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t BlockSize(void* block) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<char*>(block) - kHeader, sizeof size);
    return size;
}

}  // namespace

JsHeap::JsHeap(Clock::time_point deadline, std::size_t memoryLimit) : m_memoryLimit(memoryLimit), m_end(deadline) {
    // The engine already allocates through this object while the heap is being created, so the
    // limit must be set before this call.
    m_ctx = duk_create_heap(Allocate, Reallocate, Free, this, FatalHandler);
    if (!m_ctx) throw std::bad_alloc();
}

// The budget starts here, not at the first run, and all runs on the heap share it.
JsHeap::JsHeap(std::chrono::milliseconds budget, std::size_t memoryLimit)
    : JsHeap(Clock::now() + budget, memoryLimit) {}

void* JsHeap::Allocate(void* udata, std::size_t size) { return Reallocate(udata, nullptr, size); }

void* JsHeap::Reallocate(void* udata, void* block, std::size_t size) {
    auto* heap = static_cast<JsHeap*>(udata);
    const std::size_t old = block ? BlockSize(block) : 0;
    if (size == 0) {
        Free(udata, block);
        return nullptr;
    }
    // The first test keeps the subtraction from wrapping. With a limit of 100, 80 in use and a
    // block of 30, growing it to 50 passes (50 > 50 is false) and to 60 is refused (50 > 40). A
    // refusal leaves the old block and the total as they were.
    if (size > heap->m_memoryLimit || heap->m_memoryUsed - old > heap->m_memoryLimit - size) return nullptr;
    char* raw = static_cast<char*>(std::realloc(block ? static_cast<char*>(block) - kHeader : nullptr, size + kHeader));
    if (!raw) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    heap->m_memoryUsed = heap->m_memoryUsed - old + size;
    return raw + kHeader;
}

void JsHeap::Free(void* udata, void* block) {
    if (!block) return;
    static_cast<JsHeap*>(udata)->m_memoryUsed -= BlockSize(block);
    std::free(static_cast<char*>(block) - kHeader);
}

JsHeap::~JsHeap() { duk_destroy_heap(m_ctx); }

bool JsHeap::PastDeadline() const { return Clock::now() > m_deadline; }

std::optional<JsFailure> JsHeap::Compile(std::string_view source, std::string_view fileName) {
    return Run(source, fileName, RunMode::CompileOnly);
}

std::optional<JsFailure> JsHeap::Evaluate(std::string_view source, std::string_view fileName) {
    return Run(source, fileName, RunMode::Execute);
}

JsList JsHeap::EvaluateList(std::string_view source, std::size_t identities, std::string_view fileName,
                            std::size_t maxText) {
    // ReadList gets only the heap as its argument, so its parameters travel in members.
    m_identities = identities;
    m_maxText = maxText;
    m_list.clear();
    if (std::optional<JsFailure> failure = Run(source, fileName, RunMode::ExecuteList)) return *std::move(failure);
    return std::move(m_list);
}

// In a protected call: the array at the top of the stack into m_list, element by element.
int JsHeap::ReadList(duk_context* ctx, void* udata) {
    auto* heap = static_cast<JsHeap*>(udata);
    const duk_idx_t array = duk_get_top_index(ctx);
    // A value that is not an array gives an empty list, not a failure.
    if (!duk_is_array(ctx, array)) return 0;
    const duk_size_t length = duk_get_length(ctx, array);
    duk_require_stack(ctx, static_cast<duk_idx_t>(heap->m_identities) + 4);
    const duk_idx_t first = duk_get_top(ctx);  // the leading elements stay here to compare with
    for (duk_size_t i = 0; i < length; ++i) {
        // An element can be a getter that runs script code, so this needs the protected call and a
        // deadline still in force.
        duk_get_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        JsValue value;
        duk_size_t size = 0;
        switch (duk_get_type(ctx, -1)) {
            case DUK_TYPE_UNDEFINED: value.type = JsValue::Type::Undefined; break;
            case DUK_TYPE_NULL: value.type = JsValue::Type::Null; break;
            case DUK_TYPE_BOOLEAN:
                value.type = JsValue::Type::Boolean;
                value.text = duk_get_boolean(ctx, -1) ? "true" : "false";
                break;
            case DUK_TYPE_NUMBER: {
                value.type = JsValue::Type::Number;
                // duk_to_lstring converts its stack slot in place; the copy leaves the element
                // itself untouched.
                duk_dup_top(ctx);
                const char* text = duk_to_lstring(ctx, -1, &size);
                value.text.assign(text, size);
                duk_pop(ctx);
                break;
            }
            case DUK_TYPE_STRING: {
                // Duktape reports symbols as strings, so they must be told apart first.
                if (duk_is_symbol(ctx, -1)) {
                    value.type = JsValue::Type::Symbol;
                    break;
                }
                value.type = JsValue::Type::String;
                const char* text = duk_get_lstring(ctx, -1, &size);
                if (size > heap->m_maxText) {
                    // Back to the start of the character the cut falls into.
                    size = heap->m_maxText;
                    // text[size] is the first byte dropped; a continuation byte there means the
                    // cut splits a character. With a limit of 4, "abc" and a two-byte character
                    // shrink to "abc". Three steps suffice, as UTF-8 has at most three
                    // continuation bytes.
                    for (int back = 0; back < 3 && size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80;
                         ++back) {
                        --size;
                    }
                }
                value.text.assign(text, size);
                break;
            }
            default: {
                value.type = duk_is_function(ctx, -1) ? JsValue::Type::Function : JsValue::Type::Object;
                // An element is compared only with those before it. With two identities, the list
                // f, g, f gives the third element same = 0.
                const std::size_t kept = std::min<std::size_t>(i, heap->m_identities);
                for (std::size_t k = 0; k < kept; ++k) {
                    if (duk_strict_equals(ctx, -1, first + static_cast<duk_idx_t>(k))) {
                        value.same = static_cast<int>(k);
                        break;
                    }
                }
                break;
            }
        }
        heap->m_list.push_back(std::move(value));
        // Leading elements of every type stay, so that element k is at first + k.
        if (i >= heap->m_identities) duk_pop(ctx);
    }
    return 0;
}

void SetBeforeEngineRuns(void (*hook)()) { g_beforeRuns = hook; }

std::optional<JsFailure> JsHeap::Run(std::string_view source, std::string_view fileName, RunMode mode) {
    if (g_beforeRuns) g_beforeRuns();
    duk_push_lstring(m_ctx, fileName.data(), fileName.size());
    if (duk_pcompile_lstring_filename(m_ctx, 0, source.data(), source.size()) != 0) {
        JsFailure failure{JsFailure::Kind::Syntax, duk_safe_to_string(m_ctx, -1)};
        // A failed allocation while compiling (a huge literal) is no fault of the syntax.
        if (failure.message.find("alloc failed") != std::string::npos) failure.kind = JsFailure::Kind::OutOfMemory;
        duk_pop(m_ctx);
        return failure;
    }
    if (mode == RunMode::CompileOnly) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    // Only execution is timed by m_deadline; m_end stays fixed, so a later run gets just what is
    // left.
    m_deadline = m_end;
    duk_int_t rc = duk_pcall(m_ctx, 0);
    if (rc == DUK_EXEC_SUCCESS && mode == RunMode::ExecuteList) {
        const duk_idx_t top = duk_get_top(m_ctx);
        // Either outcome must leave one entry, the value or the error, for the single pop below.
        rc = duk_safe_call(m_ctx, ReadList, this, 0, 1);
        if (rc == DUK_EXEC_SUCCESS)
            duk_set_top(m_ctx, top);  // the value and the compared elements
        else
            duk_remove(m_ctx, -2);  // the error replaces the value
    }
    // Taken before m_deadline is lowered, after which PastDeadline would be true in any case.
    const bool late = PastDeadline();
    // Turning a thrown object into text can call its own toString; with the deadline at its
    // minimum, the first timeout check stops such code.
    m_deadline = Clock::time_point::min();
    // A script that finishes late without being interrupted still succeeds; lateness only decides
    // how a failure is classed.
    if (rc == DUK_EXEC_SUCCESS) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    JsFailure failure{late ? JsFailure::Kind::Timeout : JsFailure::Kind::Thrown, duk_safe_to_string(m_ctx, -1)};
    // The engine reports an allocation that failed, the heap's limit included, as "alloc failed".
    if (!late && failure.message.find("alloc failed") != std::string::npos) {
        failure.kind = JsFailure::Kind::OutOfMemory;
    }
    duk_pop(m_ctx);
    return failure;
}
