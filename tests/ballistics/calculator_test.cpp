// Runs the longwatch-ballistics program as a user would and reads what it prints.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ballistics/trajectory.h"
#include "tests/support/temp_dir.h"

namespace lw::ballistics {
namespace {

struct RunResult {
    // Stays at -1 unless the command exits normally, so a crash cannot be taken for one of the
    // exit codes 0, 1 or 2 that the tests expect.
    int exitCode = -1;
    std::string out, err;
};

// Single-quoted for the shell. Built by appending: GCC 12 at -O3 warns falsely about
// "literal" + std::string in this function.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped
            // quote added and the quoting opened again: it's becomes 'it'\''s'.
            q += "'\\''";
        } else {
            q += c;
        }
    }
    q += '\'';
    return q;
}

// A file that cannot be opened gives an empty string rather than an error, so callers see it as a
// program that printed nothing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Quotes the program's path and each argument, then sends the two output streams to separate files
// so that tests can check them apart. Both files are read back while the temporary directory
// object is still alive.
RunResult runCalculator(const std::vector<std::string>& args) {
    test::TempDir dir;
    std::string command = quoted(LW_BALLISTICS_CALCULATOR);
    for (const std::string& arg : args) {
        command += ' ';
        command += quoted(arg);
    }
    command += " >";
    command += quoted((dir.path() / "out").string());
    command += " 2>";
    command += quoted((dir.path() / "err").string());
    const int status = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, not the exit code itself, so it has to be unpacked with
    // the wait macros before it can be compared with 0, 1 or 2.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(dir.path() / "out");
    result.err = readFile(dir.path() / "err");
    return result;
}

// The newline that ends the last line adds no empty entry: "a\nb\n" gives two lines. A blank line
// in between does count, which the tests for exactly one error line rely on.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// An empty field in the middle is kept, but an empty last one is dropped: "1,2," gives two fields.
// A row with nothing in its last column therefore fails the callers' check for six fields.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

// Accepts text only if all of it is a number, so "12.5m" or an empty field fails the test. Parsing
// ignores the locale. The failure is not fatal: the caller carries on with whatever value was
// reached, 0 if nothing could be parsed.
double number(const std::string& text) {
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << "\"" << text << "\"";
    return value;
}

// Takes the first list by value and extends the copy, so shared lists such as kBullet stay
// unchanged between tests.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The .308 175 gr match bullet at 2600 ft/s.
const std::vector<std::string> kBullet{"--drag",     "g7",    "--bc",          "0.243",
                                       "--mass-gr",  "175",   "--diameter-in", "0.308",
                                       "--velocity", "792.48"};

// Arguments added to kBullet, and the range column expected in order, beginning with the muzzle
// row at 0.
struct RowsCase {
    std::vector<std::string> args;
    std::vector<double> ranges;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) *os << arg << " ";
    *os << "(" << c.ranges.size() << " rows)";
}

class CalculatorRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(CalculatorRowsTest, CsvHasTheHeaderAndOneLinePerRow) {
    const RunResult r = runCalculator(with(with(kBullet, {"--csv"}), GetParam().args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto out = lines(r.out);
    // One line more than the expected rows, for the header. This must hold before the loop below
    // indexes the expected ranges by line number.
    ASSERT_EQ(out.size(), GetParam().ranges.size() + 1) << r.out;
    EXPECT_EQ(out[0], "range_m,drop_m,velocity_mps,time_s,energy_j,windage_m");
    for (std::size_t i = 1; i < out.size(); ++i) {
        const auto fields = split(out[i], ',');
        ASSERT_EQ(fields.size(), 6u) << out[i];
        EXPECT_DOUBLE_EQ(number(fields[0]), GetParam().ranges[i - 1]) << out[i];
        // Called only for its check that the field is entirely a number; the value is discarded.
        for (const std::string& field : fields) number(field);
    }
}

// Rows fall on multiples of the step, and the requested range gets a row of its own when it lies
// between two of them: 1050 m in steps of 100 m ends with 1000 and 1050. The first case gives
// neither option and so pins the defaults of 1000 m and 100 m. Both ways of writing an option,
// with a space and with an equals sign, are covered.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CalculatorRowsTest,
    ::testing::Values(
        RowsCase{{}, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        RowsCase{{"--range", "1050"}, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1050}},
        RowsCase{{"--range=300", "--step=50"}, {0, 50, 100, 150, 200, 250, 300}},
        RowsCase{{"--range", "12.5", "--step", "2.5"}, {0, 2.5, 5, 7.5, 10, 12.5}},
        // As fine as the table reads, and a last row a millimetre past the one before.
        RowsCase{{"--range", "0.003", "--step", "0.001"}, {0, 0.001, 0.002, 0.003}},
        RowsCase{{"--range", "200.001", "--step", "100"}, {0, 100, 200, 200.001}}));

// Every unit on the command line reaches the solver converted: grains, inches, centimetres of
// sight height, hectopascals.
TEST(CalculatorTest, CsvRowsAreTheSolversTable) {
    // Sight height, pressure and temperature all differ from the defaults, so an option that is
    // ignored or left unconverted shifts the rows. 4 cm must arrive as 0.04 m, and 950 hPa as
    // 95000 Pa.
    const std::vector<std::string> rifle{"--zero",         "100", "--sight-height",  "4",
                                         "--pressure-hpa", "950", "--temperature-c", "5",
                                         "--csv"};
    const RunResult r = runCalculator(with(kBullet, rifle));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    BulletProperties bullet{792.48f, static_cast<float>(175 * kGrainKg),
                            static_cast<float>(0.308 * kInchM), DragModel::G7, 0.243f};
    // Range and step are left alone here and on the command line, so the program's defaults must
    // agree with those of SolveOptions for the row counts to match.
    SolveOptions options;
    options.zeroRange = 100.0;
    options.sightHeight = 0.04;
    const Trajectory t = solve(bullet, Atmosphere{95000.0f, 5.0f, {}}, options);
    // Without this, a table that broke off early in both places could still match row by row.
    ASSERT_TRUE(t.complete());
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), t.points.size() + 1);
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        const auto fields = split(out[i + 1], ',');
        ASSERT_EQ(fields.size(), 6u);
        const TrajectoryPoint& p = t.points[i];
        EXPECT_NEAR(number(fields[0]), p.range, 1e-9);
        // The tolerances from here on allow for rounding in print: half a unit of the last decimal
        // plus a little slack. That is 5.1e-5 for four decimals, 5.1e-3 for two and 5.1e-2 for
        // one.
        EXPECT_NEAR(number(fields[1]), p.drop, 5.1e-5) << out[i + 1];
        EXPECT_NEAR(number(fields[2]), p.velocity, 5.1e-3) << out[i + 1];
        EXPECT_NEAR(number(fields[3]), p.time, 5.1e-5) << out[i + 1];
        EXPECT_NEAR(number(fields[4]), p.energy, 5.1e-2) << out[i + 1];
        EXPECT_EQ(fields[5], "0.0000") << "no wind, no windage: " << out[i + 1];
    }

    // The same bullet in metric units, and every option in the --opt=value form.
    const RunResult metric =
        runCalculator({"--drag=g7", "--bc=0.243", "--mass-g=11.33980925", "--diameter-mm=7.8232",
                       "--velocity=792.48", "--zero=100", "--sight-height=4", "--pressure-hpa=950",
                       "--temperature-c=5", "--csv"});
    ASSERT_EQ(metric.exitCode, 0) << metric.err;
    // The whole text must match, which works because the metric figures are the same bullet
    // exactly: 175 gr × 0.06479891 = 11.33980925 g, and 0.308 in × 25.4 = 7.8232 mm.
    EXPECT_EQ(metric.out, r.out);
}

