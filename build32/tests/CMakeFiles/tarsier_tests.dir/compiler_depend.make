# Empty compiler generated dependencies file for tarsier_tests.
# This may be replaced when dependencies are built.
