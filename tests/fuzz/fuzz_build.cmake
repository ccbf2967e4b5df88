# What the fuzz builds share (included after project()): C++20 without
# extensions, a build type with debug information unless one is given, the
# compile flags of libFuzzer with AddressSanitizer and UBSan, and the way a
# fuzz target is made.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

set(QV_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)

# qv_fuzz_targets(CORE NAME...): a fuzz target of each NAME, from NAME.cpp
# and the library CORE.
function(qv_fuzz_targets core)
  foreach(target ${ARGN})
    add_executable(${target} ${target}.cpp)
    target_link_libraries(${target} PRIVATE ${core})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()
