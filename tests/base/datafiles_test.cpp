// Finding the installed copies of the data files: only for relative names the working directory
// lacks, only where the installed copy is of the kind asked for, the first folder first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace
