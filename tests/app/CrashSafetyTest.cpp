// Saves that are killed at any moment, and saves onto a full file system: the file on disk is
// always whole, either what it was or what the save wrote, and a failed save keeps the old file.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <poll.h>
#include <sched.h>
#include <string>
#include <thread>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CFileEx.h"
#include "model/CVextraDoc.h"
#include "tests/app/AppFixture.h"
#include "tests/model/document/ModelTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A document whose size grows with the number of events, so an old and a new save differ in
// length and a torn file cannot pass for either.
void FillDocument(CVextraDoc& doc, int events)
{
    for (int e = 0; e < events; ++e) {
        const int ei = doc.AddEvent(100 + e, 1, 1);
        CVXEvent& event = doc.m_events[ei];
        event.m_name = CString::Formatted(u"Event %d", e);
        CVXFlight& flight = event.m_rounds[0].m_flights[0];
        for (int a = 0; a < 12; ++a) {
            CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
            athlete.m_id = CString::Formatted(u"%d", 1000 + a);
            athlete.m_lastName = CString::Formatted(u"Athlete %d of event %d", a, e);
            for (int m = 0; m < 3; ++m) {
                CMark mark;
                mark.m_value = 6.0 + 0.01 * (a + m);
                athlete.m_marks.Add(mark);
            }
        }
        flight.m_current = 0;
    }
}

// Names in the folder other than the ones given.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// Starts a child that runs the saves in turn until it is killed, writing one byte to the pipe
// after each save that finished, so the parent can pace its kills by what the child really takes.
pid_t StartSaver(const std::vector<std::function<void()>>& saves, int reportFd)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;)
            for (const auto& save : saves) {
                save();
                const char done = 1;
                if (::write(reportFd, &done, 1) != 1)
                    ::_exit(1);
            }
    }
    return pid;
}

// Waits for the child's next finished save; false when none comes within the limit.
bool AwaitReport(int fd, std::chrono::milliseconds limit)
{
    pollfd ready {fd, POLLIN, 0};
    char done = 0;
    return ::poll(&ready, 1, static_cast<int>(limit.count())) == 1 && ::read(fd, &done, 1) == 1;
}

void KillAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Sanitizer builds run the saver and every check several times slower: they get more time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

class CrashSafety : public AppFixture {
protected:
    // Kills a saver child at random moments, then checks the file each time. The child first
    // finishes a random number of saves, so either save can be the last one whole on disk; the
    // kill then lands anywhere from the start of the next save to a little past its end, timed by
    // how long the child's last save took. A loaded or instrumented machine only slows it down:
    // it takes longer to reach the kills it must make.
    template <class Check>
    void KillRepeatedly(const std::vector<std::function<void()>>& saves, const Check& check,
                        const std::string& tempPrefix)
    {
        std::random_device device;
        const unsigned seed = device();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> finished(1, 2 * static_cast<int>(saves.size()));
        std::uniform_real_distribution<double> into(0.0, 1.5);
        const auto deadline = Clock::now() + std::chrono::seconds(20 * kSlowdown);
        const std::chrono::milliseconds limit(5000 * kSlowdown);
        int kills = 0;
        std::set<std::string> leftovers;
        // The first kKillsAtLeast run whatever the clock says (each child's saves are bounded on
        // their own, so a hang still ends); more follow while time allows.
        while (kills < kKillsAtLeast || (kills < kKills && Clock::now() < deadline)) {
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            const pid_t pid = StartSaver(saves, fds[1]);
            ::close(fds[1]);
            ASSERT_GT(pid, 0);
            const int wanted = finished(random);
            auto last = Clock::now();
            std::chrono::microseconds each {0};
            bool reported = true;
            for (int i = 0; i < wanted && reported; ++i) {
                reported = AwaitReport(fds[0], limit);
                const auto now = Clock::now();
                each = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
                last = now;
            }
            if (reported)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(static_cast<long>(into(random) * static_cast<double>(each.count()))));
            KillAndReap(pid);
            ::close(fds[0]);
            ASSERT_TRUE(reported) << "the saver child finished no save in " << limit.count() << " ms";
            ++kills;
            check();
            if (HasFatalFailure())
                return;
            for (const std::string& name : OtherEntries(DataFolder(), {}))
                if (name.rfind(tempPrefix, 0) == 0)
                    leftovers.insert(name);
        }
        EXPECT_GE(kills, kKillsAtLeast) << "too few kills";
        std::cout << "[          ] " << kills << " kills, " << leftovers.size() << " of them left a temporary file\n";
    }

    static constexpr int kKills = 150;
    static constexpr int kKillsAtLeast = 50;
};

