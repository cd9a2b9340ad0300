# The precompiled header of Qt: the Qt headers that nearly every window's file includes, which are
# most of what those files parse, parsed once per build. platform/, ui/ and the program reuse it
# (REUSE_FROM alpharange_qt_pch), so their compile options and Qt definitions are this target's;
# a target's own extra definitions (ALPHARANGE_VERSION) do not touch Qt's headers.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without it.
#
# It is an object library of one empty source of its own, defined before the components, so that
# it starts with the build (Ninja starts the steps that are ready in the order they are written)
# rather than after a library's moc. More headers (the item views, the menus) make a larger
# header, which takes longer to write than it saves the few files that include them.
#
# The plain C++ libraries have none: their files parse little, and with one GCC 12 reports
# libstdc++'s inlined code as if it were ours (a false -Warray-bounds on std::string's operator+
# in data/table_writer.cpp).

# ccache caches a compilation that uses a precompiled header only when it may be sloppy about
# the header's definitions and time macros (it hashes the precompiled header itself, and no file
# of ours uses __DATE__ or __TIME__). So a launcher that is ccache gets those two, beside any the
# environment sets.
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(sloppiness "pch_defines,time_macros")
    if(DEFINED ENV{CCACHE_SLOPPINESS})
      string(PREPEND sloppiness "$ENV{CCACHE_SLOPPINESS},")
    endif()
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=${sloppiness};${CMAKE_${lang}_COMPILER_LAUNCHER}")
  endif()
endforeach()

if(ALPHARANGE_BUILD_GUI)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/qt_precompiled.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiled only for its precompiled header.\n")
  add_library(alpharange_qt_pch OBJECT "${source}")
  target_link_libraries(alpharange_qt_pch PRIVATE Qt6::Widgets Qt6::Svg)
  target_precompile_headers(alpharange_qt_pch PRIVATE
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QWidget>)
endif()
