# Merges every assets/text/language/*.xml fragment into the shipped table,
# <build>/app/assets/text/Language.xml. A malformed fragment or a key given two different texts
# fails the build with the fragment's file and line.
function(emberfrost_merge_language)
  file(GLOB fragments CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/text/language/*.xml)
  list(SORT fragments)
  set(output ${PROJECT_BINARY_DIR}/app/assets/text/Language.xml)
  add_custom_command(
    OUTPUT ${output}
    COMMAND langmerge -o ${output} ${fragments}
    DEPENDS langmerge ${fragments}
    COMMENT "Merging the translation table"
    VERBATIM)
  add_custom_target(language ALL DEPENDS ${output})
endfunction()
