// Input scripts, as a bot or a recorded replay feeds them: steps at any times (negative, far
// away, not numbers), buttons and axes of any name, keys read by name, played through the input
// over frames of any length.

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/keys.h"

using namespace lw;

namespace {

World& world() {
    static World* w = new World(WorldConfig{.seed = 11});
    return *w;
}

// Any 32 bits, so that infinities and NaNs come up as often as ordinary times.
float anyFloat(FuzzedDataProvider& in) {
    const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float time(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeFloatingPointInRange<float>(-1.f, 5.f) : anyFloat(in);
}

std::string name(FuzzedDataProvider& in) {
    static const char* kKnown[] = {"Fire",       "Reload",   "Zoom",     "Mouse X", "Mouse Y",
                                   "Horizontal", "Vertical", "Close Ad", ""};
    if (in.ConsumeBool()) return kKnown[in.ConsumeIntegralInRange<std::size_t>(0, 8)];
    return in.ConsumeRandomLengthString(24);
}

std::optional<Key> key(FuzzedDataProvider& in) {
    const std::string keyText = in.ConsumeRandomLengthString(12);
    const std::optional<Key> k = keyFromName(keyText);
    // Names are read without regard to case, and each key's own name reads back as that key.
    if (k) {
        fuzz::require(keyFromName(keyName(*k)) == k, "a key whose name reads as another");
        std::string lower(keyText), own(keyName(*k));
        for (std::string* t : {&lower, &own}) {
            for (char& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        fuzz::require(lower == own, "a key read from a name it does not have", keyText);
    }
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    World& w = world();
    Input& input = w.system<Input>();
    InputScript script;
    const int steps = in.ConsumeIntegralInRange<int>(0, 64);
    for (int i = 0; i < steps && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange<int>(0, 8)) {
            case 0:
                script.pressButton(time(in), name(in));
                break;
            case 1:
                script.releaseButton(time(in), name(in));
                break;
            case 2:
                script.tapButton(time(in), name(in));
                break;
            case 3:
                if (auto k = key(in)) script.pressKey(time(in), *k);
                break;
            case 4:
                if (auto k = key(in)) script.releaseKey(time(in), *k);
                break;
            case 5:
                if (auto k = key(in)) script.tapKey(time(in), *k);
                break;
            case 6:
                script.feedAxis(time(in), name(in), anyFloat(in));
                break;
            case 7:
                script.holdAxis(time(in), time(in), name(in), anyFloat(in));
                break;
            default:
                // A step that starts another script or stops this one, as a bot's may.
                if (in.ConsumeBool()) {
                    script.at(time(in), [](Input& inp) { inp.stopScript(); });
                } else {
                    script.at(time(in), [](Input& inp) {
                        inp.play(InputScript().tapButton(0.f, "Fire").tapKey(0.01f, Key::R));
                    });
                }
                break;
        }
    }
    (void)script.duration();
    input.play(std::move(script));
    const int frames = in.ConsumeIntegralInRange<int>(1, 120);
    for (int f = 0; f < frames; ++f) {
        w.runFrames(1, in.ConsumeFloatingPointInRange<float>(0.f, 0.5f));
        for (std::string_view axis :
             {Input::kMouseX, Input::kMouseY, Input::kHorizontal, Input::kVertical}) {
            // Non-finite feeds are dropped: what the game reads is always a number.
            fuzz::require(std::isfinite(input.getAxis(axis)), "an axis that is not a number");
        }
    }
    input.stopScript();
    w.runFrames(2, 0.02f);  // lets go of whatever the script held
    return 0;
}
