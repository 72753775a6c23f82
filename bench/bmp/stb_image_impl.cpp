// The one place stb_image's code is compiled, for the benchmark's comparison only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
