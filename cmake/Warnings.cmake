# Warnings in our own code. Every target of this tree is our own code: Qt, GoogleTest and Google
# Benchmark come as imported targets, whose headers CMake passes with -isystem, so their
# warnings are not ours. The presets (scripts/test.sh, scripts/fuzz.sh, CI) make them errors;
# a package build on another compiler does not fail on a warning that compiler adds.
add_compile_options(-Wall -Wextra -Wshadow -Wconversion)
# GCC's -Wconversion leaves out sign changes in C++, clang's takes them in: both compilers hold
# the code to the same rules. (Sizes are unsigned, Qt's counts signed; each crossing would need
# a cast that says nothing.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-sign-conversion)
endif()
