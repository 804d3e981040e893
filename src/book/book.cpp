// The opening book. Until the book file reader exists the book is empty: every probe answers
// no move.
#include "book/book.h"

char bookFile[4096] = "book.dat";

void loadBook(const char*) {}

Move probeBook(const Board&, int&) {
    return NoMove;
}

void freeBook() {}
