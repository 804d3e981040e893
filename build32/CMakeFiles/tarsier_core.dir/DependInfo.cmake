
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/proto/src/board/check.cpp" "CMakeFiles/tarsier_core.dir/src/board/check.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/check.cpp.o.d"
  "/work/wt/proto/src/board/edit.cpp" "CMakeFiles/tarsier_core.dir/src/board/edit.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/edit.cpp.o.d"
  "/work/wt/proto/src/board/makemove.cpp" "CMakeFiles/tarsier_core.dir/src/board/makemove.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/makemove.cpp.o.d"
  "/work/wt/proto/src/board/movegen.cpp" "CMakeFiles/tarsier_core.dir/src/board/movegen.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/movegen.cpp.o.d"
  "/work/wt/proto/src/board/notation.cpp" "CMakeFiles/tarsier_core.dir/src/board/notation.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/notation.cpp.o.d"
  "/work/wt/proto/src/board/perft.cpp" "CMakeFiles/tarsier_core.dir/src/board/perft.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/perft.cpp.o.d"
  "/work/wt/proto/src/board/position.cpp" "CMakeFiles/tarsier_core.dir/src/board/position.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/position.cpp.o.d"
  "/work/wt/proto/src/board/record.cpp" "CMakeFiles/tarsier_core.dir/src/board/record.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/record.cpp.o.d"
  "/work/wt/proto/src/board/tables.cpp" "CMakeFiles/tarsier_core.dir/src/board/tables.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/board/tables.cpp.o.d"
  "/work/wt/proto/src/book/book.cpp" "CMakeFiles/tarsier_core.dir/src/book/book.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/book/book.cpp.o.d"
  "/work/wt/proto/src/eval/evaluate.cpp" "CMakeFiles/tarsier_core.dir/src/eval/evaluate.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/eval/evaluate.cpp.o.d"
  "/work/wt/proto/src/eval/pawns.cpp" "CMakeFiles/tarsier_core.dir/src/eval/pawns.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/eval/pawns.cpp.o.d"
  "/work/wt/proto/src/eval/personality.cpp" "CMakeFiles/tarsier_core.dir/src/eval/personality.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/eval/personality.cpp.o.d"
  "/work/wt/proto/src/eval/pieces.cpp" "CMakeFiles/tarsier_core.dir/src/eval/pieces.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/eval/pieces.cpp.o.d"
  "/work/wt/proto/src/eval/report.cpp" "CMakeFiles/tarsier_core.dir/src/eval/report.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/eval/report.cpp.o.d"
  "/work/wt/proto/src/search/alphabeta.cpp" "CMakeFiles/tarsier_core.dir/src/search/alphabeta.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/alphabeta.cpp.o.d"
  "/work/wt/proto/src/search/input.cpp" "CMakeFiles/tarsier_core.dir/src/search/input.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/input.cpp.o.d"
  "/work/wt/proto/src/search/ordering.cpp" "CMakeFiles/tarsier_core.dir/src/search/ordering.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/ordering.cpp.o.d"
  "/work/wt/proto/src/search/output.cpp" "CMakeFiles/tarsier_core.dir/src/search/output.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/output.cpp.o.d"
  "/work/wt/proto/src/search/poll.cpp" "CMakeFiles/tarsier_core.dir/src/search/poll.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/poll.cpp.o.d"
  "/work/wt/proto/src/search/see.cpp" "CMakeFiles/tarsier_core.dir/src/search/see.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/see.cpp.o.d"
  "/work/wt/proto/src/search/settings.cpp" "CMakeFiles/tarsier_core.dir/src/search/settings.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/settings.cpp.o.d"
  "/work/wt/proto/src/search/think.cpp" "CMakeFiles/tarsier_core.dir/src/search/think.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/think.cpp.o.d"
  "/work/wt/proto/src/search/timecontrol.cpp" "CMakeFiles/tarsier_core.dir/src/search/timecontrol.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/timecontrol.cpp.o.d"
  "/work/wt/proto/src/search/transtable.cpp" "CMakeFiles/tarsier_core.dir/src/search/transtable.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/search/transtable.cpp.o.d"
  "/work/wt/proto/src/shell/commands.cpp" "CMakeFiles/tarsier_core.dir/src/shell/commands.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/commands.cpp.o.d"
  "/work/wt/proto/src/shell/config.cpp" "CMakeFiles/tarsier_core.dir/src/shell/config.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/config.cpp.o.d"
  "/work/wt/proto/src/shell/console.cpp" "CMakeFiles/tarsier_core.dir/src/shell/console.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/console.cpp.o.d"
  "/work/wt/proto/src/shell/gamerecord.cpp" "CMakeFiles/tarsier_core.dir/src/shell/gamerecord.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/gamerecord.cpp.o.d"
  "/work/wt/proto/src/shell/globals.cpp" "CMakeFiles/tarsier_core.dir/src/shell/globals.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/globals.cpp.o.d"
  "/work/wt/proto/src/shell/uci.cpp" "CMakeFiles/tarsier_core.dir/src/shell/uci.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/uci.cpp.o.d"
  "/work/wt/proto/src/shell/xboard.cpp" "CMakeFiles/tarsier_core.dir/src/shell/xboard.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/shell/xboard.cpp.o.d"
  "/work/wt/proto/src/tablebase/tablebase.cpp" "CMakeFiles/tarsier_core.dir/src/tablebase/tablebase.cpp.o" "gcc" "CMakeFiles/tarsier_core.dir/src/tablebase/tablebase.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
