# Every subsystem folder contributes its .cpp files to the one shared-code
# target; listing by folder keeps parallel work from fighting over one list.
set(SOBREL_SOURCE_FOLDERS processor toolkit presets editor updates)

function(sobrel_collect_sources out_var)
    set(globs)
    foreach(folder IN LISTS SOBREL_SOURCE_FOLDERS)
        list(APPEND globs "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    endforeach()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
    list(SORT found)
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()
