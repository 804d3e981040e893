file(REMOVE_RECURSE
  "libtarsier_signature.a"
)
