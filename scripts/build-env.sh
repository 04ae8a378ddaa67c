# Sourced by the scripts that build. The compiler cache serves every clone on this machine: paths
# under the clone's parent folder are made relative, and the build folder's path stays out of the
# hash, so a fresh clone (CI's) compiles from the cache what any other clone compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR=1
