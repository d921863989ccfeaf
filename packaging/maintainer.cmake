# The maintainer as Debian's tools take it: DEBFULLNAME and DEBEMAIL (which
# may also be "Name <address>" alone). Without them, or with a value that no
# control file can hold, a placeholder that says what it is.
set(marqueon_name "$ENV{DEBFULLNAME}")
set(marqueon_email "$ENV{DEBEMAIL}")
if(marqueon_email MATCHES "^(.+) <([^<>]+)>$")
  if(marqueon_name STREQUAL "")
    set(marqueon_name "${CMAKE_MATCH_1}")
  endif()
  set(marqueon_email "${CMAKE_MATCH_2}")
endif()
string(STRIP "${marqueon_name}" marqueon_name)
string(STRIP "${marqueon_email}" marqueon_email)
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
       marqueon_controls)
set(marqueon_word "[^<>@ ,\"${marqueon_controls}]+")
if(marqueon_name MATCHES "^[^<>,\"${marqueon_controls}]+$"
   AND marqueon_email MATCHES "^${marqueon_word}@${marqueon_word}$")
  set(MARQUEON_MAINTAINER "${marqueon_name} <${marqueon_email}>")
else()
  set(MARQUEON_MAINTAINER "Marqueon packager (DEBFULLNAME and DEBEMAIL not set) <packager@marqueon.invalid>")
  if(NOT "$ENV{DEBFULLNAME}$ENV{DEBEMAIL}" STREQUAL "")
    message(WARNING "DEBFULLNAME and DEBEMAIL do not make a maintainer (Name, and one address): "
                    "the package names the placeholder ${MARQUEON_MAINTAINER}")
  else()
    message(STATUS "DEBFULLNAME and DEBEMAIL are not set: the package names the placeholder "
                   "maintainer ${MARQUEON_MAINTAINER}")
  endif()
endif()
