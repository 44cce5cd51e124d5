# The target `installer` (not part of `all`): packs the program folder into
# <build>/installer/TavroSetup.run with scripts/make-installer.sh, after
# everything that lands in the program folder is built.
function(tavro_add_installer_target)
  set(program_targets)
  foreach(module IN LISTS TAVRO_MODULES)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${module}/CMakeLists.txt")
      continue()
    endif()
    tavro_collect_program_targets("${CMAKE_CURRENT_SOURCE_DIR}/${module}" program_targets)
  endforeach()
  add_custom_target(installer
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/make-installer.sh" "${TAVRO_BIN_DIR}"
            "${CMAKE_BINARY_DIR}/installer/TavroSetup.run"
    COMMENT "Packing ${TAVRO_BIN_DIR} into ${CMAKE_BINARY_DIR}/installer/TavroSetup.run"
    VERBATIM)
  if(program_targets)
    add_dependencies(installer ${program_targets})
  endif()
endfunction()

# The targets of a folder (and its sub-folders) that put something into the
# program folder: programs and libraries without an output folder of their
# own (tests go to <build>/tests), and the custom targets of the build's
# pictures and templates.
function(tavro_collect_program_targets directory result)
  set(found ${${result}})
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(excluded)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(runtime_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
      get_target_property(library_dir ${target} LIBRARY_OUTPUT_DIRECTORY)
      if((NOT runtime_dir OR runtime_dir STREQUAL TAVRO_BIN_DIR) AND (NOT library_dir OR library_dir STREQUAL TAVRO_BIN_DIR))
        list(APPEND found ${target})
      endif()
    elseif(target STREQUAL "program_images" OR target STREQUAL "course_templates")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tavro_collect_program_targets("${subdirectory}" found)
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
