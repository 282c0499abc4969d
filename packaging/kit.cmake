# The door kit as an installed library for other doors: its headers under one include
# directory, its static libraries, an exported CMake package (find_package(SprizzleKit),
# target SprizzleKit::kit) and a pkg-config file, all in the dev component (the -dev package).
set(SPRIZZLE_KIT_FOLDERS text platform errors dropfiles output door kit)
set(SPRIZZLE_KIT_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/sprizzle-kit)
set(SPRIZZLE_KIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/SprizzleKit)

# A door written on the kit needs the language it is written in.
target_compile_features(sprizzle_text PUBLIC cxx_std_20)

set(kit_targets)
foreach(folder IN LISTS SPRIZZLE_KIT_FOLDERS)
  set_target_properties(sprizzle_${folder} PROPERTIES EXPORT_NAME ${folder})
  list(APPEND kit_targets sprizzle_${folder})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/ DESTINATION ${SPRIZZLE_KIT_INCLUDE_DIR}/${folder}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
endforeach()
install(TARGETS ${kit_targets} EXPORT SprizzleKitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT SprizzleKitTargets NAMESPACE SprizzleKit:: DESTINATION ${SPRIZZLE_KIT_CMAKE_DIR}
  COMPONENT dev)

include(CMakePackageConfigHelpers)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/SprizzleKitConfig.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/SprizzleKitTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/SprizzleKitConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/SprizzleKitConfig.cmake
  ${CMAKE_BINARY_DIR}/packaging/SprizzleKitConfigVersion.cmake
  DESTINATION ${SPRIZZLE_KIT_CMAKE_DIR} COMPONENT dev)

# pkg-config lists the libraries from the top of the kit down, as a static link needs them.
set(SPRIZZLE_KIT_LIBS)
foreach(folder kit door output dropfiles errors platform text)
  string(APPEND SPRIZZLE_KIT_LIBS " -lsprizzle_${folder}")
endforeach()
file(RELATIVE_PATH SPRIZZLE_KIT_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
  ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" SPRIZZLE_KIT_PC_TO_PREFIX "${SPRIZZLE_KIT_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/sprizzle-kit.pc.in
  ${CMAKE_BINARY_DIR}/packaging/sprizzle-kit.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/sprizzle-kit.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
# The package's own documentation directory, with the copyright and changelog Debian asks for.
set(kit_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/sprizzle-kit-dev)
if(SPRIZZLE_GZIP)
  set(kit_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
else()
  set(kit_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/KIT.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${kit_changelog} DESTINATION ${kit_doc_dir} COMPONENT dev)
