// Shared by the batch-job tests: an engine ready to search, jobs run on a memory input with
// their output captured, scratch folders, and matching of texts with masked figures.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"
#include "support/test_support.h"

// The search as the program sets it up, on the console, without book or tablebases.
class BatchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        loadPersonalityDefaults();
        initEval();
        initCaptureValues();
        resetInterface();
        postEnabled       = 1;
        bookEnabled       = 0;
        tablebasesEnabled = 0;
        analyzeMode       = 0;
        resignEnabled     = 1;
        whiteSkill = blackSkill = 10;
        hashSizeLog2            = 14;
        searchTime              = 10.0f;
        defaultDepth            = 5;
        resetBoard(gameBoard);
        clearGameHistory();
        char pattern[] = "/tmp/tarsier-batch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The jobs list the working directory's files for the user.
        ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
        ASSERT_EQ(chdir(pattern), 0);
    }
    void TearDown() override {
        resetInterface();
        setInputText("", 0);
        freeTransTable();
        EXPECT_EQ(chdir(previousDir), 0);
        const int removed = std::system(("rm -rf '" + dir + "'").c_str());
        (void)removed;
    }

    // The console, as before any front-end spoke ("xboard" and "uci" set all of these).
    static void resetInterface() {
        protocolMode = uciMode = protocolMoveReading = 0;
        chooseSearchOutput();
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
    }

    // The lines one after another through the interpreter, as a front-end sends them.
    static void executeLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            executeCommand(line.c_str());
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Names in the scratch folder, with the suffix, for what a reader must refuse with its
    // cannot-open message: nothing, a folder, a device (through a link, to carry the suffix)
    // and a pipe with no writer, on which a blocking open would hang.
    std::vector<std::string> unreadableFiles(const std::string& suffix) const {
        const std::string folder = path("folder" + suffix), device = path("zero" + suffix),
                          pipe = path("pipe" + suffix);
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        EXPECT_EQ(symlink("/dev/zero", device.c_str()), 0);
        EXPECT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        return {path("missing" + suffix), folder, device, pipe};
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Runs the job with the text as standard input; answers what it printed.
    std::string run(const std::string& input, const std::function<void()>& job) {
        inputText = input;
        setInputText(inputText.data(), inputText.size());
        testing::internal::CaptureStdout();
        job();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string dir;
    std::string inputText;
    char        previousDir[4096];
};

// A device on which every write fails as on a full disk; tests that use it skip without it.
inline const char* fullDevice() {
    return access("/dev/full", W_OK) == 0 ? "/dev/full" : nullptr;
}

// "<#>" matches one number and "<*>" any text within the line.
inline bool lineMatches(const std::string& expected, const std::string& actual) {
    std::string pattern;
    for (std::size_t i = 0; i < expected.size(); i++) {
        if (expected.compare(i, 3, "<*>") == 0) {
            pattern += ".*";
            i += 2;
        } else if (expected.compare(i, 3, "<#>") == 0) {
            pattern += "-?[0-9]+(\\.[0-9]+)?";
            i += 2;
        } else {
            if (std::string("\\^$.|?*+()[]{}").find(expected[i]) != std::string::npos)
                pattern += '\\';
            pattern += expected[i];
        }
    }
    return std::regex_match(actual, std::regex(pattern));
}

inline std::vector<std::string> splitAtNewlines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t              start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no newline at end>");
    return lines;
}

// Every line of the text matches the expected line at its place, and the counts agree.
inline void expectLines(const std::vector<std::string>& expected, const std::string& text) {
    const std::vector<std::string> actual = splitAtNewlines(text);
    for (std::size_t i = 0; i < expected.size() || i < actual.size(); i++) {
        const std::string e = i < expected.size() ? expected[i] : "<end of text>";
        const std::string a = i < actual.size() ? actual[i] : "<end of text>";
        if (!lineMatches(e, a)) {
            ADD_FAILURE() << "line " << i + 1 << "\n  expected: [" << e << "]\n  actual:   [" << a
                          << "]\n--- whole text ---\n"
                          << text;
            return;
        }
    }
}

inline int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}
