# Where the project's commands build, sourced by each of them: one folder per kind of build,
# so that no two commands configure the same folder differently. FLIMBREL_BUILD_DIR moves
# them all: the test build is that folder, the others lie beside it.
build_base=${FLIMBREL_BUILD_DIR:-build}
test_build=$build_base                 # scripts/test.sh: everything, tests and benchmarks
run_build=$build_base-run              # scripts/run.sh: the program and the demo only
core_build=$build_base-core            # CI: the plain C++ layers and their tests, no Qt
sanitize_build=$build_base-sanitize    # CI: the tests under ASan and UBSan
fuzz_build=$build_base-fuzz            # fuzz/run.sh
windows_build=$build_base-windows      # scripts/check-windows.sh: the core and the decoder for Windows
