# Batched compilation: the sources of a target are compiled a few at a time
# through generated files that include them, so the Qt and project headers they
# share are read once a batch instead of once a source. The generated files name
# their sources relative to themselves, so that two checkouts of the same code in
# different folders produce identical compile inputs and share one compiler cache.
#
# ORVANE_UNITY_BATCH sources go in one batch (0 compiles every source on its own).
# A batch is one translation unit: two of its sources that define the same name
# at file scope (in an anonymous namespace too) clash. A source listed in
# ORVANE_UNITY_ALONE (paths from the top of the checkout) is compiled on its own;
# list one of the two there, or give the names apart.

set(ORVANE_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one batch; 0 compiles each on its own")

function(orvane_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(srcdir ${target} SOURCE_DIR)
  get_target_property(bindir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(batchable "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${srcdir}")
    file(RELATIVE_PATH fromtop "${CMAKE_SOURCE_DIR}" "${abs}")
    if(fromtop IN_LIST ORVANE_UNITY_ALONE)
      continue()
    endif()
    list(APPEND batchable "${abs}")
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()

  set(outdir "${bindir}/${target}_batches")
  set(index 0)
  set(inbatch 0)
  set(content "")
  set(generated "")
  foreach(abs IN LISTS batchable)
    file(RELATIVE_PATH rel "${outdir}" "${abs}")
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR inbatch "${inbatch} + 1")
    if(inbatch EQUAL ORVANE_UNITY_BATCH)
      list(APPEND generated "${outdir}/batch_${index}.cpp")
      orvane_unity_write("${outdir}/batch_${index}.cpp" "${content}")
      math(EXPR index "${index} + 1")
      set(inbatch 0)
      set(content "")
    endif()
  endforeach()
  if(inbatch GREATER 0)
    list(APPEND generated "${outdir}/batch_${index}.cpp")
    orvane_unity_write("${outdir}/batch_${index}.cpp" "${content}")
  endif()

  # The originals stay sources of the target (the moc step scans them and their
  # headers) but are no longer compiled themselves.
  set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes an included source for a header and would warn of every test fixture
  # in an anonymous namespace; in a batch that warning means nothing.
  set_source_files_properties(${generated} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON
    COMPILE_OPTIONS "-Wno-subobject-linkage")
  target_sources(${target} PRIVATE ${generated})
endfunction()

# Writes the file only when its text changes, so that a new configure run does not
# make every batch out of date.
function(orvane_unity_write path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# Every target under `dir`, its subfolders included.
function(orvane_unity_all dir)
  if(ORVANE_UNITY_BATCH LESS 2)
    return()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    orvane_unity_target(${t})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orvane_unity_all("${sub}")
  endforeach()
endfunction()
