// Writing pictures: what a screenshot run does with its frame. No window is needed.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/picture.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

Picture gradient(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 7);
    return p;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PictureTest, AFullDeviceOrAFolderIsAFailureNamingThePath) {
    test::TempDir dir;
    if (std::filesystem::exists("/dev/full")) {
        const std::string error = writePng("/dev/full", gradient(64, 64));
        EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    }
    const std::string folder = writePng(dir.path(), gradient(4, 4));
    EXPECT_NE(folder.find("is a folder"), std::string::npos) << folder;
    EXPECT_NE(writePng(dir.path() / "missing" / "p.png", gradient(4, 4)), "");
    EXPECT_NE(writePng(dir.path() / "p.png", Picture{}), "") << "an empty frame is not written";
}

// A disk that fills up half way through (here a file size limit): the failure is reported and the
// picture that was there before is still there, with nothing half-written beside it.
TEST(PictureTest, AWriteCutShortKeepsTheEarlierPictureAndLeavesNoPart) {
    test::TempDir dir;
    const auto shot = dir.path() / "shot.png";
    ASSERT_EQ(writePng(shot, gradient(8, 8)), "");
    const std::string before = contents(shot);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a short write instead of a kill
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = writePng(shot, gradient(256, 256));  // far over 200 bytes
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error.find(shot.string()), std::string::npos) << error;
    EXPECT_EQ(contents(shot), before);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "shot.png");
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace lw
