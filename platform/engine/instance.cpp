#include "platform/engine/instance.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/log.h"

namespace lw::detail {

namespace {

// "lw::GameManager" for the game's own classes is just "GameManager" in the line.
std::string readableName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (name.starts_with("lw::")) name.erase(0, 4);
    return name;
}

}  // namespace

void logMissingInstance(const std::type_info& type, std::string_view action) {
    log::warn(readableName(type), " missing: skipped ", action);
}

}  // namespace lw::detail
