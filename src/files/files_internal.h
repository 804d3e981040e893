// What the batch jobs of this folder share: their questions on standard input.
#pragma once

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
