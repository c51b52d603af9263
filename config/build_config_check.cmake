# zanto_check_build_config(<file>) stops the configure when a build configuration names an API
# origin over plain http or trusts a payment-page certificate of its own
# (PAYMENT_PAGE_TRUSTED_CERT_SHA256), unless it is marked as the demo configuration
# ("DEMO_CONFIGURATION": true): loopback origins and a test certificate whose key is in the
# repository belong to the stand-in backend, never to a real build.
#
# Also a script: cmake -DZANTO_BUILD_CONFIG=<file> -P config/build_config_check.cmake
function(zanto_check_build_config file)
  file(READ ${file} text)
  string(JSON demo ERROR_VARIABLE no_mark GET "${text}" DEMO_CONFIGURATION)
  if(NOT no_mark AND demo)
    return()
  endif()
  set(problems "")
  string(JSON count LENGTH "${text}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${text}" ${i})
    string(JSON value GET "${text}" ${key})
    if(key MATCHES "^API_.*_URL$" AND value MATCHES "^[Hh][Tt][Tt][Pp]:")
      list(APPEND problems "${key} is an http origin")
    endif()
  endforeach()
  string(JSON pin ERROR_VARIABLE no_pin GET "${text}" PAYMENT_PAGE_TRUSTED_CERT_SHA256)
  if(NOT no_pin AND NOT pin STREQUAL "")
    list(APPEND problems "PAYMENT_PAGE_TRUSTED_CERT_SHA256 trusts a certificate of its own")
  endif()
  if(problems)
    list(JOIN problems "; " text)
    message(FATAL_ERROR "The build configuration ${file} is not marked as the demo configuration, but: ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zanto_check_build_config(${ZANTO_BUILD_CONFIG})
endif()
