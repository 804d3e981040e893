file(REMOVE_RECURSE
  "libtarsier_core.a"
)
