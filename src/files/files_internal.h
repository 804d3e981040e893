// What the batch jobs of this folder share: their questions on standard input and their
// output files.
#pragma once

#include <cstddef>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int FileNameSize = 4096 + 8;  // a whole answer line and the suffix added to it

// ---------------------------------------------------------------------------------------------
// Questions. Each answers false at the end of input, which ends the job asking it.

// Prints the question and reads one answer line without its newline.
bool askLine(const char* question, char* answer, int size);
// Asks until the number read from the first characters of the answer lies in the range.
bool askNumber(const char* question, int minimum, int maximum, int& value);
// Lists the working directory's files of the kind ("EPD", "PGN") with the fixed command, asks
// for one and appends the suffix unless the name already holds it.
bool askInputFile(const char* kind, const char* listCommand, const char* suffix, char* name);
// Asks for an output file name; a name beginning with "." means none (name left "").
bool askOutputFile(const char* question, char* name);

// ---------------------------------------------------------------------------------------------
// Output files. Every write, flush and close is checked: at the first failure (a full disk)
// "Error Writing Output File %s!" is printed once and the file is closed, so the job goes on
// with its other outputs instead of reporting success over an empty file.

struct OutputFile {
    std::FILE* file;  // nullptr: none, or given up after a failure
    char       name[FileNameSize];
};

// Opens the file for writing ("w") or appending ("a"); false, with nothing printed, when it
// cannot be opened. Any kind of file may be written, a device among them.
bool openOutputFile(OutputFile& out, const char* name, const char* mode);
void writeOutput(OutputFile& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeOutputBytes(OutputFile& out, const char* bytes, std::size_t size);
// At the end of each record, so that a failure is seen while the job runs.
void flushOutput(OutputFile& out);
void closeOutput(OutputFile& out);

// Promotion letters in upper case ("a8=Q"), as readers of PGN and EPD files expect them, in a
// text of moves in standard notation.
void upperCasePromotions(char* text);
