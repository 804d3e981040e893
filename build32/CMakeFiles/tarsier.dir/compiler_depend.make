# Empty compiler generated dependencies file for tarsier.
# This may be replaced when dependencies are built.
