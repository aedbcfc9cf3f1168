# The browser version: the game and the web host as WebAssembly, our own page, and the assets
# packed into one file the page fetches beside it. Everything lands in ${CMAKE_BINARY_DIR}/web.
set(WW_WEB_OUT ${CMAKE_BINARY_DIR}/web)
file(MAKE_DIRECTORY ${WW_WEB_OUT})

add_executable(wigglewoof-web host/web/WebHost.cpp)
target_link_libraries(wigglewoof-web PRIVATE wwgame)
set_target_properties(wigglewoof-web PROPERTIES OUTPUT_NAME wigglewoof SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${WW_WEB_OUT})
# Library functions whose names start with "$" do not survive CMake -> Ninja -> sh: they come from
# a response file.
set(WW_WEB_RSP ${CMAKE_BINARY_DIR}/web-link.rsp)
file(WRITE ${WW_WEB_RSP} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(wigglewoof-web PRIVATE
  "@${WW_WEB_RSP}"
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_free,_ww_web_back,_ww_web_stats,_ww_web_steps,_ww_web_showing,_ww_web_due,_ww_web_as_recorded
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
set_property(TARGET wigglewoof-web APPEND PROPERTY LINK_DEPENDS ${WW_WEB_RSP})

# The page itself: ours, not emcc's (its -o x.html wants a minifier Debian does not ship).
set(WW_WEB_PAGE index.html page.js wigglewoof.css)
foreach(f ${WW_WEB_PAGE})
  add_custom_command(OUTPUT ${WW_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${WW_WEB_OUT}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND WW_WEB_PAGE_OUT ${WW_WEB_OUT}/${f})
endforeach()
add_custom_target(web-page ALL DEPENDS ${WW_WEB_PAGE_OUT})

# The assets in bundles, the icons, the manifest and the service worker.
set(WW_WEB_STAGE ${CMAKE_BINARY_DIR}/web-assets)
include(cmake/WebOffline.cmake)
add_dependencies(wigglewoof-web web-page web-assets)
