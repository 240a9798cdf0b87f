# Configures and builds the firmware_dir project with KORVEL_FIRMWARE_DIR set, then
# checks what got embedded.
#   CASE=embeds: the blocks of the folder are embedded, a missing one reads as empty,
#                and changing or adding a block in the folder takes effect on rebuild.
#   CASE=rejects: a malformed block fails the build, naming its file and line.
# Also needs SOURCE_ROOT, WORK_DIR, GENERATOR, CXX_COMPILER and C_COMPILER.

set(here "${CMAKE_CURRENT_LIST_DIR}")
set(build "${WORK_DIR}/build")
set(blocks "${WORK_DIR}/blocks")
set(dump "${WORK_DIR}/dump")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${what}_rc "${rc}" PARENT_SCOPE)
  set(${what}_out "${out}" PARENT_SCOPE)
endfunction()

function(expect_same embedded_id file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${dump}/${embedded_id}.bin" "${file}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "block ${embedded_id} is not ${file}")
  endif()
endfunction()

function(expect_empty embedded_id)
  file(SIZE "${dump}/${embedded_id}.bin" size)
  if(NOT size EQUAL 0)
    message(FATAL_ERROR "block ${embedded_id} should be empty, has ${size} bytes")
  endif()
endfunction()

macro(build_and_dump)
  run(build ${CMAKE_COMMAND} --build "${build}" --target korvel_block_dump -j 2)
  if(NOT build_rc EQUAL 0)
    message(FATAL_ERROR "build failed:\n${build_out}")
  endif()
  file(REMOVE_RECURSE "${dump}")
  file(MAKE_DIRECTORY "${dump}")
  run(dump "${build}/korvel_block_dump" "${dump}")
  if(NOT dump_rc EQUAL 0)
    message(FATAL_ERROR "korvel_block_dump failed:\n${dump_out}")
  endif()
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
if(CASE STREQUAL "embeds")
  file(COPY "${here}/good/" DESTINATION "${blocks}")
elseif(CASE STREQUAL "rejects")
  file(COPY "${here}/bad/" DESTINATION "${blocks}")
else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()

run(configure ${CMAKE_COMMAND} -S "${here}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
    "-DKORVEL_SOURCE_ROOT=${SOURCE_ROOT}" "-DKORVEL_FIRMWARE_DIR=${blocks}")
if(NOT configure_rc EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${configure_out}")
endif()

if(CASE STREQUAL "rejects")
  run(build ${CMAKE_COMMAND} --build "${build}" --target korvel_firmware_blocks -j 2)
  if(build_rc EQUAL 0)
    message(FATAL_ERROR "a malformed block was embedded:\n${build_out}")
  endif()
  if(NOT build_out MATCHES "DATA2\\.mot:3: error: malformed firmware block: record checksum")
    message(FATAL_ERROR "the build failed without naming the file and line:\n${build_out}")
  endif()
  return()
endif()

if(NOT configure_out MATCHES "has no DATA4\\.mot")
  message(FATAL_ERROR "no warning about the missing DATA4.mot:\n${configure_out}")
endif()
build_and_dump()
expect_same(130 "${blocks}/DATA1.mot")
expect_same(133 "${blocks}/DATA2.mot")
expect_empty(131)

# A changed block is picked up, and so is a block added to the folder.
file(COPY_FILE "${here}/good/DATA2.mot" "${blocks}/DATA1.mot")
build_and_dump()
expect_same(130 "${here}/good/DATA2.mot")
file(COPY "${here}/added/DATA4.mot" DESTINATION "${blocks}")
build_and_dump()
expect_same(131 "${here}/added/DATA4.mot")
