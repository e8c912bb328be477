# The data-set checks read some 330 MB of pictures back through the loaders: their own code stays
# optimised in every build (the sanitizers still apply).
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/tools/data_set_load_test.cpp
                            ${PROJECT_SOURCE_DIR}/tests/game/shell/data_set_stage_test.cpp
                            PROPERTIES COMPILE_OPTIONS "-O2")
