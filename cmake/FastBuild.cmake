# Faster cold builds of the app (the release preset turns both on):
#  - CMAKE_UNITY_BUILD compiles each library as one combined source, so the Qt headers are
#    parsed once per library instead of once per file;
#  - DREAMLOOM_PRECOMPILED_QT precompiles the QtCore headers that most of our sources include.
option(DREAMLOOM_PRECOMPILED_QT "Precompile the common QtCore headers in every library of ours" OFF)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)

# Gives every library target below dir (ours are named dreamloom_*) the precompiled Qt headers.
function(dreamloom_precompile_qt_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^dreamloom_" AND type STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${target} PRIVATE
        <QByteArray> <QHash> <QJsonDocument> <QJsonObject> <QList> <QObject> <QPointer>
        <QString> <QStringList> <QTimer> <QUrl>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dreamloom_precompile_qt_headers(${subdir})
  endforeach()
endfunction()

# ccache reuses objects compiled with a precompiled header only when it may ignore the header's
# time stamps and the compiler's predefined macros.
if(DREAMLOOM_PRECOMPILED_QT AND CMAKE_CXX_COMPILER_LAUNCHER STREQUAL "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ccache)
endif()
