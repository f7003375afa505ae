// The real program, started as its own process in a test's own folders and offscreen: single instance
// between two copies started together, termination by SIGTERM with the settings written, the recording of
// what the outputs play and a scenario's timeline.
#include "platform/qt/single_instance.h"
#include "platform/sim/scenario.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/qt_wav.h"
#include "support/temporary_folder.h"

#include <QProcess>
#include <QThread>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using support::ShellEnvironment;

// A settings file in the compact form the program never writes, with the music player at 0.3.
const char* const kMusicAtThreeTenths =
    R"({"version":1,"processingEnabled":true,"rememberApps":true,"rememberDevices":true,)"
    R"("apps":{"com.apple.Music":{"volume":0.3,"muted":false}},"deviceVolumes":{},"shortcuts":{}})";

class ProgramTest : public support::QtTest {
  protected:
    std::unique_ptr<QProcess> start(const QProcessEnvironment& environment, QStringList arguments = {}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(BREVALY_EXECUTABLE), arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // Waits until the copy has finished its launch (the user defaults are written at its end).
    bool launched(QProcess& process) {
        return support::processQtEventsUntil(
                   [&] {
                       return std::filesystem::exists(env.defaultsFile()) ||
                              process.state() == QProcess::NotRunning;
                   },
                   20) &&
               process.state() == QProcess::Running;
    }

    // SIGTERM, then the exit status (-1 when it did not end normally).
    static int terminate(QProcess& process) {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    ShellEnvironment env{"program"};
};

TEST_F(ProgramTest, TwoCopiesStartedTogetherLeaveExactlyOne) {
    auto first = start(env.processEnvironment());
    auto second = start(env.processEnvironment());
    ASSERT_TRUE(support::processQtEventsUntil(
        [&] { return first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning; },
        20));
    // The one that stays is still running a little later.
    QThread::msleep(500);
    support::processQtEvents();
    QProcess& left = first->state() == QProcess::NotRunning ? *first : *second;
    QProcess& stayed = first->state() == QProcess::NotRunning ? *second : *first;
    EXPECT_EQ(left.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(left.exitCode(), 0);
    ASSERT_EQ(stayed.state(), QProcess::Running);
    EXPECT_EQ(terminate(stayed), 0);
}

// Fault fixed: with the fallback runtime folder made first by someone else (here: open to everyone), the
// program quit with status 0 after a few seconds, saying nothing.
TEST_F(ProgramTest, AnUnusableRuntimeFolderEndsTheProgramWithOneLineAndStatusOne) {
    support::TemporaryFolder temp("brevaly-tmp");
    const auto folder = temp.path() / ("brevaly-runtime-" + std::to_string(::getuid()));
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0777));
    QProcessEnvironment environment = env.processEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", QString::fromStdString(temp.path().string()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BREVALY_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    const std::string line =
        "Brevaly：运行时文件夹“" + folder.string() +
        "”不能使用（它的权限是 0777，应为 0700），无法确认是否已有另一个 Brevaly 在运行。\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(env.settingsFile()));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ProgramTest, SigtermWritesTheSettingsAtOnceAndExitsCleanly) {
    env.writeSettings(R"({"version":1,"processingEnabled":false,"rememberApps":true,"rememberDevices":true,)"
                      R"("apps":{},"deviceVolumes":{},"shortcuts":{}})");
    auto process = start(env.processEnvironment());
    ASSERT_TRUE(launched(*process));
    // Loading never rewrites the file.
    ASSERT_EQ(env.read(env.settingsFile()).find('\n'), std::string::npos);
    EXPECT_EQ(terminate(*process), 0);
    // The termination wrote the whole document (pretty-printed), keeping what was there.
    const std::string text = env.read(env.settingsFile());
    EXPECT_NE(text.find("\n  \"processingEnabled\": false"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(env.runtimeFolder() / (env.identifier() + ".lock")));
}

TEST_F(ProgramTest, TheRecordingHoldsEachApplicationAtItsOwnLevel) {
    support::TemporaryFolder recordings("brevaly-recordings");
    env.writeSettings(kMusicAtThreeTenths);
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert("BREVALY_AUDIO_RECORD", QString::fromStdString(recordings.path().string()));
    auto process = start(environment);
    ASSERT_TRUE(launched(*process));
    QThread::msleep(3000);
    ASSERT_EQ(terminate(*process), 0);

    const auto wav = support::readWav(recordings.path() / "BuiltInHeadphoneOutputDevice.wav");
    ASSERT_GT(wav.seconds(), 2.5);
    const double end = wav.seconds();
    // The default output plays at its volume 0.35: the music's 0.25 tone at 0.3, the meeting's 0.2 as is.
    const double music = support::toneAmplitude(wav, 0, 440, end - 1, end);
    const double meeting = support::toneAmplitude(wav, 0, 300, end - 1, end);
    EXPECT_NEAR(music, 0.25 * 0.3 * 0.35, 0.002);
    EXPECT_NEAR(meeting, 0.2 * 0.35, 0.003);
    EXPECT_NEAR(music / meeting, 0.375, 0.03);
    // The other outputs play nothing.
    const auto speakers = support::readWav(recordings.path() / "BuiltInSpeakerDevice.wav");
    EXPECT_LT(support::toneAmplitude(speakers, 0, 440, end - 1, end), 1e-4);
}

TEST_F(ProgramTest, WithoutTheRecordFolderNothingIsRecorded) {
    support::TemporaryFolder elsewhere("brevaly-no-recordings");
    auto process = start(env.processEnvironment());
    ASSERT_TRUE(launched(*process));
    ASSERT_EQ(terminate(*process), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.root()))
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
}

TEST_F(ProgramTest, ATimelineThatRemovesTheDefaultOutputIsFollowedByTheApplication) {
    support::TemporaryFolder recordings("brevaly-recordings");
    nlohmann::json scenario = nlohmann::json::parse(platform::defaultScenarioText());
    scenario["timeline"] =
        nlohmann::json::array({{{"at", 1.0}, {"removeDevice", "BuiltInHeadphoneOutputDevice"}}});
    const auto file = env.root() / "timeline.json";
    std::ofstream(file) << scenario.dump(2);
    env.writeSettings(kMusicAtThreeTenths);
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert("BREVALY_AUDIO_WORLD", QString::fromStdString(file.string()));
    environment.insert("BREVALY_AUDIO_RECORD", QString::fromStdString(recordings.path().string()));
    auto process = start(environment);
    ASSERT_TRUE(launched(*process));
    // The second measured starts three seconds after the removal: on a loaded machine (a sanitizer build
    // beside other builds) the rebuild towards the new default has been seen to take over two.
    QThread::msleep(5000);
    ASSERT_EQ(terminate(*process), 0);

    // The system's new default is the speakers (volume 0.5): the music follows it at its own level.
    const auto speakers = support::readWav(recordings.path() / "BuiltInSpeakerDevice.wav");
    const double end = speakers.seconds();
    ASSERT_GT(end, 4.5);
    EXPECT_LT(support::toneAmplitude(speakers, 0, 440, 0, 0.8), 1e-4);
    EXPECT_NEAR(support::toneAmplitude(speakers, 0, 440, end - 1, end), 0.25 * 0.3 * 0.5, 0.003);
    EXPECT_NEAR(support::toneAmplitude(speakers, 0, 300, end - 1, end), 0.2 * 0.5, 0.004);
}

TEST_F(ProgramTest, ATimelineNamingNoDeviceIsAScenarioError) {
    nlohmann::json scenario = nlohmann::json::parse(platform::defaultScenarioText());
    scenario["timeline"] = nlohmann::json::array({{{"at", 2.0}, {"removeDevice", "jack-headphones"}}});
    const auto file = env.root() / "timeline.json";
    std::ofstream(file) << scenario.dump(2);
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert("BREVALY_AUDIO_WORLD", QString::fromStdString(file.string()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BREVALY_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_NE(err.find("jack-headphones"), std::string::npos) << err;
    EXPECT_NE(err.find("timeline[0].removeDevice"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(env.settingsFile()));
}

TEST_F(ProgramTest, ACopyThatDiedLeavesItsLockAndSocketToTheNextOne) {
    auto crashed = start(env.processEnvironment());
    ASSERT_TRUE(launched(*crashed));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(10000));
    ASSERT_TRUE(std::filesystem::exists(env.runtimeFolder() / (env.identifier() + ".lock")));

    platform::qt::DistributedNotificationCenter next(env.identifier());
    ASSERT_TRUE(next.isPrimary());
    int shows = 0;
    next.observe(env.identifier() + ".show", [&] { ++shows; });
    auto later = start(env.processEnvironment());
    ASSERT_TRUE(support::processQtEventsUntil([&] { return later->state() == QProcess::NotRunning; }, 20));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(support::processQtEventsUntil([&] { return shows == 1; }, 5));
}

} // namespace
