# CMake generated Testfile for 
# Source directory: /work/wt/proto/tests
# Build directory: /work/wt/proto/build32/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/proto/build32/tests/tarsier_tests[1]_include.cmake")
subdirs("../googletest")
