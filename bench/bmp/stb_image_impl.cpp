// The one place stb_image's code is compiled, for the benchmark's comparison only.
// stb_image is Copyright (c) 2017 Sean Barrett, under the MIT licence or public domain, at your
// choice: the full notice is at the end of <stb/stb_image.h> (Debian's libstb-dev). It is never
// part of the program or its package.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
