file(REMOVE_RECURSE
  "CMakeFiles/tarsier_signature.dir/signature.cpp.o"
  "CMakeFiles/tarsier_signature.dir/signature.cpp.o.d"
  "libtarsier_signature.a"
  "libtarsier_signature.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarsier_signature.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
