// What each kind of failure becomes where a call leaves a component.
#include "com/Boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace vx {
namespace {

// Three rule sets used by the table below. The first value is the status returned when a VxError
// or std::exception escapes. The second value is the last error written when something not derived
// from std::exception escapes, which always returns E_UNEXPECTED.
constexpr BoundaryRules DriverLike{S_OK, "驱动发生未知错误"};
constexpr BoundaryRules HostFacing{E_UNEXPECTED, "发生未知错误。"};
// With the third value true, a VxAbort is no longer silent: it sets the result to 3, returns
// E_UNEXPECTED and writes "operation aborted".
constexpr BoundaryRules PeerCall{E_UNEXPECTED, "", true};

// One row: the body gets the result to set, and status, result and lastError are what CallGuarded
// must leave behind.
struct BoundaryCase {
    const char* what;
    std::function<void(int& result)> body;
    BoundaryRules rules;
    HRESULT status;
    int result;
    const char* lastError;
};

TEST(BoundaryTest, EachKindOfFailureBecomesItsAnswer) {
    const BoundaryCase cases[] = {
        {"done", [](int& r) { r = 1; }, HostFacing, S_OK, 1, "之前的错误"},
        {"VxError, driver", [](int&) { throw VxError("中心拒绝"); }, DriverLike, S_OK, 3,
         "中心拒绝"},
        {"VxError, host-facing", [](int&) { throw VxError("中心拒绝"); }, HostFacing, E_UNEXPECTED,
         3, "中心拒绝"},
        {"silent abort",
         [](int& r) {
             r = 2;
             throw VxAbort();
         },
         HostFacing, S_OK, 2, "之前的错误"},
        {"silent abort escaping from a peer",
         [](int& r) {
             r = 2;
             throw VxAbort();
         },
         PeerCall, E_UNEXPECTED, 3, "operation aborted"},
        {"VxError escaping from a peer", [](int&) { throw VxError("中心拒绝"); }, PeerCall,
         E_UNEXPECTED, 3, "中心拒绝"},
        {"std::exception", [](int&) { throw std::runtime_error("disk full"); }, DriverLike, S_OK, 3,
         "disk full"},
        {"no std::exception, driver", [](int&) { throw 42; }, DriverLike, E_UNEXPECTED, 3,
         "驱动发生未知错误"},
        {"no std::exception, host-facing", [](int&) { throw 42; }, HostFacing, E_UNEXPECTED, 3,
         "发生未知错误。"},
    };
    for (const BoundaryCase& c : cases) {
        // Each row starts from a known previous error and -1. Rows that keep the last error
        // (success, silent abort) therefore show it untouched, and every failure shows the result
        // forced to 3.
        std::string lastError = "之前的错误";
        int result = -1;
        EXPECT_EQ(CallGuarded(c.rules, lastError, result, [&] { c.body(result); }), c.status)
            << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(lastError, c.lastError) << c.what;
    }
}

// The overload without a result: a VxError returns the rules' first value, and success returns
// S_OK without clearing the previous error.
TEST(BoundaryTest, AMethodWithoutAResultAnswersWithItsStatusAlone) {
    std::string lastError;
    EXPECT_EQ(CallGuarded(BoundaryRules{E_FAIL, "?"}, lastError, [] { throw VxError("连接断开"); }),
              E_FAIL);
    EXPECT_EQ(lastError, "连接断开");
    EXPECT_EQ(CallGuarded(BoundaryRules{E_FAIL, "?"}, lastError, [] {}), S_OK);
    EXPECT_EQ(lastError, "连接断开") << "success leaves the last error alone";
}

TEST(BoundaryTest, AnEntryWithoutALastErrorAnswersEveryEscapeAsUnexpected) {
    const struct {
        const char* what;
        std::function<HRESULT()> body;
        HRESULT status;
    } cases[] = {
        {"its own status", [] { return E_POINTER; }, E_POINTER},
        {"VxError", []() -> HRESULT { throw VxError("x"); }, E_UNEXPECTED},
        {"silent abort", []() -> HRESULT { throw VxAbort(); }, E_UNEXPECTED},
        {"anything", []() -> HRESULT { throw 42; }, E_UNEXPECTED},
    };
    // Without rules or a last error, a body returning HRESULT passes its own status through, and
    // every kind of throw, VxAbort included, becomes E_UNEXPECTED.
    for (const auto& c : cases)
        EXPECT_EQ(CallGuarded(c.body), c.status) << c.what;
}

TEST(BoundaryTest, AnEntryWhoseBodyReturnsNothingAnswersOkUnlessSomethingEscapes) {
    const struct {
        const char* what;
        std::function<void()> body;
        HRESULT status;
    } cases[] = {
        {"done", [] {}, S_OK},
        {"VxError", [] { throw VxError("x"); }, E_UNEXPECTED},
        {"silent abort", [] { throw VxAbort(); }, E_UNEXPECTED},
        {"anything", [] { throw 42; }, E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        // ran proves the void body was invoked, so an S_OK cannot come from skipping it.
        bool ran = false;
        EXPECT_EQ(CallGuarded([&] {
                      ran = true;
                      c.body();
                  }),
                  c.status)
            << c.what;
        EXPECT_TRUE(ran) << c.what;
    }
}

} // namespace
} // namespace vx