TEST_F(CrashSafety, DocumentKilledMidSaveIsAlwaysTheOldOrTheNewWhole)
{
    modeltest::RecordingServices services;
    fs::create_directories(DataFolder());
    const std::string folder = DataFolder().string();
    CVextraDoc small, large;
    small.SetDataFolder(folder);
    large.SetDataFolder(folder);
    FillDocument(small, 3);
    FillDocument(large, 40);

    ASSERT_TRUE(large.SaveDataFile());
    const vxtest::Bytes largeBytes = vxtest::ReadBytes(DataFolder() / "VextraLite.dat");
    ASSERT_TRUE(small.SaveDataFile());
    const vxtest::Bytes smallBytes = vxtest::ReadBytes(DataFolder() / "VextraLite.dat");
    ASSERT_NE(smallBytes.size(), largeBytes.size());

    int seenSmall = 0, seenLarge = 0;
    KillRepeatedly(
        {[&] { large.SaveDataFile(); }, [&] { small.SaveDataFile(); }},
        [&] {
            const vxtest::Bytes bytes = vxtest::ReadBytes(DataFolder() / "VextraLite.dat");
            const bool isSmall = bytes == smallBytes, isLarge = bytes == largeBytes;
            ASSERT_TRUE(isSmall || isLarge) << "a file of " << bytes.size() << " bytes is neither save";
            seenSmall += isSmall;
            seenLarge += isLarge;
            CVextraDoc back;
            back.SetDataFolder(folder);
            ASSERT_TRUE(back.LoadDataFile()) << "the file does not load whole";
            ASSERT_EQ(back.m_events.GetSize(), isSmall ? 3 : 40);
        },
        ".VextraLite.dat.tmp-");
    EXPECT_GT(seenSmall, 0);
    EXPECT_GT(seenLarge, 0);
    EXPECT_TRUE(services.alerts.empty());

    // What the kills left behind goes at the next start, and only that.
    app.RemoveLeftoverSaves();
    EXPECT_EQ(OtherEntries(DataFolder(), {"VextraLite.dat"}), std::vector<std::string> {});
}

TEST_F(CrashSafety, ConfigurationKilledMidSaveIsAlwaysTheOldOrTheNewWhole)
{
    // Two trees: the program's defaults, and the same with many more settings.
    KRegistry* defaults = ConfigRoot;
    KRegistry grown(DefaultConfigLines());
    for (int i = 0; i < 400; ++i)
        grown.AddLine(CString::Formatted(u"General\\Extra%d:String=setting number %d", i, i));
    grown.GetInt(u"\\General\\Rulebook")->m_value = 2;
    const auto saveWith = [&](KRegistry* tree) {
        ConfigRoot = tree;
        const bool ok = app.SaveConfiguration();
        ConfigRoot = defaults;
        return ok;
    };
    const fs::path file = DataFolder() / "VextraLite.cfg";
    ASSERT_TRUE(saveWith(&grown));
    const vxtest::Bytes grownBytes = vxtest::ReadBytes(file);
    ASSERT_TRUE(saveWith(defaults));
    const vxtest::Bytes defaultBytes = vxtest::ReadBytes(file);
    ASSERT_NE(grownBytes.size(), defaultBytes.size());

    int seenDefaults = 0, seenGrown = 0;
    KillRepeatedly(
        {[&] { saveWith(&grown); }, [&] { saveWith(defaults); }},
        [&] {
            const vxtest::Bytes bytes = vxtest::ReadBytes(file);
            const bool isDefaults = bytes == defaultBytes, isGrown = bytes == grownBytes;
            ASSERT_TRUE(isDefaults || isGrown) << "a file of " << bytes.size() << " bytes is neither save";
            seenDefaults += isDefaults;
            seenGrown += isGrown;
            // Read back as the start reads it: whole, without a box, and with the saved values.
            KRegistry check(DefaultConfigLines());
            RecordingApp reader;
            ConfigRoot = &check;
            reader.LoadConfiguration();
            ConfigRoot = defaults;
            ASSERT_EQ(reader.boxes, std::vector<std::string> {});
            ASSERT_EQ(check.GetInt(u"\\General\\Rulebook")->m_value, isGrown ? 2 : 0);
            ASSERT_EQ(check.GetStringNode(u"\\General\\Extra399") != nullptr, isGrown);
        },
        ".VextraLite.cfg.tmp-");
    EXPECT_GT(seenDefaults, 0);
    EXPECT_GT(seenGrown, 0);

    app.RemoveLeftoverSaves();
    EXPECT_EQ(OtherEntries(DataFolder(), {"VextraLite.cfg"}), std::vector<std::string> {});
}

