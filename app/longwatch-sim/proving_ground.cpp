#include "app/longwatch-sim/proving_ground.h"

#include "core/analytics_init.h"
#include "core/currency_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw::sim {
namespace {

class Spinner : public Component {
  public:
    float degreesPerSecond = 45.f;

  protected:
    void update() override { transform().rotate(kUp, degreesPerSecond * Time::deltaTime()); }
};

// Moves its object up and down with a routine, pausing at each end.
class Bobber : public Component {
  protected:
    void start() override { startRoutine(bob()); }

  private:
    Routine bob() {
        for (;;) {
            for (int i = 0; i < 30; ++i) {
                transform().translate({0.f, 0.01f, 0.f}, Space::World);
                co_await NextFrame{};
            }
            co_await WaitForSeconds(0.5f);
            for (int i = 0; i < 30; ++i) {
                transform().translate({0.f, -0.01f, 0.f}, Space::World);
                co_await NextFrame{};
            }
            co_await WaitForSeconds(0.5f);
        }
    }
};

// Spends coins through the currency store every few seconds of game time, as the shop does, so
// that a run has saved state changing under it until the coins run out.
class Quartermaster : public Component {
  public:
    std::int32_t price = 25;
    float intervalSeconds = 2.f;

  protected:
    void start() override { startRoutine(buy()); }

  private:
    Routine buy() {
        for (;;) {
            co_await WaitForSeconds(intervalSeconds);
            CurrencyManager* store = CurrencyManager::instance.get();
            if (store == nullptr || store->GetCoins() < price) co_return;
            store->SubtractCoins(price);
            log::info("proving ground: bought practice rounds for ", price, " coins, ",
                      store->GetCoins(), " left");
        }
    }
};

}  // namespace

void registerProvingGround(World& world, int buildIndex) {
    world.scenes().add(
        buildIndex,
        {"proving-ground", nullptr, [](World& w, const std::shared_ptr<void>&) {
             // The first scene of a run brings the analytics service up.
             w.createObject("analytics").addComponent<AnalyticsInit>();
             CurrencyManager::Settings purse;
             purse.coinsPref = pref::coins().name;
             purse.coinDefaultValue = 1000;
             w.createObject("CurrencyManager").addComponent<CurrencyManager>(purse);
             w.createObject("quartermaster").addComponent<Quartermaster>();
             GameObject& root = w.createObject("targets");
             for (int i = 0; i < 100; ++i) {
                 GameObject& t = w.createObject("target", &root.transform());
                 t.transform().setLocalPosition({static_cast<float>(i % 10) * 5.f, 0.f,
                                                 50.f + static_cast<float>(i / 10) * 50.f});
                 t.setTag("Enemy");
                 t.addComponent<Spinner>().degreesPerSecond = w.random().range(10.f, 90.f);
                 if (i % 4 == 0) t.addComponent<Bobber>();
             }
         }});
}

}  // namespace lw::sim
