# Sourced by the scripts that build. The compiler cache serves every clone on this machine: paths
# under the clone's parent folder are made relative, and the build folder's path stays out of the
# hash, so a fresh clone (CI's) compiles from the cache what any other clone compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR=1
# Precompiled headers (the sanitizer preset's) are cached too: ccache cannot see which macros a
# unit defines before the precompiled header, nor whether it reads the __DATE__/__TIME__ macros
# (the code does not), so it must be told not to look.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
