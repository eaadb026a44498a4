# vexor_library(<name> SOURCES ... [DEPS ...])
#   A library vx_<name> (static, or shared with VEXOR_SHARED_LIBS); the repository
#   root is its include root, so headers are included as "engine/MemoryAllocator.h".
function(vexor_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    return()  # a folder whose first sources have not landed yet
  endif()
  if(VEXOR_SHARED_LIBS)
    add_library(vx_${name} SHARED ${L_SOURCES})
  else()
    add_library(vx_${name} STATIC ${L_SOURCES})
  endif()
  target_include_directories(vx_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Our own libraries are linked only once they exist, so folders can land in any order.
  foreach(dep IN LISTS L_DEPS)
    if(TARGET ${dep} OR NOT dep MATCHES "^vx_")
      target_link_libraries(vx_${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# vexor_test(<name> SOURCES ... LIBS ...)
#   One GoogleTest executable; every test suite becomes a CTest test (see
#   cmake/GTestSuites.cmake) so that ctest -j runs them side by side. The
#   suites are listed when ctest starts, so the build never executes test
#   binaries.
function(vexor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # The sanitizer build checks the libraries' code for every kind of fault. A test's own
  # code is mostly assertion macros, whose null and alignment checks cost a third of its
  # compile time and find nothing AddressSanitizer does not (a null access faults there).
  if(VEXOR_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=null,alignment)
  endif()
  # A position-dependent test executable starts faster: the loader has no
  # relocations to apply to the sanitizers' large data sections.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  # The program's settings, documents and state folders under the build, one set for each
  # suite (see cmake/GTestSuites.cmake): the tests never write the person's own settings, and
  # suites ctest runs side by side never share a file.
  set(home "${CMAKE_CURRENT_BINARY_DIR}/test-home/${name}")
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VEXOR_HEADLESS=1")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(exe [==[$<TARGET_FILE:${name}>]==])
if(NOT EXISTS \"\${exe}\")
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${suites}]==] OR NOT [==[${suites}]==] IS_NEWER_THAN \"\${exe}\"
   OR NOT [==[${suites}]==] IS_NEWER_THAN [==[${include}]==]
   OR NOT [==[${suites}]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
  vexor_write_suites(\"\${exe}\" ${name} [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${suites}]==] [==[${env}]==] [==[${home}]==])
endif()
include([==[${suites}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# vexor_bench(<name> SOURCES ... LIBS ...)
function(vexor_bench name)
  cmake_parse_arguments(B "SAMPLE_DATA" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  # SAMPLE_DATA: the bench reads the generated sample data (VEXOR_SAMPLE_DATA_DIR) and is
  # built after it.
  if(B_SAMPLE_DATA)
    target_compile_definitions(${name} PRIVATE VEXOR_SAMPLE_DATA_DIR="${CMAKE_BINARY_DIR}/sample-data")
    if(TARGET sample_data)
      add_dependencies(${name} sample_data)
    endif()
  endif()
  # The sanitizer build only compiles the benchmarks (they are timed in a release build,
  # and no test runs them): their own code is not instrumented, which more than halves
  # its compile time, and carries no debug information. They still link the instrumented
  # libraries and the sanitizers' run time.
  if(VEXOR_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all -g0)
  endif()
endfunction()

# vexor_gallery_tests(<prefix> PAGES ... [SEPARATOR <text>] [TIMEOUT <seconds>])
# Each gallery page run headless at 1024 x 576 and 1920 x 1200 with its regions read back,
# as the test <prefix>.<page><separator><size> (separator "." unless given).
function(vexor_gallery_tests prefix)
  cmake_parse_arguments(G "" "SEPARATOR;TIMEOUT" "PAGES" ${ARGN})
  if(NOT TARGET vexor-gallery)
    return()
  endif()
  if(NOT DEFINED G_SEPARATOR)
    set(G_SEPARATOR ".")
  endif()
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT 300)
  endif()
  foreach(page IN LISTS G_PAGES)
    foreach(size IN ITEMS 1024x576 1920x1200)
      set(test ${prefix}.${page}${G_SEPARATOR}${size})
      add_test(NAME ${test}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/ui/gallery_test.sh $<TARGET_FILE:vexor-gallery> ${page}
                       ${CMAKE_BINARY_DIR}/sample-data --size ${size} --check-regions)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${G_TIMEOUT} ENVIRONMENT "VEXOR_HEADLESS=1;SDL_VIDEODRIVER=dummy")
    endforeach()
  endforeach()
endfunction()
