# The view kit: colour tokens, motion, symbols, fonts, brand, and the shared
# components every island page and the settings window draw with.
list(APPEND ORVO_SOURCES
    design/Spring.h design/Spring.cpp
    design/IslandMetrics.h design/IslandMetrics.cpp
    design/Color.h design/Color.cpp
    design/RenderContext.h design/RenderContext.cpp
    design/DemoArt.h design/DemoArt.cpp
    design/Symbol.h design/Symbol.cpp
    design/Typography.h design/Typography.cpp
    design/Fonts.h design/Fonts.cpp
    design/Brand.h design/Brand.cpp
    design/BrandBlob.h design/BrandBlob.cpp
    design/ClawdMascot.h design/ClawdMascot.cpp
    design/CodexLogo.h design/CodexLogo.cpp
    design/SymbolImage.h design/SymbolImage.cpp
    design/SymbolImageProvider.h design/SymbolImageProvider.cpp
    design/ProgressRing.h design/ProgressRing.cpp
    design/BatteryGlyph.h design/BatteryGlyph.cpp
    design/ArtworkView.h design/ArtworkView.cpp
    design/RoundMask.h design/RoundMask.cpp
    design/SecretFieldAccessible.h design/SecretFieldAccessible.cpp
    design/LiveBarsClock.h design/LiveBarsClock.cpp
    design/PageCatalogue.h design/PageCatalogue.cpp
)
list(APPEND ORVO_QML_FILES
    design/LiveBars.qml
    design/MarqueeText.qml
    design/CapsuleSlider.qml
    design/IslandButton.qml
    design/IslandCapsuleButton.qml
    design/SettingsIcon.qml
    design/BrandWordmark.qml
    design/IslandContentHost.qml
    design/ArtworkSwap.qml
    design/MonoDigitText.qml
    design/IslandToolTip.qml
    design/IslandPressable.qml
)

# Fonts are taken from the installed Debian packages when configuring and
# embedded under qrc:/Orvo/fonts; no font file lives in the repository.
# Only the faces some view draws with: Inter from Light to Bold upright
# (italic text is set in the serif), the icons and the serif italic. Every
# face embedded is registered at start and stays in memory.
set(ORVO_FONT_DIR ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(ORVO_FONT_FILES
    /usr/share/fonts/opentype/inter/Inter-Light.otf
    /usr/share/fonts/opentype/inter/Inter-Regular.otf
    /usr/share/fonts/opentype/inter/Inter-Medium.otf
    /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
    /usr/share/fonts/opentype/inter/Inter-Bold.otf
    /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
    /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf
)
set(ORVO_FONTS)
foreach(font ${ORVO_FONT_FILES})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "Missing ${font}: run scripts/install-deps")
    endif()
    get_filename_component(name ${font} NAME)
    configure_file(${font} ${ORVO_FONT_DIR}/${name} COPYONLY)
    list(APPEND ORVO_FONTS ${ORVO_FONT_DIR}/${name})
endforeach()

# The colour emoji font is large; only the emoji listed here are kept.
# One code point per entry; add one to draw another emoji in colour.
set(ORVO_EMOJI
    U+1F440 U+1F44D U+1F44F U+1F64F U+1F389 U+1F525 U+1F680 U+1F602 U+1F60A
    U+1F605 U+1F642 U+1F609 U+1F622 U+1F914 U+1F4AF U+2705 U+274C U+2764 U+FE0F
)
set(emoji_source /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf)
set(emoji_font ${ORVO_FONT_DIR}/NotoColorEmoji-Orvo.ttf)
if(NOT EXISTS ${emoji_source})
    message(FATAL_ERROR "Missing ${emoji_source}: run scripts/install-deps")
endif()
string(JOIN "," emoji_list ${ORVO_EMOJI})
if(NOT EXISTS ${emoji_font} OR NOT "${emoji_list}" STREQUAL "${ORVO_EMOJI_BUILT}")
    execute_process(
        COMMAND /usr/bin/python3 -m fontTools.subset ${emoji_source}
                --unicodes=${emoji_list} --output-file=${emoji_font}
        RESULT_VARIABLE emoji_result OUTPUT_QUIET ERROR_QUIET)
    if(NOT emoji_result EQUAL 0)
        message(FATAL_ERROR "Could not subset the emoji font (python3-fonttools)")
    endif()
    set(ORVO_EMOJI_BUILT "${emoji_list}" CACHE INTERNAL "")
endif()
list(APPEND ORVO_FONTS ${emoji_font})

function(orvo_add_design_resources)
    # The generated QML type registrations include headers by file name.
    target_include_directories(orvo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/design)
    # Uncompressed, so Fonts registers them without copying them.
    qt_add_resources(orvo orvo_fonts
        PREFIX /Orvo/fonts
        OPTIONS --no-compress
        BASE ${ORVO_FONT_DIR}
        FILES ${ORVO_FONTS})
    qt_add_resources(orvo orvo_brand
        PREFIX /Orvo/brand
        BASE ${PROJECT_SOURCE_DIR}/resources/brand
        FILES ${PROJECT_SOURCE_DIR}/resources/brand/VeyraBlob.png)
endfunction()
cmake_language(DEFER CALL orvo_add_design_resources)
