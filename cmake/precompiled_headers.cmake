# Precompiled headers: the standard, Qt and QCoro headers that most files of a target include,
# compiled once per target instead of once per file. Only headers from outside the project go
# here, so editing one of ours never rebuilds a precompiled header.
#
#   zanto_precompile(target [WIDGETS] [TESTS])
#     WIDGETS  the target draws widgets: add QtGui and QtWidgets headers
#     TESTS    a test executable: add GoogleTest
#
#   zanto_compile_in_batches(target GROUP name [WIDGETS] [TESTS])
#     the header above, shared by the targets of one group (the first of them compiles it), and
#     the target's files compiled in unity batches of ZANTO_UNITY_BATCH_<target> files (8 when
#     the variable is not set): each batch parses the headers once.
#
# The application's layers are one group, the test suites another. A shared header's macros may
# differ from a user's only in the QT_<module>_LIB names, which none of its headers reads; clang
# refuses one whose macro has another value on the user's command line.

set(ZANTO_PCH_CORE
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
  <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <qcoro/qcorotask.h>)
set(ZANTO_PCH_WIDGETS
  <QColor> <QFont> <QFontMetrics> <QHBoxLayout> <QLabel> <QPainter> <QPixmap> <QPushButton>
  <QVBoxLayout> <QWidget>)
set(ZANTO_PCH_TESTS <gtest/gtest.h>)

function(zanto_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 pch "WIDGETS;TESTS" "" "")
  set(headers ${ZANTO_PCH_CORE})
  if(pch_WIDGETS)
    list(APPEND headers ${ZANTO_PCH_WIDGETS})
  endif()
  if(pch_TESTS)
    list(APPEND headers ${ZANTO_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(zanto_compile_in_batches target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS;TESTS" "GROUP" "")
  get_property(donor GLOBAL PROPERTY ZANTO_PCH_OF_${arg_GROUP})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    set(kinds)
    if(arg_WIDGETS)
      list(APPEND kinds WIDGETS)
    endif()
    if(arg_TESTS)
      list(APPEND kinds TESTS)
    endif()
    zanto_precompile(${target} ${kinds})
    set_property(GLOBAL PROPERTY ZANTO_PCH_OF_${arg_GROUP} ${target})
  endif()
  set(batch 8)
  if(DEFINED ZANTO_UNITY_BATCH_${target})
    set(batch ${ZANTO_UNITY_BATCH_${target}})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
endfunction()
