# The data-set check reads some 330 MB of pictures back through the loaders three times: its own
# code stays optimised in every build (the sanitizers still apply).
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/tools/data_set_load_test.cpp
                            PROPERTIES COMPILE_OPTIONS "-O2")
