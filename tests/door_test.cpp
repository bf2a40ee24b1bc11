#include "harness/door.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/progress.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "reporting/file.h"

// What every program does at its door, and what its reports rest on: the rules of the
// flags' values, the one line and status of each way a run ends, the progress line, and a
// results file that stays whole until it is replaced.

namespace {

namespace fs = std::filesystem;

// Each kind of value: what it takes, and the line that refuses the rest.
TEST(DoorFlags, TakeOneRulePerKind) {
    EXPECT_EQ(harness::wholeNumber("--passes", "12", 5, 100), 12);
    EXPECT_EQ(harness::budgetSeconds("--budget", "290"), 290);
    EXPECT_EQ(harness::fileName("--baseline", "v1.2_a-b"), "v1.2_a-b");
    const struct {
        std::string text;
        std::string line;
    } refused[] = {
        {"", "--passes takes a whole number from 5 to 100 (got '')"},
        {"4", "--passes takes a whole number from 5 to 100 (got '4')"},
        {"-3", "--passes takes a whole number from 5 to 100 (got '-3')"},
        {"1e2", "--passes takes a whole number from 5 to 100 (got '1e2')"},
        {"99999999999999999999",
         "--passes takes a whole number from 5 to 100 (got "
         "'99999999999999999999')"},
    };
    for (const auto& r : refused) {
        try {
            harness::wholeNumber("--passes", r.text, 5, 100);
            ADD_FAILURE() << "took '" << r.text << "'";
        } catch (const harness::UsageError& error) {
            EXPECT_EQ(error.what(), r.line);
        }
    }
    for (const std::string budget : {"0", "soon", "100001", "2.5"}) {
        EXPECT_THROW(harness::budgetSeconds("--budget", budget), harness::UsageError) << budget;
    }
    for (const std::string& name :
         std::vector<std::string>{"", ".hidden", "a/b", "a b", std::string(101, 'a')}) {
        EXPECT_THROW(harness::fileName("--baseline", name), harness::UsageError) << name;
    }
}

// Runs a door around body, keeping its standard error.
int throughDoor(const std::function<int(const std::vector<std::string>&)>& body,
                std::string& errors, std::vector<std::string> arguments = {}) {
    std::vector<char*> argv{const_cast<char*>("door-test")};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    testing::internal::CaptureStderr();
    const int status = harness::runDoor({"door-test", "usage: door-test [--flag]\n"},
                                        static_cast<int>(argv.size()), argv.data(), body);
    errors = testing::internal::GetCapturedStderr();
    return status;
}

// Each way out of a program: its status and its one line.
TEST(Door, EndsEveryRunWithItsStatusAndOneLine) {
    const struct {
        const char* name;
        std::function<int(const std::vector<std::string>&)> body;
        int status;
        std::string line;
    } cases[] = {
        {"success", [](const auto&) { return 0; }, 0, ""},
        {"a status of its own", [](const auto&) { return 3; }, 3, ""},
        {"a wrong command line",
         [](const auto&) -> int { throw harness::UsageError("--flag takes a number"); }, 2,
         "door-test: --flag takes a number\n"},
        {"a failure", [](const auto&) -> int { throw harness::Failure("the disk is full"); }, 1,
         "door-test: the disk is full\n"},
        {"any other exception", [](const auto&) -> int { throw std::runtime_error("odd"); }, 1,
         "door-test: odd\n"},
        {"an interruption, nothing written",
         [](const auto&) -> int { throw platform::Interrupted(SIGINT); }, 130,
         "door-test: interrupted: nothing written\n"},
        {"an interruption, a report unchanged",
         [](const auto&) -> int {
             harness::setOutput("report/");
             throw platform::Interrupted(SIGTERM);
         },
         143, "door-test: interrupted: report/ unchanged\n"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(throughDoor(c.body, errors), c.status) << c.name;
        EXPECT_EQ(errors, c.line) << c.name;
    }
    harness::setOutput("");
}

// --help prints the program's own usage and runs nothing.
TEST(Door, AnswersHelpWithTheUsage) {
    std::string errors;
    testing::internal::CaptureStdout();
    const int status = throughDoor([](const auto&) -> int { throw std::runtime_error("ran"); },
                                   errors, {"--help"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: door-test [--flag]\n");
    EXPECT_EQ(status, 0) << errors;
}

#if defined(__unix__)
// An interruption while a child runs ends the child at once and reaches the door as an
// Interrupted: the program then exits 130 with its one line. Run in a child process of the
// test's own, since an interruption is recorded for the rest of a process.
TEST(DoorDeathTest, AnInterruptionEndsTheChildAndTheRun) {
    EXPECT_EXIT(
        {
            std::thread signaller([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                kill(getpid(), SIGINT);
            });
            std::vector<char*> argv{const_cast<char*>("door-test")};
            const auto started = std::chrono::steady_clock::now();
            const int status =
                harness::runDoor({"door-test", "usage\n"}, 1, argv.data(), [](const auto&) {
                    std::string output;
                    std::string reason;
                    platform::runProgram({"/bin/sleep", "30"}, output, reason);
                    return 0;
                });
            signaller.join();
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::exit(took < 10.0 ? status : 99);
        },
        testing::ExitedWithCode(130), "door-test: interrupted: nothing written");
}
#endif

TEST(Progress, SaysWhereTheRunIsAndTheTimeLeft) {
    EXPECT_EQ(harness::durationText(0.4), "0 s");
    EXPECT_EQ(harness::durationText(59.6), "1 min 0 s");
    EXPECT_EQ(harness::durationText(130), "2 min 10 s");
    EXPECT_EQ(harness::durationText(3900), "1 h 5 min");
    const harness::Progress paced("sweep", 10, 0.0, std::tmpfile());
    EXPECT_EQ(paced.line(0, "", 5.0), std::string(harness::programName()) + ": sweep 0/10");
    EXPECT_EQ(
        paced.line(2, "quick sort", 20.0),
        std::string(harness::programName()) + ": sweep 2/10, quick sort, about 1 min 20 s left");
    const harness::Progress planned("round", 30, 100.0, std::tmpfile());
    EXPECT_EQ(planned.line(3, "", 40.0),
              std::string(harness::programName()) + ": round 3/30, about 1 min 0 s left");
}

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

// The first warning of each kind is written, and the rest counted in one line.
TEST(Warnings, FoldTheRepeatsOfAKind) {
    std::FILE* out = std::tmpfile();
    {
        harness::Warnings warnings(out);
        warnings.warn("wide", "warning: quick/random is wide");
        warnings.warn("wide", "warning: shell/random is wide");
        warnings.warn("wide", "warning: bubble/random is wide");
        warnings.warn("few", "warning: one sweep");
    }
    const std::string p = harness::programName();
    EXPECT_EQ(contents(out), p + ": warning: quick/random is wide\n" + p +
                                 ": warning: one sweep\n" + p +
                                 ": 2 more warnings like: warning: quick/random is wide\n");
    std::fclose(out);
}

// A fresh folder of the system's temporary folder.
fs::path freshFolder(const std::string& stem) {
    const fs::path folder =
        fs::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    return folder;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A results file stays whole until it is replaced: a file that was never committed leaves
// the earlier one and no file aside; a committed one replaces it.
TEST(AsideFile, ReplacesTheDestinationOnlyOnCommit) {
    const fs::path folder = freshFolder("aside-test");
    const fs::path destination = folder / "results.json";
    std::ofstream(destination) << "earlier";
    {
        report::AsideFile file(destination.string());
        std::ofstream(file.path()) << "half";
    }
    EXPECT_EQ(readFile(destination), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    {
        report::AsideFile file(destination.string());
        std::ofstream(file.path()) << "new";
        file.commit();
    }
    EXPECT_EQ(readFile(destination), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    fs::remove_all(folder);
}

// The check ahead of a run that writes its results at its end makes nothing, and refuses a
// folder as the file's constructor does.
TEST(AsideFile, IsCheckedAheadWithoutAFileMade) {
    const fs::path folder = freshFolder("aside-check");
    EXPECT_NO_THROW(report::checkWritable((folder / "results.json").string()));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 0);
    try {
        report::checkWritable(folder.string());
        ADD_FAILURE() << "a folder passed the check";
    } catch (const report::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + folder.string() + ": it is a folder");
    }
    fs::remove_all(folder);
}

// A device is written into, never replaced, and a device that takes nothing is a failure.
TEST(AsideFile, WritesIntoADeviceAndFailsWhereItIsFull) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    // A small file fails at the flush, a large one in a write before it.
    for (const std::string& text : {std::string("lost"), std::string(200000, 'x')}) {
        report::AsideFile file("/dev/full");
        std::ofstream(file.path()) << text;
        try {
            file.commit();
            ADD_FAILURE() << "a full device took the file";
        } catch (const report::Error& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write /dev/full: No space left on device")
                << text.size() << " bytes";
        }
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

#if defined(__unix__)
// A folder that cannot be written to is named, with the permission problem.
TEST(AsideFile, NamesAPermissionProblem) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder, so none refuses it here";
    }
    const fs::path folder = freshFolder("aside-ro");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string line = "cannot write " + (folder / "x.json").string() +
                             ": Permission denied (in " + folder.string() + ")";
    try {
        report::AsideFile file((folder / "x.json").string());
        ADD_FAILURE() << "a read-only folder took a file";
    } catch (const report::Error& error) {
        EXPECT_EQ(std::string(error.what()), line);
    }
    // The check ahead of a run that writes at its end refuses it alike.
    try {
        report::checkWritable((folder / "x.json").string());
        ADD_FAILURE() << "a read-only folder passed the check";
    } catch (const report::Error& error) {
        EXPECT_EQ(std::string(error.what()), line);
    }
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
}
#endif

}  // namespace
