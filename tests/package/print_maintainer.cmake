# cmake -DOUT=FILE -P print_maintainer.cmake: writes the maintainer that the
# package would name, from DEBFULLNAME and DEBEMAIL, to FILE.
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/maintainer.cmake)
file(WRITE "${OUT}" "${MARQUEON_MAINTAINER}")
