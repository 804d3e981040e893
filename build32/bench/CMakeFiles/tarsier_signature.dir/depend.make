# Empty dependencies file for tarsier_signature.
# This may be replaced when dependencies are built.
