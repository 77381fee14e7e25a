# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Run by cpack over the files it has staged, before it packs them. The
# files carry the modes `cmake --install` gives them, but the folders were
# made under the builder's umask: each becomes rwxr-xr-x, as Debian's
# policy has them, so the package does not depend on who built it.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path ${staged})
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
# Every staged file and folder gets the time SOURCE_DATE_EPOCH (which
# cpack_options.cmake sets when the build has none): the copies of source
# files keep their checkout's times otherwise, which the .deb's tar writes
# over but an RPM keeps.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND staged)
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
