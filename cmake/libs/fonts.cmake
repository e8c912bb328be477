# Glyph fonts: FreeType renders, fontconfig finds the face.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(platform PUBLIC PkgConfig::FREETYPE2 PkgConfig::FONTCONFIG)
