// Recorded runs (the bot's tapes, replayed to check a run against its recording): any text either
// reads as a tape or is refused with one line; a tape that reads writes back as a text that reads
// as the very same tape, so that a replay feeds exactly what was recorded.

#include "app/bot/tape.h"
#include "fuzz/fuzz_support.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tape = bot::parseTape(fuzz::text(data, size), "fuzzed.tape");
    if (!tape) {
        fuzz::requireOneLineError(tape.error(), "fuzzed.tape");
        return 0;
    }
    const std::string written = bot::writeTape(*tape);
    const auto again = bot::parseTape(written, "written.tape");
    fuzz::require(again.ok(), "a tape that does not read back", again ? "" : again.error());
    fuzz::require(bot::writeTape(*again) == written, "a tape that reads back as another");
    fuzz::require(again->touches == tape->touches && again->selection == tape->selection &&
                      again->seed == tape->seed && again->frames == tape->frames &&
                      again->clockTicks == tape->clockTicks && again->result == tape->result &&
                      again->events == tape->events,
                  "a tape whose replay differs from its recording");
    return 0;
}
