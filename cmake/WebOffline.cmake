# The browser version's split into bundles, its icons, manifest and service worker. Included by
# Web.cmake after the game and the page: bundles.py packs the staged assets, offline.py names the
# build after everything it serves and writes the service worker last.
set(WW_WEB_TOOLS ${PROJECT_SOURCE_DIR}/tools/web)
set(WW_WEB_GROUPS ${WW_WEB_TOOLS}/asset-groups.json)

add_custom_command(
  OUTPUT ${WW_WEB_OUT}/bundles.stamp
  COMMAND ${CMAKE_COMMAND} -DFROM=${WW_ASSET_OUTPUT} -DART=${PROJECT_SOURCE_DIR}/assets/art -DTO=${WW_WEB_STAGE}
          -P ${PROJECT_SOURCE_DIR}/cmake/StageAssets.cmake
  COMMAND ${Python3_EXECUTABLE} ${WW_WEB_TOOLS}/bundles.py --stage ${WW_WEB_STAGE} --groups ${WW_WEB_GROUPS}
          --out ${WW_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${WW_WEB_OUT}/bundles.stamp
  DEPENDS ${WW_ASSET_OUTPUT}/manifest.txt ${WW_WEB_GROUPS} ${WW_WEB_TOOLS}/bundles.py
          ${PROJECT_SOURCE_DIR}/cmake/StageAssets.cmake
  COMMENT "Packing the assets into bundles for the browser" VERBATIM)
add_custom_target(web-assets ALL DEPENDS ${WW_WEB_OUT}/bundles.stamp)
if(WW_GENERATES_ASSETS)
  add_dependencies(web-assets assets)
endif()

file(GLOB WW_ASSETGEN_LIB CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/assetgen/lib/*.py)
set(WW_WEB_ICONS ${WW_WEB_OUT}/icon-192.png ${WW_WEB_OUT}/icon-512.png ${WW_WEB_OUT}/icon-maskable-512.png)
add_custom_command(
  OUTPUT ${WW_WEB_ICONS}
  COMMAND ${Python3_EXECUTABLE} ${WW_WEB_TOOLS}/icons.py --out ${WW_WEB_OUT}
  DEPENDS ${WW_WEB_TOOLS}/icons.py ${WW_ASSETGEN_LIB}
  COMMENT "Drawing the home-screen icons" VERBATIM)
foreach(f manifest.webmanifest bundles.js loading.css)
  add_custom_command(OUTPUT ${WW_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${WW_WEB_OUT}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND WW_WEB_OFFLINE_PAGE ${WW_WEB_OUT}/${f})
endforeach()

# Always run: it hashes what the other steps left, which takes a fraction of a second.
add_custom_target(web-offline ALL
  COMMAND ${Python3_EXECUTABLE} ${WW_WEB_TOOLS}/offline.py --web ${WW_WEB_OUT} --worker ${PROJECT_SOURCE_DIR}/web/sw.js
  DEPENDS ${WW_WEB_ICONS} ${WW_WEB_OFFLINE_PAGE} ${WW_WEB_TOOLS}/offline.py ${PROJECT_SOURCE_DIR}/web/sw.js
  COMMENT "Naming the build and writing its service worker" VERBATIM)
add_dependencies(web-offline wigglewoof-web web-page web-assets)
