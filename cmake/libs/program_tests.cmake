# The exit tests of the platform layer run the program itself as a child process, from a folder
# they fill with make_data's placeholder set (the test programs are made after this file is read).
function(tesk_give_program_to_platform_tests)
  if(TARGET test_platform)
    target_compile_definitions(test_platform PRIVATE TESK_PROGRAM="$<TARGET_FILE:tesk>"
                                                     TESK_MAKE_DATA="$<TARGET_FILE:make_data>")
    add_dependencies(test_platform tesk make_data)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tesk_give_program_to_platform_tests)
