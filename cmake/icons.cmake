# Vok's icons, rendered from the one picture resources/vok.svg: the PNGs of the Linux desktop and
# the Qt window, and on Windows vok.ico for the programs and the installer. Target vok_icons makes
# them; VOK_ICONS_RENDERED tells whether this build can (rsvg-convert, and icotool on Windows).

set(VOK_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/vok.svg)
# The design's own picture, 32 x 32 in 16 colours: vok.ico carries it as it was drawn, for a
# screen of 16 or 256 colours.
set(VOK_DESIGN_ICON ${PROJECT_SOURCE_DIR}/resources/vok-32x32-16colours.ico)
# Without the renderer the Qt window shows the design's picture, in a format that Qt reads
# without a plugin.
set(VOK_DESIGN_XPM ${PROJECT_SOURCE_DIR}/packaging/icons/vok.xpm)
set(VOK_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
# The sizes each system asks for: the hicolor theme's on Linux; on Windows the small icon and the
# taskbar's at 100 %, 150 % and 200 %, Explorer's views and the large one it scales down.
set(VOK_LINUX_ICON_SIZES 16 24 32 48 64 128 256)
set(VOK_WINDOWS_ICON_SIZES 16 24 32 48 256)

# Only the Windows programs and the Qt window with its desktop entry carry the icon.
set(VOK_ICONS_RENDERED FALSE)
if(WIN32)
  set(vok_icon_sizes ${VOK_WINDOWS_ICON_SIZES})
elseif(VOK_BUILD_WINDOW)
  set(vok_icon_sizes ${VOK_LINUX_ICON_SIZES})
else()
  add_custom_target(vok_icons)
  return()
endif()

find_program(VOK_RSVG_CONVERT rsvg-convert)
set(vok_icon_missing "")
if(NOT VOK_RSVG_CONVERT)
  vok_packages_bringing(vok_icon_package rsvg-convert)
  set(vok_icon_missing "rsvg-convert (Debian package ${vok_icon_package})")
endif()
if(WIN32)
  find_program(VOK_ICOTOOL icotool)
  if(NOT VOK_ICOTOOL)
    vok_packages_bringing(vok_icon_package icotool)
    list(APPEND vok_icon_missing "icotool (Debian package ${vok_icon_package})")
  endif()
endif()
if(NOT vok_icon_missing STREQUAL "")
  string(REPLACE ";" " and " vok_icon_missing "${vok_icon_missing}")
  # Windows programs have no icon without them, and the Debian package and the full test run
  # must not pass with the scalable one alone.
  if(WIN32 OR VOK_REQUIRE_ICONS OR VOK_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "Rendering the icons from resources/vok.svg takes ${vok_icon_missing}, "
                        "not installed here. Install it and configure again.")
  endif()
  message(STATUS "Icons: no ${vok_icon_missing}: only the scalable vok.svg is installed, and the "
                 "window shows the 32 x 32 picture of vok.xpm")
  add_custom_target(vok_icons)
  return()
endif()
set(VOK_ICONS_RENDERED TRUE)

# Each size rendered on its own, so that a small one is drawn for its pixels rather than scaled
# down; written beside and renamed, so that a failed run leaves no half picture.
set(VOK_ICON_PNGS "")
foreach(size IN LISTS vok_icon_sizes)
  set(png ${VOK_ICON_DIR}/vok-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOK_ICON_DIR}
    COMMAND ${VOK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}.partial ${VOK_ICON_SVG}
    COMMAND ${CMAKE_COMMAND} -E rename ${png}.partial ${png}
    DEPENDS ${VOK_ICON_SVG}
    COMMENT "Rendering the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND VOK_ICON_PNGS ${png})
endforeach()

if(NOT WIN32)
  add_custom_target(vok_icons DEPENDS ${VOK_ICON_PNGS})
  return()
endif()

# vok.ico: the rendered sizes in 32-bit colour, 256 as PNG as Windows keeps it and the others as
# bitmaps, which every version reads; then the design's picture.
set(VOK_ICO ${VOK_ICON_DIR}/vok.ico)
set(vok_icotool_args "")
foreach(size IN LISTS vok_icon_sizes)
  if(size EQUAL 256)
    list(APPEND vok_icotool_args --raw=${VOK_ICON_DIR}/vok-${size}.png)
  else()
    list(APPEND vok_icotool_args ${VOK_ICON_DIR}/vok-${size}.png)
  endif()
endforeach()
add_custom_command(
  OUTPUT ${VOK_ICO}
  COMMAND ${VOK_ICOTOOL} --create --output=${VOK_ICON_DIR}/vok-rendered.ico ${vok_icotool_args}
  COMMAND bash ${PROJECT_SOURCE_DIR}/resources/join-icons.sh ${VOK_ICO}
          ${VOK_ICON_DIR}/vok-rendered.ico ${VOK_DESIGN_ICON}
  DEPENDS ${VOK_ICON_PNGS} ${VOK_DESIGN_ICON} ${PROJECT_SOURCE_DIR}/resources/join-icons.sh
  COMMENT "Packing vok.ico"
  VERBATIM)
add_custom_target(vok_icons DEPENDS ${VOK_ICO})
