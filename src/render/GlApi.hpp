#pragma once

// The one place the renderer gets OpenGL from: libepoxy's loader for the desktop's GL 3.3 core context, the
// GLES 3.0 header for WebGL 2 under Emscripten. The renderer calls only what the two share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
