# layers.cmake: the layers of pm/ as the build holds them, and the record tools/check_layers.py
# reads to check that the compiler and the linker kept to them.
#
# A layer or backend folder pm/<folder> is built as the target pm_<name>. Its headers reach the
# include path of what links it through a folder of the build tree that holds only them
# (pm_include/<target>/pm/<folder>, a link to the source folder), so a target sees the headers
# of what it links and nothing else: no include path opens the source tree to the window system.
# A quoted include is looked up beside the including file first, so "../dialog/x.h" still
# compiles; the check finds it in the compiler's dependency files.

# pm_expose_headers(TARGET FOLDER...): FOLDER's headers, as "pm/FOLDER/...", on the include path
# of TARGET and of everything that links it.
function(pm_expose_headers target)
  set(root ${CMAKE_BINARY_DIR}/pm_include/${target})
  file(MAKE_DIRECTORY ${root}/pm)
  foreach(folder ${ARGN})  # made anew at every configure: the source tree may have moved
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/pm/${folder} ${root}/pm/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# pm_expose_interface(TARGET): pm/pm.h, the one header a program includes, on TARGET's include
# path and on that of everything that links it.
function(pm_expose_interface target)
  set(root ${CMAKE_BINARY_DIR}/pm_include/${target})
  file(MAKE_DIRECTORY ${root}/pm)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/pm/pm.h ${root}/pm/pm.h SYMBOLIC)
  target_include_directories(${target} INTERFACE ${root})
endfunction()

# pm_layer_folders(NAME OUT): the folders of pm/ that layer or backend NAME is built from: its
# own, and those PM_FOLDERS_<NAME> adds (the core's seam pm/backend, for one).
function(pm_layer_folders name out)
  set(folders ${name} ${PM_FOLDERS_${name}})
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(_pm_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _pm_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_pm_json_list out)
  set(items "")
  foreach(item ${ARGN})
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

# pm_write_layer_record(FILE [PROGRAM_FOLDERS folder...]): after every target is made, writes
# FILE (JSON) for tools/check_layers.py: the layers in order (PM_LAYERS, bottom first), the
# backends (PM_BACKENDS, each seeing PM_BACKEND_BASE and what lies below it), the folders of
# each, and every target of the build with its source folder and links as CMake holds them when
# it generates the build. PROGRAM_FOLDERS are the program's own: their files include only the
# window system's interface headers. A target with the property PM_NONE (TRUE) includes nothing
# of pm/ and links no part of it.
function(pm_write_layer_record file)
  cmake_parse_arguments(RECORD "" "" "PROGRAM_FOLDERS" ${ARGN})
  set(parts "")
  foreach(kind layer backend pixel)
    if(kind STREQUAL "layer")
      set(names ${PM_LAYERS})
    elseif(kind STREQUAL "backend")
      set(names ${PM_BACKENDS})
    else()
      set(names ${PM_PIXEL_PARTS})
    endif()
    foreach(name ${names})
      pm_layer_folders(${name} folders)
      _pm_json_list(folders_json ${folders})
      _pm_json_list(sees_json ${PM_SEES_${name}})
      list(APPEND parts "{\"name\": \"${name}\", \"kind\": \"${kind}\", \"target\": \"pm_${name}\", \"folders\": ${folders_json}, \"sees\": ${sees_json}}")
    endforeach()
  endforeach()
  list(JOIN parts ",\n    " components)

  _pm_all_targets(${PROJECT_SOURCE_DIR} targets)
  set(entries "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(none ${target} PM_NONE)
    if(NOT none)
      set(none false)
    else()
      set(none true)
    endif()
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      set(links "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
    endif()
    set(interface "$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>")
    list(APPEND entries "{\"name\": \"${target}\", \"type\": \"${type}\", \"source_dir\": \"${dir}\", \"pm_none\": ${none}, \"links\": \"$<JOIN:${links},|>\", \"interface_links\": \"$<JOIN:${interface},|>\"}")
  endforeach()
  list(JOIN entries ",\n    " target_entries)
  _pm_json_list(program_json ${RECORD_PROGRAM_FOLDERS})
  _pm_json_list(layers_json ${PM_LAYERS})
  file(GENERATE OUTPUT ${file} CONTENT "{
  \"source_dir\": \"${PROJECT_SOURCE_DIR}\",
  \"build_dir\": \"${CMAKE_BINARY_DIR}\",
  \"include_root\": \"${CMAKE_BINARY_DIR}/pm_include\",
  \"layers\": ${layers_json},
  \"backend_base\": \"${PM_BACKEND_BASE}\",
  \"program_folders\": ${program_json},
  \"components\": [
    ${components}
  ],
  \"targets\": [
    ${target_entries}
  ]
}
")
endfunction()
