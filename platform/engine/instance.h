#pragma once
// Use the instance or log and skip. The game reaches its singletons through static handles
// (`GameManager::Instance`, `AudioManager::instance`, ...) that are empty before the owner has
// started and after it is gone; a missing singleton is a skipped action and one diagnostic line,
// never a null access.
//
//   useInstance(GameManager::Instance, "start the failure routine",
//               [&](GameManager& manager) { host.startRoutine(manager._levelFailed()); });

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/handle.h"

namespace lw {

namespace detail {
// Writes "<Type> missing: skipped <action>".
void logMissingInstance(const std::type_info& type, std::string_view action);
}  // namespace detail

// Calls `act(*instance)` when the handle names a live object. The result says whether it ran: a
// bool for an action without a value, else an optional holding the action's value. When the
// handle is empty, `act` is not called and the missing type and `action` are logged.
template <class T, class Action>
auto useInstance(const Ref<T>& instance, std::string_view action, Action&& act) {
    using Result = std::invoke_result_t<Action, T&>;
    T* target = instance.get();
    if constexpr (std::is_void_v<Result>) {
        if (!target) {
            detail::logMissingInstance(typeid(T), action);
            return false;
        }
        std::invoke(std::forward<Action>(act), *target);
        return true;
    } else {
        if (!target) {
            detail::logMissingInstance(typeid(T), action);
            return std::optional<Result>{};
        }
        return std::optional<Result>{std::invoke(std::forward<Action>(act), *target)};
    }
}

}  // namespace lw
