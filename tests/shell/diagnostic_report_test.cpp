// The "--diagnose" report against golden texts (the default world and fixtures for the edge cases), its
// volume text, and the executable's modes.
#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "platform/sim/sim_world.h"
#include "shell/diagnostic_report.h"
#include "shell/startup.h"
#include "support/installed_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::Call;
using platform::CallRecord;
using platform::FaultMatch;
using support::InstalledWorld;

namespace {

// Checks the diagnostic report at three levels: the writer called directly on an installed
// simulated world, the entry function with in-memory streams, and the built executable run through
// a shell. Scenarios and golden texts come from the same fixtures folder, and reports are compared
// whole, so a change in format means updating the golden files. The installed world is shared by
// the whole process, so tests that install one, or run the entry on one, clear it at their end.
// Entry tests choose their world through an environment variable that ScopedEnv restores.
const std::string kFixtures = BREVALY_FIXTURES;

// Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
// string, so a missing golden file shows up as a mismatch with the report.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The writer takes no world: it reports on whichever one is installed at the time of the call, so
// install first.
std::string report() {
    std::ostringstream out;
    shell::writeDiagnosticReport(out);
    return out.str();
}

struct GoldenCase {
    const char* world; // fixture scenario; empty for the built-in world
    const char* golden;
};

// GoogleTest finds this by argument-dependent lookup and names the scenario in its messages
// instead of dumping the struct's bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << (*c.world ? c.world : "built-in world");
}

class ReportGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ReportGolden, MatchesTheGoldenText) {
    // The pointer is kept here as well as installed, because the recorded calls and the listener
    // count are read from it after the report.
    std::shared_ptr<platform::World> world =
        *GetParam().world ? platform::World::fromFile(kFixtures + "/" + GetParam().world)
                          : platform::World::builtIn();
    platform::World::install(world);
    world->recordCalls(true);
    EXPECT_EQ(report(), readFile(kFixtures + "/" + GetParam().golden));
    // Read-only: no property written, no listener left behind.
    for (const CallRecord& c : world->calls())
        EXPECT_NE(c.call, Call::setPropertyData);
    EXPECT_EQ(world->listenerCount(), 0u);
    // The checks above are all EXPECT, so a mismatch still reaches this line and the world does
    // not leak into the next test.
    platform::World::install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Worlds, ReportGolden,
                         testing::Values(GoldenCase{"", "report_default.txt"},
                                         GoldenCase{"report_volumes.json", "report_volumes.txt"},
                                         // No devices: the application lines follow the header at once.
                                         GoldenCase{"report_apps_only.json", "report_apps_only.txt"},
                                         // Neither devices nor applications: the header alone.
                                         GoldenCase{"report_empty.json", "report_empty.txt"}));

// The volume reads as 0.75 first, so the later "unsupported" comes from the injected fault on
// element 2 and not from the fixture.
TEST(ReportVolume, AFailedReadIsUnsupported) {
    InstalledWorld world = InstalledWorld::fixture("report_volumes.json");
    EXPECT_EQ(shell::diagnosticVolumeText(20), "0.75");
    world->failAlways(
        FaultMatch{Call::getPropertyData, 20, fourcc("volm"), kAudioObjectPropertyScopeOutput, 2},
        kAudioHardwareUnspecifiedError);
    EXPECT_EQ(shell::diagnosticVolumeText(20), "unsupported");
    EXPECT_EQ(shell::diagnosticVolumeText(999), "unsupported");
}

// NaN compares false with every number, so a check that only rejects values below 0 or above 1
// would let it through. The second value, -0.01, lies just under the lower bound.
TEST(ReportVolume, ANonFiniteValueIsUnsupported) {
    InstalledWorld world = InstalledWorld::fixture("report_volumes.json");
    AudioObjectPropertyAddress main{fourcc("volm"), kAudioObjectPropertyScopeOutput, 0};
    world->setValue(27, main, std::numeric_limits<Float32>::quiet_NaN());
    EXPECT_EQ(shell::diagnosticVolumeText(27), "unsupported");
    world->setValue(27, main, -0.01f);
    EXPECT_EQ(shell::diagnosticVolumeText(27), "unsupported");
}

// The structs are filled by hand, but the volume is looked up by device ID in the installed world;
// "{}" has no device 7, hence "unsupported". Names are printed unquoted, spaces included.
TEST(ReportLines, FormatsDevicesAndApplications) {
    InstalledWorld world("{}");
    EXPECT_EQ(shell::deviceLine(AudioDevice{7, "u", "名字 with spaces", 2, 0, 0, std::nullopt}),
              "device=7 name=名字 with spaces input=2 output=0 volume=unsupported");
    EXPECT_EQ(shell::applicationLine(AudioApp{"id.x", "App", std::nullopt, {}, false, std::nullopt, false}),
              "app=App id=id.x processes=[] playing=false");
    EXPECT_EQ(
        shell::applicationLine(AudioApp{"id.y", "Two", std::nullopt, {4, 12}, true, std::nullopt, true}),
        "app=Two id=id.y processes=[4, 12] playing=true");
}

// ---- The entry ----

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // No value unsets it.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // the variable is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, at the end of its own lifetime.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Entry, DiagnoseWinsOverEveryOtherArgument) {
    ScopedEnv env("BREVALY_AUDIO_WORLD", kFixtures + "/report_apps_only.json");
    // The flag is tried alone, last and first, with a known and an unknown neighbour, so its
    // position is shown not to matter.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--diagnose"}, std::vector<std::string>{"--show", "--diagnose"},
          std::vector<std::string>{"--diagnose", "--show", "extra"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(shell::runBrevaly(arguments, out, err), 0);
        EXPECT_EQ(out.str(), readFile(kFixtures + "/report_apps_only.txt"));
        EXPECT_EQ(err.str(), "");
    }
    platform::World::install(nullptr);
}

