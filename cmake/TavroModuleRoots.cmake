# tavro_module_root(<target> [<folder>])
#
# Gives <target> the include root of one module folder (<folder>, relative to
# the repository; the folder of the calling CMakeLists.txt when left out).
# Headers are included by their repository path ("framework/system/Path.h"),
# but no target sees the repository root: each module folder gets a root of
# its own in the build tree,
#
#   <build>/roots/<folder-id>/<folder>   -> the source folder
#
# which holds that folder alone. A library exports its root (PUBLIC, or
# INTERFACE for a header-only library), a program or a loadable module keeps
# it to itself (PRIVATE), so a target sees exactly its own folder and the
# folders of the libraries it links; an include of any other module fails to
# compile. A target belongs to the first folder it is given; a second call
# gives it another folder whose files it compiles (a test that builds a
# helper source of another module's tests). A module folder inside another one (framework/system/flarebox) is
# left out of the outer folder's root: the outer root is then a real folder
# whose entries are links, and a file added next to the inner module folder
# re-runs the configuration so it gets its link.
#
# The roots are laid out when the top-level CMakeLists.txt has been read, and
# then every target is checked: a target that still names the repository root
# as an include folder fails the configuration.

function(tavro_module_root target)
  if(ARGC GREATER 1)
    set(folder "${ARGV1}")
  else()
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(folder STREQUAL "" OR folder MATCHES "^(/|\\.\\.)" OR NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${folder}")
    message(FATAL_ERROR "tavro_module_root(${target}): '${folder}' is no folder of the repository")
  endif()
  _tavro_module_root_dir("${folder}" root)

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
    set(scope PUBLIC)
  else()
    set(scope PRIVATE)
  endif()
  target_include_directories(${target} ${scope} "${root}")

  # A target belongs to the first folder it is given; another one it is given
  # is a folder whose files it compiles.
  get_target_property(own_folder ${target} TAVRO_MODULE_FOLDER)
  if(NOT own_folder)
    set_property(TARGET ${target} PROPERTY TAVRO_MODULE_FOLDER "${folder}")
    set_property(GLOBAL APPEND PROPERTY TAVRO_MODULE_TARGETS "${target}")
  endif()

  get_property(folders GLOBAL PROPERTY TAVRO_MODULE_FOLDERS)
  if(NOT folder IN_LIST folders)
    set_property(GLOBAL APPEND PROPERTY TAVRO_MODULE_FOLDERS "${folder}")
  endif()

  get_property(scheduled GLOBAL PROPERTY TAVRO_MODULE_ROOTS_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY TAVRO_MODULE_ROOTS_SCHEDULED ON)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL tavro_finish_module_roots)
  endif()
endfunction()

# The module folder that holds <path> (a file or folder relative to the
# repository): the deepest folder given to tavro_module_root, or "" if none.
function(tavro_module_folder_of path out)
  get_property(folders GLOBAL PROPERTY TAVRO_MODULE_FOLDERS)
  set(best "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(_tavro_module_root_dir folder out)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(${out} "${CMAKE_BINARY_DIR}/roots/${id}" PARENT_SCOPE)
endfunction()

# The links that make up the root of <folder>: "<path in the root>=<source>"
# entries, and the folders whose entries were listed (to watch for new ones).
function(_tavro_root_links folder inner out_links out_watched)
  set(links "")
  set(watched "")
  if(NOT inner)
    list(APPEND links "${folder}=${CMAKE_SOURCE_DIR}/${folder}")
  else()
    set(pending "${folder}")
    while(pending)
      list(POP_FRONT pending dir)
      list(APPEND watched "${CMAKE_SOURCE_DIR}/${dir}")
      file(GLOB entries LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}/${dir}" "${CMAKE_SOURCE_DIR}/${dir}/*")
      list(SORT entries)
      foreach(entry IN LISTS entries)
        set(path "${dir}/${entry}")
        set(leave_out OFF)
        set(descend OFF)
        foreach(other IN LISTS inner)
          if(other STREQUAL path)
            set(leave_out ON)
          else()
            string(FIND "${other}" "${path}/" at)
            if(at EQUAL 0)
              set(descend ON)
            endif()
          endif()
        endforeach()
        if(leave_out)
          continue()
        elseif(descend)
          list(APPEND pending "${path}")
        else()
          list(APPEND links "${path}=${CMAKE_SOURCE_DIR}/${path}")
        endif()
      endforeach()
    endwhile()
  endif()
  set(${out_links} "${links}" PARENT_SCOPE)
  set(${out_watched} "${watched}" PARENT_SCOPE)
endfunction()

function(_tavro_lay_out_root folder inner)
  _tavro_module_root_dir("${folder}" root)
  _tavro_root_links("${folder}" "${inner}" links watched)
  foreach(dir IN LISTS watched)
    # Listed again at build time: a new entry re-runs the configuration.
    file(GLOB unused LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  endforeach()

  # Laid out again only when its links changed; the links are removed, never
  # followed, when the root is cleared.
  string(REPLACE ";" "\n" layout "${links}")
  set(layout_file "${root}.layout")
  if(EXISTS "${layout_file}" AND IS_DIRECTORY "${root}")
    file(READ "${layout_file}" old_layout)
    if(old_layout STREQUAL layout)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE "${root}")
  foreach(link IN LISTS links)
    string(FIND "${link}" "=" at)
    string(SUBSTRING "${link}" 0 ${at} path)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${link}" ${at} -1 source)
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}" "${root}/${path}" SYMBOLIC)
  endforeach()
  file(WRITE "${layout_file}" "${layout}")
endfunction()

function(_tavro_collect_targets dir out)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _tavro_collect_targets("${subdir}" sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Lays out every root and refuses a target that includes from the repository
# root, which would undo the roots.
function(tavro_finish_module_roots)
  get_property(folders GLOBAL PROPERTY TAVRO_MODULE_FOLDERS)
  set(ids "")
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(id IN_LIST ids)
      message(FATAL_ERROR "tavro_module_root: two module folders share the root name '${id}'")
    endif()
    list(APPEND ids "${id}")
    set(inner "")
    foreach(other IN LISTS folders)
      string(FIND "${other}" "${folder}/" at)
      if(at EQUAL 0)
        list(APPEND inner "${other}")
      endif()
    endforeach()
    _tavro_lay_out_root("${folder}" "${inner}")
  endforeach()

  # The roots of folders that are no modules any more (links only, never
  # followed).
  file(GLOB old_roots LIST_DIRECTORIES true RELATIVE "${CMAKE_BINARY_DIR}/roots" "${CMAKE_BINARY_DIR}/roots/*")
  foreach(old IN LISTS old_roots)
    string(REGEX REPLACE "\\.layout$" "" old_id "${old}")
    if(NOT old_id IN_LIST ids)
      file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/roots/${old}")
    endif()
  endforeach()

  _tavro_refuse_repository_root()
endfunction()

# A target that names the repository root as an include folder would see
# every module again.
function(_tavro_refuse_repository_root)
  _tavro_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${target} ${property})
      if(NOT dirs)
        continue()
      endif()
      foreach(dir IN LISTS dirs)
        if(dir STREQUAL CMAKE_SOURCE_DIR OR dir STREQUAL "${CMAKE_SOURCE_DIR}/")
          message(FATAL_ERROR "${target} includes from the repository root; "
                              "give it its module root with tavro_module_root() and link what it uses")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
