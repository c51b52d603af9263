# Precompiled headers: the standard, Qt and QCoro headers that most files of a target include,
# compiled once per target instead of once per file. Only headers from outside the project go
# here, so editing one of ours never rebuilds a precompiled header.
#
#   zanto_precompile(target [WIDGETS] [TESTS] [REUSE_FROM other])
#     WIDGETS     the target draws widgets: add QtGui and QtWidgets headers
#     TESTS       a test executable: add GoogleTest
#     REUSE_FROM  use the header other compiled (made with the same options), instead of one more
#
# Targets of one kind share one header: the application's layers the first layer's, the test
# suites the first suite's. A shared header's macros may differ from the user's only in the
# QT_<module>_LIB names, which none of its headers reads; clang refuses one whose macro has another
# value on the user's command line.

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
  cmake_parse_arguments(PARSE_ARGV 1 pch "WIDGETS;TESTS" "REUSE_FROM" "")
  if(pch_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${pch_REUSE_FROM})
    return()
  endif()
  set(headers ${ZANTO_PCH_CORE})
  if(pch_WIDGETS)
    list(APPEND headers ${ZANTO_PCH_WIDGETS})
  endif()
  if(pch_TESTS)
    list(APPEND headers ${ZANTO_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
