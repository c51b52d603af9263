# Stand-in ZXing-C++ for the Windows configure check.
set(ZXing_FOUND TRUE)
if(NOT TARGET ZXing::ZXing)
  add_library(ZXing::ZXing INTERFACE IMPORTED)
endif()
