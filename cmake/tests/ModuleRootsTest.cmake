# The include roots of tavro_module_root() on a small tree of modules (the
# CMake files in module-roots-fixture/, the sources written below): what a target links it can include, what it does not
# link it cannot, a module inside another stays out of the outer root, a header
# added after configuring gets its link, and a target that adds the
# repository root back is refused; and the header check compiles each header
# with the roots of its own module, so a header that includes a module its
# library does not link fails there.
#
#   cmake -DWORK=<scratch folder> -DCMAKE_DIR=<the project's cmake/ folder>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<ninja> -DCXX=<compiler>
#         -P ModuleRootsTest.cmake

foreach(variable WORK CMAKE_DIR GENERATOR CXX)
  if(NOT ${variable})
    message(FATAL_ERROR "ModuleRootsTest: ${variable} is not set")
  endif()
endforeach()

set(source "${WORK}/source")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/module-roots-fixture/" DESTINATION "${source}")

# The fixture's sources are written here rather than kept in the tree, where
# the layer check (scripts/check-layers.sh) would take them for modules of the
# project. One argument a line (read by index: a list would split at ";").
function(fixture_file path)
  set(content "")
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 1 ${last})
    string(APPEND content "${ARGV${index}}\n")
  endforeach()
  file(WRITE "${source}/${path}" "${content}")
endfunction()
fixture_file(base/Base.cpp
  "#include \"base/Base.h\""
  "int BaseValue() { return 1; }")
fixture_file(base/Base.h
  "#pragma once"
  "int BaseValue();")
fixture_file(base/inner/Inner.cpp
  "#include \"base/inner/Inner.h\""
  "int InnerValue() { return 2; }")
fixture_file(base/inner/Inner.h
  "#pragma once"
  "int InnerValue();")
fixture_file(late/IncludesLate.cpp
  "#include \"base/Late.h\""
  "int Value() { return LateValue(); }")
fixture_file(stray/IncludesBase.cpp
  "#include \"base/Base.h\""
  "int main() { return BaseValue(); }")
fixture_file(stray/IncludesInner.cpp
  "#include \"base/inner/Inner.h\""
  "int Value() { return InnerValue(); }")
fixture_file(stray/Stray.h
  "#pragma once"
  "inline int StrayValue() { return 3; }")
fixture_file(stray/main.cpp
  "#include \"stray/Stray.h\""
  "int main() { return StrayValue() == 3 ? 0 : 1; }")
fixture_file(user/User.cpp
  "#include \"user/User.h\""
  "#include \"base/Base.h\""
  "#include \"base/inner/Inner.h\""
  "int UserValue() { return BaseValue() + InnerValue(); }")
fixture_file(user/User.h
  "#pragma once"
  "int UserValue();")

function(expect what result output wanted_result wanted_text)
  if(wanted_result STREQUAL "success" AND NOT result EQUAL 0)
    message(SEND_ERROR "${what}: failed, but should pass:\n${output}")
  elseif(wanted_result STREQUAL "failure" AND result EQUAL 0)
    message(SEND_ERROR "${what}: passed, but should fail:\n${output}")
  elseif(wanted_text AND NOT output MATCHES "${wanted_text}")
    message(SEND_ERROR "${what}: the output does not name '${wanted_text}':\n${output}")
  else()
    message(STATUS "${what}: ${wanted_result} as expected")
  endif()
endfunction()

function(configure build_dir)
  set(arguments -S "${source}" -B "${build_dir}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
                "-DTAVRO_CMAKE_DIR=${CMAKE_DIR}" ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND arguments "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(build target)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target ${target}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

configure("${WORK}/build")
expect("configuring" "${result}" "${output}" success "")
if(NOT result EQUAL 0)
  return()
endif()

# The linked modules and the program's own folder.
build(all)
expect("targets that include what they link" "${result}" "${output}" success "")

# No link, no header; and the outer module's root does not hold the inner one.
build(stray_without_link)
expect("an include of a module not linked" "${result}" "${output}" failure "base/Base\\.h")
build(inner_through_outer)
expect("an inner module's header through the outer module" "${result}" "${output}" failure "base/inner/Inner\\.h")
if(EXISTS "${WORK}/build/roots/base/base/inner")
  message(SEND_ERROR "the root of base/ holds base/inner/")
endif()

# A header added beside the inner module after configuring is linked into the
# outer root by the next build.
build(late_header)
expect("a header that does not exist yet" "${result}" "${output}" failure "base/Late\\.h")
file(WRITE "${source}/base/Late.h" "#pragma once\ninline int LateValue() { return 4; }\n")
build(late_header)
expect("a header added after configuring" "${result}" "${output}" success "")

# Every header compiles alone with its module's roots; one that includes a
# module its library does not link does not.
build(check-headers)
expect("the header check" "${result}" "${output}" success "")
file(WRITE "${source}/user/Leaky.h" "#pragma once\n#include \"stray/Stray.h\"\n")
build(check-headers)
expect("the header check of a header that includes what its library does not link" "${result}" "${output}"
       failure "stray/Stray\\.h")

configure("${WORK}/build-with-root" -DWITH_REPOSITORY_ROOT=ON)
expect("a target that exports the repository root" "${result}" "${output}" failure
       "base includes from the repository root")
