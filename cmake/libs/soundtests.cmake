# The music tests write their Ogg Vorbis tracks with libvorbisenc; only the shell's test program
# links it, once that target exists (the test programs are made after this file is read).
pkg_check_modules(VORBISENC IMPORTED_TARGET vorbisenc vorbis ogg)
function(tesk_link_vorbisenc_to_tests)
  if(TARGET test_game_shell AND TARGET PkgConfig::VORBISENC)
    target_link_libraries(test_game_shell PRIVATE PkgConfig::VORBISENC)
    target_compile_definitions(test_game_shell PRIVATE TESK_HAVE_VORBISENC=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tesk_link_vorbisenc_to_tests)
