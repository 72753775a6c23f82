# The Windows program's icon and version information, compiled into the exe by windres:
# flimbrel_windows_resources(TARGET). The icon is made from the 48-pixel PNG at build time.
enable_language(RC)
find_program(ICOTOOL icotool REQUIRED)

function(flimbrel_windows_resources target)
  set(out ${PROJECT_BINARY_DIR}/packaging/windows)
  set(icon ${out}/flimbrel.ico)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${ICOTOOL} -c -o ${icon} ${PROJECT_SOURCE_DIR}/packaging/flimbrel-48.png
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/flimbrel-48.png
    VERBATIM)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/flimbrel.rc.in ${out}/flimbrel.rc @ONLY)
  # The target may live in another folder, which sees no custom command of this one.
  add_custom_target(${target}_icon DEPENDS ${icon})
  add_dependencies(${target} ${target}_icon)
  set_source_files_properties(${out}/flimbrel.rc TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${icon})
  target_sources(${target} PRIVATE ${out}/flimbrel.rc)
endfunction()
