/*
 * Runs JavaScript source in a Duktape heap with a cap on memory and on running time. The engine
 * allocates through Reallocate and Free, which keep a running total of bytes, and its timeout
 * check compares the clock with the deadline that Run sets. Compile, Evaluate and EvaluateValue
 * are all Run in different modes; it turns an engine error into a JsFailure and pops what it
 * pushed, except a value the caller asked to keep.
 */
#include "JsEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "duktape.h"

extern "C" duk_bool_t ZavJsTimeoutCheck(void* udata) {
    return udata != nullptr && static_cast<const JsHeap*>(udata)->PastDeadline();
}

namespace {

// Every call into the engine is a protected one, so a fatal error means the engine itself is
// broken; the heap cannot be used afterwards, and stopping with its message is all that is left.
void FatalHandler(void*, const char* message) {
    std::fprintf(stderr, "zav_setting: JavaScript engine: %s\n", message ? message : "fatal error");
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

JsHeap::JsHeap(std::chrono::milliseconds budget, std::size_t memoryLimit)
    : m_memoryLimit(memoryLimit), m_budget(budget) {
    // The engine already allocates through this object during the call, so the limit and the total
    // must be set by then.
    m_ctx = duk_create_heap(Allocate, Reallocate, Free, this, FatalHandler);
    if (!m_ctx) throw std::bad_alloc();
}

void* JsHeap::Allocate(void* udata, std::size_t size) { return Reallocate(udata, nullptr, size); }

// A refused or failed request returns null and leaves the old block and the total as they were.
void* JsHeap::Reallocate(void* udata, void* block, std::size_t size) {
    auto* heap = static_cast<JsHeap*>(udata);
    const std::size_t old = block ? BlockSize(block) : 0;
    if (size == 0) {
        Free(udata, block);
        return nullptr;
    }
    // The old block is discounted first: with a limit of 100, 90 in use and an old block of 30,
    // growing to 40 passes (60 against 60) and to 50 fails (60 against 50). The size test in front
    // keeps the subtraction from wrapping.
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

bool JsHeap::PastDeadline() const { return std::chrono::steady_clock::now() > m_deadline; }

std::optional<JsFailure> JsHeap::Compile(std::string_view source, std::string_view fileName) {
    return Run(source, fileName, RunMode::CompileOnly);
}

std::optional<JsFailure> JsHeap::Evaluate(std::string_view source, std::string_view fileName) {
    return Run(source, fileName, RunMode::Execute);
}

std::optional<JsFailure> JsHeap::EvaluateValue(std::string_view source, std::string_view fileName) {
    return Run(source, fileName, RunMode::ExecuteKeepValue);
}

std::optional<JsFailure> JsHeap::Run(std::string_view source, std::string_view fileName, RunMode mode) {
    duk_push_lstring(m_ctx, fileName.data(), fileName.size());
    // The call replaces the file name on the stack with the function or the error, so one pop
    // clears either.
    if (duk_pcompile_lstring_filename(m_ctx, 0, source.data(), source.size()) != 0) {
        JsFailure failure{JsFailure::Kind::Syntax, duk_safe_to_string(m_ctx, -1)};
        duk_pop(m_ctx);
        return failure;
    }
    if (mode == RunMode::CompileOnly) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    // Set after compiling, so only the run is charged to the budget.
    m_deadline = std::chrono::steady_clock::now() + m_budget;
    const duk_int_t rc = duk_pcall(m_ctx, 0);
    // Must be read before the reset below, after which PastDeadline is true however the run went.
    const bool late = PastDeadline();
    m_deadline = std::chrono::steady_clock::time_point::min();
    if (rc == DUK_EXEC_SUCCESS) {
        if (mode != RunMode::ExecuteKeepValue) duk_pop(m_ctx);
        return std::nullopt;
    }
    // A run that ended normally but late has already returned as a success. The message is copied
    // before the pop gives up the engine's string.
    JsFailure failure{late ? JsFailure::Kind::Timeout : JsFailure::Kind::Thrown, duk_safe_to_string(m_ctx, -1)};
    // The engine reports an allocation that failed, the heap's limit included, as "alloc failed".
    if (!late && failure.message.find("alloc failed") != std::string::npos) {
        failure.kind = JsFailure::Kind::OutOfMemory;
    }
    duk_pop(m_ctx);
    return failure;
}
