# Find the demo library and define an imported target.
cmake_minimum_required(VERSION 3.21)

#[[ A bracket comment
    over two lines ]]
set(DEMO_ROOT "$ENV{HOME}/demo" CACHE PATH "Where demo lives")
find_path(DEMO_INCLUDE_DIR demo.h HINTS ${DEMO_ROOT}/include)
find_library(DEMO_LIBRARY NAMES demo libdemo HINTS ${DEMO_ROOT}/lib)

if(DEMO_INCLUDE_DIR AND DEMO_LIBRARY)
  add_library(Demo::demo UNKNOWN IMPORTED)
  set_target_properties(Demo::demo PROPERTIES
    IMPORTED_LOCATION "${DEMO_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${DEMO_INCLUDE_DIR}")
  set(Demo_FOUND ON)
else()
  message(STATUS "demo not found, version 2.5 needed")
endif()

foreach(component IN ITEMS core net)
  list(APPEND DEMO_COMPONENTS ${component})
endforeach()
