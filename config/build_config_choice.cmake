# zanto_choose_build_config(<var>) sets <var> to the build configuration this configure compiles
# into the client, once it has passed zanto_check_build_config, and says on the console which one
# it took and why:
#
#   -DZANTO_BUILD_CONFIG=<file>   that file (a relative path is taken from the working folder)
#   -DZANTO_BUILD_CONFIG=         the example, config/build_config.example.json
#   neither                       the one this build folder took last, the example in a new one
#
# The path taken is kept in the build folder's cache (ZANTO_BUILD_CONFIG_IN_USE), so a configure
# without the option, such as the one ninja runs by itself after the configuration file or a
# CMake file changed, keeps the choice instead of falling back to the example. ZANTO_BUILD_CONFIG
# itself is never left in the cache: a value there is always one given at this configure. A
# configuration that the check refuses is not kept.
include(${CMAKE_CURRENT_LIST_DIR}/build_config_check.cmake)
set(_ZANTO_BUILD_CONFIG_EXAMPLE "${CMAKE_CURRENT_LIST_DIR}/build_config.example.json")

function(zanto_choose_build_config var)
  set(example "${_ZANTO_BUILD_CONFIG_EXAMPLE}")
  if(DEFINED CACHE{ZANTO_BUILD_CONFIG})
    # Gives a relative path of the command line its absolute form (from the working folder).
    set(ZANTO_BUILD_CONFIG "" CACHE FILEPATH "")
    set(path "$CACHE{ZANTO_BUILD_CONFIG}")
    unset(ZANTO_BUILD_CONFIG CACHE)
    if(path STREQUAL "")
      set(path "${example}")
      set(why "the example, chosen by an empty -DZANTO_BUILD_CONFIG")
    else()
      set(why "chosen by -DZANTO_BUILD_CONFIG")
    endif()
  elseif(DEFINED CACHE{ZANTO_BUILD_CONFIG_IN_USE})
    set(path "$CACHE{ZANTO_BUILD_CONFIG_IN_USE}")
    set(why "kept from this build folder's last configure; -DZANTO_BUILD_CONFIG=<file> chooses another, an empty one the example")
  else()
    set(path "${example}")
    set(why "the example, as no -DZANTO_BUILD_CONFIG was given")
  endif()
  get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "The build configuration ${path} (${why}) is not a file.")
  endif()
  message(STATUS "Build configuration: ${path} (${why})")
  zanto_check_build_config("${path}")
  set(ZANTO_BUILD_CONFIG_IN_USE "${path}" CACHE INTERNAL "the build configuration this build folder compiles in")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()
