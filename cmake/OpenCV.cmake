# Debian's lean OpenCV packages (core, imgproc, photo) ship no CMake config:
# find the libraries by hand and expose them as one imported target.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
set(_opencv_libs)
foreach(module core imgproc photo)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  list(APPEND _opencv_libs ${OPENCV_${module}_LIBRARY})
endforeach()
add_library(dreamloom_opencv INTERFACE)
target_include_directories(dreamloom_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(dreamloom_opencv INTERFACE ${_opencv_libs})
