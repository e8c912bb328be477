# Image decoding for the platform layer: PNG through libpng, JPEG through libjpeg, zlib under libpng.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(platform PUBLIC PkgConfig::PNG PkgConfig::JPEG PkgConfig::ZLIB)
