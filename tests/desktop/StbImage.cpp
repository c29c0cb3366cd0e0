// stb_image's implementation for the desktop tests, which read the game's screenshots back.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
