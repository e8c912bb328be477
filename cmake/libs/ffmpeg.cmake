# The movie decoder and the audio output's resampler stand on FFmpeg's libraries.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
target_link_libraries(platform PUBLIC PkgConfig::FFMPEG)
