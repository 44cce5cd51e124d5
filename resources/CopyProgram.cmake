# cmake -DSOURCE=<program> -DDESTINATION=<file> -P CopyProgram.cmake
# Copies a built program into the template tree with mode 0755, whatever the
# build's umask made of it.
file(COPY_FILE "${SOURCE}" "${DESTINATION}")
file(CHMOD "${DESTINATION}" PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
