# The browser build of the game: moonbrook.js and moonbrook.wasm, the assets packed beside them in
# moonbrook.data, and the page around them (index.html, page.js). tools/web.sh drives it.
set(MOONBROOK_WEB_FONT "" CACHE FILEPATH "The font the page ships in assets/fonts (the browser has no system fonts)")
set(web_dir "${CMAKE_CURRENT_LIST_DIR}")
# SHELL: keeps CMake from folding the repeated option into one.
set(web_assets "SHELL:--preload-file \"${MOONBROOK_ASSET_DIR}@/assets\"")
if(MOONBROOK_WEB_FONT)
  get_filename_component(font_name "${MOONBROOK_WEB_FONT}" NAME)
  list(APPEND web_assets "SHELL:--preload-file \"${MOONBROOK_WEB_FONT}@/assets/fonts/${font_name}\"")
endif()
# The emscripten settings are in link.rsp, a response file: no shell comes between it and emcc
# (one setting names "$dynCall", which SDL's audio callback needs and this emscripten leaves
# out). The store lives in the page's IndexedDB (idbfs; page.js mounts it); WebGL is drawn
# through SDL_Renderer's OpenGL ES 2 driver.
target_link_options(moonbrook PRIVATE ${web_assets} "@${web_dir}/link.rsp")

# Packed at link time: a changed asset links again.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${MOONBROOK_ASSET_DIR}/*")
set_target_properties(moonbrook PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_asset_files};${web_dir}/link.rsp")
add_custom_target(moonbrook_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_dir}/index.html" "${web_dir}/page.js"
          "$<TARGET_FILE_DIR:moonbrook>"
  DEPENDS "${web_dir}/index.html" "${web_dir}/page.js")
