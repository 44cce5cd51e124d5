# check-headers: compiles every public header of the project's modules on its
# own (one generated source file per header that includes only that header),
# so a header that leans on what its includer happened to include before it
# fails the build here instead of in some later user.
#
#   cmake --build build --target check-headers

# Every library target defined in a folder and the folders below it.
function(tavro_collect_library_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tavro_collect_library_targets("${subdir}" sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tavro_add_check_headers)
  set(header_roots framework markup publishing slideshow components media lectern tapedeck trimmer leafer upkeep slidewire glimpse tools)
  set(headers "")
  foreach(root IN LISTS header_roots)
    if(EXISTS "${PROJECT_SOURCE_DIR}/${root}")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${root}/*.h")
      list(APPEND headers ${found})
    endif()
  endforeach()
  # Test and fuzz helpers are not public headers.
  list(FILTER headers EXCLUDE REGEX "(^|/)(tests|fuzz)/")
  # Nor are the headers of optional parts the build left out.
  get_property(unbuilt GLOBAL PROPERTY TAVRO_UNBUILT_HEADER_FOLDERS)
  foreach(folder IN LISTS unbuilt)
    list(FILTER headers EXCLUDE REGEX "^${folder}/")
  endforeach()
  list(SORT headers)

  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(source "${CMAKE_BINARY_DIR}/check-headers/${name}.cpp")
    set(content "#include \"${header}\"\n")
    if(EXISTS "${source}")
      file(READ "${source}" old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE "${source}" "${content}")
    endif()
    list(APPEND sources "${source}")
  endforeach()

  tavro_collect_library_targets("${PROJECT_SOURCE_DIR}" libraries)
  add_library(tavro_check_headers OBJECT EXCLUDE_FROM_ALL ${sources})
  set_target_properties(tavro_check_headers PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(tavro_check_headers PRIVATE "${PROJECT_SOURCE_DIR}")
  foreach(library IN LISTS libraries)
    target_link_libraries(tavro_check_headers PRIVATE ${library})
  endforeach()
  add_custom_target(check-headers)
  add_dependencies(check-headers tavro_check_headers)
endfunction()
