# Imports a GEDCOM file into a new Gramps tree with no display and reads the tree back as XML.
function(import_into_gramps ged work_dir report_var tree_var)
  set(grampshome "${work_dir}/home")
  file(REMOVE_RECURSE "${grampshome}")
  file(MAKE_DIRECTORY "${grampshome}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            "GRAMPSHOME=${grampshome}" "HOME=${grampshome}" "XDG_CONFIG_HOME=${grampshome}/config"
            "XDG_DATA_HOME=${grampshome}/data" "XDG_CACHE_HOME=${grampshome}/cache"
            "XDG_RUNTIME_DIR=${grampshome}/run" LANGUAGE=en
            "${GRAMPS}" -y -q -C t -i "${ged}" -e "${work_dir}/out.gramps"
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT status EQUAL 0 OR NOT EXISTS "${work_dir}/out.gramps")
    message(FATAL_ERROR "gramps failed (${status}): ${report}")
  endif()
  # Gramps exits 0 whatever it dropped, so callers count what the tree holds.
  execute_process(COMMAND gzip -dc "${work_dir}/out.gramps" OUTPUT_FILE "${work_dir}/out.xml"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the exported tree is no gzip file")
  endif()
  file(READ "${work_dir}/out.xml" tree)
  set(${report_var} "${report}" PARENT_SCOPE)
  set(${tree_var} "${tree}" PARENT_SCOPE)
endfunction()
