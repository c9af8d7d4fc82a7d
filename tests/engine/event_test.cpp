/*
 * Checks how an event stores and calls its subscribers: call order, duplicates, removal, changes
 * made while a call is running, and components destroyed along the way. Handlers write into a
 * journal of strings, so one comparison shows who ran, with what argument and in what order. The
 * component tests share one file-level event and a journal pointer; their fixture points it at its
 * own journal, then empties the event and resets the pointer on the way out, so no subscription
 * carries over into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

// A subscriber that is no component, so the test itself has to keep it alive while it is
// subscribed. It borrows the journal; "a" called with 1 writes "a1".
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
    // A plain handler placed between two member pairs shows that both kinds share one ordered
    // list.
    hit.subscribe([&](int v) { journal.push_back("fn" + std::to_string(v)); });
    hit.subscribe(&b, &Listener::onHit);
    hit.invoke(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "fn1", "b1"}));
    journal.clear();
    // The pair is matched on object and method together: b's entry names the same method and has
    // to stay.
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
    // The same pair makes a second entry instead of replacing the first, so one call writes "a1"
    // twice.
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
    // Captured by reference, because the id is known only after the handler that uses it has been
    // subscribed.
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
    // Here the first handler unsubscribes an id that is already gone and adds a second "added"
    // entry. Just the entry from the previous call runs, so "added" appears once.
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
    // Both handlers run although the first one clears the list, which gives 2; the next call finds
    // nobody and the count stays there.
    e();
    e();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(e.empty());
}

// Subscribers that are scene components, as the game's are.
Event<int> g_hit;
// Null outside EventOwnerTest, and Target::onHit uses it unchecked, so targets may be hit only
// under that fixture.
std::vector<std::string>* g_journal = nullptr;

// Writes its name, the argument and its own hp: "killer" hit with 1 gives "killer1/7". Reading hp
// makes the call depend on the object still being alive.
class Target : public Component {
  public:
    void onHit(int v) {
        g_journal->push_back(name() + std::to_string(v) + "/" + std::to_string(hp));
    }
    int hp = 7;
};

class EventOwnerTest : public test::WorldTest {
  protected:
    EventOwnerTest() { g_journal = &journal; }
    // This body runs before the base class is torn down, so the subscriptions go while the world
    // still exists.
    ~EventOwnerTest() override {
        g_hit.clear();
        g_journal = nullptr;
    }
    Target& target(const std::string& name) {
        return world->createObject(name).addComponent<Target>();
    }
    std::vector<std::string> journal;
};

TEST_F(EventOwnerTest, ASubscriberDestroyedByAnEarlierHandlerOfTheSameCallIsSkipped) {
    // Both ways a component subscribes: a member function, and a handler it owns.
    Target& killer = target("killer");
    Target& member = target("member");
    Target& owned = target("owned");
    Target& survivor = target("survivor");
    g_hit.subscribe(&killer, &Target::onHit);
    // The handler keeps handles instead of references because it runs again on the second call,
    // when both targets are gone; get() then gives null and the loop does nothing.
    g_hit.subscribe(&killer, [doomed = std::vector<Ref<Target>>{&member, &owned}, this](int) {
        for (const Ref<Target>& r : doomed) {
            if (Target* t = r.get()) world->destroyImmediate(t->gameObject());
        }
    });
    g_hit.subscribe(&member, &Target::onHit);
    // The lambda uses a reference to its target, so it must not run after the target dies. Passing
    // the target as owner ties the entry to that component's life.
    g_hit.subscribe(
        &owned, [&owned](int v) { g_journal->push_back("owned" + std::to_string(v + owned.hp)); });
    g_hit.subscribe(&survivor, &Target::onHit);
    g_hit(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"killer1/7", "survivor1/7"}));
    // Five subscriptions were made; the killer's two and the survivor's one remain.
    EXPECT_EQ(g_hit.size(), 3u) << "the destroyed owners' subscriptions are gone";
    journal.clear();
    g_hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"killer2/7", "survivor2/7"}));
}

TEST_F(EventOwnerTest, ASceneLoadedByAHandlerTakesItsSubscribersWithIt) {
    // A bot clicks a button outside a frame; the handler loads the next scene at once, tearing
    // down the old scene's components that subscribed after it.
    world->scenes().add(
        1, SceneDefinition{"next", nullptr, [](World& w, const std::shared_ptr<void>&) {
                               w.createObject("fresh").addComponent<Target>();
                           }});
    Event<> click;
    Target& menu = target("menu");
    std::string unowned;
    // The load happens inside this handler, so menu is already destroyed when its second entry
    // comes up, and that entry must be skipped.
    click.subscribe(&menu, [&] { world->loadScene(1); });
    click.subscribe(&menu, [&] { journal.push_back("menu still here"); });
    click.subscribe([&] { unowned = "called"; });  // lifetime the caller's business: still called
    ASSERT_TRUE(world->findByName("menu"));
    click();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(unowned, "called");
    EXPECT_NE(world->findByName("fresh"), nullptr);
    EXPECT_EQ(world->findByName("menu"), nullptr);
}

TEST_F(EventOwnerTest, DestroyedSubscribersAreDroppedAndTheRestKeepTheirOrder) {
    Target& a = target("a");
    Target& b = target("b");
    Target& c = target("c");
    g_hit.subscribe(&a, &Target::onHit);
    g_hit.subscribe(&b, &Target::onHit);
    g_hit.subscribe(&c, &Target::onHit);
    world->destroy(b.gameObject());
    frames(1);                // torn down at the end of the frame
    Target& d = target("d");  // may reuse b's memory: it must not inherit b's subscription
    g_hit.subscribe(&d, &Target::onHit);
    g_hit(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a3/7", "c3/7", "d3/7"}));
    journal.clear();
    // With d and a removed, c alone answers, so the dropped entry of b has not upset which entries
    // are matched.
    g_hit.unsubscribe(&d, &Target::onHit);
    g_hit.unsubscribe(&a, &Target::onHit);
    g_hit(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"c4/7"}));
}

}  // namespace
}  // namespace lw
