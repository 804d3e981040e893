
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/proto/tests/board/fen_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/fen_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/fen_test.cpp.o.d"
  "/work/wt/proto/tests/board/makemove_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/makemove_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/makemove_test.cpp.o.d"
  "/work/wt/proto/tests/board/movegen_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/movegen_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/movegen_test.cpp.o.d"
  "/work/wt/proto/tests/board/notation_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/notation_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/notation_test.cpp.o.d"
  "/work/wt/proto/tests/board/perft_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/perft_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/perft_test.cpp.o.d"
  "/work/wt/proto/tests/board/tables_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/board/tables_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/board/tables_test.cpp.o.d"
  "/work/wt/proto/tests/eval/mirror_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/eval/mirror_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/eval/mirror_test.cpp.o.d"
  "/work/wt/proto/tests/eval/personality_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/eval/personality_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/eval/personality_test.cpp.o.d"
  "/work/wt/proto/tests/eval/report_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/eval/report_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/eval/report_test.cpp.o.d"
  "/work/wt/proto/tests/eval/terms_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/eval/terms_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/eval/terms_test.cpp.o.d"
  "/work/wt/proto/tests/search/see_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/search/see_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/search/see_test.cpp.o.d"
  "/work/wt/proto/tests/shell/commands_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/commands_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/commands_test.cpp.o.d"
  "/work/wt/proto/tests/shell/config_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/config_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/config_test.cpp.o.d"
  "/work/wt/proto/tests/shell/golden_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/golden_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/golden_test.cpp.o.d"
  "/work/wt/proto/tests/shell/input_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/input_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/input_test.cpp.o.d"
  "/work/wt/proto/tests/shell/protocol_games_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/protocol_games_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/protocol_games_test.cpp.o.d"
  "/work/wt/proto/tests/shell/protocol_test.cpp" "tests/CMakeFiles/tarsier_tests.dir/shell/protocol_test.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/shell/protocol_test.cpp.o.d"
  "/work/wt/proto/tests/support/test_support.cpp" "tests/CMakeFiles/tarsier_tests.dir/support/test_support.cpp.o" "gcc" "tests/CMakeFiles/tarsier_tests.dir/support/test_support.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/proto/build32/CMakeFiles/tarsier_core.dir/DependInfo.cmake"
  "/work/wt/proto/build32/googletest/googletest/CMakeFiles/gtest_main.dir/DependInfo.cmake"
  "/work/wt/proto/build32/googletest/googletest/CMakeFiles/gtest.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
