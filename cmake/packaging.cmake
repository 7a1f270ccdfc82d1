# `cpack` in a build folder. On Windows (the windows preset's cross build): a zip of the two
# programs with the README and the licence, build/windows/package/respack-<version>-windows-
# x86_64.zip, the programs stripped. Elsewhere: a Debian package of the tools
# (respack_<version>_amd64.deb), one of the codec library (libagi-codec-dev_<version>_amd64.deb)
# and a .tar.gz of the whole install tree.
if(WIN32)
    set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_GENERATOR ZIP)
    string(TOLOWER "${PROJECT_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR}"
           CPACK_PACKAGE_FILE_NAME)
    set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
    # Everything in one folder of the package's name, which unpacks beside other files.
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
    return()
endif()
#
# Section of the tools: devel. respack is a build tool: a person making an AGI game runs it on
# every build, as a linker for the game's data, and resunpack takes a build apart for editing.
# Neither is a game, and Debian's games section is for packages that ship a game under
# /usr/games (lintian: package-section-games-but-contains-no-game). The library, which other
# programs build against, is in libdevel.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The respack developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${AGI_PACKAGE_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
# Stripped as Debian strips: see strip_package.cmake.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip_package.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_THREADS 8)

# The tarball: everything `cmake --install` writes, under respack-<version>-Linux/.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# The Debian packages: one per component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tools dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${AGI_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME respack)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "pack and unpack the resources of AGI adventure games
respack builds the packed resource store of an AGI adventure game: from
a folder of single logic, picture, view and sound files and the game's
directory files it writes the volume files (vol.0, vol.1, ...) and new
directory files. Logics may be given as source in the community's logic
language (logic.N.txt), which it compiles first. It writes version 2 or
version 3 record headers, and for version 3 it can compress resources
(LZW, picture nibble packing) and write the combined directory layout.
.
resunpack does the reverse: it extracts every resource of a game as a
single file, ready for respack. With -t it checks that every record of a
game reads back cleanly and says which interpreters read the game; with
--diff it compares two games resource by resource; with --png it draws
every picture and view as PNG images, as the original interpreter or
ScummVM shows them; with --source it writes every logic as source text
that respack compiles back to the same bytes; with --wav it renders
every sound as a WAV file, as the sound chip or ScummVM plays it, and
with --midi as a standard MIDI file; with --json it prints the check or
the comparison as a JSON document.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libagi-codec-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "codecs of AGI game resources (static library)
The codecs that respack and resunpack use, as a C++20 static library with
its headers, a CMake package (find_package(agi-codec CONFIG), target
agi::codec) and a pkg-config file (agi-codec): the LZW encoder and decoder
of version 3 records, the picture nibble packer and unpacker, and the
toggle of a logic's encrypted message text.")

include(CPack)
