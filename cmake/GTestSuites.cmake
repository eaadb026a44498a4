# Run by ctest before it runs anything (see vexor_test): lists the test suites
# of one GoogleTest executable and adds one CTest test per suite, run as
# "<exe> --gtest_filter=<Suite>.*". The list is cached next to the executable
# and rebuilt whenever the executable, its include file or this file is newer.
#
# Each suite gets a home of its own, <home>/<Suite> ("/" of a parameterized
# suite written "."), holding the settings, documents and state folders the
# program's VEXOR_CONFIG, VEXOR_DOCUMENTS and VEXOR_STATE name: suites ctest
# runs side by side never write the same settings or registry file.
#
# One process per suite rather than per test case: the sanitizer start-up of a
# large test executable costs up to a second, and a clean two-core CI machine
# would spend most of its time starting processes. Suites still run apart from
# each other, so state one suite leaks cannot make another pass.
#
function(vexor_write_suites exe name dir out env home)
  execute_process(COMMAND "${exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing
                  RESULT_VARIABLE rc
                  TIMEOUT 120)
  if(NOT rc EQUAL 0)
    file(WRITE "${out}" "add_test(${name}_LIST_FAILED \"${exe}\" --gtest_list_tests)\n")
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(body "")
  foreach(line IN LISTS lines)
    # Suite lines start in column 0 and end with "." (typed suites add "  # TypeParam = ...").
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        continue()
      endif()
      string(REPLACE "/" "." folder "${suite}")
      set(own "${home}/${folder}")
      set(suite_env "${env};VEXOR_CONFIG=${own}/config;VEXOR_DOCUMENTS=${own}/documents;VEXOR_STATE=${own}/state")
      string(APPEND body "add_test([==[${suite}]==] \"${exe}\" [==[--gtest_filter=${suite}.*]==])\n")
      string(APPEND body "set_tests_properties([==[${suite}]==] PROPERTIES"
                         " ENVIRONMENT [==[${suite_env}]==] WORKING_DIRECTORY [==[${dir}]==])\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${body}")
endfunction()