// The full-disk case runs in a child with a mount namespace of its own, so the small file
// system it mounts is seen by nobody else. The child reports through its exit code and a pipe.
constexpr int kChildSkipped = 77;

std::string RunInChild(const std::function<std::string()>& body, int* exitCode)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string message;
        int code = 0;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            message = "no private mount namespace here";
            code = kChildSkipped;
        } else {
            message = body();
            code = message.rfind("skip:", 0) == 0 ? kChildSkipped : (message.empty() ? 0 : 1);
        }
        if (!message.empty() && ::write(fds[1], message.data(), message.size()) < 0)
            code = 1;
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return message;
}

// Writes until the file system takes no more.
void FillUp(const fs::path& file)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return;
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::clearerr(f);
    while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

TEST_F(CrashSafety, SaveOntoAFullFileSystemReportsTheFailureAndKeepsTheOldFile)
{
    const fs::path mountPoint = m_dir.path() / "small";
    fs::create_directories(mountPoint);
    int code = 0;
    const std::string message = RunInChild(
        [&]() -> std::string {
            if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
                return "skip: a small file system cannot be mounted here";
            const fs::path data = mountPoint / "VextraLite";
            vx::SetDataFolderOverride(data);
            modeltest::RecordingServices services;
            CVextraDoc doc;
            doc.SetDataFolder(data.string());
            FillDocument(doc, 2);
            if (!doc.SaveDataFile() || !app.SaveConfiguration())
                return "the first saves failed on an empty file system";
            const vxtest::Bytes oldDoc = vxtest::ReadBytes(data / "VextraLite.dat");
            const vxtest::Bytes oldConfig = vxtest::ReadBytes(data / "VextraLite.cfg");
            FillUp(mountPoint / "filler");

            FillDocument(doc, 20);
            for (int i = 0; i < 100; ++i)
                ConfigRoot->AddLine(CString::Formatted(u"General\\Extra%d:String=setting number %d", i, i));
            std::string failures;
            if (doc.SaveDataFile())
                failures += "the document save reported success; ";
            if (services.alerts != std::vector<std::string> {"Failure during application data save."})
                failures += "the document save failure was not shown; ";
            if (app.SaveConfiguration())
                failures += "the configuration save reported success; ";
            if (vxtest::ReadBytes(data / "VextraLite.dat") != oldDoc)
                failures += "the old document changed; ";
            if (vxtest::ReadBytes(data / "VextraLite.cfg") != oldConfig)
                failures += "the old configuration changed; ";
            for (const std::string& name : OtherEntries(data, {"VextraLite.dat", "VextraLite.cfg"}))
                failures += "left behind: " + name + "; ";
            CVextraDoc back;
            back.SetDataFolder(data.string());
            if (!back.LoadDataFile() || back.m_events.GetSize() != 2)
                failures += "the old document does not load whole; ";
            ::umount(mountPoint.c_str());
            return failures;
        },
        &code);
    if (code == kChildSkipped)
        GTEST_SKIP() << message;
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(message, "");
}

} // namespace
