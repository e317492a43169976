#include "JsEngine.h"

#include <cstdio>
#include <cstdlib>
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

}  // namespace

JsHeap::JsHeap(std::chrono::milliseconds budget) : m_budget(budget) {
    m_ctx = duk_create_heap(nullptr, nullptr, nullptr, this, FatalHandler);
    if (!m_ctx) throw std::bad_alloc();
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
    if (duk_pcompile_lstring_filename(m_ctx, 0, source.data(), source.size()) != 0) {
        JsFailure failure{JsFailure::Kind::Syntax, duk_safe_to_string(m_ctx, -1)};
        duk_pop(m_ctx);
        return failure;
    }
    if (mode == RunMode::CompileOnly) {
        duk_pop(m_ctx);
        return std::nullopt;
    }
    m_deadline = std::chrono::steady_clock::now() + m_budget;
    const duk_int_t rc = duk_pcall(m_ctx, 0);
    const bool late = PastDeadline();
    m_deadline = std::chrono::steady_clock::time_point::max();
    if (rc == DUK_EXEC_SUCCESS) {
        if (mode != RunMode::ExecuteKeepValue) duk_pop(m_ctx);
        return std::nullopt;
    }
    JsFailure failure{late ? JsFailure::Kind::Timeout : JsFailure::Kind::Thrown, duk_safe_to_string(m_ctx, -1)};
    if (!late && duk_is_error(m_ctx, -1) && duk_get_error_code(m_ctx, -1) == DUK_ERR_RANGE_ERROR &&
        failure.message.find("alloc") != std::string::npos) {
        failure.kind = JsFailure::Kind::OutOfMemory;
    }
    duk_pop(m_ctx);
    return failure;
}
