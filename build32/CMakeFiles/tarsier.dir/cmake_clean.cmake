file(REMOVE_RECURSE
  "CMakeFiles/tarsier.dir/src/shell/main.cpp.o"
  "CMakeFiles/tarsier.dir/src/shell/main.cpp.o.d"
  "tarsier"
  "tarsier.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarsier.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
