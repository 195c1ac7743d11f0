# Start-up and window helpers (Qt): Main, Pause, SetControlCursors, and the program's
# compiled-in resources (help page, cursor, icon, pictures).
add_library(almarion_startup STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/DisplayCheck.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Pause.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ProgramArguments.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/QtTranslations.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/SetControlCursors.cpp)
set(ALMARION_QRC ${PROJECT_SOURCE_DIR}/resources/almarion.qrc)
if(EXISTS ${ALMARION_QRC})
    qt_add_resources(ALMARION_RESOURCE_SOURCES ${ALMARION_QRC})
    target_sources(almarion_startup PRIVATE ${ALMARION_RESOURCE_SOURCES})
else()
    message(WARNING "resources/almarion.qrc not found: the program is built without its pictures")
    target_compile_definitions(almarion_startup PRIVATE ALMARION_NO_RESOURCES)
endif()
target_include_directories(almarion_startup PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(almarion_startup PRIVATE
    ALMARION_APP_ID="${ALMARION_APP_ID}"
    ALMARION_VERSION_MAJOR=${ALMARION_VERSION_MAJOR}
    ALMARION_VERSION_MINOR=${ALMARION_VERSION_MINOR}
    ALMARION_VERSION_REVISION=${ALMARION_VERSION_REVISION})
target_link_libraries(almarion_startup PUBLIC Qt6::Widgets almarion_platform almarion_pdf)
