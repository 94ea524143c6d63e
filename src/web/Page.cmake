# The browser build of the game: moonbrook.js and moonbrook.wasm, the assets packed beside them in
# moonbrook.data, and the page around them (index.html, page.js). tools/web.sh drives it.
set(MOONBROOK_WEB_FONT "" CACHE FILEPATH "The font the page ships in assets/fonts (the browser has no system fonts)")
set(web_dir "${CMAKE_CURRENT_LIST_DIR}")
set(web_assets "--preload-file" "${MOONBROOK_ASSET_DIR}@/assets")
if(MOONBROOK_WEB_FONT)
  get_filename_component(font_name "${MOONBROOK_WEB_FONT}" NAME)
  list(APPEND web_assets "--preload-file" "${MOONBROOK_WEB_FONT}@/assets/fonts/${font_name}")
endif()
target_link_options(moonbrook PRIVATE
  ${web_assets}
  # The store lives in the page's IndexedDB (page.js mounts it before the game starts).
  -lidbfs.js -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_moonbrook_query,_moonbrook_frame,_moonbrook_back
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,addRunDependency,removeRunDependency
  # WebGL through SDL_Renderer's OpenGL ES 2 driver.
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2)
# Packed at link time: a changed asset links again.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${MOONBROOK_ASSET_DIR}/*")
set_target_properties(moonbrook PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_asset_files}")
add_custom_target(moonbrook_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_dir}/index.html" "${web_dir}/page.js"
          "$<TARGET_FILE_DIR:moonbrook>"
  DEPENDS "${web_dir}/index.html" "${web_dir}/page.js")