TEST(CalculatorTest, PlainTableHasAHeaderAndAlignedColumns) {
    const RunResult r = runCalculator(with(kBullet, {"--zero", "300", "--sight-height", "5"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // The header and eleven rows, 0 to 1000 m in steps of 100 m.
    ASSERT_EQ(out.size(), 12u) << r.out;
    for (const char* word : {"range", "drop", "velocity", "time", "energy", "windage"})
        EXPECT_NE(out[0].find(word), std::string::npos) << out[0];
    // Right-aligned columns: every value of a column ends where its header ends.
    auto ends = [](const std::string& line) {
        // Collects the index of each character that is followed by a space or by the end of the
        // line. For "  0  12" that gives 2 and 6.
        std::vector<std::size_t> result;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) result.push_back(i);
        return result;
    };
    const auto headerEnds = ends(out[0]);
    const auto firstEnds = ends(out[1]);
    ASSERT_EQ(firstEnds.size(), 6u) << out[1];
    // Each value column must end under some header word, but not the reverse, so the header may
    // hold more words than there are columns.
    for (std::size_t column : firstEnds)
        EXPECT_NE(std::find(headerEnds.begin(), headerEnds.end(), column), headerEnds.end())
            << "column ending at " << column << " is not under a header";
    // All later rows must end their columns exactly where the first one does, so a wider number
    // may not push its neighbours aside.
    for (std::size_t i = 2; i < out.size(); ++i) EXPECT_EQ(ends(out[i]), firstEnds) << out[i];
    // The zero row reads as a clean zero, the muzzle row as the sight height below the line.
    EXPECT_NE(out[1].find("-0.0500"), std::string::npos) << out[1];
    EXPECT_EQ(out[4].find("-0.0000"), std::string::npos) << out[4];
}

TEST(CalculatorTest, HelpPrintsUsage) {
    // The second case puts an unreadable value before --help: asking for help must win over any
    // error in the other arguments, with exit code 0 and nothing on the error stream.
    for (const auto& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--bc", "oops", "--help"}}) {
        const RunResult r = runCalculator(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        // rfind with position 0 can only match at the very start, so this is a "starts with" test.
        EXPECT_EQ(r.out.rfind("Usage: longwatch-ballistics", 0), 0u) << r.out;
        for (const char* option :
             {"--drag", "--bc", "--mass-gr", "--mass-g", "--diameter-in", "--diameter-mm",
              "--velocity", "--range", "--step", "--sight-height", "--zero", "--pressure-hpa",
              "--temperature-c", "--wind-mps", "--wind-from-deg", "windage_m", "--csv", "--help"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

// The last field is text that the error line must contain. It is the option's name alone where
// that is enough, or more of the message where the limits and the echoed value matter too.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculatorBadArgumentsTest : public ::testing::TestWithParam<BadCase> {};

// Bad arguments give exit code 2 and no table at all, which sets them apart from a table cut
// short, where the rows reached are printed and the exit code is 1.
TEST_P(CalculatorBadArgumentsTest, OneLineNamingTheOptionAndExitTwo) {
    const RunResult r = runCalculator(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    const auto err = lines(r.err);
    // Exactly one line, even when the argument quoted in the message contains a newline itself;
    // such bytes have to be printed as escapes.
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_NE(err[0].find(GetParam().mentions), std::string::npos) << err[0];
    EXPECT_EQ(err[0].rfind("longwatch-ballistics: ", 0), 0u) << err[0];
}

// These two lists leave out a required option, so a case can supply its own value for it without
// breaking the rule that an option may be given only once. The second also serves unchanged as the
// case with no ballistic coefficient.
const std::vector<std::string> kNoVelocity{"--bc", "0.3", "--mass-g", "11", "--diameter-mm", "7.8"};
const std::vector<std::string> kMassDiameterVelocity{"--mass-gr", "175",        "--diameter-in",
                                                     "0.308",     "--velocity", "792"};

// Several cases sit on a particular edge. 1e39 fits a double but not a float, whose largest value
// is about 3.4e38, and 1e400 does not even fit a double; both must be reported as out of range. A
// step of 0.001 m over the default 1000 m would make a million rows. With ranges printed to the
// millimetre, rows at 0 and 0.0004 m would both read 0, and a last row at 100.0004 m would repeat
// the one at 100 m.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorBadArgumentsTest,
    ::testing::Values(
        BadCase{"unknown_option", with(kBullet, {"--speed", "3"}), "--speed"},
        BadCase{"positional", with(kBullet, {"1000"}), "\"1000\""},
        BadCase{"not_a_number", with(kMassDiameterVelocity, {"--bc", "fast"}), "--bc"},
        BadCase{"trailing_garbage", with(kBullet, {"--range", "1000m"}), "--range"},
        BadCase{"not_finite", with(kBullet, {"--range", "inf"}), "--range"},
        BadCase{"negative", with(kMassDiameterVelocity, {"--bc", "-0.3"}), "--bc"},
        BadCase{"zero_velocity", with(kBullet, {"--velocity", "0"}), "--velocity"},
        BadCase{"zero_step", with(kBullet, {"--step", "0"}), "--step"},
        BadCase{"negative_range", with(kBullet, {"--range=-5"}), "--range"},
        BadCase{"negative_sight_height", with(kBullet, {"--sight-height", "-1"}), "--sight-height"},
        BadCase{"zero_zero", with(kBullet, {"--zero", "0"}), "--zero"},
        BadCase{"zero_pressure", with(kBullet, {"--pressure-hpa", "0"}), "--pressure-hpa"},
        BadCase{"below_absolute_zero", with(kBullet, {"--temperature-c", "-300"}),
                "--temperature-c"},
        BadCase{"unknown_drag", with(kBullet, {"--drag", "g2"}), "--drag"},
        BadCase{"missing_value_at_end", with(kBullet, {"--zero"}), "--zero"},
        BadCase{"empty_value", with(kBullet, {"--zero="}), "--zero"},
        BadCase{"flag_with_value", with(kBullet, {"--csv=yes"}), "--csv"},
        BadCase{"given_twice", with(kBullet, {"--bc", "0.3"}), "--bc"},
        BadCase{"both_masses", with(kBullet, {"--mass-g", "11"}), "--mass-g"},
        BadCase{"both_diameters", with(kBullet, {"--diameter-mm", "7.8"}), "--diameter-mm"},
        BadCase{"missing_bc", kMassDiameterVelocity, "--bc"},
        BadCase{"missing_mass",
                {"--bc", "0.3", "--diameter-in", "0.308", "--velocity", "792"},
                "--mass-gr"},
        BadCase{"missing_diameter",
                {"--bc", "0.3", "--mass-g", "11", "--velocity", "792"},
                "--diameter-in"},
        BadCase{"missing_velocity",
                {"--bc", "0.3", "--mass-g", "11", "--diameter-mm", "7.8"},
                "--velocity"},
        BadCase{"too_many_rows", with(kBullet, {"--step", "0.001"}), "--step"},
        BadCase{"zero_out_of_reach", with(kBullet, {"--zero", "5000"}), "--zero"},
        // Each number has the range of the thing it measures, checked before it is narrowed to
        // the solver's floats and reported under the option's own name.
        BadCase{"bc_too_small", with(kMassDiameterVelocity, {"--bc", "0.001"}),
                "--bc: expected a number from 0.005 to 2 lb/in², got \"0.001\""},
        BadCase{"bc_too_large", with(kMassDiameterVelocity, {"--bc", "2.5"}), "--bc"},
        BadCase{"velocity_past_any_gun", with(kNoVelocity, {"--velocity", "1e30"}),
                "--velocity: expected a number from 100 to 2000 m/s, got \"1e30\""},
        BadCase{"velocity_past_a_double", with(kNoVelocity, {"--velocity", "1e400"}),
                "--velocity: expected a number from 100 to 2000 m/s, got \"1e400\""},
        BadCase{"velocity_past_a_float",
                {"--bc", "0.3", "--mass-g", "11", "--diameter-mm", "7.8", "--velocity", "1e39"},
                "--velocity"},
        BadCase{"range_past_a_float", with(kBullet, {"--range", "1e39"}),
                "--range: expected a number above 0 and up to 10000 m, got \"1e39\""},
        BadCase{"near_absolute_zero", with(kBullet, {"--temperature-c", "-273.1"}),
                "--temperature-c: expected a number from -80 to 60 °C"},
        BadCase{"too_hot", with(kBullet, {"--temperature-c", "61"}), "--temperature-c"},
        BadCase{"thin_air", with(kBullet, {"--pressure-hpa", "100"}), "--pressure-hpa"},
        BadCase{"dense_air", with(kBullet, {"--pressure-hpa", "1e5"}), "--pressure-hpa"},
        BadCase{"light_mass", with(kBullet, {"--mass-gr", "0.5"}), "--mass-gr"},
        BadCase{"heavy_mass_g",
                {"--bc", "0.3", "--mass-g", "500", "--diameter-mm", "7.8", "--velocity", "792"},
                "--mass-g"},
        BadCase{"thin_diameter", with(kBullet, {"--diameter-in", "0.01"}), "--diameter-in"},
        BadCase{"wide_diameter_mm",
                {"--bc", "0.3", "--mass-g", "11", "--diameter-mm", "40", "--velocity", "792"},
                "--diameter-mm"},
        BadCase{"tall_sight", with(kBullet, {"--sight-height", "80"}), "--sight-height"},
        BadCase{"far_zero", with(kBullet, {"--zero", "20000"}), "--zero"},
        BadCase{"negative_wind", with(kBullet, {"--wind-mps", "-3"}), "--wind-mps"},
        BadCase{"storm", with(kBullet, {"--wind-mps", "80"}), "--wind-mps"},
        BadCase{"wind_direction_past_a_turn",
                with(kBullet, {"--wind-mps", "3", "--wind-from-deg", "361"}), "--wind-from-deg"},
        BadCase{"wind_direction_without_speed", with(kBullet, {"--wind-from-deg", "90"}),
                "--wind-from-deg: give the wind's speed with --wind-mps too"},
        BadCase{"bytes_that_are_not_text", with(kBullet, {"--range", "12\xff\n"}),
                "--range: expected a number above 0 and up to 10000 m, got \"12\\xff\\n\""},
        // Rows that would print the same range.
        BadCase{"rows_finer_than_the_table", with(kBullet, {"--range", "1", "--step", "0.0004"}),
                "--step: rows 0.0004 m apart print the same range"},
        BadCase{"last_row_within_a_millimetre", with(kBullet, {"--range", "100.0004"}),
                "--range: 100.0004 m is less than a millimetre past the row at 100 m"}),
    [](const auto& param_info) { return param_info.param.name; });

// A slow, blunt bullet asked for 3 km: the rows it reached, then one line saying where it stopped.
TEST(CalculatorTest, RangeOutOfReachPrintsTheRowsReachedAndSaysWhere) {
    const RunResult r =
        runCalculator({"--bc", "0.1", "--mass-g", "2", "--diameter-mm", "5", "--velocity", "300",
                       "--range", "3000", "--step", "250", "--csv"});
    // Exit code 1 means that the arguments were fine but the table is incomplete, so the rows on
    // the output are still valid.
    EXPECT_EQ(r.exitCode, 1);
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 2u);
    // A full table would have 14 lines: the header, the muzzle and twelve steps of 250 m. Fewer
    // proves that it stopped early, without fixing where.
    EXPECT_LT(out.size(), 14u);
    EXPECT_EQ(out[0], "range_m,drop_m,velocity_mps,time_s,energy_j,windage_m");
    const auto err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // The stopping range is taken from the last printed row, so the message and the table must
    // agree on the same text.
    const std::string lastRange = split(out.back(), ',')[0];
    EXPECT_NE(err[0].find("the table stops at " + lastRange + " m"), std::string::npos) << err[0];
}

// The wind's direction is where it blows from, clockwise from the line of fire: from the right it
// pushes the bullet left (negative windage), from the left to the right, and from ahead or behind
// it changes the speed but not the line. Every row is the solver's for that wind.
TEST(CalculatorTest, WindRowsAreTheSolversForTheWindAsDescribed) {
    // Pairs the angle given on the command line with the vector the solver should receive, and the
    // sign of windage that follows. A sign of 0 marks wind along the line of fire.
    struct Case {
        const char* from;
        glm::vec3 air;  // the air's velocity that wind means, +X right, +Z downrange
        int windageSign;
    };
    const Case cases[] = {
        {"90", {-4.0f, 0.0f, 0.0f}, -1},
        {"270", {4.0f, 0.0f, 0.0f}, 1},
        {"0", {0.0f, 0.0f, -4.0f}, 0},
        {"180", {0.0f, 0.0f, 4.0f}, 0},
    };
    const BulletProperties bullet{792.48f, static_cast<float>(175 * kGrainKg),
                                  static_cast<float>(0.308 * kInchM), DragModel::G7, 0.243f};
    // The still-air flight is the baseline for the headwind and tailwind cases. It uses the
    // default air, which has the same pressure and temperature as the windy runs, so only the wind
    // differs.
    const Trajectory still = solve(bullet, Atmosphere{}, SolveOptions{});
    ASSERT_TRUE(still.complete());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.from);
        const RunResult r =
            runCalculator(with(kBullet, {"--wind-mps", "4", "--wind-from-deg", c.from, "--csv"}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Trajectory t = solve(bullet, Atmosphere{101325.0f, 25.0f, c.air}, SolveOptions{});
        ASSERT_TRUE(t.complete());
        const auto out = lines(r.out);
        ASSERT_EQ(out.size(), t.points.size() + 1);
        for (std::size_t i = 0; i < t.points.size(); ++i) {
            const auto fields = split(out[i + 1], ',');
            ASSERT_EQ(fields.size(), 6u);
            EXPECT_NEAR(number(fields[2]), t.points[i].velocity, 5.1e-3) << out[i + 1];
            // Compared in every row, not just the last, so a wrong sign or a wrong share of the
            // wind shows up along the whole flight.
            EXPECT_NEAR(number(fields[5]), t.points[i].windage, 5.1e-5) << out[i + 1];
        }
        const auto last = split(out.back(), ',');
        const double windage = number(last[5]);
        const double velocity = number(last[2]);
        if (c.windageSign == 0) {
            // Wind from straight ahead or behind may leave at most about one unit in the fourth
            // decimal, so rounding in the angle's sine and cosine must not leak into windage.
            EXPECT_NEAR(windage, 0.0, 1e-4);
            // A headwind slows the bullet more than still air, a tailwind less.
            if (c.air.z < 0.0f) {
                EXPECT_LT(velocity, still.points.back().velocity);
            } else {
                EXPECT_GT(velocity, still.points.back().velocity);
            }
        } else {
            // Downwind by close to w (t - R / v0), the classical lag rule.
            const double lag = 4.0 * (number(last[3]) - 1000.0 / 792.48);
            // Multiplying by the sign makes the expected drift positive for both sides, so drift
            // in the wrong direction fails as well. The rule is an approximation, hence the margin
            // of 5 percent.
            EXPECT_NEAR(windage * c.windageSign, lag, 0.05 * lag) << windage;
        }
    }
}

// The corners of what the options accept stay inside what the solver follows: every row is a
// number, whichever way the table ends.
TEST(CalculatorTest, EveryAcceptedExtremeGivesNumbers) {
    // Two values each for four options give sixteen runs. The wind comes from 45 degrees, so it
    // has equal parts across and along the line of fire, about 35.4 m/s each, and both paths are
    // stressed at once.
    for (const char* bc : {"0.005", "2"})
        for (const char* velocity : {"100", "2000"})
            for (const char* temperature : {"-80", "60"})
                for (const char* pressure : {"300", "1100"}) {
                    const std::vector<std::string> args{"--bc",
                                                        bc,
                                                        "--mass-g",
                                                        "0.1",
                                                        "--diameter-mm",
                                                        "25.4",
                                                        "--velocity",
                                                        velocity,
                                                        "--temperature-c",
                                                        temperature,
                                                        "--pressure-hpa",
                                                        pressure,
                                                        "--wind-mps",
                                                        "50",
                                                        "--wind-from-deg",
                                                        "45",
                                                        "--range",
                                                        "10000",
                                                        "--csv"};
                    const RunResult r = runCalculator(args);
                    SCOPED_TRACE(std::string("bc ") + bc + ", " + velocity + " m/s, " +
                                 temperature + " °C, " + pressure + " hPa");
                    // A bullet that cannot reach 10 km ends with 1, which is acceptable here. A
                    // refusal of the arguments (2) or a crash (-1) is not.
                    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err;
                    // Searched for as text because number() would not object: std::from_chars
                    // accepts "nan" and "inf" as valid numbers.
                    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
                    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
                    EXPECT_EQ(r.err.find("nan"), std::string::npos) << r.err;
                    EXPECT_EQ(r.err.find("inf"), std::string::npos) << r.err;
                    const auto out = lines(r.out);
                    // Even the worst corner must give the muzzle row below the header, so the loop
                    // that follows has something to check.
                    ASSERT_GE(out.size(), 2u) << r.err;
                    for (std::size_t i = 1; i < out.size(); ++i)
                        for (const std::string& field : split(out[i], ',')) number(field);
                }
}

}  // namespace
}  // namespace lw::ballistics
