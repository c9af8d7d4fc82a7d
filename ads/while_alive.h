#pragma once
// Ad events can arrive after the component that asked for the ad is gone (an ad outlives its
// scene until its last event). Handlers made here call the component only while it lives.

#include <functional>

#include "platform/engine/handle.h"

namespace lw {

template <class T, class... Args>
std::function<void(Args...)> whileAlive(T* self, void (T::*member)(Args...)) {
    return [ref = Ref<T>(self), member](Args... args) {
        if (T* live = ref.get()) (live->*member)(args...);
    };
}

}  // namespace lw
