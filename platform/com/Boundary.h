#pragma once
// The one place where a call leaves a component: whatever its body throws is caught and turned
// into what a COM-like interface can carry (a status, a command result, a last-error text), so
// that no exception crosses between host, module and drivers.
//
//   thrown by the body                 last error          command result   status
//   nothing                            as the body left    as the body left S_OK
//   VxAbort (nothing to show)          unchanged           as the body left S_OK
//     ... where rules.abortFails       its message         3                rules.errorStatus
//   VxError or another std::exception  its message         3                rules.errorStatus
//   anything else                      rules.unknownText   3                E_UNEXPECTED
#include "com/Com.h"
#include "errors/VxError.h"

#include <string>
#include <type_traits>
#include <utility>

namespace vx {

/// The command result of a failed Execute; the reason is then the component's last error.
inline constexpr int FailedResult = 3;

/// How one component answers a failed call.
struct BoundaryRules {
    /// Status of a call whose body raised an error: S_OK where result 3 is the whole answer (a
    /// driver's command), E_UNEXPECTED where the error escaped the component's command entry.
    HRESULT errorStatus = S_OK;
    /// The last error when what escaped is not even a std::exception; names the component.
    const char* unknownText = "";
    /// A caller guarding a peer's entry (that promised to catch everything) counts an abort
    /// escaping from it as a failure: only the component that raised an abort may swallow it.
    bool abortFails = false;
};

namespace boundary_detail {
enum class End { Completed, Aborted, Failed, Unexpected };

inline void SetQuietly(std::string& target, const char* text) noexcept {
    try {
        target = text;
    } catch (...) {
        // Out of memory for the text: the status still tells the caller.
    }
}

template <class Body>
End Run(const BoundaryRules& rules, std::string& lastError, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return End::Completed;
    } catch (const VxAbort& abort) {
        if (!rules.abortFails)
            return End::Aborted;
        SetQuietly(lastError, abort.what());
        return End::Failed;
    } catch (const std::exception& error) {
        SetQuietly(lastError, error.what());
        return End::Failed;
    } catch (...) {
        SetQuietly(lastError, rules.unknownText);
        return End::Unexpected;
    }
}

inline HRESULT StatusOf(End end, const BoundaryRules& rules) noexcept {
    if (end == End::Failed)
        return rules.errorStatus;
    return end == End::Unexpected ? E_UNEXPECTED : S_OK;
}
} // namespace boundary_detail

/// Runs a command entry's body: a failure also sets `result` to 3.
template <class Body>
HRESULT CallGuarded(const BoundaryRules& rules, std::string& lastError, int& result,
                    Body&& body) noexcept {
    using boundary_detail::End;
    const End end = boundary_detail::Run(rules, lastError, std::forward<Body>(body));
    if (end == End::Failed || end == End::Unexpected)
        result = FailedResult;
    return boundary_detail::StatusOf(end, rules);
}

/// Runs the body of a method without a command result.
template <class Body>
HRESULT CallGuarded(const BoundaryRules& rules, std::string& lastError, Body&& body) noexcept {
    return boundary_detail::StatusOf(
        boundary_detail::Run(rules, lastError, std::forward<Body>(body)), rules);
}

/// Runs an entry that has no last error to report to (CreateInstance, a data adapter's
/// method): whatever escapes, an abort included, becomes E_UNEXPECTED; otherwise the body's own
/// status is returned, S_OK for a body that returns nothing.
template <class Body> HRESULT CallGuarded(Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            std::forward<Body>(body)();
            return S_OK;
        } else {
            return std::forward<Body>(body)();
        }
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace vx
