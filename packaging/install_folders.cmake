# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Run by `cmake --install`, from the first and the last of the install
# rules packaging/CMakeLists.txt makes: the folders the install makes get
# rwxr-xr-x whatever the installer's umask (cmake makes them under it), and
# the install writes down which folders it made, beside its manifest, for
# the README's remove recipe. Folders are named as the manifest names
# files, without DESTDIR; a folder that was there before is neither listed
# nor changed. CMake only.
cmake_policy(VERSION 3.25)

# flyby_list_file(BUILD NAME OUT): BUILD/NAME.txt, or the file of the
# component being installed, as cmake names its install manifest.
function(flyby_list_file build name out)
  if(CMAKE_INSTALL_COMPONENT)
    set(${out} "${build}/${name}_${CMAKE_INSTALL_COMPONENT}.txt" PARENT_SCOPE)
  else()
    set(${out} "${build}/${name}.txt" PARENT_SCOPE)
  endif()
endfunction()

# flyby_note_missing_folders(BUILD FOLDER...): before any file is
# installed, of the FOLDERs the install puts files in (relative to the
# prefix, or absolute) and the folders above them, those not there yet, as
# flyby_missing_folders, deepest first. And the manifest cmake writes at the
# end made readable to all now: it keeps the mode of the file it
# overwrites, so the user who ran the install through sudo can copy it, as
# the README does, under any umask.
function(flyby_note_missing_folders build)
  set(missing)
  foreach(folder IN LISTS ARGN)
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    while(NOT folder STREQUAL "/" AND NOT EXISTS "$ENV{DESTDIR}${folder}" AND NOT folder IN_LIST missing)
      list(APPEND missing "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  # A folder sorts after the folders above it.
  list(SORT missing)
  list(REVERSE missing)
  set(flyby_missing_folders "${missing}" PARENT_SCOPE)
  flyby_list_file("${build}" install_manifest manifest)
  file(TOUCH "${manifest}")
  file(CHMOD "${manifest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# flyby_write_made_folders(BUILD): once every file is installed, the folders
# flyby_note_missing_folders found missing (the install made them) get
# rwxr-xr-x, and BUILD/install_folders.txt names them, one a line, readable
# to all.
function(flyby_write_made_folders build)
  set(text)
  foreach(folder IN LISTS flyby_missing_folders)
    file(CHMOD "$ENV{DESTDIR}${folder}" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    string(APPEND text "${folder}\n")
  endforeach()
  flyby_list_file("${build}" install_folders list)
  file(WRITE "${list}" "${text}")
  file(CHMOD "${list}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
