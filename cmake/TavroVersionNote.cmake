# tavro_add_version_note(<target> [<major> <minor> <build> <revision>])
# Writes a four-part version (the project's when none is given) into the
# program as an ELF note, which CVersionNote reads back from the file: a
# program can tell the version of another executable without running it.
function(tavro_add_version_note target)
  if(ARGC EQUAL 5)
    set(version ${ARGN})
  else()
    set(version ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  endif()
  list(GET version 0 major)
  list(GET version 1 minor)
  list(GET version 2 build)
  list(GET version 3 revision)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/framework/system/VersionNoteData.cpp)
  target_compile_definitions(${target} PRIVATE
    TAVRO_VERSION_MAJOR=${major} TAVRO_VERSION_MINOR=${minor}
    TAVRO_VERSION_BUILD=${build} TAVRO_VERSION_REVISION=${revision})
endfunction()
