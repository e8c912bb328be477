# The placeholder data set: make_data packs some 40 MB of pictures, and its test unpacks them
# again. Both stay optimised in every build (the sanitizers still apply), so that the debug
# suite does not spend minutes on it.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tools/make_data.cpp
                            ${PROJECT_SOURCE_DIR}/tests/tools/make_data_test.cpp
                            PROPERTIES COMPILE_OPTIONS "-O2")
