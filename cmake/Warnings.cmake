# Warnings in our own code are errors. Every target of this tree is our own code: Qt, GoogleTest
# and Google Benchmark come as imported targets, whose headers CMake passes with -isystem, so
# their warnings are not ours. Turn the errors off for one build, e.g. with a newer compiler,
# with `cmake --compile-no-warning-as-error`.
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
add_compile_options(-Wall -Wextra -Wshadow -Wconversion)
# GCC's -Wconversion leaves out sign changes in C++, clang's takes them in: both compilers hold
# the code to the same rules. (Sizes are unsigned, Qt's counts signed; each crossing would need
# a cast that says nothing.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-sign-conversion)
endif()
