# vexor_library(<name> SOURCES ... [DEPS ...])
#   A static library vx_<name>; the repository root is its include root, so
#   headers are included as "engine/MemoryAllocator.h".
function(vexor_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    return()  # a folder whose first sources have not landed yet
  endif()
  add_library(vx_${name} STATIC ${L_SOURCES})
  target_include_directories(vx_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Our own libraries are linked only once they exist, so folders can land in any order.
  foreach(dep IN LISTS L_DEPS)
    if(TARGET ${dep} OR NOT dep MATCHES "^vx_")
      target_link_libraries(vx_${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# vexor_test(<name> SOURCES ... LIBS ...)
#   One GoogleTest executable; every test case becomes a CTest test so that
#   ctest -j runs them side by side. Discovery runs at test time so the build
#   never executes test binaries.
function(vexor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VEXOR_HEADLESS=1")
endfunction()

# vexor_bench(<name> SOURCES ... LIBS ...)
function(vexor_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
