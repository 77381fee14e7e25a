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
