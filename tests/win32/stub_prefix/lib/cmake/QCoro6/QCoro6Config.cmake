# Stand-in QCoro for the Windows configure check.
set(QCoro6_FOUND TRUE)
foreach(component Core Network WebSockets ${QCoro6_FIND_COMPONENTS})
  if(NOT TARGET QCoro6::${component})
    add_library(QCoro6::${component} INTERFACE IMPORTED)
  endif()
  set(QCoro6${component}_FOUND TRUE)
endforeach()
