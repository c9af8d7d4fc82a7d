#pragma once
// Multicast events. Subscribers are called in subscription order. The list a call walks is the one
// that existed when the call began, so subscribing or unsubscribing from inside a handler is safe
// and takes effect from the next call.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace lw {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for unsubscribe(id).
    int subscribe(Handler handler) { return add(std::move(handler), Key{}); }

    // Member-function subscription; the same (object, member) pair unsubscribes it again. Like a
    // delegate, subscribing the same pair twice calls it twice and one unsubscribe removes one.
    template <class T>
    int subscribe(T* object, void (T::*member)(Args...)) {
        return add([object, member](Args... args) { (object->*member)(args...); },
                   keyOf(object, member));
    }

    void unsubscribe(int id) {
        auto next = copy();
        for (auto it = next->begin(); it != next->end(); ++it) {
            if (it->id == id) {
                next->erase(it);
                m_subs = std::move(next);
                return;
            }
        }
    }

    template <class T>
    void unsubscribe(T* object, void (T::*member)(Args...)) {
        Key key = keyOf(object, member);
        auto next = copy();
        for (auto it = next->rbegin(); it != next->rend(); ++it) {
            if (it->key.valid && it->key == key) {
                next->erase(std::next(it).base());
                m_subs = std::move(next);
                return;
            }
        }
    }

    void clear() { m_subs.reset(); }
    bool empty() const { return !m_subs || m_subs->empty(); }
    std::size_t size() const { return m_subs ? m_subs->size() : 0; }

    void invoke(Args... args) const {
        std::shared_ptr<const std::vector<Sub>> list = m_subs;  // the snapshot this call walks
        if (!list) return;
        for (const Sub& s : *list) s.handler(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

  private:
    struct Key {
        bool valid = false;
        const void* object = nullptr;
        unsigned char member[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const {
            return object == o.object && std::memcmp(member, o.member, sizeof member) == 0;
        }
    };
    struct Sub {
        int id;
        Key key;
        Handler handler;
    };

    template <class T, class M>
    static Key keyOf(T* object, M member) {
        static_assert(sizeof(M) <= sizeof(Key::member));
        Key k;
        k.valid = true;
        k.object = object;
        std::memcpy(k.member, &member, sizeof(M));
        return k;
    }

    std::shared_ptr<std::vector<Sub>> copy() const {
        return m_subs ? std::make_shared<std::vector<Sub>>(*m_subs)
                      : std::make_shared<std::vector<Sub>>();
    }

    int add(Handler handler, Key key) {
        auto next = copy();
        int id = ++m_nextId;
        next->push_back(Sub{id, key, std::move(handler)});
        m_subs = std::move(next);
        return id;
    }

    std::shared_ptr<std::vector<Sub>> m_subs;
    int m_nextId = 0;
};

}  // namespace lw
