// The values the game reads back from its saved file, whatever they hold: the vector encoding,
// the daily reward's claim time and day, and the free spin's tick count. The first byte picks
// the reader; the rest is the saved text and, for the rewards, the clock's reading.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <memory>

#include "core/custom_prefs.h"
#include "fuzz/fuzz_support.h"
#include "platform/device/date_time.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/storage/pref_store.h"
#include "rewards/daily_reward_manager.h"
#include "rewards/spin_manager.h"

using namespace lw;

namespace {

bool sameBits(Vec3 a, Vec3 b) {
    for (int i = 0; i < 3; ++i) {
        const bool bothNan = std::isnan(a[i]) && std::isnan(b[i]);
        if (!bothNan && std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
            return false;
    }
    return true;
}

void vector(std::string_view text) {
    const Vec3 v = CustomPrefs::parseVector(text);
    // What is written back reads as the same vector.
    const float c[] = {v.x, v.y, v.z};
    const Vec3 again = CustomPrefs::parseVector(CustomPrefs::formatVector(c));
    fuzz::require(sameBits(v, again), "a vector that does not read back as written");
}

void dateTime(std::string_view text) {
    const std::optional<DateTime> t = DateTime::parse(text);
    if (!t) return;
    // The form is strict: only the text format() writes for that moment is read.
    fuzz::require(t->format() == text, "a time read from a text it would not write", t->format());
    fuzz::require(DateTime::fromTicks(t->ticks()).has_value(), "a time outside the calendar");
}

DateTime clockReading(FuzzedDataProvider& in) {
    return *DateTime::fromTicks(in.ConsumeIntegralInRange<std::int64_t>(0, DateTime::kMaxTicks));
}

void dailyReward(FuzzedDataProvider& in) {
    PrefStore& store = prefs();
    store.setInt("lastReward", in.ConsumeIntegral<std::int32_t>());
    const DateTime now = clockReading(in);
    if (in.ConsumeBool()) store.setString("lastRewardTime", in.ConsumeRemainingBytesAsString());
    const DailyRewardStatus s = DailyRewardManager::status(now);
    fuzz::require(s.availableReward >= 0 && s.availableReward <= DailyRewardManager::kDays,
                  "a day tile that does not exist");
    if (s.claimable) {
        fuzz::require(s.availableReward < DailyRewardManager::kDays, "day 8 claimable");
    } else {
        fuzz::require(std::isfinite(s.remainingSeconds) && s.remainingSeconds <= 86400.f,
                      "a wait of more than a day");
        const std::string text = DailyRewardManager::remainingText(s.remainingSeconds);
        fuzz::require(text.size() == 15 && text.ends_with(" s "), "a countdown out of form", text);
    }
}

// One world for the run: the panel is made, started and destroyed for each input.
World& world() {
    static World* w = [] {
        auto* made = new World(WorldConfig{.seed = 7});
        return made;
    }();
    return *w;
}

void freeSpin(FuzzedDataProvider& in) {
    World& w = world();
    Device& device = w.system<Device>();
    device.setClock(clockReading(in));
    PrefStore& store = prefs();
    store.setInt("hasFreeSpin", in.ConsumeIntegral<std::int32_t>());
    if (in.ConsumeBool()) store.setString("lastFreeSpinUsed", in.ConsumeRandomLengthString(40));
    GameObject& panel = w.createObject("SpinPanel");
    GameObject& freeButton = w.createObject("FreeSpinBtn", &panel.transform());
    GameObject& paidButton = w.createObject("SpinBtn", &panel.transform());
    paidButton.setActive(false);  // as the scene has it: the free button shown
    Text& countdown = w.createObject("TimeText", &panel.transform()).addComponent<Text>();
    SpinManager& m = panel.addComponent<SpinManager>();
    m.FreeSpinBtn = &freeButton;
    m.SpinBtn = &paidButton;
    m.timeText = &countdown;
    // Within what content/rewards.json may give: up to 30 days.
    m.TimeToOpen = in.ConsumeFloatingPointInRange<float>(1.f, 30.f * 86400.f * 1000.f);
    w.runFrames(2, 0.02f);  // its opening step and a physics step
    device.advanceClock(TimeSpan(in.ConsumeIntegral<std::int32_t>()));
    w.runFrames(1, 0.02f);
    fuzz::require(freeButton.activeSelf() != paidButton.activeSelf(),
                  "both spin buttons or neither shown");
    fuzz::require(std::isfinite(m.remainingSeconds()), "a wait that is not a number");
    w.destroyImmediate(panel);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh store per input: nothing carries over from one to the next.
    const std::unique_ptr<PrefStore> store = PrefStore::openInMemory();
    const ScopedPrefs installed(*store);
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            vector(in.ConsumeRemainingBytesAsString());
            break;
        case 1:
            dateTime(in.ConsumeRemainingBytesAsString());
            break;
        case 2:
            dailyReward(in);
            break;
        default:
            freeSpin(in);
            break;
    }
    return 0;
}
