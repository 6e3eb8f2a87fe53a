# The files a Debian package documents itself with, made in the build tree
# from the project's own: the licence as a machine-readable copyright file,
# the Debian changelog and the manual page, both compressed as Debian wants
# them (gzip -9n: the most, and no time stamp, so builds are reproducible).

set(QB_MAINTAINER "Quirebind developers <developers@quirebind.invalid>")
set(QB_DEBIAN_RELEASE 1)
set(QB_METAINFO_ID invalid.quirebind.quirebind)
set(qb_debian ${CMAKE_BINARY_DIR}/debian)

# The licence's notice indented as the copyright format holds a licence's
# text.
include(cmake/Licence.cmake)
string(REPLACE "\n\n" "\n.\n" qb_notice "${QB_LICENCE_NOTICE}")
string(REPLACE "\n" "\n " QB_LICENSE_TEXT " ${qb_notice}")
set(QB_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
configure_file(share/debian/copyright.in ${qb_debian}/copyright @ONLY)

# The package's version is the changelog's latest entry: the two must agree.
file(STRINGS share/debian/changelog qb_entry LIMIT_COUNT 1)
if(NOT qb_entry MATCHES "^quirebind \\(${PROJECT_VERSION}-${QB_DEBIAN_RELEASE}\\) ")
  message(FATAL_ERROR "share/debian/changelog: the latest entry is not ${PROJECT_VERSION}-${QB_DEBIAN_RELEASE}: ${qb_entry}")
endif()

configure_file(share/quirebind.1.in ${qb_debian}/quirebind.1 @ONLY)
configure_file(share/metainfo/${QB_METAINFO_ID}.metainfo.xml.in ${qb_debian}/${QB_METAINFO_ID}.metainfo.xml @ONLY)

function(qb_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9n -c ${source} > ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()
qb_gzip(${CMAKE_SOURCE_DIR}/share/debian/changelog ${qb_debian}/changelog.Debian.gz)
qb_gzip(${qb_debian}/quirebind.1 ${qb_debian}/quirebind.1.gz)
add_custom_target(qb_debian_files ALL DEPENDS ${qb_debian}/changelog.Debian.gz ${qb_debian}/quirebind.1.gz)
