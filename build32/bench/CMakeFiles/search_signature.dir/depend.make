# Empty dependencies file for search_signature.
# This may be replaced when dependencies are built.
