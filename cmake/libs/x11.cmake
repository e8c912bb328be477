# The lost-display handler (platform/exit_signals.cpp) sets Xlib's I/O error handler; SDL's X11
# driver loads the same libX11.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(platform PUBLIC PkgConfig::X11)
