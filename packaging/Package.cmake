# cpack -G DEB in the build folder. The libraries the programs link decide
# most dependencies (dpkg-shlibdeps); the Qt plugins and fonts they load at
# run time are named here, as nothing links them.
set(CPACK_PACKAGE_NAME lumora-crm)
set(CPACK_PACKAGE_VENDOR Lumora)
set(CPACK_PACKAGE_CONTACT "Lumora <support@lumora-crm.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "customer relationship management for a small company")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for the sales staff of a small company: client companies,
contact persons, visits, appointments with an agenda and reminders, products,
sales orders, users and rights, printed and exported lists. Chinese user
interface. One workstation works on a database file, several share one
PostgreSQL database.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lumora-crm)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumora-crm.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, fonts-noto-cjk | fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
