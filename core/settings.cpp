/*
 * Turns the text of the build settings into a GameSettings, and copies parts of that into the
 * configurations of the analytics service and the simulated ad network. Both loaders build a
 * JsonCheck that carries the file's label and hand it, with the parsed root, to read through
 * content::readGuarded. read starts from the struct's defaults, and the small helpers above it
 * overwrite a field only when the checker gives a value back. The checker's state after the last
 * section decides between a Failure and the settings.
 */
#include "core/settings.h"

#include "core/json_check.h"

namespace lw {
namespace {

using content::JsonCheck;
using nlohmann::json;

// Without a value from the checker `out` keeps its default; read sees the failure at its end and
// drops the whole struct.
void text(JsonCheck& check, const json& object, std::string_view path, std::string_view key,
          std::string& out) {
    if (auto v = check.requiredText(object, path, key)) out = *v;
}

void address(JsonCheck& check, const json& object, std::string_view path, std::string_view key,
             std::string& out) {
    text(check, object, path, key, out);
    // A failure in an earlier field also ends the work here, not just one in this field.
    if (check.failed()) return;
    if (!out.starts_with("https://") && !out.starts_with("http://")) {
        check.fail(JsonCheck::member(path, key), "expected an http:// or https:// address");
    }
}

void seconds(JsonCheck& check, const json& object, std::string_view path, std::string_view key,
             float high, float& out) {
    if (auto n = check.requiredNumber(object, path, key, 0.f, high, false, "a number of seconds"))
        out = *n;
}

void flag(JsonCheck& check, const json& object, std::string_view path, std::string_view key,
          bool& out) {
    if (auto b = check.requiredFlag(object, path, key)) out = *b;
}

Result<GameSettings> read(JsonCheck& check, const std::optional<json>& root) {
    GameSettings s;
    // The root is tested first because it is empty when there is no document, and *root may not be
    // read then.
    if (root && check.object(*root, "") &&
        check.onlyKeys(*root, "", {"ads", "videoAds", "store", "analytics", "adNetwork"})) {
        if (const json* ads = check.section(*root, "", "ads",
                                            {"banner", "bigBanner", "interstitial", "rewarded"})) {
            text(check, *ads, "ads", "banner", s.adUnits.banner);
            text(check, *ads, "ads", "bigBanner", s.adUnits.bigBanner);
            text(check, *ads, "ads", "interstitial", s.adUnits.interstitial);
            text(check, *ads, "ads", "rewarded", s.adUnits.rewarded);
        }
        if (const json* video = check.section(*root, "", "videoAds", {"gameId"})) {
            text(check, *video, "videoAds", "gameId", s.videoGameId);
        }
        if (const json* store = check.section(*root, "", "store", {"pagePrefix", "rateUs"})) {
            address(check, *store, "store", "pagePrefix", s.storePagePrefix);
            address(check, *store, "store", "rateUs", s.rateUsAddress);
        }
        if (const json* a = check.section(*root, "", "analytics",
                                          {"enabled", "queueFile", "dependencyCheck"})) {
            flag(check, *a, "analytics", "enabled", s.analyticsEnabled);
            flag(check, *a, "analytics", "queueFile", s.analyticsQueueFile);
            const char* expected =
                "one of \"available\", \"missing\", \"outdated\", \"disabled\", \"failed\"";
            if (const json* v = check.required(*a, "analytics", "dependencyCheck", expected)) {
                // get<std::string> throws on a value of another type, so the type is tested first.
                // A number such as 3 and a word parseDependencyStatus does not know both give
                // nullopt and end in the same error.
                auto status =
                    v->is_string() ? parseDependencyStatus(v->get<std::string>()) : std::nullopt;
                if (status) {
                    s.analyticsDependencyCheck = *status;
                } else {
                    check.fail("analytics.dependencyCheck", std::string("expected ") + expected);
                }
            }
        }
        if (const json* n = check.section(*root, "", "adNetwork",
                                          {"latencySeconds", "fillRate", "interstitialSeconds",
                                           "videoSeconds", "rewardedSeconds"})) {
            AdNetworkSettings& a = s.adNetwork;
            seconds(check, *n, "adNetwork", "latencySeconds", 60.f, a.latencySeconds);
            if (const json* v = check.required(*n, "adNetwork", "fillRate", "a number in [0, 1]")) {
                if (auto f = check.number(*v, "adNetwork.fillRate", 0.f, 1.f)) a.fillRate = *f;
            }
            seconds(check, *n, "adNetwork", "interstitialSeconds", 600.f, a.interstitialSeconds);
            seconds(check, *n, "adNetwork", "videoSeconds", 600.f, a.videoSeconds);
            seconds(check, *n, "adNetwork", "rewardedSeconds", 600.f, a.rewardedSeconds);
        }
    }
    // `s` can be half filled here, with defaults where a value was refused, so it leaves only when
    // no check failed.
    if (check.failed()) return Failure{check.error()};
    return s;
}

}  // namespace

Result<GameSettings> parseGameSettings(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return content::readGuarded(check, check.parse(text), read);
}

Result<GameSettings> loadGameSettings(const std::filesystem::path& file, std::string label) {
    // generic_string writes the path with forward slashes on every platform, so an error names the
    // file the same way everywhere.
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    return content::readGuarded(check, check.readFile(file), read);
}

AnalyticsConfig analyticsConfig(const GameSettings& settings,
                                const std::filesystem::path& dataDir) {
    AnalyticsConfig c;
    c.enabled = settings.analyticsEnabled;
    c.writeQueueFile = settings.analyticsQueueFile;
    c.dependencyStatus = settings.analyticsDependencyCheck;
    c.dataDir = dataDir;
    return c;
}

// Copied field by field: a new setting must be read in read and copied here as well, or the
// network never sees the file's value.
AdNetworkConfig adNetworkConfig(const GameSettings& settings) {
    AdNetworkConfig c;
    c.latencySeconds = settings.adNetwork.latencySeconds;
    c.fillRate = settings.adNetwork.fillRate;
    c.interstitialSeconds = settings.adNetwork.interstitialSeconds;
    c.videoSeconds = settings.adNetwork.videoSeconds;
    c.rewardedSeconds = settings.adNetwork.rewardedSeconds;
    return c;
}

}  // namespace lw
