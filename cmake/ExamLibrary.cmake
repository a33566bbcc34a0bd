# exam_library(NAME DIR dir [LIBS libs...])
# A static library of every .cpp directly in `dir` (an interface library while
# the folder has none yet), linked publicly to `libs`.
#
# Its headers are included as "dir/Name.h", but only by targets that link it:
# each library's include directory holds nothing but a link to its own folder,
# so a folder that includes a header of a library it does not link fails to build.
function(exam_library name)
  cmake_parse_arguments(L "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
    set(scope INTERFACE)
  endif()
  exam_include_root(${name} ${scope} ${L_DIR})
endfunction()

# exam_include_root(TARGET SCOPE dir): makes "dir/..." includable through TARGET.
function(exam_include_root target scope dir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
