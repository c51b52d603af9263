# zanto_check_build_config(<file>) stops the configure when a build configuration names an
# address that is not https (or wss for a web socket), such as an http API origin, an http
# crash-report DSN or help desk, or trusts a payment-page certificate of its own
# (PAYMENT_PAGE_TRUSTED_CERT_SHA256), unless it is marked as the demo configuration
# ("DEMO_CONFIGURATION": true): loopback origins over plain http and a test certificate whose key
# is in the repository belong to the stand-in backend, never to a real build. So a configuration
# marked as the demo one may name loopback hosts only (127.0.0.0/8, localhost, [::1]), whatever
# the scheme: the mark never carries plain addresses or a trusted certificate to a real host.
# Read as a browser reads it, a backslash ends the host ("https://evil.example\@127.0.0.1/" is
# evil.example), so a demo address holds none; nor a user part before its host, other than the
# hexadecimal key of a crash-report DSN ("https://<key>@127.0.0.1/5").
#
# An address is any text value with a scheme followed by "//" ("ftp://...", "ws://..."), any
# value of the schemes http and ws even without "//", and any value beginning with "//"; texts
# such as "mailto:..." or "@name" are no addresses. Values inside arrays and objects count too.
#
# Also a script: cmake -DZANTO_BUILD_CONFIG=<file> -P config/build_config_check.cmake

# The host of an address (lower case), empty when it names none ("http:name/..." has no "//"),
# and the user part before it (<user_out>), empty when there is none.
function(_zanto_address_host text out user_out)
  set(host "")
  set(user "")
  if(text MATCHES "^([a-z][a-z0-9+.-]*:)?//([^/?#]*)")
    set(authority "${CMAKE_MATCH_2}")
    if(authority MATCHES "^(.*)@")
      set(user "${CMAKE_MATCH_1}")
    endif()
    string(REGEX REPLACE "^.*@" "" authority "${authority}")
    if(authority MATCHES "^(\\[[^]]*\\])")
      set(host "${CMAKE_MATCH_1}")
    elseif(authority MATCHES "^([^:]*)")
      set(host "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${host}" PARENT_SCOPE)
  set(${user_out} "${user}" PARENT_SCOPE)
endfunction()

# Appends to the list <out> one line for each address in the JSON value <json>, named <where>,
# that a configuration may not have: one that is not https (or wss), or, in the demo
# configuration (<demo> true), one that names no loopback host.
function(_zanto_address_problems json where demo out)
  set(found ${${out}})
  string(JSON type TYPE "${json}")
  if(type STREQUAL "OBJECT" OR type STREQUAL "ARRAY")
    string(JSON count LENGTH "${json}")
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        if(type STREQUAL "OBJECT")
          string(JSON member MEMBER "${json}" ${i})
          set(name "${member}")
          if(NOT where STREQUAL "")
            set(name "${where}.${member}")
          endif()
        else()
          set(member ${i})
          set(name "${where}[${i}]")
        endif()
        string(JSON member_type TYPE "${json}" "${member}")
        string(JSON value GET "${json}" "${member}")
        if(member_type STREQUAL "OBJECT" OR member_type STREQUAL "ARRAY")
          _zanto_address_problems("${value}" "${name}" ${demo} found)
        elseif(member_type STREQUAL "STRING")
          string(STRIP "${value}" text)
          string(TOLOWER "${text}" text)
          set(scheme "")
          if(text MATCHES "^([a-z][a-z0-9+.-]*):")
            set(scheme "${CMAKE_MATCH_1}")
          endif()
          if(NOT (text MATCHES "^//" OR text MATCHES "^[a-z][a-z0-9+.-]*://" OR scheme STREQUAL "http" OR scheme STREQUAL "ws"))
            continue() # no address
          endif()
          if(demo)
            _zanto_address_host("${text}" host user)
            if(text MATCHES "\\\\")
              list(APPEND found "${name} holds a backslash")
            elseif(host STREQUAL "")
              list(APPEND found "${name} names no loopback host")
            elseif(NOT (host STREQUAL "localhost" OR host STREQUAL "[::1]" OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$"))
              list(APPEND found "${name} names a host that is not loopback (${host})")
            elseif(text MATCHES "^([a-z][a-z0-9+.-]*:)?//[^/?#]*@" AND NOT user MATCHES "^[0-9a-f]+$")
              list(APPEND found "${name} names a user part that is no crash-report key")
            endif()
          elseif(scheme STREQUAL "")
            list(APPEND found "${name} is an address without a scheme")
          elseif(NOT scheme STREQUAL "https" AND NOT scheme STREQUAL "wss")
            list(APPEND found "${name} is not an https address (${scheme}:)")
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Sets <out> to the list of what the configuration <file> may not have: for a real build, plain
# addresses and a trusted certificate; for the demo configuration, hosts that are not loopback.
function(zanto_build_config_problems file out)
  file(READ ${file} text)
  set(problems "")
  string(JSON demo ERROR_VARIABLE no_mark GET "${text}" DEMO_CONFIGURATION)
  if(no_mark OR NOT demo)
    _zanto_address_problems("${text}" "" FALSE problems)
    string(JSON pin ERROR_VARIABLE no_pin GET "${text}" PAYMENT_PAGE_TRUSTED_CERT_SHA256)
    if(NOT no_pin AND NOT pin STREQUAL "")
      list(APPEND problems "PAYMENT_PAGE_TRUSTED_CERT_SHA256 trusts a certificate of its own")
    endif()
  else()
    _zanto_address_problems("${text}" "" TRUE problems)
  endif()
  set(${out} ${problems} PARENT_SCOPE)
endfunction()

function(zanto_check_build_config file)
  zanto_build_config_problems(${file} problems)
  if(problems)
    list(JOIN problems "; " text)
    file(READ ${file} config)
    string(JSON demo ERROR_VARIABLE no_mark GET "${config}" DEMO_CONFIGURATION)
    if(no_mark OR NOT demo)
      message(FATAL_ERROR "The build configuration ${file} is not marked as the demo configuration, but: ${text}")
    endif()
    message(FATAL_ERROR "The build configuration ${file} is marked as the demo configuration, but: ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zanto_check_build_config(${ZANTO_BUILD_CONFIG})
endif()
