// Entry point; replaced by the full start-up sequence of the shell.
#include "shell/shell.h"

int main() { return 0; }
