# Faster cold builds (DREAMLOOM_FAST_BUILD, on by default):
#  - each static library of ours (named dreamloom_*) is a unity build, so the Qt headers are
#    parsed once per batch of sources instead of once per file; CMake's batches of 8 keep a
#    one-file edit cheap, the release preset makes each library one batch;
#  - the test executables keep one object per source (their files reuse helper names in
#    anonymous namespaces) and share one precompiled header with GoogleTest and QtCore
#    (tests/support). A library compiles too few sources for one to pay back its cost.
option(DREAMLOOM_FAST_BUILD "Unity builds of our libraries, a precompiled header for the tests" ON)

# Makes every library target below dir a unity build.
function(dreamloom_unity_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^dreamloom_" AND type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dreamloom_unity_libraries(${subdir})
  endforeach()
endfunction()

# ccache reuses objects compiled with a precompiled header only when it may ignore the header's
# time stamps and the compiler's predefined macros.
if(DREAMLOOM_FAST_BUILD AND CMAKE_CXX_COMPILER_LAUNCHER STREQUAL "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ccache)
endif()
