# CMake generated Testfile for 
# Source directory: /work/wt/proto
# Build directory: /work/wt/proto/build32
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("tests")
subdirs("bench")
