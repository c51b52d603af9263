# What the configure-time check finds in each configuration of a table:
#   cmake -DZANTO_SOURCE=<repository> -P check_table.cmake
include(${ZANTO_SOURCE}/config/build_config_check.cmake)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(failures "")

# check(<file> <expected problem>...)
function(check file)
  zanto_build_config_problems(${file} found)
  if(NOT "${found}" STREQUAL "${ARGN}")
    set(failures "${failures}\n${file}:\n  found:    ${found}\n  expected: ${ARGN}" PARENT_SCOPE)
  endif()
endfunction()

check(${ZANTO_SOURCE}/config/build_config.example.json)
check(${ZANTO_SOURCE}/tests/support/standin_backend/demo_build_config.json)
check(${here}/http_origin.json "API_DEV_URL is not an https address (http:)")
check(${here}/trusted_cert.json "PAYMENT_PAGE_TRUSTED_CERT_SHA256 trusts a certificate of its own")
# Every key's value is looked at, in the keys' sorted order; mailto: and plain texts are no addresses.
check(${here}/plain_addresses.json
  "CHAT_AND_DOC_LINK is not an https address (http:)"
  "DEVICE_LINK_BASE_URL is not an https address (ws:)"
  "GLITCH_DSN_DESKTOP is not an https address (http:)"
  "MIRRORS.FALLBACK[1] is not an https address (ftp:)"
  "REFERRAL_PROGRAM is an address without a scheme"
  "SPEEDTEST_LARGE_FILE_URL is not an https address (http:)")
# Marked as the demo configuration, any scheme passes and a trusted certificate too, but only
# loopback hosts do.
check(${here}/plain_addresses_demo.json
  "API_BASE_URL names a host that is not loopback (api.zanto.example)"
  "CHAT_AND_DOC_LINK names a host that is not loopback (support.zanto.example)"
  "CHAT_SOCKET names a host that is not loopback (support.zanto.example)"
  "DEVICE_LINK_BASE_URL names a host that is not loopback (link.zanto.example)"
  "GLITCH_DSN_DESKTOP names a host that is not loopback (crash.zanto.example)"
  "MIRRORS.FALLBACK[0] names a host that is not loopback (a.zanto.example)"
  "MIRRORS.FALLBACK[1] names a host that is not loopback (b.zanto.example)"
  "REFERRAL_PROGRAM names a host that is not loopback (partners.zanto.example)"
  "SPEEDTEST_LARGE_FILE_URL names no loopback host")
# A backslash anywhere, which a browser reads as the end of the host, and a user part before a
# loopback host, unless it is a crash-report key (GLITCH_DSN_DESKTOP), are refused too.
check(${here}/demo_hosts.json
  "DEVICE_LINK_BASE_URL names a host that is not loopback (127.0.0.1.zanto.example)"
  "DOWNLOAD_APP_LINK names a host that is not loopback (download.zanto.example)"
  "GLITCH_DSN_PROD names a user part that is no crash-report key"
  "TELEGRAM holds a backslash"
  "TELEGRAM_CHANNEL holds a backslash"
  "TELEGRAM_SUPPORT names a user part that is no crash-report key"
  "TOS_URL names a host that is not loopback ([::2])")

if(failures)
  message(FATAL_ERROR "The check found other problems than expected:${failures}")
endif()
