# The names of the data files the tool makes for the game folder: the image files and the pictures
# (the records file is made on its own). The web page's build, which has no tool, reads it too.
set(FROST_IMAGE_FILES SKAVRN.003 SKAVRN.004 SKAVRN.005 SKAVRN.006 SKAVRN.007)
foreach(n 008 009 010 011 012 013 014 015 016 017 018 019 020 022 023 024 026 027 028 029 032 033 035 036 037 040)
  list(APPEND FROST_IMAGE_FILES Skavrn.${n})
endforeach()
set(FROST_PICTURE_FILES skavrn.021 skavrn.001 LEVEL.001 LEVEL.002 LEVEL.003 LEVEL.004 LEVEL.005
  skavrn.041 skavrn.042 skavrn.043 skavrn.044 Skavrn.045)
set(FROST_DATA_FILES ${FROST_IMAGE_FILES} ${FROST_PICTURE_FILES})
