/* The one place Wuffs' code is compiled, for the benchmark's comparison only. Wuffs is
   Copyright 2023 The Wuffs Authors, under the Apache License 2.0 or the MIT licence: the
   notices are beside wuffs-v0.4.c in the folder FLIMBREL_WUFFS_DIR names. */
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__BMP
#include <wuffs-v0.4.c>
