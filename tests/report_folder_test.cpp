// The report folder: a report replaces its destination whole or not at all, and a folder
// that holds anything but a report's own files is refused before anything is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "reporting/folder.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, with no newline translation. A file that cannot be opened gives an
// empty string, so a missing file fails a comparison with non-empty text.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReportFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("sortbench-report-folder-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run killed before TearDown leaves its folder behind; clearing it first keeps old files
        // out of what strays counts.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Everything in root but the destination: what a run left behind.
    int strays(const fs::path& destination) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(root)) {
            // Paths are compared as spelled, and the iterator yields root / name, so a destination
            // has to be built from root in the same way to be left out of the count.
            count += entry.path() != destination;
        }
        return count;
    }
    fs::path root;
};

TEST_F(ReportFolder, ReplacesTheOldReportWholeOnlyOnCommit) {
    const fs::path out = root / "out";
    fs::create_directories(out);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // folder is opened.
    std::ofstream(out / "old.md") << "old";
    {
        report::Folder folder(out.string(), {"*.md", "*.json"});
        folder.write("new.md", "new");
        EXPECT_TRUE(fs::exists(out / "old.md")) << "the old report stays until the commit";
        folder.commit();
    }
    EXPECT_FALSE(fs::exists(out / "old.md"));
    EXPECT_EQ(contents(out / "new.md"), "new");
    EXPECT_EQ(strays(out), 0) << "nothing is left beside the report";
}

TEST_F(ReportFolder, AFolderNotCommittedLeavesTheOldReportAsItWas) {
    const fs::path out = root / "out";
    fs::create_directories(out);
    std::ofstream(out / "a.json") << "{}";
    {
        report::Folder folder(out.string(), {"*.json"});
        // The block ends without a commit, so the checks below see what remains once the folder is
        // destroyed.
        folder.write("a.json", "[]");
    }
    EXPECT_EQ(contents(out / "a.json"), "{}");
    EXPECT_EQ(strays(out), 0);
}

TEST_F(ReportFolder, MakesANewDestinationAndItsParents) {
    const fs::path out = root / "a" / "b";
    report::Folder folder(out.string(), {"*.md"});
    folder.write("x.md", "x");
    folder.commit();
    // Read while the folder object is still alive: the commit itself has to put the file in place,
    // not the destructor.
    EXPECT_EQ(contents(out / "x.md"), "x");
}

TEST_F(ReportFolder, RefusesWhatIsNotAReportsOwn) {
    const fs::path out = root / "out";
    fs::create_directories(out / "notes");
    // The glob matches every name, so only the entry being a directory can cause this refusal.
    EXPECT_THROW(report::Folder(out.string(), {"*"}), report::Error) << "a folder inside";
    fs::remove_all(out / "notes");
    std::ofstream(out / "notes.txt") << "mine";
    try {
        report::Folder folder(out.string(), {"*.md"});
        FAIL() << "a file that is not the report's was accepted";
    } catch (const report::Error& error) {
        EXPECT_NE(std::string(error.what()).find("'notes.txt'"), std::string::npos) << error.what();
    }
    EXPECT_EQ(contents(out / "notes.txt"), "mine");
    std::ofstream(root / "file") << "x";
    EXPECT_THROW(report::Folder((root / "file").string(), {"*"}), report::Error);
    // The one stray is the file written just above.
    EXPECT_EQ(strays(out), 1) << "a refused run makes no folder";
}

TEST(ReportGlob, MatchesStarsAndSingleCharacters) {
    struct Case {
        const char* glob;
        const char* name;
        bool matches;
    };
    // A glob has to cover the whole name. In "xaybab" the second star must reach past the first b,
    // at index 3, to the last one, at index 5; stopping at the first would leave "ab" unmatched.
    for (const Case& c :
         {Case{"*.png", "grid.png", true}, Case{"*.png", "grid.png.tmp", false},
          Case{"*", "", true}, Case{"a?c", "abc", true}, Case{"a?c", "ac", false},
          Case{"*a*b", "xaybab", true}, Case{"*a*b", "xaybx", false},
          Case{"types.json", "types.json", true}, Case{"types.json", "types.jsonx", false}}) {
        EXPECT_EQ(report::globMatches(c.glob, c.name), c.matches) << c.glob << " " << c.name;
    }
}

}  // namespace
