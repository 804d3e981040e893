// EPD test suites: each position of the file is searched for a fixed time and the move found
// compared with the best moves it lists; a running score, an EPD-form log of the searches and
// a file of the missed positions' lines.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "files/files_internal.h"
#include "search/search.h"

namespace {

// The user's game, kept while the test sets its own positions.
Board       savedBoard;
GameHistory savedHistory;

struct TestState {
    SearchLimits limits;  // of every position's search
    std::FILE*   epd;
    OutputFile   log;
    OutputFile   missed;
    int          tested;
    int          correct;
    long long    timeSum;  // centiseconds
};

bool isLineEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}

// An operation's name stands at the start of the text or after a blank or a semicolon, so
// that the "id " inside "avoid " is not an id.
const char* findOperation(const char* text, const char* from, const char* name) {
    for (const char* p = std::strstr(from, name); p; p = std::strstr(p + 1, name))
        if (p == text || p[-1] == ' ' || p[-1] == ';')
            return p;
    return nullptr;
}

// One line of the file as read, newline included: at most EpdLineSize - 1 bytes, so a longer
// line arrives in pieces. NUL bytes are kept in the count. False at end of file.
bool readRawLine(std::FILE* file, char* raw, int& length) {
    length = 0;
    while (length < EpdLineSize - 1) {
        const int c = std::getc(file);
        if (c == EOF)
            break;
        raw[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    raw[length] = '\0';
    return length > 0;
}

// The line as text for the reader: NUL bytes (some suites end their lines with one) dropped.
void textOfLine(const char* raw, int length, char* text) {
    int n = 0;
    for (int i = 0; i < length; i++)
        if (raw[i] != '\0')
            text[n++] = raw[i];
    text[n] = '\0';
}

// The four FEN fields of text with one blank between them, whatever ran between them in the
// line; buffer has room for a whole line.
void normaliseFenFields(const char* text, char* buffer) {
    const char* p = text;
    int         n = 0;
    for (int fields = 0; fields < 4; fields++) {
        while (*p == ' ')
            p++;
        if (!*p)
            break;
        if (fields > 0)
            buffer[n++] = ' ';
        while (*p && *p != ' ')
            buffer[n++] = *p++;
    }
    buffer[n] = '\0';
}

void printHeading(int n, const EpdRecord& record) {
    std::printf("\n\nPosition %d - %s to play\n", n, gameBoard.side == White ? "White" : "Black");
    for (int rest = n / 10; rest > 0; rest /= 10)
        std::fputc('-', stdout);
    std::printf("--------------------------\n");
    std::printf("ID = %s\nFEN = %s\n", record.id, record.fen);
    printBoard(gameBoard);
}

void logSearch(OutputFile& log, const EpdRecord& record, const SearchResult& search) {
    writeOutput(log, "%s acd %d; acn %.0f; acs %.2f; bm ", record.fen, search.depth,
                static_cast<double>(search.nodes), search.elapsed / 100.0);
    for (int i = 0; i < record.answerCount; i++)
        writeOutput(log, i ? " %s" : "%s", record.answers[i]);
    char pv[PvTextSize];
    std::snprintf(pv, sizeof pv, "%s", search.pv);
    upperCasePromotions(pv);
    writeOutput(log, "; ce %d; id %s; pv %s", search.score, record.id, pv);
}

// Searches one position and gives its verdict; the position is on gameBoard.
void testPosition(TestState& s, const EpdRecord& record, const char* raw, int rawLength) {
    const int n = s.tested + 1;
    printHeading(n, record);

    const SearchResult search = think(s.limits);
    logSearch(s.log, record, search);

    const double solvedAt = search.bestMoveSeenAt / 100.0;
    if (checkAnswer(search.move, record)) {
        std::printf(" ** Correct **\n");
        std::printf("Time To Solution = %.2f sec\n", solvedAt);
        writeOutput(s.log, "; c0 \"Correct\"; c1 \"tts = %.2f\"", solvedAt);
        s.correct++;
        s.timeSum += search.bestMoveSeenAt;
    } else if (search.mateFound) {
        std::printf(" ** Alternative CM Found **\n");
        if (search.bestMoveSeenAt <= 0)
            std::printf("Time To Solution < 0.01 sec\n");
        else
            std::printf("Time To Solution = %.2f sec\n", solvedAt);
        writeOutput(s.log, "; c0 \"Alternative Mate\"; c1 \"tts = %.2f\"", solvedAt);
        s.correct++;
        s.timeSum += search.bestMoveSeenAt;
    } else {
        std::printf(" !! Incorrect !!\n");
        writeOutput(s.log, "; c0 \"Incorrect\"");
        s.timeSum += search.elapsed;
        writeOutputBytes(s.missed, raw, static_cast<std::size_t>(rawLength));
        flushOutput(s.missed);
    }
    writeOutput(s.log, "\n");
    flushOutput(s.log);
    s.tested = n;
    std::printf("Correct So Far : %d/%d\n", s.correct, n);
}

void runLines(TestState& s) {
    static char      raw[EpdLineSize], text[EpdLineSize];
    static EpdRecord record;
    int              length = 0;
    while (readRawLine(s.epd, raw, length)) {
        textOfLine(raw, length, text);
        if (!parseEpdLine(text, record))
            continue;
        // A position the FEN reader refuses has been reported there and is not tested.
        if (!setEpdPosition(record))
            continue;
        testPosition(s, record, raw, length);
    }
}

void printSummary(TestState& s) {
    // With no position tested the average is 0, not zero divided by zero.
    const double average = s.tested ? static_cast<double>(s.timeSum) / (s.tested * 100.0) : 0.0;
    std::printf("\n\nTest Completed.\nResults;\n");
    std::printf("Correct : %d/%d\n", s.correct, s.tested);
    std::printf("Average Time To Solution = %.2f sec\n", average);
    writeOutput(s.log, "Test Summary;\n");
    writeOutput(s.log, "Correct : %d/%d\n", s.correct, s.tested);
    writeOutput(s.log, "Average Time To Solution = %.2f sec\n", average);
    writeOutput(s.log, "---END LOG---\n");
}

void closeFiles(TestState& s) {
    if (s.epd) {
        std::fclose(s.epd);
        s.epd = nullptr;
    }
    closeOutput(s.log);
    closeOutput(s.missed);
}

// Opens an output file named by the user; "" (the answer ".") means none.
void openOutput(OutputFile& out, const char* name, const char* failure) {
    if (!name[0])
        return;
    if (openOutputFile(out, name, "w"))
        std::printf("%s Opened OK!\n", name);
    else
        std::printf(failure, name);
}

}  // namespace

bool parseEpdLine(const char* line, EpdRecord& record) {
    record.fen[0]      = '\0';
    record.id[0]       = '\0';
    record.answerCount = 0;
    for (char* answer : record.answers)
        answer[0] = '\0';

    char text[EpdLineSize];
    int  length = 0;
    while (length < EpdLineSize - 1 && !isLineEnd(line[length])) {
        text[length] = line[length];
        length++;
    }
    text[length] = '\0';
    if (length < 20)
        return false;

    // The FEN text runs through the blank that ends its fourth field; what stands before the
    // first letter or digit is no field but stays in the text.
    int i = 0;
    while (i < length && !std::isalnum(static_cast<unsigned char>(text[i])))
        i++;
    int fenLength = 0;
    for (int fields = 0; i < length && !fenLength;) {
        while (i < length && text[i] != ' ')
            i++;
        if (i == length)
            break;
        if (++fields == 4)
            fenLength = i + 1;
        while (i < length && text[i] == ' ')
            i++;
    }
    if (!fenLength)
        return false;
    const char* operations = text + fenLength;

    const char* bm = findOperation(text, operations, "bm ");
    if (!bm)
        return false;
    // Each best move follows a blank and ends at a blank or the semicolon; runs of blanks
    // give no empty moves.
    for (const char* p = bm + 2; *p == ' ';) {
        const char* start = ++p;
        while (*p && *p != ' ' && *p != ';')
            p++;
        const int size = static_cast<int>(p - start);
        if (size > 0 && record.answerCount < MaxEpdAnswers) {
            const int kept = size < EpdAnswerSize - 1 ? size : EpdAnswerSize - 1;
            std::memcpy(record.answers[record.answerCount], start, kept);
            record.answers[record.answerCount][kept] = '\0';
            record.answerCount++;
        }
    }
    // A bm operation that names no move cannot be tested.
    if (record.answerCount == 0)
        return false;

    std::memcpy(record.fen, text, fenLength);
    record.fen[fenLength] = '\0';

    if (const char* id = findOperation(text, operations, "id ")) {
        const char* start = id + 3;
        while (*start == ' ')
            start++;
        const char* end = start;
        while (*end && *end != ';')
            end++;
        while (end > start && end[-1] == ' ')
            end--;
        std::memcpy(record.id, start, end - start);
        record.id[end - start] = '\0';
    }
    return true;
}

bool setEpdPosition(const EpdRecord& record) {
    static char fen[EpdLineSize];
    normaliseFenFields(record.fen, fen);
    if (!parseFen(gameBoard, fen))
        return false;
    clearGameHistory();
    return true;
}

int checkAnswer(Move move, const EpdRecord& record) {
    std::printf("--Answer%s: ", record.answerCount > 1 ? "s" : "");
    for (int i = 0; i < record.answerCount; i++)
        std::printf("%s ", record.answers[i]);
    std::printf("  ");
    // The answers are read as a file's moves in every interface: "Bxc3" is the bishop's.
    const int savedReading = protocolMoveReading;
    protocolMoveReading    = 0;
    int matched            = 0;
    for (int i = 0; i < record.answerCount && !matched; i++)
        matched = moveMatchesText(move, record.answers[i]);
    protocolMoveReading = savedReading;
    return matched;
}

bool runEpdTest(const char* fileName, int seconds, const SearchLimits& limits) {
    char       name[FileNameSize];
    const bool asked = !fileName[0];
    if (asked) {
        if (!askInputFile("EPD", "ls *.epd", ".epd", name))
            return false;
    } else {
        std::snprintf(name, sizeof name, "%s", fileName);
    }

    TestState s = {};
    s.epd       = openRegularFile(name);
    if (!s.epd) {
        std::printf("Can't Open File %s!\n", name);
        return false;
    }
    std::printf("%s Loaded OK!\n", name);

    // The end of input at any question ends the test before anything has changed.
    if (asked) {
        char output[FileNameSize];
        if (!askOutputFile("Output Log File ('.' for none) : ", output)) {
            closeFiles(s);
            return false;
        }
        openOutput(s.log, output, "Can't Open Output File %s!\n");
        if (!askOutputFile("Missed Positions File ('.' for none) : ", output)) {
            closeFiles(s);
            return false;
        }
        openOutput(s.missed, output, "Can't Open Missed Positions File %s!\n");
    }
    if (seconds == 0 && !askNumber("Set Time Limit [1-3600s] : ", 1, 3600, seconds)) {
        closeFiles(s);
        return false;
    }

    savedBoard          = gameBoard;
    savedHistory        = gameHistory;
    const int savedBook = bookEnabled;

    // The settings keep the test's time and depth afterwards, as the console's ST and SD would.
    searchTime            = static_cast<float>(seconds);
    defaultDepth          = 2;
    s.limits              = limits;
    s.limits.fixedTime    = searchTime;
    s.limits.minimumDepth = defaultDepth;
    s.limits.batch        = true;
    bookEnabled           = 0;

    const SearchOutput* const savedOutput = searchOutput;
    searchOutput                          = &consoleOutput;
    runLines(s);
    searchOutput = savedOutput;

    std::fclose(s.epd);
    s.epd = nullptr;
    closeOutput(s.missed);
    printSummary(s);
    closeFiles(s);

    gameBoard   = savedBoard;
    gameHistory = savedHistory;
    bookEnabled = savedBook;
    return true;
}
