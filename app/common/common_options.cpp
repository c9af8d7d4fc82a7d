/*
 * Reads the shared options of the game programs and checks them against each other. Arguments go
 * one by one to the common reader and, when it does not know them, to the program's own callback;
 * the checks between options wait until the whole list is read, so the order of arguments does not
 * matter.
 */
#include "app/common/common_options.h"

#include "core/app_controller.h"

namespace lw {

// The return value says only whether the name was known; a bad value still returns true, with
// `good` false, so that the caller does not offer the option to its own reader.
bool readCommonOption(ArgReader& in, CommonOptions& o, bool& good) {
    if (in.is("--help") || in.is("-h")) {
        good = in.noValue();
        o.help = true;
    } else if (in.is("--data-dir")) {
        good = in.value(o.dataDir, "needs a folder");
    } else if (in.is("--content-dir")) {
        good = in.value(o.contentDir, "needs a folder");
    } else if (in.is("--offline")) {
        good = in.noValue();
        o.offline = true;
    } else if (in.is("--scene")) {
        good = in.number(o.scene, "a build index", [](int v) { return v >= 0; });
    } else if (in.is("--mode")) {
        good = in.number(o.mode, "a mode number 0 to 3",
                         [](int v) { return v >= 0 && v < kModeCount; });
    } else if (in.is("--level")) {
        good = in.number(o.level, "a level number from 1", [](int v) { return v >= 1; });
    } else if (in.is("--weapon")) {
        good = in.number(o.weapon, "a weapon index from 0", [](int v) { return v >= 0; });
    } else if (in.is("--input")) {
        good = in.value(o.input, "needs a file");
    } else if (in.is("--bot")) {
        good = in.noValue();
        o.bot = true;
    } else if (in.is("--campaign")) {
        good = in.noValue();
        o.campaign = true;
    } else {
        return false;
    }
    return true;
}

Result<void> readOptions(const std::vector<std::string>& args, CommonOptions& o,
                         const std::function<bool(ArgReader&)>& own) {
    ArgReader in(args);
    while (in.next()) {
        bool good = true;
        if (!readCommonOption(in, o, good)) good = own(in);
        if (!good) return Failure{in.error()};
    }
    // -1 stands for not given, so the two tests differ exactly when one of the pair is absent.
    if ((o.mode >= 0) != (o.level >= 0)) {
        return Failure{o.mode >= 0 ? "--mode: needs --level too" : "--level: needs --mode too"};
    }
    // The mode is already known to be in range here; the level counts from 1, so the mode's level
    // count itself is still allowed.
    if (o.mode >= 0 && o.level > levelCountOfMode(o.mode)) {
        return Failure{"--level: mode " + std::to_string(o.mode) + " has levels 1 to " +
                       std::to_string(levelCountOfMode(o.mode)) + ", got " +
                       std::to_string(o.level)};
    }
    // Replaces a scene given with --scene, wherever that stood among the arguments.
    if (o.mode >= 0) o.scene = 4;
    return {};
}

// Expects options that passed readOptions(): mode and level are then given together, so testing
// the mode alone is enough.
Result<void> checkBotOptions(const CommonOptions& o) {
    if (o.campaign && !o.bot) return Failure{"--campaign: needs --bot"};
    if (o.campaign && o.mode >= 0) return Failure{"--campaign: plays every mode; no --mode"};
    if (o.bot && !o.campaign && o.mode < 0)
        return Failure{"--bot: needs --mode and --level, or --campaign"};
    if (o.bot && !o.input.empty()) return Failure{"--bot: plays by itself; no --input"};
    return {};
}

}  // namespace lw
