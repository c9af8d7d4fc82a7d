/*
 * Both overloads pass the caller's source location to one template, which compares the components
 * and builds a message only on failure.
 */
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace lw::test {

namespace {

template <int N>
void check(const glm::vec<N, float>& actual, const glm::vec<N, float>& expected, float tolerance,
           const std::source_location& where) {
    bool near = true;
    // The limit is inclusive: 2.5 against 2.0 passes with tolerance 0.5 and fails with 0.25. A NaN
    // component fails too, because its comparison is false.
    for (int i = 0; i < N; ++i) near = near && std::abs(actual[i] - expected[i]) <= tolerance;
    if (near) return;
    auto text = [](const glm::vec<N, float>& v) {
        std::ostringstream s;
        s << "(";
        for (int i = 0; i < N; ++i) s << (i ? ", " : "") << v[i];
        s << ")";
        return s.str();
    };
    // Reports without ending the test, so later checks still run.
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << text(actual) << " is not within " << tolerance << " of " << text(expected);
}

}  // namespace

void expectNear(Vec2 actual, Vec2 expected, float tolerance, std::source_location where) {
    check(actual, expected, tolerance, where);
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance, std::source_location where) {
    check(actual, expected, tolerance, where);
}

}  // namespace lw::test
