# Precompiled headers: the standard, Qt and QCoro headers that most files of a target include,
# compiled once per target instead of once per file. Only headers from outside the project go
# here, so editing one of ours never rebuilds a precompiled header.
#
#   zanto_precompile(target [WIDGETS] [TESTS])
#     WIDGETS  the target draws widgets: add QtGui and QtWidgets headers
#     TESTS    a test executable: add GoogleTest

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
