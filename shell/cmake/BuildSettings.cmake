# Reads config/build.env: every QUELTO_* line becomes the default of a cache variable of the same name,
# so one file holds the settings and `-DNAME=value` still overrides them.
set(_settings_file "${QUELTO_REPO_ROOT}/config/build.env")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_settings_file}")
file(STRINGS "${_settings_file}" _lines REGEX "^QUELTO_[A-Z0-9_]+=")
set(QUELTO_OUTSIDE_HOST_SETTINGS "")
foreach(_line IN LISTS _lines)
  string(REGEX MATCH "^(QUELTO_[A-Z0-9_]+)=(.*)$" _m "${_line}")
  set(_name "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" _value)
  set(${_name} "${_value}" CACHE STRING "Build setting from config/build.env")
  if(_name MATCHES "_HOST$")
    list(APPEND QUELTO_OUTSIDE_HOST_SETTINGS "${_name}")
  endif()
endforeach()

if(NOT IS_ABSOLUTE "${QUELTO_FRONTEND_DIR}")
  set(QUELTO_FRONTEND_DIR "${QUELTO_REPO_ROOT}/${QUELTO_FRONTEND_DIR}")
endif()

if(WIN32)
  set(_quelto_platform "windows")
else()
  set(_quelto_platform "linux")
endif()
set(QUELTO_PLATFORM "${_quelto_platform}" CACHE STRING "The platform app_platform answers")
set(QUELTO_DEV_BUILD OFF CACHE BOOL "Development build: load the front end from http://localhost:8890/")

# The settings become string constants of the core library; the value checks run when configuring.
foreach(_required QUELTO_VENDOR_DOMAIN QUELTO_UPDATER_ENDPOINT)
  if("${${_required}}" STREQUAL "")
    message(FATAL_ERROR "${_required} must not be empty (config/build.env)")
  endif()
endforeach()
if(NOT "${QUELTO_VENDOR_DOMAIN}" MATCHES "^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$")
  message(FATAL_ERROR "QUELTO_VENDOR_DOMAIN must be a lower-case ASCII host name")
endif()

# Every outside host (a QUELTO_*_HOST line) is a lower-case ASCII host name.
foreach(_host IN LISTS QUELTO_OUTSIDE_HOST_SETTINGS)
  if(NOT "${${_host}}" MATCHES "^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$")
    message(FATAL_ERROR "${_host} must be a lower-case ASCII host name: '${${_host}}'")
  endif()
endforeach()
# The updater's release description lies on the vendor's site (or on this machine, for local testing).
string(REPLACE "." "\\." _domain_pattern "${QUELTO_VENDOR_DOMAIN}")
if(NOT "${QUELTO_UPDATER_ENDPOINT}" MATCHES "^(https://${_domain_pattern}/|http://(127\\.0\\.0\\.1|localhost):[0-9]+/)[A-Za-z0-9._~/%-]*$")
  message(FATAL_ERROR "QUELTO_UPDATER_ENDPOINT must be https://${QUELTO_VENDOR_DOMAIN}/... "
                      "(or http://127.0.0.1:PORT/... for local tests): '${QUELTO_UPDATER_ENDPOINT}'")
endif()

# The settings the front end may read (the program hands them to its pages with the bridge), generated
# into build_config.h as one table. Values are checked above, so they need no escaping.
set(QUELTO_PUBLIC_SETTINGS_CPP "")
foreach(_name IN ITEMS QUELTO_VENDOR_DOMAIN QUELTO_UPDATER_ENDPOINT ${QUELTO_OUTSIDE_HOST_SETTINGS})
  string(APPEND QUELTO_PUBLIC_SETTINGS_CPP "    {\"${_name}\", \"${${_name}}\"},\n")
endforeach()
