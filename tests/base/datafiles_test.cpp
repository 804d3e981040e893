// Finding the installed copies of the data files: only for relative names the working directory
// lacks, only where the installed copy is of the kind asked for, the first folder first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"

namespace {

void writeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs("x\n", file);
    std::fclose(file);
}

// A working directory and two installed folders, each holding what a case needs; the process
// works in the first for the test's length.
class InstalledFiles : public ::testing::Test {
   protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarsier-datafiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* dir :
             {"/work", "/first", "/second", "/first/TB", "/work/here.dir", "/first/here.dir"})
            ASSERT_EQ(mkdir((root + dir).c_str(), 0755), 0);
        for (const char* file : {"/work/here.dat", "/first/here.dat", "/first/book.dat",
                                 "/second/book.dat", "/second/only.per", "/first/TB/kqk.gtb"})
            writeFile(root + file);
        ASSERT_EQ(mkdir((root + "/second/folder.dat").c_str(), 0755), 0);
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        std::memcpy(savedFolders, dataFolders, sizeof savedFolders);
        std::snprintf(dataFolders[0], PathSize, "%s/first", root.c_str());
        std::snprintf(dataFolders[1], PathSize, "%s/second", root.c_str());
    }
    void TearDown() override {
        std::memcpy(dataFolders, savedFolders, sizeof savedFolders);
        ASSERT_EQ(chdir(savedDir), 0);
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The name as useInstalledFile leaves it, relative to root where it points there.
    std::string resolved(const char* name, bool folder = false) {
        char setting[PathSize];
        std::snprintf(setting, sizeof setting, "%s", name);
        if (folder)
            useInstalledFolder(setting);
        else
            useInstalledFile(setting);
        const std::string path = setting;
        return path.compare(0, root.size(), root) == 0 ? "ROOT" + path.substr(root.size()) : path;
    }

    std::string root;
    char        savedDir[PathSize];
    char        savedFolders[DataFolderCount][PathSize];
};

TEST_F(InstalledFiles, ReplacesOnlyNamesTheWorkingDirectoryLacks) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"book.dat", "ROOT/first/book.dat"},   // the first folder wins
        {"only.per", "ROOT/second/only.per"},  // then the second
        {"here.dat", "here.dat"},              // the working directory's own file
        {"missing.dat", "missing.dat"},        // nowhere: the name stays, for its message
        {"folder.dat", "folder.dat"},          // a folder is no installed file
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.name), c.expected) << c.name;
    // An absolute name is the user's choice even when it does not exist.
    const std::string absolute = root + "/work/book.dat";
    EXPECT_EQ(resolved(absolute.c_str()), "ROOT/work/book.dat");
}

TEST_F(InstalledFiles, FoldersAreFoundAsFolders) {
    EXPECT_EQ(resolved("TB", true), "ROOT/first/TB");
    EXPECT_EQ(resolved("book.dat", true), "book.dat");  // a file is no installed folder
    EXPECT_EQ(resolved("here.dir", true), "here.dir");  // the working directory's own
}

TEST_F(InstalledFiles, NoFoldersNoLookup) {
    for (char* folder : dataFolders)
        folder[0] = '\0';
    EXPECT_EQ(resolved("book.dat"), "book.dat");
    char path[PathSize] = "unchanged";
    EXPECT_FALSE(findInstalledFile("book.dat", path, sizeof path));
    EXPECT_STREQ(path, "unchanged");
}

// Runs the engine with "quit" in the folder, without the variables that name its files unless
// the case sets one, and answers what it printed.
std::string startIn(const std::string& folder, const std::string& binary,
                    const std::string& variables = "") {
    const std::string command = "cd '" + folder +
                                "' && printf 'quit\\n' | env -u BOOKFILE -u PERSONALITYFILE -u "
                                "EGTBPATH " +
                                variables + " '" + binary + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    char        buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pipe)
        pclose(pipe);
    return out;
}

// A front-end that starts a build that was not installed in the build's folder (or anywhere
// else) used to get no configuration, book or personality; it now gets the source tree's.
TEST_F(InstalledFiles, AnUninstalledBuildReadsTheSourceTreesData) {
    const std::string data = std::string(TARSIER_SOURCE_DIR) + "/data";
    // A copy of the engine away from its build folder is no longer that build.
    const std::string copy = root + "/second/tarsier";
    ASSERT_EQ(std::system(("cp '" + std::string(TARSIER_BINARY) + "' '" + copy + "'").c_str()), 0);
    std::string buildFolder = TARSIER_BINARY;
    buildFolder.erase(buildFolder.rfind('/'));
    ASSERT_EQ(std::system(("cp '" + data + "/default.per' '" + root + "/first/'").c_str()), 0);

    const struct {
        std::string              folder, binary, variables;
        std::vector<std::string> lines;  // each a whole line of the output
        bool                     readsSource;
    } cases[] = {
        {root + "/work",
         TARSIER_BINARY,
         "",
         {"Loading Opening Book " + data + "/book.dat ... OK",
          "Loading Personality File " + data + "/default.per ... OK"},
         true},
        {buildFolder,
         TARSIER_BINARY,
         "",  // where engine dialogs start an engine
         {"Loading Opening Book " + data + "/book.dat ... OK"},
         true},
        // The working directory's own file and the environment still come first.
        {root + "/first",
         TARSIER_BINARY,
         "PERSONALITYFILE=tuned.per",
         {"Loading Personality File " + data + "/tuned.per ... OK"},
         true},
        {root + "/first",
         TARSIER_BINARY,
         "",
         {"Loading Personality File default.per ... OK"},
         true},
        {root + "/work", copy, "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.binary + " " + c.variables);
        const std::string out = startIn(c.folder, c.binary, c.variables);
        for (const std::string& line : c.lines)
            EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << out;
        // The configuration has no copy in these folders: it is the source tree's, or none.
        EXPECT_EQ(out.find("Could not Load Config File") == std::string::npos, c.readsSource)
            << out;
        if (!c.readsSource) {
            EXPECT_EQ(out.find(data), std::string::npos) << out;
        }
    }
}

}  // namespace
