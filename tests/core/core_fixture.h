#pragma once
// A fresh world with an in-memory saved file, and the process-wide events of the core services
// emptied, for every test.

#include <memory>

#include "core/currency_manager.h"
#include "platform/storage/pref_store.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

class CoreTest : public WorldTest {
  protected:
    CoreTest() {
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }
    ~CoreTest() override {
        world.reset();  // components may still touch the store while they go
        CurrencyManager::coinsChangedEvent.clear();
        CurrencyManager::gemsChangedEvent.clear();
    }

    std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    ScopedPrefs installed{*store};
};

}  // namespace lw::test
