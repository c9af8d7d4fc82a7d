#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace lw {
namespace {

struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void onHit(int v) { journal->push_back(name + std::to_string(v)); }
};

TEST(EventTest, CallsInSubscriptionOrderAndMemberPairsUnsubscribe) {
    std::vector<std::string> journal;
    Event<int> hit;
    Listener a{&journal, "a"}, b{&journal, "b"};
    hit.subscribe(&a, &Listener::onHit);
    hit.subscribe([&](int v) { journal.push_back("fn" + std::to_string(v)); });
    hit.subscribe(&b, &Listener::onHit);
    hit.invoke(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "fn1", "b1"}));
    journal.clear();
    hit.unsubscribe(&a, &Listener::onHit);
    hit.unsubscribe(&a, &Listener::onHit);  // not subscribed any more: nothing happens
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"fn2", "b2"}));
}

TEST(EventTest, SubscribingTwiceCallsTwiceAndOneUnsubscribeRemovesOne) {
    std::vector<std::string> journal;
    Event<int> hit;
    Listener a{&journal, "a"};
    hit.subscribe(&a, &Listener::onHit);
    hit.subscribe(&a, &Listener::onHit);
    hit(1);
    hit.unsubscribe(&a, &Listener::onHit);
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "a1", "a2"}));
}

TEST(EventTest, ChangesFromInsideACallTakeEffectFromTheNextCall) {
    std::vector<std::string> journal;
    Event<> e;
    int second = 0;
    int secondId = 0;
    e.subscribe([&] {
        journal.push_back("first");
        e.unsubscribe(secondId);
        e.subscribe([&] { journal.push_back("added"); });
    });
    secondId = e.subscribe([&] {
        ++second;
        journal.push_back("second");
    });
    e();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}))
        << "the running call walks the list it started with";
    journal.clear();
    e();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(second, 1);
}

TEST(EventTest, AHandlerMayClearTheEventItIsCalledFrom) {
    Event<> e;
    int calls = 0;
    e.subscribe([&] {
        ++calls;
        e.clear();
    });
    e.subscribe([&] { ++calls; });
    e();
    e();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(e.empty());
}

}  // namespace
}  // namespace lw
