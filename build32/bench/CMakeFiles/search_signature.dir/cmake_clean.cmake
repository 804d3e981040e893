file(REMOVE_RECURSE
  "CMakeFiles/search_signature.dir/search_signature.cpp.o"
  "CMakeFiles/search_signature.dir/search_signature.cpp.o.d"
  "search_signature"
  "search_signature.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/search_signature.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
