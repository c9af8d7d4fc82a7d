/*
 * Covers which web addresses may be opened and how an accepted one reaches the opener program. One
 * table of addresses drives both addressProblem and Device::openUrl, so the two have to agree on
 * the verdicts. The device normally just records the command it would run; the last fixture swaps
 * in a small script to observe a real child process. Throughout, the address must remain one
 * separate argument that no shell interprets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/address.h"
#include "platform/device/device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

struct AddressCase {
    const char* address;
    bool accepted;
};

// The scheme is matched without regard to case, and a host is required: a user or a port alone
// does not count as one. A percent sign needs two hex digits after it, so %zz and %4 fail.
// Characters outside ASCII must arrive percent-encoded, as in the accepted %E2%9C%93.
const AddressCase kAddresses[] = {
    {"http://example.com", true},
    {"https://example.com/", true},
    {"HTTPS://Example.COM/Path", true},
    {"https://play.google.com/store/apps/details?id=com.studio.game&hl=en", true},
    {"https://example.com:8443/a/b?c=d#frag", true},
    {"https://user@example.com/", true},
    {"https://[::1]:8080/", true},
    {"https://example.com/%E2%9C%93", true},
    // Shell characters are legal in an address; they must reach the opener untouched.
    {"https://x;rm$IFS-rf$IFS/", true},
    {"https://x/${IFS}", false},  // braces must be percent-encoded
    {"https://example.com/?q=$(reboot)&r='a'", true},
    {"https://example.com/*;(id)", true},

    {"", false},
    {"example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"JavaScript://%0Aalert(1)", false},
    {"data:text/html,<b>hi</b>", false},
    {"ftp://example.com/file", false},
    {"mailto:someone@example.com", false},
    {"market://details?id=com.studio.game", false},
    {"$(reboot)", false},
    {"`reboot`", false},
    {"https://x; rm -rf /", false},
    {"http://a b", false},
    {"https://example.com/`id`", false},
    {"https://example.com/|cat", false},
    {"https://example.com/\"quoted\"", false},
    {"https://example.com/<script>", false},
    {"https://example.com/a\\b", false},
    {"https://example.com/\nrm -rf /", false},
    {"https://example.com/\r", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/caf\xc3\xa9", false},
    {"https://example.com/%zz", false},
    {"https://example.com/%4", false},
    {"https:example.com", false},
    {"https://", false},
    {"https:///path", false},
    {"https://user@/path", false},
    {"https://:443/", false},
    {"-https://example.com", false},
    {"http", false},
    {":http://example.com", false},
};

TEST(AddressTest, OnlyWellFormedHttpAndHttpsAddressesPass) {
    for (const AddressCase& c : kAddresses) {
        std::optional<std::string> problem = addressProblem(c.address);
        // addressProblem returns nothing for a good address and a description for a bad one, hence
        // the negation.
        EXPECT_EQ(!problem, c.accepted)
            << '"' << printableForLog(c.address) << "\": " << problem.value_or("accepted");
    }
    EXPECT_TRUE(addressProblem(std::string_view("https://a.b/\0x", 14)));
    // The characters are all legal here, so only the length can be the reason for refusal.
    EXPECT_TRUE(addressProblem("https://a.b/" + std::string(5000, 'a')));
}

TEST(AddressTest, ProblemsNameWhatIsWrong) {
    EXPECT_EQ(addressProblem("file:///etc/passwd"), "scheme \"file\" is not http or https");
    EXPECT_EQ(addressProblem("http://a b"), "space at 8");
    EXPECT_EQ(addressProblem("https://a/\x01"), "control character at 10");
    EXPECT_EQ(printableForLog("a\nb\xff"), "a\\x0ab\\xff");
}

class OpenAddressTest : public test::WorldTest {
  protected:
    Device& dev = world->system<Device>();
};

TEST_F(OpenAddressTest, RecorderIsTheDefaultAndKeepsEachAddressAsOneArgument) {
    ASSERT_FALSE(dev.startsOpener()) << "tests must never start a browser";
    std::vector<std::string> accepted;
    test::LogCapture log;
    for (const AddressCase& c : kAddresses) {
        EXPECT_EQ(dev.openUrl(c.address), c.accepted) << printableForLog(c.address);
        if (c.accepted) accepted.emplace_back(c.address);
    }
    // Must be fatal, because the loop indexes the recorded commands by the size of accepted.
    ASSERT_EQ(dev.openerCommands().size(), accepted.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        EXPECT_EQ(dev.openerCommands()[i], (std::vector<std::string>{"xdg-open", accepted[i]}));
    }
    EXPECT_EQ(dev.openedAddresses(), accepted);
    EXPECT_TRUE(log.contains("refused to open \"file:///etc/passwd\""));
    EXPECT_TRUE(log.contains("refused to open \"https://example.com/\\x0arm -rf /\""))
        << "control characters are escaped in the log";
}

TEST_F(OpenAddressTest, ConfiguredOpenerArgumentsComeFirst) {
    ASSERT_TRUE(dev.useSystemOpener({"gio", "open"}));
    // Returns to recording but keeps the configured program and its arguments. It must come before
    // openUrl, which would otherwise start gio.
    dev.recordOpenedAddresses();
    EXPECT_TRUE(dev.openUrl("https://example.com/a"));
    EXPECT_EQ(dev.openerCommands().back(),
              (std::vector<std::string>{"gio", "open", "https://example.com/a"}));
    // An empty command is refused and leaves the device in recording mode.
    EXPECT_FALSE(dev.useSystemOpener({}));
    EXPECT_FALSE(dev.startsOpener());
}

// A harmless stand-in for the system opener: writes each argument it gets on its own line.
class FakeOpenerTest : public OpenAddressTest {
  protected:
    FakeOpenerTest() {
        script = temp.path() / "opener.sh";
        output = temp.path() / "argv.txt";
        // The stream is a temporary, so the script is flushed and closed when this statement ends.
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << output.string() << "'\n";
        // A newly created file is not executable, and the script is started directly by its path.
        fs::permissions(script, fs::perms::owner_all);
    }
    // Call this only after waitForOpeners, since the script writes the file from its own process.
    // A missing file gives an empty list.
    std::vector<std::string> writtenArguments() const {
        std::ifstream in(output);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    test::TempDir temp;
    fs::path script, output;
};

TEST_F(FakeOpenerTest, SpawnedOpenerGetsTheAddressAsOneUninterpretedArgument) {
    ASSERT_TRUE(dev.useSystemOpener({script.string()}));
    // Were a shell involved, $(...) would create this file and ; would end the command.
    const fs::path marker = temp.path() / "pwned";
    // $IFS stands in for the space that an address may not contain; a shell would expand it and
    // run touch on the marker path.
    const std::string address = "https://example.com/a;b&c=$(touch$IFS" + marker.string() + ")'d'*";
    ASSERT_TRUE(dev.openUrl(address));
    EXPECT_EQ(dev.waitForOpeners(), 1);
    // A single element equal to the address shows that it was neither split nor expanded.
    EXPECT_EQ(writtenArguments(), (std::vector<std::string>{address}));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(FakeOpenerTest, RefusedAddressesStartNothingAndAMissingOpenerIsReported) {
    ASSERT_TRUE(dev.useSystemOpener({script.string()}));
    EXPECT_FALSE(dev.openUrl("file:///etc/passwd"));
    // Zero openers to wait for shows that the address was refused before a process was started.
    EXPECT_EQ(dev.waitForOpeners(), 0);
    EXPECT_FALSE(fs::exists(output));

    ASSERT_TRUE(dev.useSystemOpener({(temp.path() / "no-such-opener").string()}));
    test::LogCapture log;
    // A program that cannot be started makes openUrl itself return false, so the caller learns of
    // it without waiting.
    EXPECT_FALSE(dev.openUrl("https://example.com/"));
    EXPECT_TRUE(log.contains("cannot start the opener"));
}

}  // namespace
}  // namespace lw
