# The fonts the level texts, the toilet-roll sheets, the Robo Chef panel and the studio's
# share picture name, shipped under the names the game asks for:
#   font/Kingthings_Calligraphica.ttf  calligraphic display face ("hand" sheets): Fondamento
#   tex/mono_a.otf                      typewriter ("bill" texts, Robo Chef, "typewriter" sheets):
#                                       Special Elite (TrueType outlines; SDL_ttf reads either)
#   font/Daniel-Black.otf               bold marker hand ("letter" texts, level names): Permanent Marker
#   font/Vollkorn-Semibold.ttf          "book" sheets; the same file as font/Vollkorn-SemiBold.ttf
# and cuts the two Noto Sans CJK collections down to what the texts use (below).
# Included by CMakeLists.txt after its own font rules, so MORVEL_NPM_STAMP is known here.

set(MORVEL_EXTRA_FONTS
  "font/Kingthings_Calligraphica.ttf=@expo-google-fonts/fondamento/400Regular/Fondamento_400Regular.ttf"
  "tex/mono_a.otf=@expo-google-fonts/special-elite/400Regular/SpecialElite_400Regular.ttf"
  "font/Daniel-Black.otf=@expo-google-fonts/permanent-marker/400Regular/PermanentMarker_400Regular.ttf"
  "font/Vollkorn-Semibold.ttf=@expo-google-fonts/vollkorn/600SemiBold/Vollkorn_600SemiBold.ttf")

set(MORVEL_EXTRA_FONT_OUTPUTS)
foreach(entry IN LISTS MORVEL_EXTRA_FONTS)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${entry}" ${from} -1 source)
  set(output ${MORVEL_BUNDLE_DIR}/${name})
  # The npm files exist only after npm ci, hence the install stamp as the dependency.
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${MORVEL_ASSETS_DIR}/node_modules/${source} ${output}
    COMMAND ${CMAKE_COMMAND} -E touch ${output}
    DEPENDS ${MORVEL_NPM_STAMP}
    COMMENT "Bundling font ${name}"
    VERBATIM)
  list(APPEND MORVEL_EXTRA_FONT_OUTPUTS ${output})
endforeach()

# Noto Sans CJK: the Debian collections hold ten faces of 65535 glyphs each (about 20 MB a
# file). The game uses faces 0 (Japanese), 1 (Korean) and 2 (Simplified Chinese) and only the
# characters of data/texts plus the basic ranges, so the subset keeps those three faces in
# the same order ("#0", "#1", "#2" stay valid) and comes to about 1 MB a file. It replaces the
# full copy that CMakeLists.txt puts into the bundle: the subset runs after that copy and
# writes over it, and its stamp is newer than both, so neither rule runs again until a
# source changes. A player name typed in a CJK script outside these characters renders
# without those glyphs.
set(MORVEL_PYTHON_FONTTOOLS "" CACHE FILEPATH "A python3 with fontTools (python3-fonttools)")
if(NOT MORVEL_PYTHON_FONTTOOLS)
  find_program(MORVEL_PYTHON_CANDIDATE NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(MORVEL_PYTHON_CANDIDATE NAMES python3)
  foreach(candidate /usr/bin/python3 ${MORVEL_PYTHON_CANDIDATE})
    if(EXISTS ${candidate})
      execute_process(COMMAND ${candidate} -c "import fontTools.subset, fontTools.ttLib.ttCollection"
                      RESULT_VARIABLE has_fonttools OUTPUT_QUIET ERROR_QUIET)
      if(has_fonttools EQUAL 0)
        set(MORVEL_PYTHON_FONTTOOLS ${candidate} CACHE FILEPATH "A python3 with fontTools (python3-fonttools)" FORCE)
        break()
      endif()
    endif()
  endforeach()
endif()

file(GLOB_RECURSE MORVEL_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/texts/*.json)
set(MORVEL_CJK_STAMPS)
if(MORVEL_PYTHON_FONTTOOLS)
  foreach(weight Regular Bold)
    set(bundled ${MORVEL_BUNDLE_DIR}/font/NotoSansCJK-${weight}.ttc)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/cjk-${weight}.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${MORVEL_PYTHON_FONTTOOLS} ${MORVEL_ASSETS_DIR}/fonts/subset_cjk.py
              --font /usr/share/fonts/opentype/noto/NotoSansCJK-${weight}.ttc --faces 0,1,2
              --texts ${CMAKE_SOURCE_DIR}/data/texts --out ${bundled}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${bundled} ${MORVEL_ASSETS_DIR}/fonts/subset_cjk.py ${MORVEL_TEXT_FILES}
      COMMENT "Cutting Noto Sans CJK ${weight} down to the texts' characters"
      VERBATIM)
    list(APPEND MORVEL_CJK_STAMPS ${stamp})
  endforeach()
else()
  message(WARNING "No python3 with fontTools (Debian package python3-fonttools): the bundle ships the "
                  "full Noto Sans CJK collections (about 40 MB).")
endif()

add_custom_target(fonts_extra DEPENDS ${MORVEL_EXTRA_FONT_OUTPUTS} ${MORVEL_CJK_STAMPS})
add_dependencies(assets fonts_extra)
