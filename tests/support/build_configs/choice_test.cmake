# Which build configuration a build folder takes over a series of configures, ninja's own re-run
# of CMake among them:
#   cmake -DZANTO_SOURCE=<repository> -DWORK=<empty folder> -P choice_test.cmake
set(project ${CMAKE_CURRENT_LIST_DIR}/choice_project)
set(example ${ZANTO_SOURCE}/config/build_config.example.json)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${example} ${WORK}/chosen.json)
file(COPY_FILE ${ZANTO_SOURCE}/tests/support/build_configs/http_origin.json ${WORK}/refused.json)

# run(<name> <expect success> <expected path> <expected reason> <command...>)
function(run name succeeds path reason)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(succeeds AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: failed (${rc}):\n${out}\n${err}")
  elseif(NOT succeeds)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${name}: succeeded but should have failed:\n${out}")
    endif()
    return()
  endif()
  string(FIND "${out}" "Build configuration: ${path} (${reason}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: expected \"Build configuration: ${path} (${reason}\" in:\n${out}")
  endif()
  file(READ ${build}/taken.txt taken)
  if(NOT taken STREQUAL path)
    message(FATAL_ERROR "${name}: took ${taken}, expected ${path}")
  endif()
endfunction()

set(configure ${CMAKE_COMMAND} -S ${project} -B ${build} -G Ninja -DZANTO_SOURCE=${ZANTO_SOURCE})

run("new folder" TRUE ${example} "the example, as no" ${configure})
# A relative path is taken from the working folder.
run("chosen" TRUE ${WORK}/chosen.json "chosen by -DZANTO_BUILD_CONFIG" ${configure} -DZANTO_BUILD_CONFIG=chosen.json)
# The configuration changes: ninja runs CMake again by itself, without the option.
file(APPEND ${WORK}/chosen.json "\n")
run("ninja's re-run" TRUE ${WORK}/chosen.json "kept from this build folder's last configure" ${CMAKE_COMMAND} --build ${build})
run("plain configure" TRUE ${WORK}/chosen.json "kept from this build folder's last configure" ${configure})
# A refused configuration is not kept.
run("refused" FALSE "" "" ${configure} -DZANTO_BUILD_CONFIG=${WORK}/refused.json)
run("after the refused one" TRUE ${WORK}/chosen.json "kept from this build folder's last configure" ${configure})
run("back to the example" TRUE ${example} "the example, chosen by an empty" ${configure} -DZANTO_BUILD_CONFIG=)
run("the example kept" TRUE ${example} "kept from this build folder's last configure" ${configure})
# A kept configuration that has gone is an error, not the example.
run("chosen again" TRUE ${WORK}/chosen.json "chosen by" ${configure} -DZANTO_BUILD_CONFIG=${WORK}/chosen.json)
file(REMOVE ${WORK}/chosen.json)
run("the kept one gone" FALSE "" "" ${configure})
