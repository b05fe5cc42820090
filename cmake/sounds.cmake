# Bakes every sound recipe in assets/sounds into a WAV in the asset folder next to the game
# binary: assets/sounds/<Name>.sound.json -> <build>/app/assets/sounds/<Name>.wav. Each
# WAV is rebuilt when its recipe or the generator changes.
function(emberfrost_bake_sounds)
  file(GLOB recipes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sounds/*.sound.json)
  set(output_dir ${PROJECT_BINARY_DIR}/app/assets/sounds)
  set(outputs)
  foreach(recipe IN LISTS recipes)
    get_filename_component(file_name ${recipe} NAME)
    string(REGEX REPLACE "\\.sound\\.json$" "" sound_name ${file_name})
    set(output ${output_dir}/${sound_name}.wav)
    add_custom_command(
      OUTPUT ${output}
      COMMAND soundgen ${recipe} -o ${output}
      DEPENDS soundgen ${recipe}
      COMMENT "Generating sound ${sound_name}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(sounds ALL DEPENDS ${outputs})
endfunction()