// The near misses "--diagnose=1" and "-diagnose" must take the application path, recognised here
// by status 1 and the no-display message; the empty standard output shows that no report was
// started.
TEST(Entry, OnlyTheWholeArgumentCounts) {
    // Without a display the application mode says so and stops, so no window is made here.
    ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt), display("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--show"},
          std::vector<std::string>{"--diagnose=1"}, std::vector<std::string>{"-diagnose"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(shell::runBrevaly(arguments, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), std::string(shell::kNoDisplayMessage) + "\n");
    }
}

TEST(Entry, AnUnusableWorldFileIsReportedNotReplaced) {
    std::string path = kFixtures + "/malformed/missing_uid.json";
    ScopedEnv env("BREVALY_AUDIO_WORLD", path);
    std::ostringstream out, err;
    EXPECT_EQ(shell::runBrevaly({"--diagnose"}, out, err), 1);
    // Empty output rules out a fallback to the built-in world's report. The message only has to
    // name the file, which leaves its wording free.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(path), std::string::npos);
}

// An output that takes nothing, like a full disk.
class RefusingBuffer : public std::streambuf {
  protected:
    // Both ways into the buffer are refused, overflow for single characters and xsputn for blocks,
    // so the stream enters a failed state however the report is written.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Fault fixed: a report that could not be written still exited 0.
TEST(Entry, AReportThatCannotBeWrittenIsOneLineOnStandardErrorAndStatusOne) {
    ScopedEnv env("BREVALY_AUDIO_WORLD", kFixtures + "/report_apps_only.json");
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(shell::runBrevaly({"--diagnose"}, out, err), 1);
    const std::string line = err.str();
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // cause that follows the prefix is left open here and pinned by the executable's test below.
    EXPECT_EQ(line.rfind("Brevaly：诊断报告未能写到标准输出", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    platform::World::install(nullptr);
}

// The built executable itself: standard output, exit status, and nothing written to the user's data folder.
struct ProgramRun {
    std::string out;
    // The exit code, or -1 when the pipe could not be opened or the command did not exit normally.
    int status;
};

// The environment text goes in front of the program in a shell command, so it may be a plain
// assignment such as NAME='value' or an "env -u NAME" prefix. Standard error is discarded.
ProgramRun runExecutable(const std::string& environment, const std::string& arguments) {
    std::string command = environment + " '" BREVALY_BINARY_DIR "/src/brevaly' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, so the program can finish writing before pclose waits for it.
    // Appending by count keeps a short last block exact.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(Executable, PrintsTheReportAndTouchesNoSettings) {
    ASSERT_TRUE(std::filesystem::exists(BREVALY_BINARY_DIR "/src/brevaly"))
        << "build the brevaly target first";
    // The process ID keeps test runs going on at the same time out of each other's folder.
    auto data = std::filesystem::temp_directory_path() / ("brevaly-report-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    // No display either: the report needs none.
    std::string environment = "env -u BREVALY_AUDIO_WORLD -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                              "XDG_DATA_HOME='" +
                              data.string() + "'";
    // "--show" comes along to prove on the real program that "--diagnose" wins: the application
    // mode would stop with status 1 here.
    ProgramRun run = runExecutable(environment, "--show --diagnose");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, readFile(kFixtures + "/report_default.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(data)) << "the report read or wrote settings";
    std::filesystem::remove_all(data);

    ProgramRun fixture =
        runExecutable("BREVALY_AUDIO_WORLD='" + kFixtures + "/report_volumes.json'", "--diagnose");
    EXPECT_EQ(fixture.status, 0);
    EXPECT_EQ(fixture.out, readFile(kFixtures + "/report_volumes.txt"));

    // The application mode alone, without a display: its message goes to standard error, which
    // runExecutable drops, so only the status and the empty output are checked.
    ProgramRun app = runExecutable("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "--show");
    EXPECT_EQ(app.status, 1);
    EXPECT_EQ(app.out, "");
}

// Standard output on a full disk or closed: the executable says so in one line and exits 1.
TEST(Executable, AnUnwritableStandardOutputIsReportedWithStatusOne) {
    ASSERT_TRUE(std::filesystem::exists(BREVALY_BINARY_DIR "/src/brevaly"));
    const std::string errFile =
        (std::filesystem::temp_directory_path() / ("brevaly-stderr-" + std::to_string(getpid()))).string();
    struct Case {
        const char* redirection;
        const char* line;
    };
    // On Linux every write to /dev/full fails for lack of space, while ">&-" starts the program
    // with descriptor 1 closed; the two causes must give different lines.
    for (const Case& c : {Case{">/dev/full", "Brevaly：诊断报告未能写到标准输出，因为磁盘空间不足。\n"},
                          Case{">&-", "Brevaly：诊断报告未能写到标准输出，因为标准输出已关闭。\n"}}) {
        // Standard error goes to a file because its text is what is tested. "2>" truncates the
        // file on each run, so the second case does not see the first one's line.
        std::string command = "env -u BREVALY_AUDIO_WORLD '" BREVALY_BINARY_DIR "/src/brevaly' --diagnose " +
                              std::string(c.redirection) + " 2>'" + errFile + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.redirection;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.redirection;
        // Comparing the whole file also rules out any further line, such as a warning from a
        // library.
        EXPECT_EQ(readFile(errFile), c.line) << c.redirection;
    }
    std::filesystem::remove(errFile);
}

} // namespace
