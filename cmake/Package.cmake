# Install rules and the Debian package (cpack, or ./setup.sh package).
#   /usr/bin/exam-admin
#   /usr/lib/exam/KOR0301.EXE                   the exam program, copied into each exam directory
#   /usr/share/doc/exam/                        README, guides, samples/
#   /usr/share/man/man1/                        exam-admin.1.gz, KOR0301.EXE.1.gz
#   /usr/share/bash-completion/completions/exam-admin
# Only the programs are installed, never a test or a benchmark.
set(EXAM_PROGRAM_DIR lib/${PROJECT_NAME})
set(EXAM_DOC_DIR share/doc/${PROJECT_NAME})

install(TARGETS exam-admin RUNTIME DESTINATION bin)
install(TARGETS exam_program RUNTIME DESTINATION ${EXAM_PROGRAM_DIR})
install(FILES README.md docs/proctor-guide.md docs/question-guide.md DESTINATION ${EXAM_DOC_DIR})
file(GLOB exam_samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.QSN)
install(FILES ${exam_samples} DESTINATION ${EXAM_DOC_DIR}/samples)
install(FILES admin/completion/exam-admin DESTINATION share/bash-completion/completions)

# Manual pages, compressed as Debian keeps them.
set(man_pages)
foreach(page exam-admin.1 KOR0301.EXE.1)
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${compressed}
                     DEPENDS ${source} VERBATIM)
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Exam maintainers <exam@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen exam program for a supervised computer room, and exam-admin")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n"
       " KOR0301.EXE poses randomised questions in a terminal, grades the answers and\n"
       " keeps an encoded grade log per student; exam-admin sets its proctor password,\n"
       " previews and checks questions, reports on grade logs, and encodes and decodes\n"
       " the exam's files.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
