# The licence as LICENSE states it, for the files that repeat it: the
# copyright line, its holders, the permission notice and a one-line notice.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE qb_licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${qb_licence}")
set(QB_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[0-9, -]+ " "" QB_AUTHORS "${QB_COPYRIGHT}")
string(REGEX MATCH "Permission is hereby.*" QB_LICENCE_NOTICE "${qb_licence}")
string(STRIP "${QB_LICENCE_NOTICE}" QB_LICENCE_NOTICE)
set(QB_COPYRIGHT_NOTICE "Copyright (c) ${QB_COPYRIGHT}. MIT License.")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
