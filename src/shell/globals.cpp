// Engine-wide settings and game-flow state of the console, one instance each for the whole run.
#include "shell/shell.h"

int      computerPlays[2]          = {0, 0};
int      forceMode                 = 0;
int      ponderEnabled             = 0;
int      autoPlies                 = 0;
char     epdTestFile[PathSize]     = "";
int      epdTestSeconds            = 5;
