// The one place where the stb single-file libraries the front ends use are compiled: stb_truetype for the
// interface's text and stb_image_write for the desktop's screenshots. Every other file includes the headers only.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
