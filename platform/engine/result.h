#pragma once
// How the edges of the programs report failure: the saved file, the data folder, content files,
// the command line. An operation that can fail there returns a Result<T>: the value, or one line
// that says what went wrong and names the file, field or option at fault. The caller tests it,
// then reads the value or passes the line on.
//
//   Result<std::filesystem::path> prepareDataDir(const std::filesystem::path& dir);
//
//   auto dir = prepareDataDir(path);
//   if (!dir) return Failure{"--data-dir: " + dir.error()};
//   use(*dir);
//
// A reader that catches the exceptions of a library it uses, as a guard behind its own checks,
// marks the failure it makes of one (Failure::guardCaught): that is a fault of the reader, not of
// what it read, and the fuzz programs report it.
//
// A failure is a value, not an exception: nothing here throws. Reading the value of a failed
// result (or the error of a successful one) is a bug, caught by the assert in debug builds.
// Result<void> is for operations that only succeed or fail.
//
// Inside the game's own logic nothing returns a Result: bad states there are a skipped action and
// a log line.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace lw {

// The failed side of a Result: one line, without a trailing newline.
struct Failure {
    std::string message;
    bool guardCaught = false;  // made by a guard of an exception the checks should have prevented
};

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::decay_t<T>, Failure>);

  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return *valuePtr(); }
    const T& value() const& { return *valuePtr(); }
    T&& value() && { return std::move(*valuePtr()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*valuePtr()); }
    T* operator->() { return valuePtr(); }
    const T* operator->() const { return valuePtr(); }

    const std::string& error() const { return failure().message; }
    bool guardCaught() const { return failure().guardCaught; }

  private:
    const Failure& failure() const {
        assert(!ok());
        return *std::get_if<1>(&m_state);
    }
    T* valuePtr() {
        assert(ok());
        return std::get_if<0>(&m_state);
    }
    const T* valuePtr() const {
        assert(ok());
        return std::get_if<0>(&m_state);
    }

    std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) {}

    bool ok() const noexcept { return !m_failed; }
    explicit operator bool() const noexcept { return ok(); }

    const std::string& error() const {
        assert(!ok());
        return m_failure.message;
    }
    bool guardCaught() const {
        assert(!ok());
        return m_failure.guardCaught;
    }

  private:
    Failure m_failure;
    bool m_failed = false;
};

}  // namespace lw
