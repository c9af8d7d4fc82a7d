#pragma once
// Multicast events. Subscribers are called in subscription order. The list a call walks is the one
// that existed when the call began, so subscribing or unsubscribing from inside a handler is safe
// and takes effect from the next call.
//
// Components (and any other engine object) subscribe as owners: the subscription holds a weak
// handle, and once the owner is destroyed it is skipped, even by a call already under way when an
// earlier handler destroyed it, and dropped from the list. Both forms below do that:
//
//   Enemy::OnDeath.subscribe(this, &GameMode::CheckCondition);   // member of an engine object
//   button.onClick.subscribe(this, [this] { open(); });          // handler owned by `this`
//
// subscribe(handler) alone is for subscribers whose lifetime the caller guarantees (services,
// programs, tests).

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/handle.h"

namespace lw {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for unsubscribe(id).
    int subscribe(Handler handler) { return add(std::move(handler), Key{}, Owner{}); }

    // Called only while `owner` lives.
    int subscribe(const Object* owner, Handler handler) {
        return add(std::move(handler), Key{}, Owner::of(owner));
    }

    // Member-function subscription; the same (object, member) pair unsubscribes it again. Like a
    // delegate, subscribing the same pair twice calls it twice and one unsubscribe removes one.
    // An engine object is held weakly, as an owner.
    template <class T>
    int subscribe(T* object, void (T::*member)(Args...)) {
        Owner owner;
        if constexpr (std::is_base_of_v<Object, T>) owner = Owner::of(object);
        return add([object, member](Args... args) { (object->*member)(args...); },
                   keyOf(object, member), owner);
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
    bool empty() const { return size() == 0; }
    // Live subscriptions.
    std::size_t size() const {
        std::size_t n = 0;
        if (m_subs) {
            for (const Sub& s : *m_subs) n += s.owner.alive() ? 1 : 0;
        }
        return n;
    }

    void invoke(Args... args) const {
        std::shared_ptr<const std::vector<Sub>> list = m_subs;  // the snapshot this call walks
        if (!list) return;
        for (const Sub& s : *list) {
            if (s.owner.alive()) s.handler(args...);
        }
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
    // A weak handle to the subscriber; generation 0 means unowned (always called).
    struct Owner {
        std::uint32_t index = 0, generation = 0;
        static Owner of(const Object* o) {
            return o ? Owner{o->handleIndex(), o->handleGeneration()} : Owner{};
        }
        bool owned() const { return generation != 0; }
        bool alive() const { return !owned() || detail::resolveHandle(index, generation); }
    };
    struct Sub {
        int id;
        Key key;
        Owner owner;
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

    // The list without the subscriptions of destroyed owners, to be changed and swapped in.
    std::shared_ptr<std::vector<Sub>> copy() const {
        auto next = std::make_shared<std::vector<Sub>>();
        if (m_subs) {
            next->reserve(m_subs->size() + 1);
            for (const Sub& s : *m_subs) {
                if (s.owner.alive()) next->push_back(s);
            }
        }
        return next;
    }

    int add(Handler handler, Key key, Owner owner) {
        auto next = copy();
        int id = ++m_nextId;
        next->push_back(Sub{id, key, owner, std::move(handler)});
        m_subs = std::move(next);
        return id;
    }

    std::shared_ptr<std::vector<Sub>> m_subs;
    int m_nextId = 0;
};

}  // namespace lw
