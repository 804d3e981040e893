
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/proto/bench/search_signature.cpp" "bench/CMakeFiles/search_signature.dir/search_signature.cpp.o" "gcc" "bench/CMakeFiles/search_signature.dir/search_signature.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/proto/build32/bench/CMakeFiles/tarsier_signature.dir/DependInfo.cmake"
  "/work/wt/proto/build32/CMakeFiles/tarsier_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
