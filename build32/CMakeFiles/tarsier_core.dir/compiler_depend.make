# Empty compiler generated dependencies file for tarsier_core.
# This may be replaced when dependencies are built.
