# korvel_add_e2e_test(NAME name COMMAND command [args...]
#                     [ENVIRONMENT var=value...] [TIMEOUT seconds]
#                     [LABELS label...] [RESOURCE_LOCK name...])
#
# Registers a test that runs the real programs: the command runs in a network
# namespace of its own (tests/e2e/own-namespace.sh), where the front ends'
# single-instance names, abstract sockets, are its own. With the display,
# simulator socket and folders that tests/e2e/e2e-lib.sh makes for each test,
# such tests run side by side, so ctest can run many at once while they wait on
# the printer. LABELS defaults to e2e; TIMEOUT to 600. Give a RESOURCE_LOCK only
# for something two tests really share, never for the single-instance name.
include_guard(GLOBAL)

function(korvel_add_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT;LABELS;RESOURCE_LOCK")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "korvel_add_e2e_test needs NAME and COMMAND")
  endif()
  if(NOT arg_LABELS)
    set(arg_LABELS e2e)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  add_test(NAME ${arg_NAME} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/own-namespace.sh ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT})
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_RESOURCE_LOCK)
    set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
  endif()
endfunction()
