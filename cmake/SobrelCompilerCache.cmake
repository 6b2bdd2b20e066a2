# Rebuilds of an unchanged tree are nearly free when ccache is around; the
# build works the same without it.
find_program(SOBREL_CCACHE ccache)
if(SOBREL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${SOBREL_CCACHE}" CACHE STRING "" FORCE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${SOBREL_CCACHE}" CACHE STRING "" FORCE)
endif()
