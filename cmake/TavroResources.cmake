# tavro_add_resources(<target> TYPE <type> <id> <file> [<id> <file> ...])
#
# Embeds files into a program or library as its resources of one type, each
# under a numeric id, where CProgramResources (framework/gfx) finds them:
# Qt resources named ":/tavro/<type>/<id>". The one way the project embeds
# resources in its binaries.
function(tavro_add_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 RES "" "TYPE" "")
  if(NOT RES_TYPE)
    message(FATAL_ERROR "tavro_add_resources(${target}): TYPE is missing")
  endif()
  set(pairs ${RES_UNPARSED_ARGUMENTS})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "tavro_add_resources(${target}): give <id> <file> pairs")
  endif()
  set(files)
  while(pairs)
    list(POP_FRONT pairs id file)
    get_filename_component(path "${file}" ABSOLUTE)
    set_source_files_properties("${path}" PROPERTIES QT_RESOURCE_ALIAS "${id}")
    list(APPEND files "${path}")
  endwhile()
  qt_add_resources(${target} "tavro_resources_${target}_${RES_TYPE}"
    PREFIX "/tavro/${RES_TYPE}"
    FILES ${files})
endfunction()
