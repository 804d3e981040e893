// Golden transcripts: each tests/shell/golden/NAME.in is fed to tarsier on standard input and
// its standard output is compared with NAME.out (and standard error with NAME.err if present).
//
// Per case, optional:
//   NAME.args   command-line arguments, one per line
//   NAME.files/ files copied into the working directory (after the shipped data folder)
//   NAME.bare   run in an empty working directory instead of a copy of the data folder, by a
//               copy of the engine away from its build folder: one that has no data anywhere
//   NAME.status the exit status expected (0 without it)
// Every case runs with EGTBPATH naming a directory that does not exist: no tablebases.
// In expected files "<*>" matches any text within a line and "<#>" one number, so that
// clock-dependent figures can be masked; a line beginning "<?>" may be missing.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string goldenDir = std::string(TARSIER_SOURCE_DIR) + "/tests/shell/golden";
const std::string dataDir   = std::string(TARSIER_SOURCE_DIR) + "/data";

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copyFiles(const std::string& from, const std::string& to) {
    for (const std::string& name : listDir(from)) {
        const std::string source = from + "/" + name;
        struct stat       info;
        if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::string text = readTextFile(source);
        FILE*             out  = std::fopen((to + "/" + name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}

struct RunResult {
    std::string out, err;
    int         status;
};

RunResult runEngine(const std::string& binary, const std::string& workDir, const std::string& input,
                    const std::vector<std::string>& args) {
    const std::string outPath = workDir + "/.stdout", errPath = workDir + "/.stderr";
    const pid_t       pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        const int in  = open(input.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(120);  // a hung engine fails the case instead of the whole run
        // Tables load only where the probing library was built in: none, for every build alike.
        setenv("EGTBPATH", "TB", 1);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {readTextFile(outPath), readTextFile(errPath), status};
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type   start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // the text after the last newline ("" if none)
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool lineMatches(const std::string& expected, const std::string& actual) {
    if (expected.find("<*>") == std::string::npos && expected.find("<#>") == std::string::npos)
        return expected == actual;
    std::string pattern;
    for (std::string::size_type i = 0; i < expected.size(); i++) {
        if (expected.compare(i, 3, "<*>") == 0) {
            pattern += ".*";
            i += 2;
        } else if (expected.compare(i, 3, "<#>") == 0) {
            pattern += "-?[0-9]+(\\.[0-9]+)?";
            i += 2;
        } else {
            const char c = expected[i];
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
                pattern += '\\';
            pattern += c;
        }
    }
    return std::regex_match(actual, std::regex(pattern));
}

// Reports the first differing line with context, which is what one needs to mend a transcript.
// An expected line beginning "<?>" may be absent (a line that depends on how far a timed
// search got, such as "(Easy Move)").
void expectTranscript(const std::string& what, const std::string& expected,
                      const std::string& actual) {
    const auto  e = splitLines(expected), a = splitLines(actual);
    std::size_t i = 0, j = 0;
    while (i < e.size() || j < a.size()) {
        if (i < e.size() && e[i].compare(0, 3, "<?>") == 0) {
            if (j < a.size() && lineMatches(e[i].substr(3), a[j]))
                j++;
            i++;
            continue;
        }
        const std::string el = i < e.size() ? e[i] : "<end of output>";
        const std::string al = j < a.size() ? a[j] : "<end of output>";
        if (i >= e.size() || j >= a.size() || !lineMatches(el, al)) {
            ADD_FAILURE() << what << " differs at line " << j + 1 << "\n  expected: [" << el
                          << "]\n  actual:   [" << al << "]\n--- full actual output ---\n"
                          << actual;
            return;
        }
        i++;
        j++;
    }
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const std::string& file : listDir(goldenDir))
        if (file.size() > 3 && file.compare(file.size() - 3, 3, ".in") == 0)
            names.push_back(file.substr(0, file.size() - 3));
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, TranscriptMatches) {
    const std::string name = GetParam(), base = goldenDir + "/" + name;
    char              pattern[] = "/tmp/tarsier-golden-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string work = pattern;
    if (!exists(base + ".bare"))
        copyFiles(dataDir, work);
    if (exists(base + ".files"))
        copyFiles(base + ".files", work);
    std::vector<std::string> args;
    if (exists(base + ".args"))
        for (const std::string& line : readLines(base + ".args"))
            if (!line.empty())
                args.push_back(line);

    // The engine run from its build folder reads the source tree's data wherever it starts.
    std::string binary = TARSIER_BINARY, binaryDir;
    if (exists(base + ".bare")) {
        char folder[] = "/tmp/tarsier-golden-bin-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        binaryDir              = folder;
        binary                 = binaryDir + "/tarsier";
        const std::string text = readTextFile(TARSIER_BINARY);
        FILE*             out  = std::fopen(binary.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
    }

    const RunResult run = runEngine(binary, work, base + ".in", args);
    if (!binaryDir.empty()) {
        std::remove(binary.c_str());
        rmdir(binaryDir.c_str());
    }
    EXPECT_TRUE(WIFEXITED(run.status)) << "engine did not exit normally";
    const int expectedStatus =
        exists(base + ".status") ? std::atoi(readTextFile(base + ".status").c_str()) : 0;
    if (WIFEXITED(run.status)) {
        EXPECT_EQ(WEXITSTATUS(run.status), expectedStatus);
    }
    expectTranscript("standard output", readTextFile(base + ".out"), run.out);
    if (exists(base + ".err"))
        expectTranscript("standard error", readTextFile(base + ".err"), run.err);

    for (const std::string& file : listDir(work))
        std::remove((work + "/" + file).c_str());
    rmdir(work.c_str());
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Golden, ::testing::ValuesIn(caseNames()),
                         [](const auto& testInfo) {
                             std::string id = testInfo.param;
                             for (char& c : id)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return id;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
