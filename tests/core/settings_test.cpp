/*
 * Tests the reading of the game settings from text and from disk, and the building of the
 * analytics and ad network configurations from them. Good input must arrive unchanged in the
 * settings and then in the configurations. Bad input gives a result whose error starts with the
 * display name passed by the caller, followed by the path of the field where there is one. Those
 * messages are compared whole, so rewording one in the reader means changing it here.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace lw {
namespace {

// Reads the real file from the source tree, so putting live identifiers into it fails this test.
// The second argument is the name used in errors, not the path opened.
TEST(GameSettings, ShippedFileHoldsTheTestIdentifiers) {
    auto r = loadGameSettings(test::sourceDir() / "content/settings.json", "content/settings.json");
    ASSERT_TRUE(r.ok()) << r.error();
    const GameSettings& s = *r;
    EXPECT_EQ(s.adUnits.banner, "test-banner-unit");
    EXPECT_EQ(s.adUnits.bigBanner, "test-big-banner-unit");
    EXPECT_EQ(s.adUnits.interstitial, "test-interstitial-unit");
    EXPECT_EQ(s.adUnits.rewarded, "test-rewarded-unit");
    EXPECT_EQ(s.videoGameId, "test-video-game-id");
    // The rating address must lie under the store page prefix in the shipped file; the parser does
    // not demand it, as the next test shows with an http address beside an https prefix.
    EXPECT_TRUE(s.rateUsAddress.starts_with(s.storePagePrefix));
    EXPECT_TRUE(s.analyticsEnabled);
    EXPECT_EQ(s.analyticsDependencyCheck, DependencyStatus::Available);
    // A short wait and an ad for every request.
    EXPECT_GT(s.adNetwork.latencySeconds, 0.f);
    EXPECT_LE(s.adNetwork.latencySeconds, 0.5f);
    EXPECT_EQ(s.adNetwork.fillRate, 1.f);
}

// The values differ from one another, so two fields swapped on the way would be noticed.
TEST(GameSettings, ValuesOfTheFileAreRead) {
    const char* text = R"({
        "ads": {"banner": "b1", "bigBanner": "b2", "interstitial": "i1", "rewarded": "r1"},
        "videoAds": {"gameId": "1234"},
        "store": {"pagePrefix": "https://shop.example/p/", "rateUs": "http://shop.example/p/lw"},
        "analytics": {"enabled": false, "queueFile": false, "dependencyCheck": "outdated"},
        "adNetwork": {"latencySeconds": 1.5, "fillRate": 0.25, "interstitialSeconds": 4,
                      "videoSeconds": 6, "rewardedSeconds": 7}})";
    auto r = parseGameSettings(text, "settings.json");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->adUnits.rewarded, "r1");
    EXPECT_EQ(r->videoGameId, "1234");
    EXPECT_EQ(r->rateUsAddress, "http://shop.example/p/lw");

    test::TempDir dir;
    // The data folder comes from the caller, the rest from the settings. The word "outdated" has
    // become an enum value by now.
    AnalyticsConfig c = analyticsConfig(*r, dir.path());
    EXPECT_FALSE(c.enabled);
    EXPECT_FALSE(c.writeQueueFile);
    EXPECT_EQ(c.dependencyStatus, DependencyStatus::Outdated);
    EXPECT_EQ(c.dataDir, dir.path());

    AdNetworkConfig n = adNetworkConfig(*r);
    EXPECT_EQ(n.latencySeconds, 1.5f);
    EXPECT_EQ(n.fillRate, 0.25f);
    EXPECT_EQ(n.interstitialSeconds, 4.f);
    EXPECT_EQ(n.videoSeconds, 6.f);
    EXPECT_EQ(n.rewardedSeconds, 7.f);
}

// An accepted file yields a text that matches none of the expected errors, so the comparison fails
// plainly and error() is not asked of a success.
std::string errorOf(const Result<GameSettings>& r) {
    return r ? "(accepted)" : r.error();
}

// The shipped file with one replacement made in its text.
std::string shippedWith(const std::string& from, const std::string& to) {
    std::string text = R"({
        "ads": {"banner": "test-banner-unit", "bigBanner": "test-big-banner-unit",
                "interstitial": "test-interstitial-unit", "rewarded": "test-rewarded-unit"},
        "videoAds": {"gameId": "test-video-game-id"},
        "store": {"pagePrefix": "https://store.example.invalid/app/",
                  "rateUs": "https://store.example.invalid/app/longwatch"},
        "analytics": {"enabled": true, "queueFile": true, "dependencyCheck": "available"},
        "adNetwork": {"latencySeconds": 0.25, "fillRate": 1, "interstitialSeconds": 3,
                      "videoSeconds": 5, "rewardedSeconds": 5}})";
    // Replaces the first match alone. If the text is not found the test fails, and the guard below
    // keeps replace() from throwing on npos, so the remaining cases still run.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(GameSettings, BadFilesNameTheField) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string f = "content/settings.json: ";
    // Removing a field takes its comma along, so the text stays valid JSON and the field check is
    // what refuses it. Renaming gameId to gameID leaves one field unknown and another missing; the
    // unknown one is reported, which points at the misspelling. Words are matched by case, so
    // "Available" is refused, and ranges include their ends: fillRate 1 passes while 1.5 does not.
    const Case cases[] = {
        {shippedWith(R"("banner": "test-banner-unit", )", ""),
         f + "ads.banner: missing (expected a non-empty string)"},
        {shippedWith(R"("test-rewarded-unit")", R"("")"),
         f + "ads.rewarded: expected a non-empty string"},
        {shippedWith(R"("test-video-game-id")", "1234"),
         f + "videoAds.gameId: expected a non-empty string"},
        {shippedWith(R"("https://store.example.invalid/app/longwatch")", R"("store/longwatch")"),
         f + "store.rateUs: expected an http:// or https:// address"},
        {shippedWith(R"("enabled": true)", R"("enabled": "yes")"),
         f + "analytics.enabled: expected true or false"},
        {shippedWith(R"("available")", R"("Available")"),
         f + "analytics.dependencyCheck: expected one of \"available\", \"missing\", "
             "\"outdated\", \"disabled\", \"failed\""},
        {shippedWith(R"("gameId")", R"("gameID")"),
         f + "videoAds.gameID: unknown field (expected gameId)"},
        {shippedWith(R"("videoAds": {"gameId": "test-video-game-id"},)", ""),
         f + "videoAds: missing (expected an object)"},
        {shippedWith(R"({"gameId": "test-video-game-id"})", "[]"),
         f + "videoAds: expected an object"},
        {shippedWith(R"("fillRate": 1)", R"("fillRate": 1.5)"),
         f + "adNetwork.fillRate: expected a number in [0, 1]"},
        {shippedWith(R"("latencySeconds": 0.25)", R"("latencySeconds": -1)"),
         f + "adNetwork.latencySeconds: expected a number in [0, 60]"},
        {shippedWith(R"("latencySeconds": 0.25, )", ""),
         f + "adNetwork.latencySeconds: missing (expected a number of seconds)"},
        {shippedWith(R"("queueFile": true, )", ""),
         f + "analytics.queueFile: missing (expected true or false)"},
        {shippedWith(R"("rewardedSeconds": 5)", R"("rewardSeconds": 5)"),
         f + "adNetwork.rewardSeconds: unknown field (expected latencySeconds, fillRate, "
             "interstitialSeconds, videoSeconds or rewardedSeconds)"},
        {"{", f + "not valid JSON: parse error at line 1, column 2: syntax error while parsing "
                  "object key - unexpected end of input; expected string literal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(parseGameSettings(c.text, "content/settings.json")), c.error);
    }
}

// The error shows the display name and not the temporary path, which keeps the message the same on
// all machines.
TEST(GameSettings, MissingFileIsAnError) {
    test::TempDir dir;
    EXPECT_EQ(errorOf(loadGameSettings(dir.path() / "settings.json", "content/settings.json")),
              "content/settings.json: cannot read the file: No such file or directory");
}

}  // namespace
}  // namespace lw
