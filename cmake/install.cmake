# What `cmake --install` puts under the prefix. Two components:
#   tools  the two programs, their man pages, bash completions and documentation;
#   dev    the codec library agi::codec: static library, public headers, CMake package, pkg-config.
# The tests, the benchmarks and the fuzzers are never installed.
#
# On Windows only the two programs, the README and the licence, side by side, as the zip of the
# Windows build holds them (see packaging.cmake): no man pages, completions or library there.
if(WIN32)
    install(TARGETS respack resunpack RUNTIME DESTINATION . COMPONENT tools)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
            COMPONENT tools)
    return()
endif()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(AGI_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(AGI_PACKAGE_MAINTAINER "The respack developers <maintainers@users.noreply.c-seed-94e89713.example>"
    CACHE STRING "Maintainer named in the changelog and the Debian packages")
# The date of the changelog and the man pages: SOURCE_DATE_EPOCH when it is set, else the time
# of the last commit (so that a build is reproducible), else the time of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE agi_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE agi_git_result ERROR_QUIET)
        if(agi_git_result EQUAL 0 AND agi_commit_time MATCHES "^[0-9]+$")
            set(ENV{SOURCE_DATE_EPOCH} ${agi_commit_time})
        endif()
    endif()
endif()
string(TIMESTAMP AGI_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

install(TARGETS respack resunpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)

# Man pages and the changelog get the version and date of this build, and go in gzip -9n form
# (what Debian asks of a package; man reads them as they are). Without gzip they are installed
# uncompressed.
find_program(AGI_GZIP gzip)
string(TIMESTAMP AGI_MAN_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
               @ONLY)
set(agi_installed_docs)
foreach(page respack.1 resunpack.1)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    list(APPEND agi_installed_docs ${PROJECT_BINARY_DIR}/man/${page})
endforeach()
list(APPEND agi_installed_docs ${PROJECT_BINARY_DIR}/packaging/changelog)
if(AGI_GZIP)
    set(agi_compressed)
    foreach(file IN LISTS agi_installed_docs)
        add_custom_command(OUTPUT ${file}.gz
                           COMMAND ${AGI_GZIP} -9nkf ${file}
                           DEPENDS ${file}
                           VERBATIM)
        list(APPEND agi_compressed ${file}.gz)
    endforeach()
    set(agi_installed_docs ${agi_compressed})
endif()
add_custom_target(agi_installed_docs ALL DEPENDS ${agi_installed_docs})
list(GET agi_installed_docs 0 agi_respack_page)
list(GET agi_installed_docs 1 agi_resunpack_page)
list(GET agi_installed_docs 2 agi_changelog)
install(FILES ${agi_respack_page} ${agi_resunpack_page}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)

install(FILES ${PROJECT_SOURCE_DIR}/completions/respack.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME respack
        COMPONENT tools)
install(FILES ${PROJECT_SOURCE_DIR}/completions/resunpack.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME resunpack
        COMPONENT tools)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${agi_changelog}
        DESTINATION ${AGI_DOC_DIR} COMPONENT tools)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${AGI_DOC_DIR}/docs COMPONENT tools)

# The codec library: other projects use it by find_package(agi-codec 1.2 CONFIG) and agi::codec,
# or by pkg-config --cflags --libs agi-codec.
set(AGI_CODEC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/agi-codec)
set_target_properties(agi_codec PROPERTIES EXPORT_NAME codec POSITION_INDEPENDENT_CODE ON)
install(TARGETS agi_codec EXPORT agi-codec-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/codec/include/agi
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(EXPORT agi-codec-targets NAMESPACE agi:: FILE agi-codec-targets.cmake
        DESTINATION ${AGI_CODEC_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/agi-codec-config.cmake.in
                              ${PROJECT_BINARY_DIR}/agi-codec/agi-codec-config.cmake
                              INSTALL_DESTINATION ${AGI_CODEC_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/agi-codec/agi-codec-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/agi-codec/agi-codec-config.cmake
              ${PROJECT_BINARY_DIR}/agi-codec/agi-codec-config-version.cmake
        DESTINATION ${AGI_CODEC_CMAKE_DIR} COMPONENT dev)

# pkg-config: the prefix is found from the .pc file's own place, so the tree can be moved.
file(RELATIVE_PATH agi_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" agi_pc_to_prefix "${agi_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/agi-codec.pc.in ${PROJECT_BINARY_DIR}/agi-codec/agi-codec.pc
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/agi-codec/agi-codec.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
# The Debian package of the library keeps its copyright beside it, as Debian asks.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${agi_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libagi-codec-dev COMPONENT dev)
