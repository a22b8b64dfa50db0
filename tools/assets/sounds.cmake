# The game's sounds, made by our own scripts in sound/: the effects synthesised from noise and
# sines, the two music loops from MIDI files we write, played by fluidsynth through a free
# General MIDI soundfont. Everything lands in ${MORVEL_BUNDLE_DIR}/audio/:
#   sizzle.ogg, camera.ogg, coin.ogg, coin.m4a, truck-arrive.wav, music.mp3, studio.mp3,
#   bodyC<k>.ogg, left/bodyC<k>.ogg, right/bodyC<k>.ogg   for k in MORVEL_SLAP_NUMBERS
#
# Each group of files is one command with its own stamp, so the groups run side by side and
# editing a recipe redoes only the groups that use it. A clean build of all of them takes
# about 15 s on two cores, most of it the two music renders.

find_program(MORVEL_SOX sox)
find_program(MORVEL_OGGENC oggenc)
find_program(MORVEL_LAME lame)
find_program(MORVEL_FFMPEG ffmpeg)
find_program(MORVEL_FLUIDSYNTH fluidsynth)
foreach(tool MORVEL_SOX MORVEL_OGGENC MORVEL_LAME MORVEL_FFMPEG MORVEL_FLUIDSYNTH)
  if(NOT ${tool})
    message(FATAL_ERROR "The sounds need ${tool} (Debian packages sox libsox-fmt-all vorbis-tools lame ffmpeg "
                        "fluidsynth). Install them (scripts/setup.sh does) or configure with -DMORVEL_BUILD_ASSETS=OFF.")
  endif()
endforeach()
set(MORVEL_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2 CACHE FILEPATH "General MIDI soundfont the music is played with")
if(NOT EXISTS ${MORVEL_SOUNDFONT})
  message(FATAL_ERROR "The music needs the soundfont ${MORVEL_SOUNDFONT} (Debian package fluid-soundfont-gm).")
endif()

set(MORVEL_SOUND_DIR ${CMAKE_CURRENT_LIST_DIR}/sound)
set(MORVEL_AUDIO_DIR ${MORVEL_BUNDLE_DIR}/audio)
set(MORVEL_SOUND_WORK ${CMAKE_CURRENT_BINARY_DIR}/sound-work)
# The slaps the game picks from; sound/effects.mjs makes the same numbers.
set(MORVEL_SLAP_NUMBERS 1 2 3 5 6 7 8 13 14 15 17 18)

set(MORVEL_SOUND_STAMPS)
# One group: `recipes` are the script files it is made from (besides make_sounds.mjs and
# dsp.mjs), `files` its outputs relative to audio/.
function(morvel_sound_group group)
  cmake_parse_arguments(ARG "" "" "RECIPES;FILES;DEPENDS" ${ARGN})
  set(stamp ${MORVEL_SOUND_WORK}/${group}.stamp)
  list(TRANSFORM ARG_FILES PREPEND ${MORVEL_AUDIO_DIR}/)
  list(TRANSFORM ARG_RECIPES PREPEND ${MORVEL_SOUND_DIR}/)
  add_custom_command(
    OUTPUT ${stamp} ${ARG_FILES}
    COMMAND ${MORVEL_NODE} ${MORVEL_SOUND_DIR}/make_sounds.mjs
            --group ${group} --out ${MORVEL_AUDIO_DIR} --work ${MORVEL_SOUND_WORK}/${group}
            --stamp ${stamp}
            --sox ${MORVEL_SOX} --oggenc ${MORVEL_OGGENC} --lame ${MORVEL_LAME}
            --ffmpeg ${MORVEL_FFMPEG} --fluidsynth ${MORVEL_FLUIDSYNTH} --soundfont ${MORVEL_SOUNDFONT}
    DEPENDS ${MORVEL_SOUND_DIR}/make_sounds.mjs ${MORVEL_SOUND_DIR}/dsp.mjs ${ARG_RECIPES} ${ARG_DEPENDS}
    COMMENT "Making sounds: ${group}"
    VERBATIM)
  set(MORVEL_SOUND_STAMPS ${MORVEL_SOUND_STAMPS} ${stamp} PARENT_SCOPE)
endfunction()

set(slap_files)
foreach(k IN LISTS MORVEL_SLAP_NUMBERS)
  list(APPEND slap_files bodyC${k}.ogg left/bodyC${k}.ogg right/bodyC${k}.ogg)
endforeach()

morvel_sound_group(sizzle RECIPES effects.mjs FILES sizzle.ogg)
morvel_sound_group(slaps RECIPES effects.mjs FILES ${slap_files})
morvel_sound_group(camera RECIPES effects.mjs FILES camera.ogg)
morvel_sound_group(truck RECIPES effects.mjs FILES truck-arrive.wav)
morvel_sound_group(coin RECIPES effects.mjs FILES coin.ogg coin.m4a)
morvel_sound_group(music RECIPES midi.mjs tunes.mjs FILES music.mp3 DEPENDS ${MORVEL_SOUNDFONT})
morvel_sound_group(studio RECIPES midi.mjs tunes.mjs FILES studio.mp3 DEPENDS ${MORVEL_SOUNDFONT})

add_custom_target(sounds DEPENDS ${MORVEL_SOUND_STAMPS})
add_dependencies(assets sounds)

if(MORVEL_BUILD_TESTS)
  # This file is read before the top level enables testing and finds GoogleTest.
  enable_testing()
  find_package(GTest REQUIRED)
  add_executable(assets_sound_test ${CMAKE_SOURCE_DIR}/tests/assets_sound/sound_files_test.cpp)
  target_link_libraries(assets_sound_test PRIVATE GTest::gtest_main SDL2::SDL2 SDL2_mixer::SDL2_mixer)
  # The finished audio folder of this build: build `sounds` (or `assets`) before the test.
  add_test(NAME assets_sound COMMAND assets_sound_test ${MORVEL_AUDIO_DIR})
  # The MIDI writer and the tunes' notation, without rendering anything.
  add_test(NAME assets_sound_tunes
           COMMAND ${MORVEL_NODE} --test ${CMAKE_SOURCE_DIR}/tests/assets_sound/tunes.test.mjs)
  # The mix figures of the finished folder: loudness, true peak, offset, the slaps' spread.
  add_test(NAME assets_sound_mix
           COMMAND ${MORVEL_NODE} --test ${CMAKE_SOURCE_DIR}/tests/assets_sound/mix.test.mjs)
  set_tests_properties(assets_sound_mix PROPERTIES
                       ENVIRONMENT "MORVEL_AUDIO_DIR=${MORVEL_AUDIO_DIR};MORVEL_FFMPEG=${MORVEL_FFMPEG}")
endif()
