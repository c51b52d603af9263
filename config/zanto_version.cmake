# The program's version, "major.minor.patch+build number": its one statement. The top
# CMakeLists.txt (project version, zanto_version.h) and the Windows build check (the version
# resource) include this file.
set(ZANTO_VERSION 1.14.1+63)

if(NOT ZANTO_VERSION MATCHES "^(([0-9]+)\\.([0-9]+)\\.([0-9]+))\\+([0-9]+)$")
  message(FATAL_ERROR "ZANTO_VERSION must read major.minor.patch+build, not ${ZANTO_VERSION}")
endif()
set(ZANTO_VERSION_NUMBER ${CMAKE_MATCH_1})
set(ZANTO_BUILD_NUMBER ${CMAKE_MATCH_5})
# The four numbers of the version resource's binary fields.
set(ZANTO_VERSION_COMMAS "${CMAKE_MATCH_2},${CMAKE_MATCH_3},${CMAKE_MATCH_4},${CMAKE_MATCH_5}")
