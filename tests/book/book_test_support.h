// Helpers for the book tests: a fresh empty book, books and PGN files from text, the book as text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "book/book.h"
#include "eval/eval.h"
#include "support/test_support.h"

class BookTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        loadPersonalityDefaults();
        initEval();
        freeBook();
    }
    void TearDown() override { freeBook(); }
};

// A read-only stream holding the text, positioned at its start.
inline std::FILE* streamOf(const std::string& text) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

inline void readBookText(const std::string& text) {
    std::FILE* file = streamOf(text);
    readBook(file);
    std::fclose(file);
}

inline std::string bookText() {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(writeBook(file));
    std::string text;
    std::rewind(file);
    for (int c; (c = std::getc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

inline Board positionOf(const char* fen) {
    Board board{};
    resetBoard(board);
    EXPECT_TRUE(parseFen(board, fen)) << fen;
    return board;
}

inline std::string keyOf(const Board& board) {
    char key[FenBufferSize];
    boardToFen(board, key);
    return key;
}

// A scratch file path of its own for each test process.
inline std::string scratchPath(const std::string& name) {
    return std::string(::testing::TempDir()) + "tarsier-" + std::to_string(getpid()) + "-" + name;
}
