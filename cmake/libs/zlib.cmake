# zlib: the MSZIP-compressed X files (platform/xfile.cpp).
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(platform PUBLIC PkgConfig::ZLIB)
