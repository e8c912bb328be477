# The OpenGL device (platform/gl_device.cpp): legacy GL with GLX through SDL's context.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
target_link_libraries(platform PUBLIC OpenGL::GL)
