#pragma once
// What a program left in its data folder, read back once it has gone (for suites that link the
// saved store).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/storage/pref_store.h"

namespace lw::test {

// The whole number saved under `key`; -1 when it is absent. A store that does not open, or that
// opens only by setting an unusable file aside, fails the test.
inline std::int32_t savedInt(const std::filesystem::path& dir, const std::string& key) {
    log::setStderr(false);
    auto opened = PrefStore::open(dir);
    log::setStderr(true);
    if (!opened) {
        ADD_FAILURE() << opened.error();
        return -1;
    }
    EXPECT_FALSE(opened->report.problemFound()) << opened->report.message();
    return opened->store->getInt(key, -1);
}

}  // namespace lw::test
