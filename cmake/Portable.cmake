# Library sources that use no Windows header: parsers, grammars and chunk walkers.
# They are built natively with the sanitizers and fuzzed (tests/native).
set(KAL_PORTABLE_SOURCES
  core/MngChunks.cpp
  core/ProfileSyntax.cpp
  restyle/AviStructure.cpp
)
