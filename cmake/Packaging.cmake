# What `cmake --install` puts where, beyond the programs and data files their own
# folders install, and the Debian package CPack makes of it:
#   cmake -S . -B build/package -DCMAKE_INSTALL_PREFIX=/usr ... && cpack -G DEB
# (scripts/package-deb.sh). The program looks for its shipped files in
# <prefix>/share/morvel, so the package is built for the prefix it installs into.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/data/linux/morvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/morvel.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/morvel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME morvel.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "Отделение фонда пенсионного и социального страхования")
set(CPACK_PACKAGE_CONTACT "Морвель <morvel@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Сверка индивидуальных сведений с Перечнем льготных рабочих мест")
set(CPACK_PACKAGE_DESCRIPTION
  "Морвель сверяет индивидуальные сведения страхователя (ИС) с его Перечнем рабочих мест, "
  "дающих право на досрочную пенсию, период за периодом, проверяет территориальные коды "
  "и пишет протокол сверки в HTML. Оконный режим и режим БПИ для внешних систем; "
  "в пакете также эталонный сервер Перечней morvel-list-server.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs are linked with name the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its X11 platform plugin in a package of its own, which nothing links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
