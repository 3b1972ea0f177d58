# Compiler settings shared by every target: warnings, ccache, sanitizers.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)
# CI builds with warnings as errors (scripts/test turns it on when CI is set).
option(ZEPHYRUM_WERROR "Treat compiler warnings as errors" OFF)
if(ZEPHYRUM_WERROR)
  add_compile_options(-Werror)
endif()

if(ZEPHYRUM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The folders of src/ that hold toolkit-free code, lowest room first (docs/architecture.md); each
# may have a ui/ subfolder with its Qt side.
set(ZEPHYRUM_CORE_FOLDERS base search syntax document editor preferences runner ftp printing workspace recovery project app)
# Folders that are Qt Widgets code as a whole.
set(ZEPHYRUM_UI_FOLDERS commands controls view automation)
